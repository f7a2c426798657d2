// What an operation that can fail gives back: its value, or an Error that
// names the file it was on and the system's reason. Callers test it as a
// bool and print the error (core/run_state.h Reason); nothing here prints.
// Ending a run is not an error of this kind: that is Die (core/run_state.h).
#pragma once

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

struct Error {
  std::string file;  // what the operation was on; empty where only a descriptor was known
  int reason = 0;    // an errno value, or kNotRegularFile
  std::string step;  // for a message that names the step: "can't rename a to b"
};

// An Error on `file` for `reason`, or for errno now.
Error ErrorOf(std::string file, int reason, std::string step = {});
Error ErrnoError(std::string file = {}, std::string step = {});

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
