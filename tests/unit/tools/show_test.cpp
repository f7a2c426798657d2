// Control bytes and line ends as the tools show them.
#include "tools/show.h"

#include <gtest/gtest.h>

namespace rovane::tools {
namespace {

using namespace std::string_literals;

TEST(Show, EveryControlAndEightBitByteIsVisible) {
  // A control byte shows as a caret and the character 64 above it: 0x1b becomes ^[, and the "["
  // after it is plain text. 0x7f becomes ^?.
  EXPECT_EQ(Visible("\x01INTL 1:2/3\0\x1b[0m\x7f\x8e\xff"s), "^AINTL 1:2/3^@^[[0m^?\\x8E\\xFF");
  EXPECT_EQ(Visible("plain text"), "plain text");
}

TEST(Show, LinesMarkEveryLineEndButTheFormatsOwn) {
  const std::string text = "one\r\ntwo\rthree\nfour";
  EXPECT_EQ(VisibleLines(text, LineEnd::CrLf),
            (std::vector<std::string>{"one", "two^M", "three^J", "four"}));
  EXPECT_EQ(VisibleLines(text, LineEnd::Cr),
            (std::vector<std::string>{"one^M^J", "two", "three^J", "four"}));
  // The first CR ends an empty line. The CR LF after it counts as one foreign line end, so it is
  // marked whole and not split.
  EXPECT_EQ(VisibleLines("\r\r\n", LineEnd::Cr), (std::vector<std::string>{"", "^M^J"}));
  EXPECT_TRUE(VisibleLines("", LineEnd::Cr).empty());
}

}  // namespace
}  // namespace rovane::tools
