// The tiles of the map of a file's picture, as the page's map library asks
// for them: tile (x, y) of zoom z is a square of kTilePixels pixels, x
// counted from the left and y from the top, 0-based. At zoom z >= 0 a cell
// is a square of 2^z pixels; at z < 0 a pixel stands for a square of 2^-z
// cells. Fine tiles are painted from the mapped rows they cover; coarse
// ones from the summary's blocks. Occurrences are outlined wherever they
// are at least a few pixels wide.

#ifndef VIEW_TILES_H_
#define VIEW_TILES_H_

#include <optional>
#include <string>
#include <variant>

#include "view/served_file.h"

namespace testgen {

inline constexpr int kTilePixels = 256;
inline constexpr int kMinZoom = -10;
inline constexpr int kMaxZoom = 6;

struct TileAddress {
  int zoom;
  int x;
  int y;
};

// Why a tile is not there: it lies outside the picture (not found), or the
// image could not be made.
struct TileMissing {
  std::string reason;
};
struct TileFailure {
  std::string reason;
};

// The PNG of a tile; with `chosen`, only template `chosen`'s occurrences
// are outlined. REQUIRES: kMinZoom <= zoom <= kMaxZoom; chosen within 1..K.
std::variant<std::string, TileMissing, TileFailure> tilePng(const ServedFile& file,
                                                            const TileAddress& address,
                                                            std::optional<int> chosen);

// A small picture of the whole file from the summary alone, at most
// kOverviewWidth x kOverviewHeight pixels, a pixel for a block of cells or
// more, more rows than columns where the picture is tall.
inline constexpr int kOverviewWidth = 250;
inline constexpr int kOverviewHeight = 400;
std::variant<std::string, TileFailure> overviewPng(const ServedFile& file);

// Template k drawn cell by cell, `scale` pixels to a cell's side, as the
// overview's strip draws it. REQUIRES: 1 <= k <= K, scale >= 1.
std::variant<std::string, TileFailure> templatePng(const ServedFile& file, int k, int scale);

}  // namespace testgen

#endif  // VIEW_TILES_H_
