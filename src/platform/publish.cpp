#include "platform/publish.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/format.h"
#include "platform/fs.h"
#include "platform/run_names.h"

namespace rovane {
namespace {

bool Taken(const std::string& dir, const std::string& name) {
  return PathExists(ResolveDir(JoinPath(dir, name)));
}

// The file system cannot rename without replacing: link, then unlink.
bool LinkThenUnlink(const std::string& from, const std::string& to, Failure& error) {
  crash::Point();
  if (::link(from.c_str(), to.c_str()) != 0) {
    error = {"can't link " + from + " to " + to, errno};
    return false;
  }
  crash::Point();
  ::unlink(from.c_str());
  return true;
}

}  // namespace

bool RenameNoReplace(const std::string& from, const std::string& to, Failure& error) {
  crash::Point();
  if (fault::Hit(fault::Op::Rename)) {
    error = {"can't rename " + from + " to " + to, EIO};
    return false;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  const int e = errno;
  if (e == EINVAL || e == ENOSYS || e == ENOTSUP) return LinkThenUnlink(from, to, error);
  error = {"can't rename " + from + " to " + to, e};
  return false;
}

std::optional<std::string> PublishUnderFreeName(const std::string& from, const std::string& dir,
                                                const std::vector<std::string>& names,
                                                Failure& error) {
  error = Failure{};
  for (const std::string& name : names) {
    if (Taken(dir, name)) continue;
    if (RenameNoReplace(from, JoinPath(dir, name), error)) return name;
    if (error.errnum != EEXIST) return std::nullopt;
    error = Failure{};  // taken since the look: the next name
  }
  return std::nullopt;
}

bool AnyNameFree(const std::string& dir, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!Taken(dir, name)) return true;
  }
  return false;
}

std::optional<std::string> PublishNewFile(const std::string& dir, const char* kind,
                                          const std::string& bytes,
                                          const std::vector<std::string>& names, Failure& error) {
  error = Failure{};
  if (!AnyNameFree(dir, names)) return std::nullopt;
  const std::string tmp = JoinPath(dir, HiddenRunName(kind));
  File f;
  if (!f.Open(tmp, OpenMode::CreateNew)) {
    error = {"can't create " + tmp, errno};
    return std::nullopt;
  }
  bool ok = f.Write(bytes) && f.Flush();
  int errnum = ok ? 0 : errno;
  if (!f.Close() && ok) {
    ok = false;
    errnum = errno;
  }
  std::optional<std::string> name;
  if (!ok) {
    error = {"can't write " + tmp, errnum};
  } else {
    name = PublishUnderFreeName(tmp, dir, names, error);
  }
  if (!name) RemoveFile(tmp);
  return name;
}

const std::vector<std::string>& PacketNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int n = 1; n <= 10; ++n) v.push_back(Format("P%d.NET", n));
    return v;
  }();
  return names;
}

}  // namespace rovane
