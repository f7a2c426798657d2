/*
 * Describes the generated areas to the crashmail peer and judges a finished toss. CheckToss
 * belongs after the run, as it looks at what that run left behind.
 */
#include "tosser.h"

#include <filesystem>
#include <stdexcept>

#include "uplink_mail.h"

namespace fs = std::filesystem;

namespace rovane::bench {

peer::CrashmailNode MakeTosserNode(const std::string& home, const Site& site) {
  std::error_code ec;
  // Messages left from an earlier node would spoil the count that Toss makes.
  fs::remove_all(home, ec);
  peer::CrashmailSetup s;
  s.home = home;
  s.aka = OwnNode(site);
  s.uplink = UplinkNode(site);
  s.netmail_dir = home + "/" + AreaDir(0);
  s.bad_dir = home + "/bad";
  // Area 0 is left out: it went in above as the netmail folder.
  for (int a = 1; a <= kEchoAreas; ++a) s.areas.push_back({AreaTag(a), home + "/" + AreaDir(a)});
  s.log_level = 3;
  s.dupe_size = 200000;
  return peer::CrashmailNode(s, [](const std::string& trouble) { throw std::runtime_error(trouble); });
}

void CheckToss(const peer::CrashmailNode& node) {
  node.CheckRun("TOSS");
  if (!node.BadMessages().empty()) throw std::runtime_error("crashmail put messages in its bad area");
}

}  // namespace rovane::bench
