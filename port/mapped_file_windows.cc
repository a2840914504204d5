/*
 * Maps a file read-only through the Windows calls and returns either the view or the failed step
 * with an errno value, so that callers see the same kind of error as on POSIX. Both handles are
 * closed before a view is returned; the destructor then has only the view to release, and a move
 * leaves its source without one.
 */
#include "port/mapped_file.h"

#include <errno.h>
#include <windows.h>

namespace testgen::port {

namespace {

// The error number that stands nearest to the system's error of a step.
int errorNumber(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

}  // namespace

// The view of the file's mapping is all that is kept: it holds the mapping,
// and the mapping the file, once their handles are closed.
std::variant<MappedFile, MappedFile::Failure> MappedFile::open(const std::string& path) {
  // Sharing only reads makes this fail with a sharing violation, reported as EACCES, while another
  // handle has the file open for writing.
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Saved first, since the attribute query below may replace it. Opened this way a directory
    // fails too, and the query tells it from a file that is denied.
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return Failure{Failure::Step::kRead, EISDIR};
    }
    return Failure{Failure::Step::kOpen, errorNumber(error)};
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    return Failure{Failure::Step::kRead, errorNumber(error)};
  }
  // CreateFileMapping refuses an empty file when its maximum size is given as zero, that is, as
  // the file's own size.
  if (size.QuadPart == 0) {
    ::CloseHandle(file);
    return MappedFile(nullptr, 0);
  }
  const HANDLE mapping = ::CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const DWORD mappingError = ::GetLastError();
  ::CloseHandle(file);
  if (mapping == nullptr) return Failure{Failure::Step::kRead, errorNumber(mappingError)};
  // Zero bytes to map means up to the end of the mapping.
  const void* data = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  const DWORD viewError = ::GetLastError();
  ::CloseHandle(mapping);
  if (data == nullptr) return Failure{Failure::Step::kRead, errorNumber(viewError)};
  return MappedFile(static_cast<const char*>(data), static_cast<size_t>(size.QuadPart));
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::UnmapViewOfFile(data_);
}

}  // namespace testgen::port
