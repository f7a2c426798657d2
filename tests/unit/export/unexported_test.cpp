// Why a message no entry took goes with the queue: one rule, by which the
// run counts and --check explains each message.
#include "export/unexported.h"

#include <gtest/gtest.h>

namespace rovane {
namespace {

TEST(Unexported, EachRouteNoEntryTookHasItsKind) {
  struct Case {
    RouteKind route;
    bool unflagged_sub;
    std::optional<UnexportedKind> kind;
  };
  const Case cases[] = {
      {RouteKind::Consumed, false, std::nullopt},
      {RouteKind::Own, false, UnexportedKind::Own},
      {RouteKind::Own, true, UnexportedKind::Own},  // never sent back out, whatever its sub
      {RouteKind::Post, false, UnexportedKind::NoEntry},
      {RouteKind::Post, true, UnexportedKind::NotFlagged},
      {RouteKind::NewPost, false, UnexportedKind::NoEntry},
      {RouteKind::NewPost, true, UnexportedKind::NotFlagged},
      {RouteKind::ByNumber, false, UnexportedKind::ByNumber},
      {RouteKind::Mail, false, UnexportedKind::Other},  // without a MAIL: entry
      {RouteKind::Other, false, UnexportedKind::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnexportedKindOf(Route{c.route, 12, std::nullopt}, c.unflagged_sub), c.kind)
        << static_cast<int>(c.route) << " " << c.unflagged_sub;
  }
}

}  // namespace
}  // namespace rovane
