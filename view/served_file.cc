#include "view/served_file.h"

#include <utility>

namespace testgen {

ServedFile::ServedFile(std::string name, port::MappedFile bytes, FileSummary summary)
    : name_(std::move(name)), bytes_(std::move(bytes)), summary_(std::move(summary)) {
  // The header line, then K blocks of S lines of S digits and an empty
  // line, every line ending in CR LF.
  const size_t headerLength = bytes_.bytes().find('\n') + 1;
  const size_t side = static_cast<size_t>(summary_.header.side);
  pictureStart_ =
      headerLength + static_cast<size_t>(summary_.header.templates) * (side * (side + 2) + 2);
}

}  // namespace testgen
