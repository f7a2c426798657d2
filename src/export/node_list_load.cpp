/*
 * Reads the node list whole into one buffer, decodes it into rs.Nodes and sorts the result. Each
 * failed step ends the run, so every later step relies on the checks before it.
 */
#include "export/node_list_load.h"

#include <memory>
#include <string>
#include <string_view>

#include "formats/node_list.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/memory.h"

namespace rovane {

void LoadNodeList(RunState& rs) {
  Say(rs, "Loading bbsdata - ");
  const std::string path = DataFile(rs.wwivpath, "BBSDATA.NET");
  File f;
  if (Status opened = f.Open(path, OpenMode::Read); !opened) {
    Reason(rs, opened.error());
    Die(rs, 255, "Can't find %s\n", path.c_str());
  }
  const Expected<std::int64_t> size = f.Size();
  if (!size) {
    Reason(rs, size.error());
    Die(rs, 255, "Can't read %s\n", path.c_str());
  }
  const auto n = static_cast<std::size_t>(*size);
  const std::unique_ptr<char[]> bytes = AllocateOrNothing(n);
  if (!bytes) Die(rs, 255, "Error, can't allocate memory for BBSDATA.NET\n");
  // A read that gives fewer than n bytes is as fatal as an error: a list cut short is never
  // decoded.
  if (const Expected<std::size_t> got = f.Read(bytes.get(), n); !got || *got != n) {
    Reason(rs, got.error());  // nothing for a file that is shorter now
    Die(rs, 255, "Can't read %s\n", path.c_str());
  }
  rs.Nodes = DecodeNodeList(std::string_view(bytes.get(), n));
  SortNodeList(rs.Nodes);  // looked up once per message
  Say(rs, "%d Entrys\n", static_cast<int>(rs.Nodes.size()));
}

}  // namespace rovane
