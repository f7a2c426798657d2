// What an operation that can fail gives back: its value, or an Error that
// names the file it was on, what kind of failure it is and the system's
// reason, or for a damaged file where and what. Callers test it as a bool,
// ask the Error's kind (never errno) and print the error (core/run_state.h
// Reason); nothing here prints.
// Ending a run is not an error of this kind: that is Die (core/run_state.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace rovane {

// The reason for a file that is there but is neither an ordinary file nor
// a folder (a FIFO, a device): no errno says it, so the platform has one
// of its own, above every errno the system uses.
inline constexpr int kNotRegularFile = 0x10000;

// The text of a reason: the system's own, or "not a regular file".
std::string ReasonText(int reason);

// The errno for a file of mode `mode` that an ordinary file was wanted
// at: EISDIR for a folder, kNotRegularFile for anything else.
int NotRegularErrno(unsigned mode);

// What kind of failure an Error is, so that a caller above the platform
// asks the Error and never the system's numbers.
enum class ErrorKind {
  None,     // no failure: the Error of a value
  Missing,  // the file is not there
  Refused,  // no permission, or a read-only file system
  NoSpace,  // the disk or the user's quota is full
  Damaged,  // the file is there but its contents are of no form it has
  Io,       // any other failure the system reports
};

// The kind of failure the system's reason `reason` stands for.
ErrorKind KindOfReason(int reason);

struct Error {
  Error() = default;
  // A failure of the system: its kind follows from `reason`.
  Error(std::string file, int reason, std::string step = {});

  std::string file;  // what the operation was on; empty where only a descriptor was known
  int reason = 0;    // an errno value, or kNotRegularFile; 0 where the system gave none
  std::string step;  // for a message that names the step: "can't rename a to b"
  ErrorKind kind = ErrorKind::None;
  // A damaged file: where it goes wrong (a byte offset, or the line of a
  // text file) and what is wrong there.
  std::int64_t at = 0;
  std::string what;

  bool IsMissing() const { return kind == ErrorKind::Missing; }
  bool IsRefused() const { return kind == ErrorKind::Refused; }
  bool IsNoSpace() const { return kind == ErrorKind::NoSpace; }
  bool IsDamaged() const { return kind == ErrorKind::Damaged; }
  bool IsIo() const { return kind == ErrorKind::Io; }
  // Finer questions some callers ask of a failure of the system: the
  // path has a file in place of a folder, the name is taken (a file
  // made new), the file system cannot do what was asked, a number past
  // what a field holds (OverflowError).
  bool IsMissingOnPath() const;
  bool IsNameTaken() const;
  bool IsUnsupported() const;
  bool IsOverflow() const;
};

// An Error on `file` for `reason`, or for errno now.
Error ErrorOf(std::string file, int reason, std::string step = {});
Error ErrnoError(std::string file = {}, std::string step = {});
// A file of `file`'s name that is damaged at `at`: `what` says how.
Error DamagedError(std::string file, std::int64_t at, std::string what);
// The failures a caller names itself, with the system's text for them:
// a name that is taken, a number past what a field holds.
Error NameTakenError(std::string file);
Error OverflowError(std::string file);

// A value of T, or the Error that kept it from being made.
template <class T>
class [[nodiscard]] Expected {
 public:
  // Implicit, so that a function returns its value or an Error as it is.
  // NOLINTNEXTLINE(google-explicit-constructor)
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  Expected(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  explicit operator bool() const { return v_.index() == 0; }
  // The value; asking for it when there is none throws.
  T& operator*() { return std::get<0>(v_); }
  const T& operator*() const { return std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  // The error; an empty one (reason 0) when there is a value.
  const Error& error() const {
    static const Error none;
    const Error* e = std::get_if<1>(&v_);
    return e != nullptr ? *e : none;
  }

 private:
  std::variant<T, Error> v_;
};

// Done, or the Error that kept it from being done.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  // NOLINTNEXTLINE(google-explicit-constructor)
  Expected(Error error) : error_(std::move(error)) {}

  explicit operator bool() const { return !error_.has_value(); }
  const Error& error() const {
    static const Error none;
    return error_ ? *error_ : none;
  }

 private:
  std::optional<Error> error_;
};

using Status = Expected<void>;

}  // namespace rovane
