// IndexQueue over any queue file, first over its front part (a queue the
// board is still writing) and then on from where that stopped over the
// whole, and every record read back as the export pass reads it: header
// and body through its window, the same as read on their own.
#include "formats/queue.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  if (size < 2) return 0;
  const std::size_t front = (data[0] | (data[1] << 8)) % size;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  QueueIndex entries;
  QueueScan scan;
  {
    const fuzz::ScratchFile part(bytes.substr(0, front));
    File queue;
    if (!queue.Open(part.path(), OpenMode::Read)) __builtin_trap();
    if (!IndexQueue(queue, 0, entries, scan)) return 0;
  }
  const fuzz::ScratchFile file(bytes);
  File queue;
  if (!queue.Open(file.path(), OpenMode::Read)) __builtin_trap();
  if (!entries.empty() && !entries.back().whole) entries.pop_back();
  if (!IndexQueue(queue, scan.next, entries, scan)) return 0;
  if (scan.next < 0 || static_cast<std::size_t>(scan.next) > bytes.size()) __builtin_trap();
  std::string body, windowed;
  QueueWindow window;
  for (const QueueEntry& e : entries) {
    if (e.offset < 0 || static_cast<std::size_t>(e.offset) + kNetHeaderSize > bytes.size()) __builtin_trap();
    if (e.sub_text_known() && e.sub_text().size() > kSubTextMax) __builtin_trap();
    if (ReadQueueBody(queue, e, body) && body.size() > e.header.length) __builtin_trap();
    NetHeader h;
    if (!ReadQueueRecord(queue, e.offset, h, windowed, window)) __builtin_trap();
    if (h.length != e.header.length || h.list_len != e.header.list_len || windowed != body)
      __builtin_trap();
  }
  return 0;
}
