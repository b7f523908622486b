#pragma once
// A full disk, whoever runs the test: every write to a regular file beyond `bytes` fails while the
// object lives (permission bits do not stop root, a file size limit does).
#include <sys/resource.h>

#include <csignal>

namespace quillow::testing {

class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // Past the limit a write fails with EFBIG instead of the process being stopped by the signal.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace quillow::testing
