#include "platform/replacer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/crash_point.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/run_names.h"

namespace fsys = std::filesystem;

namespace rovane {
namespace {

constexpr const char* kSpareKind = "spare";

Failure Failed(const std::string& what, int errnum) { return Failure{what, errnum}; }

}  // namespace

void RemoveStaleSpares(const std::string& dir) { RemoveStaleHiddenFiles(dir, kSpareKind); }

FileReplacer::FileReplacer(std::string dir) : dir_(std::move(dir)) {
  names_[0] = HiddenRunName(kSpareKind);
  names_[1] = HiddenRunName(kSpareKind);
  RemoveStaleSpares(dir_);
}

FileReplacer::~FileReplacer() {
  Abandon();
  if (spare_ >= 0) RemoveFile(SpareName(spare_));
}

std::string FileReplacer::SpareName(int which) const { return JoinPath(dir_, names_[which]); }

// The spare is overwritten from its start and cut to the new size, so its
// blocks are reused instead of freed and allocated again.
bool FileReplacer::WriteTemporary(const std::string& tmp, bool reuse, const std::string& bytes,
                                  Failure& error) {
  // Whatever a failed replace may have left under this name goes first.
  if (!reuse) RemoveFile(tmp);
  File f;
  if (!f.Open(tmp, reuse ? OpenMode::Update : OpenMode::CreateNew)) {
    error = Failed("can't create " + tmp, errno);
    return false;
  }
  bool ok = f.Write(bytes);
  if (reuse) ok = ok && f.Truncate(static_cast<std::int64_t>(bytes.size()));
  int errnum = ok ? 0 : errno;
  if (!f.Close() && ok) {
    ok = false;
    errnum = errno;
  }
  if (!ok) error = Failed("can't write " + tmp, errnum);
  return ok;
}

bool FileReplacer::Replace(const std::string& path, const std::string& bytes, Failure& error) {
  return Prepare(path, bytes, error) && Commit(error);
}

bool FileReplacer::Prepare(const std::string& path, const std::string& bytes, Failure& error) {
  Abandon();
  const bool reuse = spare_ >= 0;
  const int tmp_slot = reuse ? spare_ : 0;
  const std::string tmp = SpareName(tmp_slot);
  spare_ = -1;  // whatever happens below, the old spare is used up
  if (!WriteTemporary(tmp, reuse, bytes, error)) {
    RemoveFile(tmp);
    return false;
  }
  std::error_code ec;
  const fsys::file_status old = fsys::status(fsys::path(path), ec);
  if (!ec && fsys::is_regular_file(old)) fsys::permissions(tmp, old.permissions(), ec);

  // Keep the file about to be replaced as the next spare. Without hard
  // links this is skipped, and the replace still works. A file with other
  // names (a link, a hard-linked backup) is never kept: writing the next
  // temporary into it would change those too. Nor is one that could not be
  // opened again to be written (a read-only message).
  const std::string next = SpareName(1 - tmp_slot);
  RemoveFile(next);  // whatever a failed replace may have left
  const fsys::file_status own = fsys::symlink_status(fsys::path(path), ec);
  const bool sole = !ec && fsys::is_regular_file(own) && fsys::hard_link_count(path, ec) == 1 &&
                    ::access(path.c_str(), W_OK) == 0;
  if (sole) crash::Point();
  if (sole) fsys::create_hard_link(fsys::path(path), fsys::path(next), ec);
  target_ = path;
  tmp_slot_ = tmp_slot;
  kept_ = sole && !ec;
  return true;
}

bool FileReplacer::Commit(Failure& error) {
  if (tmp_slot_ < 0) {
    error = Failed("nothing prepared to replace in " + dir_, EINVAL);
    return false;
  }
  const std::string tmp = SpareName(tmp_slot_);
  crash::Point();
  int errnum = 0;
  if (fault::Hit(fault::Op::Rename)) {
    errnum = EIO;
  } else if (std::rename(tmp.c_str(), target_.c_str()) != 0) {
    errnum = errno;
  }
  if (errnum != 0) {
    error = Failed("can't rename " + tmp + " to " + target_, errnum);
    Abandon();
    return false;
  }
  if (kept_) spare_ = 1 - tmp_slot_;
  tmp_slot_ = -1;
  kept_ = false;
  target_.clear();
  return true;
}

void FileReplacer::Abandon() {
  if (tmp_slot_ < 0) return;
  RemoveFile(SpareName(tmp_slot_));
  if (kept_) RemoveFile(SpareName(1 - tmp_slot_));  // only a second name of the untouched file
  tmp_slot_ = -1;
  kept_ = false;
  target_.clear();
}

}  // namespace rovane
