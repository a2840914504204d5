/*
 * Feeds a FileDrawer its header, template lines, picture lines and counts in that order, then
 * turns the canvas it finishes with into PNG bytes. A region that the drawer reports an error for
 * at the header is refused before any line is looked up. The encoding goes through writePng into a
 * memory stream, so no file on disk is involved.
 */
#include "render/region_drawing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/file_drawer.h"
#include "render/png_writer.h"

namespace testgen {

std::variant<std::string, RegionRefused, ImageFailure> drawRegionPng(const FileAtHand& file,
                                                                     std::string_view name,
                                                                     const RegionRequest& region,
                                                                     Extensions extensions,
                                                                     std::optional<int> only) {
  FileDrawer drawer(std::string(name), region, extensions, only);
  drawer.header(file.header);
  if (!drawer.error().empty()) return RegionRefused{drawer.error()};
  const int side = file.header.side;
  for (int k = 1; k <= file.header.templates; ++k) {
    for (int r = 1; r <= side; ++r) {
      drawer.templateLine(k, r, file.templateLines[static_cast<size_t>((k - 1) * side + r - 1)]);
    }
  }
  // The rows whose occurrences reach into the region, and the rows below
  // them that complete those occurrences.
  const CellSpan rows = region.rows.value_or(CellSpan{1, file.header.rows});
  const int32_t first = std::max(1, rows.first - side + 1);
  const int32_t last = std::min(file.header.rows, rows.last + side - 1);
  for (int32_t row = first; row <= last; ++row) drawer.pictureLine(row, file.pictureLine(row));
  const std::vector<OccurrenceCount> counts(file.counts.begin(), file.counts.end());
  std::variant<std::string, ImageFailure> bytes = pngBytes(drawer.finish(counts));
  if (ImageFailure* failure = std::get_if<ImageFailure>(&bytes)) return *failure;
  return std::move(std::get<std::string>(bytes));
}

std::variant<std::string, ImageFailure> pngBytes(const Canvas& canvas) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* stream = ::open_memstream(&buffer, &size);
  if (stream == nullptr) return ImageFailure{std::strerror(errno)};
  const std::optional<std::string> failure = writePng(canvas, stream);
  // The buffer and its size are settled only by a flush or close, so the stream is closed before
  // they are read, and after a failed write too. The buffer outlives the stream and must be freed
  // here.
  const bool closed = std::fclose(stream) == 0;
  std::string bytes;
  if (!failure && closed) bytes.assign(buffer, size);
  std::free(buffer);
  // A failed write is reported ahead of a failed close, since it names the earlier cause.
  if (failure) return ImageFailure{*failure};
  if (!closed) return ImageFailure{"cannot finish the image in memory"};
  return bytes;
}

}  // namespace testgen
