/*
 * Drives the crashmail program in a folder tree of its own. The constructor makes the folders and
 * the settings file, Receive drops packets into the inbound, Toss and Scan run the program, and
 * TakeOutbound parses and removes what it sent. The log ties a run together: PrepareRun empties
 * it, crashmail fills it and CheckRun reads it, so they must come in that order. Trouble found by
 * the checks goes to the report callback, and when that returns the work goes on with what it has.
 */
#include "peer/crashmail_node.h"

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <set>


namespace fs = std::filesystem;

namespace rovane::peer {
namespace {

// Passed to `timeout` by Run alone; a caller that starts the words of Command itself has no limit.
constexpr int kTimeLimitSeconds = 60;

void WriteFile(const std::string& path, const std::string& bytes, const Report& report) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush brings out a write error still hidden by the buffer, and a failed open leaves the
  // stream failed too, so one test covers both.
  if (!f.flush()) report("cannot write " + path);
}

std::string ReadFile(const std::string& path, const Report& report) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  // An empty file sets the fail bit of `s`, not of `f`, so it reads as "" without a report; a file
  // that cannot be opened fails `f`.
  if (!f) report("cannot read " + path);
  return s.str();
}

void MakeDirs(const std::string& path, const Report& report) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) report("cannot make " + path + ": " + ec.message());
}

std::string Text(const FtnAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

// Quotes for the shell: a single quote closes the string, is added escaped, and opens it again, so
// it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Netmail packets of any flavour: out, cut (crash), dut (direct), hut (hold).
bool IsNetmailPacket(const std::string& ext) {
  return ext == ".out" || ext == ".cut" || ext == ".dut" || ext == ".hut";
}
// File lists of any flavour: flo, clo, dlo, hlo.
bool IsFileList(const std::string& ext) {
  return ext == ".flo" || ext == ".clo" || ext == ".dlo" || ext == ".hlo";
}

// The files a flow list names; a leading ^, #, ~ or - says what to do
// with the file after sending and is not part of the name.
std::vector<std::string> ListedFiles(const std::string& list, const Report& report) {
  std::vector<std::string> names;
  for (std::string line : TextLines(ReadFile(list, report))) {
    if (!line.empty() && std::string("^#~-").find(line[0]) != std::string::npos)
      line.erase(0, 1);
    // A line that was empty, or held only the marker, names no file.
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

}  // namespace

bool CrashmailInstalled() {
  return std::system("command -v crashmail >/dev/null 2>&1 && command -v timeout >/dev/null 2>&1") ==
         0;
}

CrashmailNode::CrashmailNode(CrashmailSetup setup, Report report)
    : setup_(std::move(setup)), report_(std::move(report)) {
  // The folders come before WriteSettings, because making <home>/log also makes the home that the
  // settings file is written into.
  for (const char* sub : {"log", "inbound", "outbound", "tmp", "pktcreate"})
    MakeDirs(setup_.home + "/" + sub, report_);
  MakeDirs(setup_.netmail_dir, report_);
  MakeDirs(setup_.bad_dir, report_);
  for (const EchoArea& a : setup_.areas) MakeDirs(a.dir, report_);
  WriteSettings();
}

void CrashmailNode::WriteSettings() const {
  const std::string& h = setup_.home;
  // With the default setup this is 1:100/5 and the uplink is 1:100/1, so the route line ends in
  // "1:100/1" 1:100/5.
  const std::string aka = Text(setup_.aka);
  std::string s;
  s += "SYSOP \"Sysop\"\n";
  s += "LOGFILE \"" + log() + "\"\n";
  s += "LOGLEVEL " + std::to_string(setup_.log_level) + "\n";
  s += "DUPEFILE \"" + h + "/log/crashmail.dupes\" " + std::to_string(setup_.dupe_size) + "\n";
  s += "DUPEMODE BAD\n";
  s += "LOOPMODE LOG\n";
  s += "DEFAULTZONE " + std::to_string(setup_.aka.zone) + "\n";
  s += "INBOUND \"" + h + "/inbound\"\n";
  s += "OUTBOUND \"" + h + "/outbound\"\n";
  s += "TEMPDIR \"" + h + "/tmp\"\n";
  s += "CREATEPKTDIR \"" + h + "/pktcreate\"\n";
  s += "PACKETDIR \"" + h + "/outbound\"\n";
  s += "STATSFILE \"" + h + "/log/crashmail.stats\"\n";
  s += "MSG_HIGHWATER\n";
  if (setup_.kill_sent) s += "ALLOWKILLSENT\n";
  s += "AKA " + aka + "\n";
  // No packer: echomail goes out as plain packets.
  s += "NODE " + Text(setup_.uplink) + " \"\" \"\"\n";
  // Without a route, netmail export goes to BAD.
  s += "ROUTE \"*:*/*.*\" \"" + Text(setup_.uplink) + "\" " + aka + "\n";
  s += "NETMAIL \"NETMAIL\" " + aka + " MSG \"" + setup_.netmail_dir + "\"\n";
  s += "AREA \"BAD\" " + aka + " MSG \"" + setup_.bad_dir + "\"\n";
  for (const EchoArea& a : setup_.areas) {
    s += "AREA \"" + a.tag + "\" " + aka + " MSG \"" + a.dir + "\"\n";
    // EXPORT names no area itself, so it has to follow the AREA line it belongs to.
    s += "EXPORT %" + Text(setup_.uplink) + "\n";
  }
  WriteFile(prefs(), s, report_);
}

void CrashmailNode::Receive(const Packet& packet) {
  char name[16];
  // Hex, so the tenth packet is 0000000a.pkt. The number goes up with every call, so a packet
  // still waiting in the inbound is not overwritten.
  std::snprintf(name, sizeof name, "%08x.pkt", next_inbound_++);
  WriteFile(inbound() + "/" + name, BuildPacket(packet), report_);
}

// Separate words for a caller that starts the program without a shell, hence no Quote around the
// path.
std::vector<std::string> CrashmailNode::Command(const std::string& mode) const {
  return {"crashmail", "SETTINGS", prefs(), mode};
}

void CrashmailNode::PrepareRun() const {
  std::error_code ec;
  // A busy marker left by a killed run makes crashmail wait for ever.
  fs::remove(prefs() + ".busy", ec);
  // Without this, the end line of an earlier run would let CheckRun pass a run that never
  // finished.
  WriteFile(log(), "", report_);
}

std::string CrashmailNode::CheckRun(const std::string& mode) const {
  std::string text = ReadFile(log(), report_);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline still counts; `start` then moves past the end and stops the
    // loop.
    if (end == std::string::npos) end = text.size();
    if (text[start] == '!') report_("crashmail " + mode + ": " + text.substr(start, end - start));
    start = end + 1;
  }
  if (text.find("CrashMail end") == std::string::npos)
    report_("crashmail " + mode + " did not finish:\n" + text);
  if (mode == "TOSS") {
    for (const auto& e : fs::directory_iterator(inbound()))
      report_("crashmail left " + e.path().filename().string() + " in its inbound");
  }
  return text;
}

std::string CrashmailNode::Run(const std::string& mode) {
  PrepareRun();
  const std::string cmd = "timeout " + std::to_string(kTimeLimitSeconds) + " crashmail SETTINGS " +
                          Quote(prefs()) + " " + mode + " >/dev/null 2>&1";
  const int st = std::system(cmd.c_str());
  const int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  // 124 is the status `timeout` gives when the limit ran out; -1 above stands for a run without a
  // normal exit.
  if (code == 124)
    report_("crashmail " + mode + " ran past " + std::to_string(kTimeLimitSeconds) + " s");
  else if (code != 0)
    report_("crashmail " + mode + " ended with status " + std::to_string(code));
  // Checked after a bad status too, so the log's own error lines are reported beside it.
  return CheckRun(mode);
}

std::string CrashmailNode::Toss() { return Run("TOSS"); }

std::string CrashmailNode::Scan() { return Run("SCAN"); }

std::vector<Packet> CrashmailNode::TakeOutbound() {
  std::vector<Packet> packets;
  std::set<std::string> done;
  std::vector<std::string> lists;
  auto take = [&](const std::string& path) {
    // A .pkt can turn up twice, named by a file list and met in the folder walk; its canonical
    // path lets only the first through.
    if (!done.insert(fs::weakly_canonical(path).string()).second) return;
    std::string bytes = ReadFile(path, report_);
    // ZIP archives begin with the bytes PK. Such a file is reported but already stands in `done`,
    // so it is removed with the rest.
    if (bytes.rfind("PK", 0) == 0) report_(path + " is a bundle, not a packet");
    else packets.push_back(ParsePacket(bytes, fs::path(path).filename().string(), report_));
  };
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(setup_.home + "/outbound"))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory order is unspecified; sorting makes the packets come back in the same order for the
  // same files.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const std::string ext = Lower(f.extension().string());
    if (IsFileList(ext)) {
      lists.push_back(f.string());
      for (const std::string& listed : ListedFiles(f.string(), report_)) {
        if (Lower(fs::path(listed).extension().string()) == ".pkt") take(listed);
        else report_(f.filename().string() + " lists " + listed + ", not a packet");
      }
    } else if (IsNetmailPacket(ext) || ext == ".pkt") {
      take(f.string());
    } else if (ext != ".bsy") {
      report_("unexpected file in the outbound: " + f.filename().string());
    }
  }
  std::error_code ec;
  // Removal waits until everything is read, since a list and the packets it names are separate
  // files. Unexpected files stay and are reported again by the next call.
  for (const std::string& path : done) fs::remove(path, ec);
  for (const std::string& path : lists) fs::remove(path, ec);
  return packets;
}

std::vector<std::string> CrashmailNode::BadMessages() const {
  std::vector<std::string> names;
  // In a *.MSG area 1.msg holds the high water mark, which the settings switch on with
  // MSG_HIGHWATER, so it is not counted as a message. The names come in directory order, unsorted.
  for (const auto& e : fs::directory_iterator(setup_.bad_dir))
    if (Lower(e.path().extension().string()) == ".msg" && e.path().filename() != "1.msg")
      names.push_back(e.path().filename().string());
  return names;
}

std::vector<PacketMessage> AllMessages(const std::vector<Packet>& packets) {
  std::vector<PacketMessage> all;
  for (const Packet& p : packets) all.insert(all.end(), p.messages.begin(), p.messages.end());
  return all;
}

}  // namespace rovane::peer
