// The kludge lines the gateway writes, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "core/run_state.h"
#include "formats/kludge.h"

namespace rovane {
namespace {

TEST(Kludge, LinesByteForByte) {
  // Only ExportGateMark and IntlLine read from this configuration; the other cases are handed
  // their values directly.
  Config cfg;
  cfg.LocalNode = 1;
  cfg.NetString = "WWIVnet";
  cfg.FidoZone = 1;
  cfg.FidoNet = 100;
  cfg.FidoNode = 5;
  // The \x01 stands in a literal of its own because a hex escape takes in every hex digit after
  // it: joined to DUZODUZE, it would swallow the D. In the cut origin line, the 11 characters of "
  // * Origin: ", 58 of the 90 x's and the 10 of " (1:100/5)" make 79.
  const struct {
    std::string got, want;
  } cases[] = {
      {ImportGateMark(1),
       "\x01"
       "DUZODUZE: 1\r\n"},
      {ImportGateMark(-3),
       "\x01"
       "DUZODUZE: -3\r\n"},
      {ExportGateMark(cfg.LocalNode, cfg.NetString, 12, 34),
       "\x01"
       "DUZODUZE: 1 WWIVnet N12 U34\r\n"},
      {ToptLine(7),
       "\x01"
       "TOPT 7\r\n"},
      {IntlLine({2, 200, 9, 0}, {cfg.FidoZone, cfg.FidoNet, cfg.FidoNode, 0}),
       "\x01"
       "INTL 2:200/9 1:100/5\r\n"},
      {MsgIdLine({1, 100, 5, 0}, 0xABC),
       "\x01"
       "MSGID: 1:100/5 00000abc\r\n"},
      {MsgIdLine({2, -1, 5, 0}, 0xFFFFFFFFu),
       "\x01"
       "MSGID: 2:-1/5 ffffffff\r\n"},
      {PidLine(),
       "\x01"
       "PID: rovane 1.05\r\n"},
      {TearAndOriginLines("Net: The Board", {1, 100, 5, 0}),
       "---\r * Origin: Net: The Board (1:100/5)\r"},
      // Cut so that the origin line keeps to 79 characters, its address whole.
      {TearAndOriginLines(std::string(90, 'x'), {1, 100, 5, 0}),
       "---\r * Origin: " + std::string(58, 'x') + " (1:100/5)\r"},
  };
  // Whole strings are compared, so the line ends count too: CR LF after a kludge line, a bare CR
  // after the tear and origin lines.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace rovane
