/*
 * Builds a crashmail node in one folder and judges a toss run there. MakeTosserNode lays out the
 * folders and writes the preferences, the caller fills the inbound and runs TossCommand, and
 * CheckToss then reads the log and the folders. They share only the home path and the file names
 * under it, so a path changed in Settings must change in the other functions too.
 */
#include "crashmail_node.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/file.h"
#include "uplink_mail.h"

namespace fs = std::filesystem;

namespace rovane::bench {
namespace {

std::string Text(const FtnNode& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

std::string Settings(const std::string& h, const Site& site) {
  const std::string aka = Text(OwnNode(site));
  const std::string up = Text(UplinkNode(site));
  std::string s;
  s += "SYSOP \"Sysop\"\n";
  s += "LOGFILE \"" + h + "/log/crashmail.log\"\n";
  // What a sysop keeps day to day: errors and a line per packet.
  s += "LOGLEVEL 3\n";
  s += "DUPEFILE \"" + h + "/log/crashmail.dupes\" 200000\n";
  // Messages taken for duplicates go to the bad area, so CheckToss fails the run over them.
  s += "DUPEMODE BAD\n";
  s += "LOOPMODE LOG\n";
  s += "DEFAULTZONE " + std::to_string(site.zone) + "\n";
  s += "INBOUND \"" + h + "/inbound\"\n";
  s += "OUTBOUND \"" + h + "/outbound\"\n";
  s += "TEMPDIR \"" + h + "/tmp\"\n";
  s += "CREATEPKTDIR \"" + h + "/pktcreate\"\n";
  s += "PACKETDIR \"" + h + "/outbound\"\n";
  s += "STATSFILE \"" + h + "/log/crashmail.stats\"\n";
  s += "MSG_HIGHWATER\n";
  s += "AKA " + aka + "\n";
  s += "NODE " + up + " \"\" \"\"\n";
  s += "ROUTE \"*:*/*.*\" \"" + up + "\" " + aka + "\n";
  s += "NETMAIL \"NETMAIL\" " + aka + " MSG \"" + h + "/" + AreaDir(0) + "\"\n";
  s += "AREA \"BAD\" " + aka + " MSG \"" + h + "/bad\"\n";
  // Area 0 is the netmail area set above, so the echo areas count from 1 to kEchoAreas inclusive.
  for (int a = 1; a <= kEchoAreas; ++a) {
    s += "AREA \"" + AreaTag(a) + "\" " + aka + " MSG \"" + h + "/" + AreaDir(a) + "\"\n";
    s += "EXPORT %" + up + "\n";
  }
  return s;
}

// False on an error too, so a missing folder counts as not empty and fails CheckToss.
bool IsEmptyDir(const std::string& dir) {
  std::error_code ec;
  return fs::is_empty(dir, ec) && !ec;
}

}  // namespace

bool CrashmailInstalled() { return std::system("command -v crashmail >/dev/null 2>&1") == 0; }

void MakeTosserNode(const std::string& home, const Site& site) {
  std::error_code ec;
  // This also drops the old dupe file, which could make the same packets count as duplicates in a
  // later toss.
  fs::remove_all(home, ec);
  for (const char* sub : {"log", "inbound", "outbound", "tmp", "pktcreate", "bad"})
    MakeDirs(home + "/" + sub);
  for (int a = 0; a <= kEchoAreas; ++a) MakeDirs(home + "/" + AreaDir(a));
  WriteBytes(home + "/crashmail.prefs", Settings(home, site));
}

std::vector<std::string> TossCommand(const std::string& home) {
  return {"crashmail", "SETTINGS", home + "/crashmail.prefs", "TOSS"};
}

void CheckToss(const std::string& home) {
  std::string log;
  if (!ReadWholeFile(home + "/log/crashmail.log", log))
    throw std::runtime_error("crashmail wrote no log in " + home);
  // Tests the first character of each line; a last line without a newline runs to the end of the
  // log.
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    if (log[at] == '!') throw std::runtime_error("crashmail: " + log.substr(at, end - at));
    at = end + 1;
  }
  if (log.find("CrashMail end") == std::string::npos)
    throw std::runtime_error("crashmail did not finish; its log:\n" + log);
  if (!IsEmptyDir(home + "/inbound")) throw std::runtime_error("crashmail left packets in its inbound");
  if (!IsEmptyDir(home + "/bad")) throw std::runtime_error("crashmail put messages in its bad area");
}

}  // namespace rovane::bench
