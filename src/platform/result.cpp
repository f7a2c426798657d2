/*
 * Turns a system reason into an Error: ErrorOf and its wrappers hand the number to the
 * constructor, which derives the kind through KindOfReason. DamagedError sets the kind itself,
 * because its reason stays 0 and would map to None.
 */
#include "platform/result.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace rovane {

std::string ReasonText(int reason) {
  // Tested first, since strerror has no text for this number.
  if (reason == kNotRegularFile) return "not a regular file";
  return std::strerror(reason);
}

int NotRegularErrno(unsigned mode) { return S_ISDIR(mode) ? EISDIR : kNotRegularFile; }

ErrorKind KindOfReason(int reason) {
  switch (reason) {
    case 0: return ErrorKind::None;
    case ENOENT: return ErrorKind::Missing;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorKind::Refused;
    case ENOSPC:
    case EDQUOT: return ErrorKind::NoSpace;
    // EEXIST, ENOTDIR, EOPNOTSUPP and EOVERFLOW also end up as Io, so the finer questions below
    // test the reason instead.
    default: return ErrorKind::Io;
  }
}

// For ENOTDIR this is true while IsMissing() is false, its kind being Io.
bool Error::IsMissingOnPath() const { return reason == ENOENT || reason == ENOTDIR; }
bool Error::IsNameTaken() const { return reason == EEXIST; }
bool Error::IsUnsupported() const { return reason == EOPNOTSUPP; }
bool Error::IsOverflow() const { return reason == EOVERFLOW; }

Error::Error(std::string file, int reason, std::string step)
    : file(std::move(file)), reason(reason), step(std::move(step)), kind(KindOfReason(reason)) {}

Error ErrorOf(std::string file, int reason, std::string step) {
  return Error(std::move(file), reason, std::move(step));
}

Error ErrnoError(std::string file, std::string step) {
  const int reason = errno;  // before anything else may change it
  return ErrorOf(std::move(file), reason, std::move(step));
}

Error NameTakenError(std::string file) { return ErrorOf(std::move(file), EEXIST); }
Error OverflowError(std::string file) { return ErrorOf(std::move(file), EOVERFLOW); }

Error DamagedError(std::string file, std::int64_t at, std::string what) {
  Error e;
  e.file = std::move(file);
  e.kind = ErrorKind::Damaged;
  e.at = at;
  e.what = std::move(what);
  return e;
}

}  // namespace rovane
