// The kludge lines the gateway writes, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "core/run_state.h"
#include "formats/kludge.h"

namespace rovane {
namespace {

TEST(Kludge, LinesByteForByte) {
  RunState rs;
  rs.LocalNode = 1;
  rs.NetString = "WWIVnet";
  rs.FidoZone = 1;
  rs.FidoNet = 100;
  rs.FidoNode = 5;
  // The expected texts break the literal after \x01 because a hex escape takes in every hex digit
  // that follows: joined up, the D of DUZODUZE would become part of it. INTL gives the first
  // address passed, then the second.
  const struct {
    std::string got, want;
  } cases[] = {
      {ImportGateMark(1), "\x01" "DUZODUZE: 1\r\n"},
      {ImportGateMark(-3), "\x01" "DUZODUZE: -3\r\n"},
      {ExportGateMark(rs.LocalNode, rs.NetString, 12, 34), "\x01" "DUZODUZE: 1 WWIVnet N12 U34\r\n"},
      {ToptLine(7), "\x01" "TOPT 7\r\n"},
      {IntlLine({2, 200, 9, 0}, {rs.FidoZone, rs.FidoNet, rs.FidoNode, 0}), "\x01" "INTL 2:200/9 1:100/5\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace rovane
