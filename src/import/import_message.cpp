#include "import/import_message.h"

#include <string_view>
#include <utility>

#include "core/address.h"
#include "core/area_trouble.h"
#include "formats/fido_msg_header.h"
#include "formats/kludge.h"
#include "import/fido_date.h"
#include "import/import_charset.h"
#include "import/parse_name.h"
#include "import/proc_mess.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/raw_io.h"

namespace rovane {
namespace {

// In echomail areas 1.msg is a scanner's high-water record, not a message.
bool IsHighWaterRecord(const AreaEntry& e, const std::string& name) {
  return !IsNetmailEntry(e) && EqualNoCase(name, "1.msg");
}

// A message too big to import is skipped on every run; it is named once.
bool TooBig(RunState& rs, std::int64_t size, const std::string& path, ImportScratch& s) {
  if (size < kMaxStoredMessage) return false;
  if (s.too_big.insert(path).second) Warn(rs, "Skipping %s: 28000 bytes or more\n", path.c_str());
  return true;
}

// Closes a descriptor that was only read from: nothing can be lost there.
struct ReadOnlyFd {
  int fd;
  ~ReadOnlyFd() { CloseUnchecked(fd); }
};

// The whole stored message, read once, unless it is too big to import.
// An error when it cannot be opened or read; `facts` tell the marker what
// it replaces.
Status ReadStoredMessage(RunState& rs, const DirHandle& dir, const std::string& name,
                       const std::string& path, ImportScratch& s, FileFacts& facts,
                       bool& too_big) {
  struct stat st;
  bool linked = false;
  const Expected<int> fd = OpenToReadAt(dir.fd(), name, st, linked);
  if (!fd) return fd.error();
  const ReadOnlyFd closer{*fd};
  too_big = TooBig(rs, static_cast<std::int64_t>(st.st_size), path, s);
  if (too_big) return {};
  facts = FactsOf(st, linked);
  return ReadFromStart(*fd, static_cast<std::size_t>(st.st_size), s.file);
}

bool IsWwiv5Post(const Config& cfg, const AreaEntry& e) {
  return cfg.WWIV_Version == 5 && !IsNetmailEntry(e);
}

// The message in work, from its stored header, before conversion.
ImportedMessage StartMessage(const Config& cfg, const AreaEntry& e, const FidoMsgHeader& h) {
  ImportedMessage m;
  m.tname = h.toUserName;
  m.timep = Now();
  m.header.to_system = static_cast<std::uint16_t>(e.host_system);
  m.header.from_system = static_cast<std::uint16_t>(cfg.MyNode);
  m.header.msg_type = IsWwiv5Post(cfg, e) ? kMsgNewPost : kMsgPostToHost;
  m.header.msg_subtype = IsWwiv5Post(cfg, e) ? 0 : e.sub_type;
  m.header.date = m.timep;
  m.destNode = static_cast<std::int16_t>(h.destNode);
  m.destNet = static_cast<std::int16_t>(h.destNet);
  m.from = {cfg.FidoZone, static_cast<std::int16_t>(h.origNet),
            static_cast<std::int16_t>(h.origNode), 0};
  return m;
}

// Echomail is for the gateway whatever its address; netmail only when it
// is for this node itself (not one of its points). Never what is gated.
bool IsCandidate(const Config& cfg, const AreaEntry& e, const ImportedMessage& m) {
  const bool for_us = !IsNetmailEntry(e) ||
                      (m.destNet == cfg.FidoNet && m.destNode == cfg.FidoNode && m.ToPoint == 0);
  return for_us && m.DUZOduze != cfg.LocalNode;
}

void AppendWithNul(std::string& out, const std::string& text) {
  out += text;
  out += '\0';
}

// header, [addressee NUL | WWIV 5 sub type NUL], subject NUL, sender
// CR LF, date CR LF, text, [banner]; m.header.length already counts all
// of it.
void BuildRecord(const Config& cfg, const AreaEntry& e, const FidoMsgHeader& h,
                 const ImportedMessage& m, bool with_addressee, ImportScratch& s) {
  s.record.assign(kNetHeaderSize, '\0');
  EncodeNetHeader(m.header, reinterpret_cast<std::uint8_t*>(s.record.data()));
  if (with_addressee) AppendWithNul(s.record, s.addressee);
  if (IsWwiv5Post(cfg, e)) AppendWithNul(s.record, e.sub_name);
  AppendWithNul(s.record, h.subject);
  s.record.append(s.sender).append("\r\n");
  s.record.append(h.DateTime).append("\r\n");
  s.record.append(m.text);
  s.record.append(cfg.Banner);
}

// Header bytes kept raw (tossers leave garbage after the NULs), the gate
// mark, then the old text.
void BuildMarked(const Config& cfg, ImportScratch& s) {
  const std::string_view file(s.file);
  s.marked.assign(file.substr(0, kFidoHeaderSize));
  s.marked.append(ImportGateMark(cfg.LocalNode));
  s.marked.append(file.substr(kFidoHeaderSize));
}

// The directory or the message refuses this process: the area is passed
// over, as long as the packet holds no record of a message left unmarked.
// Else the run ends.
Step PassOverIfRefused(RunState& rs, const AreaEntry& e, const Packet& packet,
                       const std::string& path, const Error& error) {
  if (!IsAreaTrouble(error.reason) || !packet.whole) {
    SayMarkFailed(rs, path, error);
    return Step::kEnds;
  }
  return PassOverArea(rs, e, "Error marking " + path + " as gated: " + error.step, error.reason);
}

// The marked copy is written before the record goes out, so that once the
// batch's records and journal entries are synced only renames are left to
// mark its messages: a run stopped in between leaves the journal, by which
// the next run marks them instead of importing them again. The copy is
// swapped in whole, so the stored message is never half done.
Step AppendAndPrepare(RunState& rs, const AreaEntry& e, Packet& packet, const DirHandle& dir,
                      const std::string& name, const FileFacts& facts, FileReplacer& marker,
                      ImportScratch& s, std::uint64_t identity) {
  const std::string path = dir.PathOf(name);
  if (Status prepared = marker.Prepare(path, s.marked, facts); !prepared) {
    return PassOverIfRefused(rs, e, packet, path, prepared.error());
  }
  const std::int64_t old_size = packet.size;
  if (!AppendRecord(rs, packet, s.record)) {
    marker.AbandonLast();
    return Step::kEnds;
  }
  Marking m;
  m.record_at = old_size;
  m.path = path;
  m.entry.record_at = old_size;
  m.entry.record_size = static_cast<std::uint32_t>(s.record.size());
  m.entry.record_sum = JournalSum(s.record);
  m.entry.source_size = static_cast<std::uint32_t>(s.file.size());
  m.entry.source_sum = JournalSum(s.file);
  m.entry.identity = identity;
  m.entry.dir = dir.path();
  m.entry.name = name;
  s.batch.push_back(std::move(m));
  return Step::kDone;
}

}  // namespace

void SayMarkFailed(RunState& rs, const std::string& path, const Error& error) {
  Warn(rs, "Error marking %s as gated: %s\n", path.c_str(), error.step.c_str());
  Reason(rs, path, error.reason);
}

std::uint32_t HeaderDate(const Config& cfg, const AreaEntry& e, const ImportedMessage& m,
                         const std::string& date_text, const std::string& title,
                         std::uint64_t identity, ImportScratch& s) {
  if (cfg.WWIV_Version != 5) return m.timep;
  std::uint32_t date = ParseFidoDate(date_text).value_or(m.timep);
  if (IsWwiv5Post(cfg, e)) {
    return PostKeyDate(s.keys, e.sub_name, m.header.from_system, m.header.from_user, title,
                       identity, date);
  }
  while (!s.dates.insert(date).second) ++date;
  return date;
}

Step ImportStoredMessage(RunState& rs, const Config& cfg, const AreaEntry& e, Packet& packet,
                         const DirHandle& dir, const std::string& name, FileReplacer& marker,
                         ImportScratch& s, bool& imported) {
  imported = false;
  if (IsHighWaterRecord(e, name)) return Step::kDone;
  const std::string path = dir.PathOf(name);
  if (s.claimed.count(path) != 0) return Step::kDone;  // its record is out already
  FileFacts facts;
  bool too_big = false;
  if (Status read = ReadStoredMessage(rs, dir, name, path, s, facts, too_big); !read) {
    const int reason = read.error().reason;
    if (IsAreaTrouble(reason)) return PassOverArea(rs, e, "Error opening file " + path, reason);
    Reason(rs, path, reason);
    Warn(rs, "Error opening file %s\n", path.c_str());
    return Step::kEnds;
  }
  if (too_big) return Step::kDone;
  if (s.file.size() < kFidoHeaderSize) {
    Warn(rs, "Skipping %s: shorter than a message header\n", path.c_str());
    return Step::kDone;
  }
  FidoMsgHeader h = DecodeFidoMsgHeader(reinterpret_cast<const std::uint8_t*>(s.file.data()));
  if (h.fromUserName.starts_with("QMail")) return Step::kDone;

  ImportedMessage m = StartMessage(cfg, e, h);
  const std::string_view text = std::string_view(s.file).substr(kFidoHeaderSize);
  const MessageCharset set = TextCharset(cfg, text, m);
  ProcMess(cfg, e, text, m);
  if (!IsCandidate(cfg, e, m)) return Step::kDone;
  // The size rule holds for the text as the board gets it.
  const std::int64_t grown = ConvertImported(rs, cfg, e, set, h, m, path, s.named_charsets);
  if (TooBig(rs, static_cast<std::int64_t>(s.file.size()) + grown, path, s)) return Step::kDone;
  if (IsWwiv5Post(cfg, e)) {
    if (!s.keys.loaded) LoadPostKeys(rs, s.keys, rs.wwivpath, m.timep);
    if (!s.keys.usable) {  // its key could be one the board holds: it waits
      ++s.keys.held;
      return Step::kDone;
    }
  }
  m.header.length = static_cast<std::uint32_t>(m.text.size());

  s.sender = !IsNetmailEntry(e) ? h.fromUserName : Fname(cfg, m.from, h.fromUserName);
  m.header.length +=
      static_cast<std::uint32_t>(h.subject.size() + s.sender.size() + h.DateTime.size() + 5);
  s.addressee = h.toUserName;
  const bool with_addressee = IsNetmailEntry(e) && ParseName(cfg, s.addressee, m.header) == 1;
  m.header.length += static_cast<std::uint32_t>(cfg.Banner.size());
  if (IsWwiv5Post(cfg, e)) m.header.length += static_cast<std::uint32_t>(e.sub_name.size() + 1);
  const std::uint64_t identity =
      IsWwiv5Post(cfg, e) ? PostIdentity(text, h.fromUserName, h.DateTime, h.subject, m.text) : 0;
  m.header.date = HeaderDate(cfg, e, m, h.DateTime, h.subject, identity, s);
  BuildRecord(cfg, e, h, m, with_addressee, s);

  BuildMarked(cfg, s);
  if (Step appended = AppendAndPrepare(rs, e, packet, dir, name, facts, marker, s, identity);
      appended != Step::kDone) {
    return appended;
  }
  imported = true;
  s.date = h.DateTime;
  s.to = h.toUserName;
  s.size = static_cast<std::int32_t>(m.text.size());
  return Step::kDone;
}

}  // namespace rovane
