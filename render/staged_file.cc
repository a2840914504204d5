#include "render/staged_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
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

// The links followed before the path counts as a loop, as the system's own
// bound on a path's links.
constexpr int kMostLinks = 40;

// What a name leads to, once its symbolic links are followed.
enum class Kind { kRegular, kWrittenDirectly, kDirectory, kOther };

Kind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return Kind::kRegular;
  if (S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode)) return Kind::kWrittenDirectly;
  if (S_ISDIR(mode)) return Kind::kDirectory;
  return Kind::kOther;
}

// Follows the links of `path` to the name that the file has, or would take,
// one link at a time; a link's relative target is read from the link's
// folder. The errno of a failure otherwise.
std::pair<std::optional<std::string>, int> followLinks(std::string path) {
  for (int links = 0;; ++links) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return {std::move(path), 0};
      return {std::nullopt, errno};
    }
    if (!S_ISLNK(status.st_mode)) return {std::move(path), 0};
    if (links == kMostLinks) return {std::nullopt, ELOOP};
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
    if (length < 0) return {std::nullopt, errno};
    if (static_cast<size_t>(length) == sizeof link) return {std::nullopt, ENAMETOOLONG};
    const std::string next(link, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (next.starts_with('/') || slash == std::string::npos) {
      path = next;
    } else {
      path = path.substr(0, slash + 1) + next;
    }
  }
}

}  // namespace

StagedFile::StagedFile(std::string path) {
  // What the name leads to decides, as the system follows its links: so
  // that /dev/stdout, a link of the system's to a pipe, is written as the
  // pipe it is.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) {
    switch (kindOf(status.st_mode)) {
      case Kind::kRegular:
        break;
      case Kind::kWrittenDirectly:
        path_ = std::move(path);
        openDirectly();
        return;
      case Kind::kDirectory:
        error_ = std::strerror(EISDIR);
        return;
      case Kind::kOther:
        error_ = "not a regular file, a device or a FIFO, which an image could be written to";
        return;
    }
  } else if (errno != ENOENT) {
    error_ = std::strerror(errno);
    return;
  }
  // A regular file, or none yet: it is replaced, or made, under the name
  // that its links lead to.
  auto [target, error] = followLinks(std::move(path));
  if (!target) {
    error_ = std::strerror(error);
    return;
  }
  path_ = std::move(*target);
  stage();
}

void StagedFile::stage() {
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

void StagedFile::openDirectly() {
  // Neither created nor truncated: what the name leads to stays what it is.
  // Should it have become a regular file or a folder since it was looked at,
  // it is left alone.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0 || kindOf(status.st_mode) != Kind::kWrittenDirectly) {
    error_ = "it changed from a device or a FIFO while it was opened";
    ::close(fd);
    return;
  }
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    error_ = std::strerror(errno);
    ::close(fd);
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
  if (error == 0 && !temporaryPath_.empty() &&
      std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    error = errno;
  }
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
