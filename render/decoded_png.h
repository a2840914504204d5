// A PNG file decoded by libpng's reader into 8-bit RGB, for the tests of
// what the drawings show.

#ifndef RENDER_DECODED_PNG_H_
#define RENDER_DECODED_PNG_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/palette.h"

namespace testgen {

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // row by row, three bytes a pixel

  Rgb at(int x, int y) const {
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
  }
};

// Nothing when the file cannot be read or is no PNG.
std::optional<DecodedPng> decodePng(const std::string& path);

}  // namespace testgen

#endif  // RENDER_DECODED_PNG_H_
