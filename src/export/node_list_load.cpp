#include "export/node_list_load.h"

#include <new>
#include <string>

#include "formats/node_list.h"
#include "platform/any_case.h"
#include "platform/file.h"

namespace rovane {

void LoadNodeList(RunState& rs) {
  Say(rs, "Loading bbsdata - ");
  const std::string path = DataFile(rs.wwivpath, "BBSDATA.NET");
  File f;
  if (Status opened = f.Open(path, OpenMode::Read); !opened) {
    Reason(rs, opened.error());
    Die(rs, 255, "Can't find %s\n", path.c_str());
  }
  try {
    std::string bytes;
    const Expected<std::int64_t> size = f.Size();
    if (!size) {
      Reason(rs, size.error());
      Die(rs, 255, "Can't read %s\n", path.c_str());
    }
    bytes.resize(static_cast<std::size_t>(*size));
    if (const Expected<std::size_t> got = f.Read(bytes.data(), bytes.size());
        !got || *got != bytes.size()) {
      Reason(rs, got.error());  // nothing for a file that is shorter now
      Die(rs, 255, "Can't read %s\n", path.c_str());
    }
    rs.Nodes = DecodeNodeList(bytes);
    SortNodeList(rs.Nodes);  // looked up once per message
  } catch (const std::bad_alloc&) {
    Die(rs, 255, "Error, can't allocate memory for BBSDATA.NET\n");
  }
  Say(rs, "%d Entrys\n", static_cast<int>(rs.Nodes.size()));
}

}  // namespace rovane
