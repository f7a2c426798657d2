/*
 * Prints files in readable form and tells by the exit status whether all were whole. RunDump takes
 * the files in order; DumpOne refuses what is not a regular file, reads the rest into memory and
 * lets DumpBytes choose the printer by the kind the name gives. The printers return false for
 * damage, which they can mark through Damaged and EndsWithARecord.
 */
#include "tools/dump.h"

#include "core/listing.h"
#include "platform/ascii.h"
#include "platform/exists.h"
#include "platform/file.h"
#include "platform/format.h"
#include "tools/dump_parts.h"
#include "tools/net_walk.h"

namespace rovane::tools {
namespace {

bool DumpBytes(std::ostream& out, DumpKind kind, std::string_view bytes, bool utf8) {
  switch (kind) {
    case DumpKind::StoredMessage:
      return DumpStoredMessage(out, bytes, utf8);
    case DumpKind::Packet:
      return DumpNetFile(out, bytes, "WWIV packet");
    case DumpKind::Queue:
      return DumpNetFile(out, bytes, "WWIV queue");
    case DumpKind::NodeList:
      return DumpNodeList(out, bytes);
    case DumpKind::Statistics:
      return DumpStatistics(out, bytes);
    case DumpKind::PostKeys:
      return DumpPostKeys(out, bytes);
    case DumpKind::MsgIdSerial:
      return DumpMsgIdSerial(out, bytes);
    case DumpKind::Config:
      return DumpConfig(out, bytes);
    case DumpKind::Unknown:
      break;
  }
  // Reached when the name gives no kind, so the contents decide. If they do not pass either, the
  // walk below is made only to say where and why it broke off, and the file counts as failed.
  if (LooksLikeNetFile(bytes)) return DumpNetFile(out, bytes, "WWIV network messages");
  out << Format(
      "%zu bytes: not a file of the gateway by its name, and no run of WWIV network "
      "messages\n",
      bytes.size());
  const NetWalk w = WalkNetFile(bytes);
  if (!w.problem.empty()) Damaged(out, w.problem_at, "read as one, " + w.problem);
  return false;
}

bool DumpOne(Listing& l, const std::string& path, bool utf8) {
  std::string bytes;
  *l.out << path << ": ";
  if (const std::string kind = NotAFileKind(path); !kind.empty()) {
    *l.out << "not a file of any format but " << kind << "\n";
    return false;
  }
  if (Status read = ReadWholeFile(path, bytes); !read) {
    *l.out << "can't read it\n";
    Reason(l, read.error());
    return false;
  }
  return DumpBytes(*l.out, KindOfName(path), bytes, utf8);
}

}  // namespace

void Damaged(std::ostream& out, std::int64_t offset, const std::string& what) {
  out << Format("  DAMAGED at offset %lld: %s\n", static_cast<long long>(offset), what.c_str());
}

// `whole` is the number of bytes that complete records take up. With 250 bytes of which 200 are
// whole, it reports 50 bytes at offset 200 and returns false.
bool EndsWithARecord(std::ostream& out, std::string_view bytes, std::size_t whole,
                     const char* record) {
  if (whole == bytes.size()) return true;
  Damaged(out, static_cast<std::int64_t>(whole),
          Format("%zu bytes after the last whole %s", bytes.size() - whole, record));
  return false;
}

DumpKind KindOfName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string name =
      UpperAscii(slash == std::string_view::npos ? path : path.substr(slash + 1));
  const std::string_view n = name;
  // The size tests ask for something besides the fixed parts: ".MSG" alone and "P.NET" are both
  // Unknown.
  if (n.size() > 4 && n.ends_with(".MSG")) return DumpKind::StoredMessage;
  if (n == "BBSDATA.NET") return DumpKind::NodeList;
  if (n == "ROVANE.DAT") return DumpKind::Statistics;
  if (n == "ROVANE.KEY") return DumpKind::PostKeys;
  if (n == "ROVANE.MID") return DumpKind::MsgIdSerial;
  if (n == "FIDO.NET") return DumpKind::Config;
  if (n.size() > 5 && n.ends_with(".NET") && n[0] == 'P') return DumpKind::Packet;
  if (n.size() > 5 && n.ends_with(".NET") && n[0] == 'S') return DumpKind::Queue;
  return DumpKind::Unknown;
}

int RunDump(Listing& l, const std::vector<std::string>& files, bool utf8) {
  bool ok = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) *l.out << "\n";
    // DumpOne stands left of the && so that it runs for each file, even after an earlier one
    // failed.
    ok = DumpOne(l, files[i], utf8) && ok;
  }
  l.out->flush();
  return ok ? 0 : 1;
}

}  // namespace rovane::tools
