// The file that an image goes to under the name OUT, which never replaces
// what is not a regular file:
// - a new name or a regular file: the file appears under its name only once
//   it is complete. It is written under a temporary name in the same folder,
//   renamed to its own name by commit(), and removed if it is never
//   committed; a reader of the folder sees the old file or the new one,
//   never a part of one.
// - a symbolic link: the same for the file that the link leads to, in that
//   file's folder, so that the link stays a link and leads to the new file.
// - a device or a FIFO (/dev/null, /dev/stdout, a named pipe): written
//   directly, since there is no file to replace.
// - a directory, a socket: refused, with the reason in error().

#ifndef RENDER_STAGED_FILE_H_
#define RENDER_STAGED_FILE_H_

#include <cstdio>
#include <string>

namespace testgen {

class StagedFile {
 public:
  // Opens the file for `path` as above. When that fails, stream() is null
  // and error() says why.
  explicit StagedFile(std::string path);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  std::FILE* stream() const { return stream_; }
  const std::string& error() const { return error_; }
  // Empty when the file is written directly.
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Flushes and closes the file and, when it was staged, renames it to its
  // place. Returns false, with the reason in error() and a temporary file
  // removed, when any of that fails.
  bool commit();

 private:
  void stage();
  void openDirectly();
  void discard();

  std::string path_;  // where the file goes: `path` with its links followed
  std::string temporaryPath_;
  std::FILE* stream_ = nullptr;
  std::string error_;
};

}  // namespace testgen

#endif  // RENDER_STAGED_FILE_H_
