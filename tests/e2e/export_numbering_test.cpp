// Names of the new stored messages: numbers above what the directory and a
// scanner's high-water mark hold, the suffix's case, taken names skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "e2e/export_fixture.h"
#include "formats/stored_names.h"

namespace rovane::test {
namespace {

// Lays out an echo directory from a table row, runs the export and takes the names that are new
// afterwards as what it wrote. Files() records the stored messages present after the layout and
// before the run, so that only the run's own names remain. Those are compared in order with the
// row, and the numbered bodies tie each name to its post's place in the queue.
struct Entry {
  std::string name;
  int kind = 0;  // 0 a stored message, 1 a folder, 2 a 1.msg with a high-water mark,
                 // 3 a temporary a killed run left
  std::uint16_t mark = 0;
};

std::set<std::string> Files(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : FindStoredMessages(dir)) names.insert(e.name);
  return names;
}

TEST_F(ExportRun, NewMessageNumbers) {
  // The five bytes of "short" cannot hold a header, so a 1.msg with this text carries no mark.
  auto kind_text = [](int kind) { return kind == 3 ? std::string(200, 'h') : std::string("short"); };
  struct Case {
    const char* what;
    std::vector<Entry> existing;
    int posts;
    std::vector<std::string> written;  // in number order
  };
  // The next number is one above the larger of the highest stored number and the mark: 20 against
  // 3 gives 21, 2 against 9 gives 10. A folder does not raise it but still blocks its name: 7.msg
  // with folders 8 and 9 leads to 10, while 3.msg with a folder 20 leads to 4.
  const Case cases[] = {
      {"empty directory", {}, 2, {"2.msg", "3.msg"}},
      {"upper-case suffix kept", {{"3.MSG"}, {"7.MSG"}}, 1, {"8.MSG"}},
      {"lower case beside any other", {{"2.msg"}, {"3.msg"}, {"4.MSG"}}, 1, {"5.msg"}},
      {"upper case only where all are", {{"1.msg", 2, 2}, {"3.MSG"}, {"4.Msg"}}, 1, {"5.msg"}},
      {"high-water mark above the files", {{"1.msg", 2, 20}, {"3.msg"}}, 1, {"21.msg"}},
      {"high-water mark below the files", {{"1.msg", 2, 2}, {"9.msg"}}, 1, {"10.msg"}},
      {"1.msg too short to hold a mark", {{"1.msg"}, {"3.msg"}}, 1, {"4.msg"}},
      {"taken names in any case skipped",
       {{"7.msg"}, {"8.msg", 1}, {"9.MSG", 1}},
       2,
       {"10.msg", "11.msg"}},
      {"a folder is no stored message", {{"3.msg"}, {"20.MSG", 1}}, 1, {"4.msg"}},
      {"a killed run's temporary is removed", {{"3.msg"}, {".rovane-new-1", 3}}, 1, {"4.msg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (const Entry& e : c.existing) {
      const std::string path = At("fido/echo/" + e.name);
      if (e.kind == 1) {
        MakeDirs(path);
      } else if (e.kind == 2) {
        StoredMessage m{MakeFidoHeader("", "", ""), ""};
        m.header.replyTo = e.mark;
        WriteStoredMessage(path, m);
      } else {
        WriteFile(path, kind_text(e.kind));
      }
    }
    const std::set<std::string> before = Files(At("fido/echo"));
    std::string queue;
    for (int i = 0; i < c.posts; ++i) queue += QueuedPost(12, "p" + std::to_string(i) + "\r\n");
    Queue(queue);
    const RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.output;

    std::vector<std::string> written;
    for (const auto& e : FindStoredMessages(At("fido/echo"))) {
      if (!before.count(e.name)) written.push_back(e.name);
    }
    EXPECT_EQ(written, c.written);
    // Walks every directory entry, not just stored messages; rfind from position 0 is a prefix
    // test, so it catches the planted temporary as well as one this run left.
    for (const auto& e : std::filesystem::directory_iterator(At("fido/echo"))) {
      EXPECT_NE(e.path().filename().string().rfind(".rovane-", 0), 0u) << e.path();
    }
    // Queue order is number order.
    for (std::size_t i = 0; i < written.size() && i < c.written.size(); ++i) {
      const std::string text = Stored("fido/echo/" + written[i]).text;
      EXPECT_NE(text.find("\np" + std::to_string(i) + "\r"), std::string::npos) << written[i];
    }
  }
}

}  // namespace
}  // namespace rovane::test
