// IndexQueue over any queue file, then every body read back as the export
// pass reads it.
#include "formats/queue.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  const fuzz::ScratchFile file({reinterpret_cast<const char*>(data), size});
  File queue;
  if (!queue.Open(file.path(), OpenMode::Read)) __builtin_trap();
  std::vector<QueueEntry> entries;
  if (!IndexQueue(queue, entries)) return 0;
  std::string body;
  for (const QueueEntry& e : entries) {
    if (e.offset < 0 || static_cast<std::size_t>(e.offset) + kNetHeaderSize > size) __builtin_trap();
    if (ReadQueueBody(queue, e, body) && body.size() > e.header.length) __builtin_trap();
  }
  return 0;
}
