// A file that appears under its name only once it is complete: it is written
// under a temporary name in the same folder, renamed to its own name by
// commit(), and removed if it is never committed. A reader of the folder
// sees the old file or the new one, never a part of one.

#ifndef RENDER_STAGED_FILE_H_
#define RENDER_STAGED_FILE_H_

#include <cstdio>
#include <string>

namespace testgen {

class StagedFile {
 public:
  // Creates the temporary file beside `path`. When that fails, stream() is
  // null and error() says why.
  explicit StagedFile(std::string path);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  std::FILE* stream() const { return stream_; }
  const std::string& error() const { return error_; }
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Flushes and closes the temporary file and renames it to the path.
  // Returns false, with the reason in error() and the temporary file
  // removed, when any of that fails.
  bool commit();

 private:
  void discard();

  std::string path_;
  std::string temporaryPath_;
  std::FILE* stream_ = nullptr;
  std::string error_;
};

}  // namespace testgen

#endif  // RENDER_STAGED_FILE_H_
