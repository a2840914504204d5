#include "render/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "render/decoded_png.h"
#include "render/palette.h"
#include "render/staged_file.h"
#include "testing/program_run.h"

namespace testgen {

namespace {

TEST(PngWriterTest, EveryPaletteIndexDecodesToItsColour) {
  // Two rows of every index, the second in reverse order, so that a swapped
  // row or column shows.
  Canvas canvas(kPaletteSize, 2);
  for (int x = 0; x < kPaletteSize; ++x) {
    canvas.fill({x, 0, 1, 1}, static_cast<ColourIndex>(x));
    canvas.fill({x, 1, 1, 1}, static_cast<ColourIndex>(kPaletteSize - 1 - x));
  }
  TemporaryDirectory folder;
  const std::string path = folder.file("palette.png");
  StagedFile file(path);
  ASSERT_NE(file.stream(), nullptr) << file.error();
  EXPECT_EQ(writePng(canvas, file.stream()), std::nullopt);
  ASSERT_TRUE(file.commit()) << file.error();

  const std::optional<DecodedPng> decoded = decodePng(path);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->width, kPaletteSize);
  ASSERT_EQ(decoded->height, 2);
  const auto& colours = paletteColours();
  for (int x = 0; x < kPaletteSize; ++x) {
    EXPECT_EQ(decoded->at(x, 0), colours[x]) << "index " << x;
    EXPECT_EQ(decoded->at(x, 1), colours[kPaletteSize - 1 - x]) << "index " << x;
  }
}

TEST(PngWriterTest, AFailedWriteIsReported) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Unbuffered, the first write that libpng makes fails at once.
  std::setvbuf(full, nullptr, _IONBF, 0);
  const std::optional<std::string> error = writePng(Canvas(10, 10), full);
  std::fclose(full);
  // As the system says it, not libpng's "Write Error".
  EXPECT_EQ(error, "No space left on device");
}

}  // namespace

}  // namespace testgen
