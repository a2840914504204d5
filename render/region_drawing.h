// A region of a test file drawn as a PNG image from the file's lines at
// hand, picked out by their numbers, instead of from the whole file
// streaming past: only the region's rows and the S - 1 on either side of it
// are read. The drawing is the one that render makes of the same region,
// byte for byte: the same drawer is handed the same lines that bear on the
// region, and the counts of the whole file, found before, for its legend.

#ifndef RENDER_REGION_DRAWING_H_
#define RENDER_REGION_DRAWING_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cpu/extensions.h"
#include "format/format_consumer.h"
#include "render/drawing.h"
#include "render/layout.h"

namespace testgen {

// A valid test file whose every line can be looked up.
struct FileAtHand {
  FileHeader header;
  std::span<const std::string> templateLines;                // the K * S lines, template 1 first
  std::function<std::string_view(int32_t row)> pictureLine;  // row 1..N: its M digits
  std::span<const OccurrenceCount> counts;                   // template k's occurrences at k - 1
};

// Why a region is not drawn: it does not lie within the picture or is too
// large for an image (the request's fault), or the image could not be made.
struct RegionRefused {
  std::string reason;
};
struct ImageFailure {
  std::string reason;
};

// The PNG bytes of `region` of `file`, titled with `name`; with `only`,
// template `only` alone outlined, as render's --template draws it.
std::variant<std::string, RegionRefused, ImageFailure> drawRegionPng(
    const FileAtHand& file, std::string_view name, const RegionRequest& region,
    Extensions extensions = processorExtensions(), std::optional<int> only = std::nullopt);

// The PNG bytes of `canvas`, as writePng writes them to a file.
std::variant<std::string, ImageFailure> pngBytes(const Canvas& canvas);

}  // namespace testgen

#endif  // RENDER_REGION_DRAWING_H_
