/*
 * Builds the directory trees for import and export runs and checks what such runs leave behind.
 * LayImport and LayExport write the configuration and the mail. RecordsBySubject and StoredOnce
 * turn a finished tree into the expected contents, which CheckImport and CheckStored then compare
 * with another tree. Messages are recognised by subject on import and by a marker in the text on
 * export, so both must stay unique. Differences are reported as test failures, and the two checks
 * return how many messages arrived more than once.
 */
#include "crash/crash_site.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "formats/fido_msg_header.h"
#include "formats/net_header.h"
#include "support/node_list.h"
#include "support/packet.h"
#include "support/tree.h"

namespace rovane::test {
namespace {

namespace fs = std::filesystem;

// The literal is split after \x01 because a hex escape takes in every hex digit that follows:
// joined, "\x01D" would be read as the one byte 0x1D.
const std::string kMark = "\x01" "DUZODUZE: 1\r\n";

// A text of many lines, well over one 4 KiB write.
std::string LongText(std::size_t size) {
  // Whole lines are added until `size` is reached, so the text may run past it. A size of 30 gives
  // two lines of 25 bytes and the closing NUL, 51 bytes in all.
  std::string t;
  for (int i = 0; t.size() < size; ++i) t += "Line " + std::to_string(i) + " of a long message\r";
  return t + '\0';
}

}  // namespace

// A missing count is a test failure as well as a 0, so that a loop over no crash points cannot
// pass unnoticed.
long CrashPointsOf(const RunResult& r) {
  std::smatch m;
  if (!std::regex_search(r.errors, m, std::regex("crash points: ([0-9]+)"))) {
    ADD_FAILURE() << "no count of crash points: " << r.errors;
    return 0;
  }
  return std::stol(m[1].str());
}

// Both LayImport and CheckImport call this, so they must be given the same `long_text`; otherwise
// the check compares against messages that were not laid. Netmail 3 is the one that gets the long
// text.
std::map<std::string, StoredMessage> ImportMessages(std::size_t long_text) {
  std::map<std::string, StoredMessage> m;
  for (int n = 2; n <= 4; ++n) {
    const std::string num = std::to_string(n);
    // The closing NUL is added as a string of one byte, since "\0" as a plain literal would append
    // nothing.
    StoredMessage net{MakeFidoHeader("Joe", "Sysop", "Mail " + num),
                      n == 3 ? LongText(long_text) : "Netmail " + num + "\r" + std::string(1, '\0')};
    net.header.origNet = 234;
    net.header.origNode = 5;
    // Net 100 and node 1 are the FNET: and FNODE: of the configuration LayImport writes.
    net.header.destNet = 100;
    net.header.destNode = 1;
    m["fido/netmail/" + num + ".msg"] = net;
    m["fido/echo/" + num + ".msg"] = StoredMessage{MakeFidoHeader("Ann", "All", "Echo " + num),
                                                   "Echo text " + num + "\r" + std::string(1, '\0')};
  }
  return m;
}

void LayImport(const TempDir& dir, std::size_t long_text) {
  WriteFile(dir / "data/FIDO.NET",
            "NODE: 2\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 1\n"
            "MAIL: fido/netmail\nSUB: 3 5 fido/echo ECHO_ONE Y\n");
  for (const auto& [rel, msg] : ImportMessages(long_text)) WriteStoredMessage(dir / rel, msg);
}

// Records with the same subject overwrite one another here, so doubles do not show in the result;
// CheckImport counts them itself.
std::map<std::string, std::string> RecordsBySubject(const std::string& datadir) {
  std::map<std::string, std::string> out;
  for (const NetRecord& rec : PublishedRecords(datadir)) {
    out[SubjectOf(rec)] = BuildNetMessage(rec.header, rec.body);
  }
  return out;
}

int CheckImport(const TempDir& dir, const std::map<std::string, std::string>& want,
                std::size_t long_text) {
  std::map<std::string, int> seen;
  for (const NetRecord& rec : PublishedRecords(dir / "data")) {  // each packet read whole
    const std::string subject = SubjectOf(rec);
    ++seen[subject];
    const auto ref = want.find(subject);
    if (ref == want.end()) {
      ADD_FAILURE() << "a record no message stands for: " << subject;
      continue;
    }
    EXPECT_EQ(BuildNetMessage(rec.header, rec.body), ref->second) << subject << " damaged";
  }
  int twice = 0;
  for (const auto& [subject, record] : want) {
    // Indexing adds a 0 for a subject that was not seen, which makes a lost message fail this
    // line.
    EXPECT_GE(seen[subject], 1) << subject << " lost";
    EXPECT_LE(seen[subject], 1) << subject << " arrived more than once";
    if (seen[subject] > 1) ++twice;
  }
  // Whole paths must match: P10.NET may remain, while P11.NET or any other file in the data
  // directory counts as left over.
  static const std::regex allowed(
      "data/(FIDO\\.NET|ROVANE\\.DAT|P([1-9]|10)\\.NET)|fido/(netmail|echo)/[2-4]\\.msg");
  const auto files = Snapshot(dir.path());
  for (const auto& [rel, msg] : ImportMessages(long_text)) {
    const std::string original = BuildStoredMessage(msg);
    const auto it = files.find(rel);
    if (it == files.end()) {
      ADD_FAILURE() << rel << " is gone";
      continue;
    }
    EXPECT_EQ(it->second,
              original.substr(0, kFidoHeaderSize) + kMark + original.substr(kFidoHeaderSize))
        << rel << " is not its original with one gate mark";
  }
  for (const auto& [rel, bytes] : files) {
    EXPECT_TRUE(std::regex_match(rel, allowed)) << rel << " is left";
  }
  return twice;
}

// The brackets keep numbers apart: "<<1>>" is not found inside "<<12>>", as a bare 1 would be.
std::string Marker(int k) { return "<<" + std::to_string(k) + ">>"; }

// `k` goes into the user number, the subject and the marker. Nodes 7 and 1 agree with the NODE:
// line and the node list that LayExport writes.
std::string Queued(int k, std::uint16_t type, std::uint16_t sub, const std::string& to,
                   const std::string& text) {
  NetHeader h;
  h.to_system = 7;
  h.from_system = 1;
  h.from_user = static_cast<std::uint16_t>(k);
  h.msg_type = type;
  h.msg_subtype = sub;
  h.date = static_cast<std::uint32_t>(kExportNow);
  std::string body = JoinBody(type, {to, "Subject " + std::to_string(k), "SYSOP #1", "Mon", ""});
  // The length 3 keeps the NUL after "12", which a plain literal would lose. 12 is the sub type of
  // the SUB: line in LayExport.
  if (type == kMsgNewPost) body = std::string("12\0", 3) + body;  // the sub type as text
  return BuildNetMessageWithLength(h, body + Marker(k) + "\r\n" + text);
}

void LayExport(const TempDir& dir, const std::string& queue) {
  WriteFile(dir / "data/FIDO.NET",
            "NODE: 7\nLOCAL: 1\nFZONE: 1\nFNET: 100\nFNODE: 5\nNETWORK: TestNet\nFTS: Y\n"
            "MAIL: fido/netmail\nSUB: 12 3 fido/echo FIDO.CHAT Y\n");
  WriteFile(dir / "data/BBSDATA.NET", BuildNodeList({{1, "555-0100", "Test BBS"}}));
  WriteFile(dir / "data/s7.NET", queue);
  // Both area directories exist even before a message is stored, because StoredByMarker lists them
  // and a missing one would throw.
  MakeDirs(dir / "fido/netmail");
  MakeDirs(dir / "fido/echo");
}

bool IsPacketName(const std::string& name) {
  // The length is tested first, since size() - 4 would wrap around for a shorter name. "P.NET" is
  // the shortest name that passes.
  return name.size() >= 5 && name[0] == 'P' && name.substr(name.size() - 4) == ".NET";
}

std::map<int, std::vector<std::string>> StoredByMarker(const TempDir& dir, int last) {
  std::map<int, std::vector<std::string>> out;
  for (const char* area : {"fido/netmail", "fido/echo"}) {
    for (const auto& e : fs::directory_iterator(dir / area)) {
      const std::string bytes = ReadFile(e.path().string());
      // A file without a marker from 1 to `last` is filed under 0, which is no message number, so
      // that it is kept for the checks and not skipped.
      int found = 0;
      for (int k = 1; k <= last; ++k) {
        if (bytes.find(Marker(k)) != std::string::npos) found = k;
      }
      out[found].push_back(bytes);
    }
  }
  return out;
}

// Replaces the 8 serial characters with as many x, so that two runs can be compared although their
// serials differ. The address is the one from LayExport's configuration. If the kludge is missing
// or fewer than 8 bytes follow it, the text comes back unchanged and `serial` is not set.
std::string WithoutSerial(std::string bytes, std::string* serial) {
  const std::string kludge = "\x01MSGID: 1:100/5 ";
  const std::size_t at = bytes.find(kludge);
  if (at == std::string::npos || at + kludge.size() + 8 > bytes.size()) return bytes;
  if (serial) *serial = bytes.substr(at + kludge.size(), 8);
  bytes.replace(at + kludge.size(), 8, "xxxxxxxx");
  return bytes;
}

std::map<int, std::string> StoredOnce(const TempDir& reference, int last) {
  std::map<int, std::string> want;
  for (const auto& [k, files] : StoredByMarker(reference, last)) {
    EXPECT_EQ(files.size(), 1u) << k;
    // files[0] exists, as StoredByMarker creates an entry only when it adds a file to it.
    want[k] = WithoutSerial(files[0], nullptr);
  }
  return want;
}

int CheckStored(const TempDir& dir, const std::map<int, std::string>& want, int last) {
  const std::map<int, std::vector<std::string>> stored = StoredByMarker(dir, last);
  std::set<std::string> serials;
  int twice = 0;
  for (const auto& [k, files] : stored) {
    const auto ref = want.find(k);
    if (ref == want.end()) {
      ADD_FAILURE() << "a stored message of no exported message (or damaged): " << k;
      continue;
    }
    // One extra copy is accepted and counted in the result; a third is a failure.
    EXPECT_LE(files.size(), 2u) << k;
    if (files.size() == 2) ++twice;
    std::string first_serial;
    for (std::size_t c = 0; c < files.size(); ++c) {
      std::string serial;
      EXPECT_EQ(WithoutSerial(files[c], &serial), ref->second) << "message " << k << " damaged";
      // A copy has the MSGID of the first, so duplicate checks drop it;
      // different messages never share one.
      if (c == 0) {
        first_serial = serial;
        EXPECT_TRUE(serials.insert(serial).second) << "MSGID serial " << serial << " twice";
      } else {
        EXPECT_EQ(serial, first_serial) << "the copies of message " << k << " differ in MSGID";
      }
    }
  }
  // Unknown numbers have been reported above, so a smaller count here means that a message is
  // gone.
  EXPECT_EQ(stored.size(), want.size()) << "a message lost";
  return twice;
}

}  // namespace rovane::test
