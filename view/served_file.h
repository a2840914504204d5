// One file that the server shows: its name in addresses, the mapping of its
// bytes, and the summary of the pass over it at start.

#ifndef VIEW_SERVED_FILE_H_
#define VIEW_SERVED_FILE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "port/mapped_file.h"
#include "view/file_summary.h"

namespace testgen {

// What the manifest says of a file, when a manifest is given.
enum class ManifestVerdict { kOk, kFailed };

class ServedFile {
 public:
  // `bytes` is a valid test file, `summary` the summary of it.
  ServedFile(std::string name, port::MappedFile bytes, FileSummary summary);

  const std::string& name() const { return name_; }
  const FileSummary& summary() const { return summary_; }
  const FileHeader& header() const { return summary_.header; }
  size_t size() const { return bytes_.bytes().size(); }
  std::string_view bytes() const { return bytes_.bytes(); }

  // The M digits of picture line `row`, 1-based. REQUIRES: 1 <= row <= N.
  std::string_view line(int32_t row) const {
    return bytes_.bytes().substr(
        pictureStart_ + static_cast<size_t>(row - 1) * (static_cast<size_t>(header().columns) + 2),
        static_cast<size_t>(header().columns));
  }

  std::optional<ManifestVerdict> manifest;

 private:
  std::string name_;
  port::MappedFile bytes_;
  FileSummary summary_;
  size_t pictureStart_;
};

}  // namespace testgen

#endif  // VIEW_SERVED_FILE_H_
