/*
 * Creates folders, writes whole files and composes the settings that open FIDO.NET. The two
 * writing functions turn the failures they see into exceptions, so callers carry on without
 * checking results.
 */
#include "setup_files.h"

#include <filesystem>
#include <stdexcept>

#include "platform/file.h"

namespace rovane::bench {

void MakeDirs(const std::string& path) {
  std::error_code ec;
  // A folder that is already there is no error.
  std::filesystem::create_directories(path, ec);
  if (ec) throw std::runtime_error("cannot create " + path + ": " + ec.message());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  File f;
  if (!f.Open(path, OpenMode::Truncate)) throw std::runtime_error("cannot create " + path);
  const bool wrote = static_cast<bool>(f.Write(bytes));
  // Close comes first so that it runs even after a failed write.
  if (!f.Close() || !wrote) throw std::runtime_error("cannot write " + path);
}

// The default Site gives NODE: 7, LOCAL: 1, FZONE: 1, FNET: 100 and FNODE: 5.
std::string ConfigHead(const Site& site) {
  const std::string n = "\r\n";
  return "; Generated gateway setup" + n +
         "NODE: " + std::to_string(site.my_node) + n +
         "LOCAL: " + std::to_string(site.local_node) + n +
         "FZONE: " + std::to_string(site.zone) + n +
         "FNET: " + std::to_string(site.net) + n +
         "FNODE: " + std::to_string(site.node) + n +
         "NETWORK: BenchNet" + n +
         "NETID: BOTTOM" + n +
         "COORDINATOR: 1" + n +
         "BANNER: [ Gated from FidoNet by the BenchNet gateway ]" + n +
         "IN_ALIAS: SYSOP=N1 U1" + n +
         "IN_ALIAS: MODERATOR=N1 U2" + n +
         "OUT_ALIAS: N1 U1=The Sysop" + n +
         "OUT_ALIAS: N1 U2=The Moderator" + n;
}

}  // namespace rovane::bench
