// Fidoize over any queued body. The first bytes choose netmail or a post,
// the sender, and whether the stated length runs past the bytes at hand
// (a queue cut short: nothing converted, which is the expected outcome,
// not a crash).
#include "config/alias.h"
#include "export/fidoize.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rovane;
  fuzz::Input in(data, size);
  RunState rs = fuzz::QuietRunState();
  Config cfg = fuzz::FuzzConfig();
  const std::uint8_t flags = in.Byte();
  const std::uint16_t sub_type = flags & 1 ? 0 : in.Word();
  NetHeader header;
  header.msg_type = sub_type == 0 ? kMsgEmailByName : kMsgPost;
  header.from_system = flags & 2 ? 1 : in.Word();
  header.from_user = flags & 2 ? 1 : in.Word();
  header.date = static_cast<std::uint32_t>(in.Word()) << 12;
  SetAlias(cfg, "N1 U1", "The Sysop");
  cfg.REALNAMES_FLAG = flags >> 7;  // the sender line's name, unless the alias wins
  const std::string_view body = in.rest();
  header.length = static_cast<std::uint32_t>(body.size()) + (flags & 4 ? (flags >> 3) : 0);
  // Nothing comes back where the queue ends inside the message.
  const Fidoized f = Fidoize(cfg, sub_type == 0, header, body);
  if (f.cut == QueueCut::None && f.message.header.toUserName.size() > 35) __builtin_trap();
  return 0;
}
