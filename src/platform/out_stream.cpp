#include "platform/out_stream.h"

#include <unistd.h>

#include <cerrno>

namespace rovane {
namespace {

// What is gathered before it is written: a listing line costs no system
// call of its own.
constexpr std::size_t kOutBuffer = std::size_t{64} * 1024;

}  // namespace

FdOutBuf::FdOutBuf(int fd) : fd_(fd) { buf_.reserve(kOutBuffer); }

FdOutBuf::~FdOutBuf() { Drain(); }

// Writes what is gathered; after a failure nothing more is written (the
// stream is bad from then on) and the first reason stays.
bool FdOutBuf::Drain() {
  std::size_t done = 0;
  while (failure_ == 0 && done < buf_.size()) {
    const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_ = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  buf_.clear();
  return failure_ == 0;
}

FdOutBuf::int_type FdOutBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return Drain() ? 0 : traits_type::eof();
  buf_.push_back(traits_type::to_char_type(c));
  if (buf_.size() >= kOutBuffer && !Drain()) return traits_type::eof();
  return failure_ == 0 ? c : traits_type::eof();
}

std::streamsize FdOutBuf::xsputn(const char* s, std::streamsize n) {
  if (failure_ != 0) return 0;
  buf_.append(s, static_cast<std::size_t>(n));
  if (buf_.size() >= kOutBuffer && !Drain()) return 0;
  return n;
}

int FdOutBuf::sync() { return Drain() ? 0 : -1; }

void KeepOutputReasons(std::ostream& os) {
  // Lives to the end of the process, which flushes std::cout after main.
  static FdOutBuf* const out = new FdOutBuf(STDOUT_FILENO);
  os.rdbuf(out);
}

int OutputFailure(const std::ostream& os) {
  const auto* buf = dynamic_cast<const FdOutBuf*>(os.rdbuf());
  return buf != nullptr ? buf->failure() : 0;
}

}  // namespace rovane
