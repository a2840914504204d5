#include "render/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "render/palette.h"

namespace testgen {

namespace {

// zlib's memory level of the compressor: its table of places 2^(level + 7)
// entries, where zlib's default is 8.
constexpr int kSearchTableLevel = 6;

// What libpng reports through its error callback, which must not return,
// and whether one of its allocations failed.
struct ErrorText {
  std::array<char, 200> text{};
  bool outOfMemory = false;
};

ErrorText& errorOf(png_structp png) { return *static_cast<ErrorText*>(png_get_error_ptr(png)); }

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  ErrorText& error = errorOf(png);
  std::strncpy(error.text.data(), message, error.text.size() - 1);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng's and zlib's memory, so that a failed allocation is told from
// other errors.
png_voidp allocate(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) errorOf(png).outOfMemory = true;
  return memory;
}

void release(png_structp, png_voidp memory) { std::free(memory); }

// libpng's own writer reports every failure as "Write Error"; this one says
// what the system said, such as "No space left on device".
void writeData(png_structp png, png_bytep data, size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fwrite(data, 1, length, file) != length) {
    png_error(png, errno != 0 ? std::strerror(errno) : "Write Error");
  }
}

void flushData(png_structp png) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fflush(file) != 0) png_error(png, errno != 0 ? std::strerror(errno) : "Write Error");
}

// The rows are written with libpng's long jump as the way out of an error,
// so this frame holds nothing that needs destroying.
bool writeRows(png_structp png, png_infop info, const Canvas& canvas, const png_color* colours,
               std::FILE* file) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, file, writeData, flushData);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
               static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, kPaletteSize);
  // Images of indexed colour gain nothing from filters. What a drawing
  // repeats are runs of one colour and the rows of periodic backgrounds
  // with their breaks, which deflate's general search at its fastest level
  // finds at less cost than its run-length strategy takes for the runs
  // alone, and compresses to about half: a drawing of a large file should
  // cost little over reading it. A smaller table of the search's places
  // than zlib's default costs less each time the window moves on and finds
  // as much in these pictures.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_compression_mem_level(png, kSearchTableLevel);
  // Every index of a canvas lies in the palette; libpng would check each.
  png_set_check_for_invalid_index(png, 0);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height(); ++y) png_write_row(png, canvas.row(y));
  png_write_end(png, info);
  return true;
}

}  // namespace

std::optional<std::string> writePng(const Canvas& canvas, std::FILE* file) {
  std::array<png_color, kPaletteSize> colours;
  const auto& palette = paletteColours();
  for (int at = 0; at < kPaletteSize; ++at) {
    colours[at] = {palette[at].red, palette[at].green, palette[at].blue};
  }
  ErrorText error;
  png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &error, onError, onWarning,
                                              nullptr, allocate, release);
  // Without the memory of its own structure libpng has nothing to report
  // with: that is the one way its start fails.
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  const bool written = writeRows(png, info, canvas, colours.data(), file);
  png_destroy_write_struct(&png, &info);
  if (!written && error.outOfMemory) throw std::bad_alloc();
  if (!written) return std::string(error.text.data());
  return std::nullopt;
}

}  // namespace testgen
