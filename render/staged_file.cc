#include "render/staged_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace testgen {

namespace {

// The temporary name: hidden, and with the process's id, so that two runs
// writing the same file do not write into each other's.
std::string temporaryName(const std::string& path, int attempt) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) +
         ".tmp";
}

constexpr int kAttempts = 100;

}  // namespace

StagedFile::StagedFile(std::string path) : path_(std::move(path)) {
  // Created with the permissions any new file gets, unlike those of
  // mkstemp, and never over a file that is there already.
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kAttempts; ++attempt) {
    temporaryPath_ = temporaryName(path_, attempt);
    fd = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error_ = std::strerror(errno);
    temporaryPath_.clear();
    return;
  }
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    error_ = std::strerror(errno);
    ::close(fd);
    discard();
  }
}

StagedFile::~StagedFile() { discard(); }

bool StagedFile::commit() {
  if (stream_ == nullptr) return false;
  // A failed write of an earlier buffer leaves the stream's error flag set,
  // with no error number of its own.
  errno = 0;
  int error = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) error = errno != 0 ? errno : EIO;
  if (std::fclose(stream_) != 0 && error == 0) error = errno;
  stream_ = nullptr;
  if (error == 0 && std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) error = errno;
  if (error != 0) {
    error_ = std::strerror(error);
    discard();
    return false;
  }
  temporaryPath_.clear();
  return true;
}

void StagedFile::discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

}  // namespace testgen
