#include "export/pass_queue.h"

#include "platform/fs.h"

namespace rovane {
namespace {

void BuildIndex(PassQueue& q) {
  for (std::size_t i = 0; i < q.entries.size(); ++i) {
    const NetHeader& h = q.entries[i].header;
    if (h.msg_type == kMsgPost && h.msg_subtype != 0) q.posts[h.msg_subtype].push_back(i);
    if (h.msg_type == kMsgEmailByName) q.mail.push_back(i);
  }
}

}  // namespace

std::string QueuePath(const RunState& rs) {
  return DataFile(rs.wwivpath, Format("s%d.NET", rs.MyNode));
}

void UseQueue(RunState& rs, PassQueue& q) {
  if (q.looked && q.node == rs.MyNode) return;
  CloseQueue(rs, q);
  q.entries.clear();
  q.posts.clear();
  q.mail.clear();
  q.node = rs.MyNode;
  q.looked = true;
  q.path = QueuePath(rs);
  if (!FileExists(q.path)) return;
  if (!q.file.Open(q.path, OpenMode::Update)) {
    Say(rs, "Can't open %s\n", q.path.c_str());
    rs.failed = true;
    q.unopened = q.path;
    return;
  }
  if (!IndexQueue(q.file, q.entries)) Die(rs, 255, "Can't read %s\n", q.path.c_str());
  BuildIndex(q);
}

const std::vector<std::size_t>& EntryMessages(const RunState& rs, const PassQueue& q) {
  static const std::vector<std::size_t> none;
  if (IsNetmailEntry(rs)) return q.mail;
  auto it = q.posts.find(rs.sub_type);
  return it == q.posts.end() ? none : it->second;
}

void CloseQueue(RunState& rs, PassQueue& q) {
  if (q.file.IsOpen() && !q.file.Close()) Die(rs, 255, "Can't write to %s\n", q.path.c_str());
}

}  // namespace rovane
