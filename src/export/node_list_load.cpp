#include "export/node_list_load.h"

#include <cerrno>
#include <new>
#include <string>

#include "formats/node_list.h"
#include "platform/file.h"
#include "platform/fs.h"

namespace rovane {

void LoadNodeList(RunState& rs) {
  Say(rs, "Loading bbsdata - ");
  const std::string path = DataFile(rs.wwivpath, "BBSDATA.NET");
  File f;
  if (!f.Open(path, OpenMode::Read)) {
    Reason(rs, path, errno);
    Die(rs, 255, "Can't find %s\n", path.c_str());
  }
  try {
    std::string bytes;
    const std::int64_t size = f.Size();
    if (size < 0) {
      Reason(rs, path, errno);
      Die(rs, 255, "Can't read %s\n", path.c_str());
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (f.Read(bytes.data(), bytes.size()) != bytes.size()) {
      Reason(rs, path, f.error() ? errno : 0);
      Die(rs, 255, "Can't read %s\n", path.c_str());
    }
    rs.Stats = DecodeNodeList(bytes);
    SortNodeList(rs.Stats);  // looked up once per message
  } catch (const std::bad_alloc&) {
    Die(rs, 255, "Error, can't allocate memory for BBSDATA.NET\n");
  }
  Say(rs, "%d Entrys\n", static_cast<int>(rs.Stats.size()));
}

}  // namespace rovane
