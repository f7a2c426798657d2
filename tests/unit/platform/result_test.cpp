// What a caller may rely on when it reads a result: a value's error is
// empty (reason 0, which Reason prints nothing for), and an error is
// never read as a value.
#include "platform/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <variant>

namespace rovane {
namespace {

TEST(Expected, AValueHasAnEmptyErrorAndAnErrorHasNoValue) {
  const Expected<int> value = 5;
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 5);
  EXPECT_EQ(value.error().reason, 0);
  EXPECT_TRUE(value.error().file.empty());

  const Expected<int> failed = ErrorOf("ROVANE.DAT", EIO);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().file, "ROVANE.DAT");
  EXPECT_EQ(failed.error().reason, EIO);
  EXPECT_THROW((void)*failed, std::bad_variant_access);

  const Status done;
  EXPECT_TRUE(done);
  EXPECT_EQ(done.error().reason, 0);
  const Status not_done = ErrorOf("P1.NET", ENOSPC, "can't write P1.NET");
  EXPECT_FALSE(not_done);
  EXPECT_EQ(not_done.error().step, "can't write P1.NET");
  EXPECT_EQ(not_done.error().reason, ENOSPC);
}

// Each system reason a caller above the platform asks about is of one
// kind; a damaged file has no system reason but is an error all the same.
TEST(Error, KindOfEachReasonAndOfADamagedFile) {
  const struct {
    int reason;
    ErrorKind kind;
  } cases[] = {
      {ENOENT, ErrorKind::Missing}, {EACCES, ErrorKind::Refused}, {EPERM, ErrorKind::Refused},
      {EROFS, ErrorKind::Refused},  {ENOSPC, ErrorKind::NoSpace}, {EDQUOT, ErrorKind::NoSpace},
      {EIO, ErrorKind::Io},         {ENOTDIR, ErrorKind::Io},     {kNotRegularFile, ErrorKind::Io},
  };
  for (const auto& c : cases) {
    const Error e = ErrorOf("F", c.reason);
    EXPECT_EQ(e.kind, c.kind) << c.reason;
    EXPECT_EQ(e.IsMissing(), c.kind == ErrorKind::Missing) << c.reason;
    EXPECT_EQ(e.IsRefused(), c.kind == ErrorKind::Refused) << c.reason;
    EXPECT_EQ(e.IsNoSpace(), c.kind == ErrorKind::NoSpace) << c.reason;
    EXPECT_EQ(e.IsIo(), c.kind == ErrorKind::Io) << c.reason;
    EXPECT_FALSE(e.IsDamaged()) << c.reason;
  }
  EXPECT_TRUE(ErrorOf("F", ENOTDIR).IsMissingOnPath());
  EXPECT_TRUE(ErrorOf("F", ENOENT).IsMissingOnPath());
  EXPECT_TRUE(ErrorOf("F", EEXIST).IsNameTaken());
  EXPECT_TRUE(ErrorOf("F", EOPNOTSUPP).IsUnsupported());
  EXPECT_TRUE(NameTakenError("F").IsNameTaken());
  EXPECT_EQ(OverflowError("F").reason, EOVERFLOW);
  EXPECT_TRUE(OverflowError("F").IsOverflow());
  EXPECT_FALSE(ErrorOf("F", EIO).IsOverflow());
  errno = ENOSPC;
  EXPECT_TRUE(ErrnoError("F").IsNoSpace());

  const Status damaged = DamagedError("ROVANE.KEY", 12, "the records do not match");
  EXPECT_FALSE(damaged);
  EXPECT_TRUE(damaged.error().IsDamaged());
  EXPECT_EQ(damaged.error().at, 12);
  EXPECT_EQ(damaged.error().what, "the records do not match");
  EXPECT_EQ(damaged.error().reason, 0);
  EXPECT_EQ(Status().error().kind, ErrorKind::None);
}

}  // namespace
}  // namespace rovane
