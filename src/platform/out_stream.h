// Standard output as the listing and the tools write it: a stream buffer
// over the descriptor that keeps the system's reason of the first write
// that failed, which a stream of the library forgets (a full disk, an I/O
// error), so that the failure can be said with it.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace rovane {

class FdOutBuf : public std::streambuf {
 public:
  explicit FdOutBuf(int fd);
  FdOutBuf(const FdOutBuf&) = delete;
  FdOutBuf& operator=(const FdOutBuf&) = delete;
  ~FdOutBuf() override;

  // The errno of the first write that failed, or 0.
  int failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  int failure_ = 0;
  std::string buf_;
};

// Sends what `os` (std::cout) writes to descriptor 1 through a buffer
// that keeps the reason of a failure; once per process.
void KeepOutputReasons(std::ostream& os);

// The errno of the first write of `os` that failed, where its buffer keeps
// one (KeepOutputReasons), else 0.
int OutputFailure(const std::ostream& os);

}  // namespace rovane
