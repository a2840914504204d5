/*
 * Maps a regular file read-only and returns either the mapping or the step and errno that failed.
 * Each path closes the descriptor, because a mapping outlives it; from then on the object alone
 * owns the pages, and a move empties its source so that they are unmapped once.
 */
#include "port/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace testgen::port {

std::variant<MappedFile, MappedFile::Failure> MappedFile::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure{Failure::Step::kOpen, errno};
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return Failure{Failure::Step::kRead, error};
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return Failure{Failure::Step::kRead, S_ISDIR(status.st_mode) ? EISDIR : EINVAL};
  }
  const size_t size = static_cast<size_t>(status.st_size);
  // mmap refuses a length of zero, so an empty file becomes a null pointer, which the destructor
  // skips.
  if (size == 0) {
    ::close(fd);
    return MappedFile(nullptr, 0);
  }
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // Taken before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (data == MAP_FAILED) return Failure{Failure::Step::kRead, error};
  return MappedFile(static_cast<const char*>(data), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
}

}  // namespace testgen::port
