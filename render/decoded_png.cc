/*
 * Reads a PNG in two steps of libpng's simplified API: the header gives the size, then the pixels
 * are converted into a buffer of that size.
 */
#include "render/decoded_png.h"

#include <png.h>

#include <cstring>

namespace testgen {

std::optional<DecodedPng> decodePng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Set before PNG_IMAGE_SIZE, which works out the bytes from it.
  image.format = PNG_FORMAT_RGB;
  DecodedPng decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return decoded;
}

}  // namespace testgen
