// Rasterises the printable ASCII characters of a TrueType font with FreeType
// at the pixel sizes of a drawing's text, and writes them as a C++ header of
// tables: the glyphs that render compiles in, so that it needs neither a
// font file nor FreeType when it runs. It runs as a step of the build.
//
//   glyph_baker FONT.ttf OUT.h NAME=PIXELS...
//
// Each NAME=PIXELS is one size, such as kNormal=15: its glyphs are set in
// the tables under that name. A glyph's coverage is one byte a pixel, 0 for
// none to 255 for a pixel wholly inside the outline, as FreeType's
// anti-aliasing renders it with light hinting. Exit status 0 when OUT.h is
// written, 1 on any failure, with a message on standard error.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr char kFirst = ' ';
constexpr char kLast = '~';

struct Size {
  std::string name;
  int pixels;
};

struct Glyph {
  int left;    // from the pen position to the bitmap's first column
  int top;     // from the baseline up to the bitmap's first row
  int width;
  int height;
  size_t offset;  // of its first coverage byte
};

struct Face {
  int advance;  // the pen's step, the same for every glyph of a monospaced font
  int ascent;   // the highest row any glyph reaches above the baseline
  int descent;  // the lowest below it
  std::vector<Glyph> glyphs;
};

bool fail(const std::string& message) {
  std::cerr << "glyph_baker: " << message << "\n";
  return false;
}

bool bake(FT_Face face, int pixels, std::vector<unsigned char>& coverage, Face& baked) {
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
    return fail("cannot set the size of " + std::to_string(pixels) + " pixels");
  }
  baked.advance = 0;
  baked.ascent = 0;
  baked.descent = 0;
  for (char character = kFirst; character <= kLast; ++character) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(character)),
                     FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
      return fail(std::string("cannot render \"") + character + "\"");
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) {
      return fail("FreeType rendered no grey bitmap");
    }
    const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (baked.advance != 0 && advance != baked.advance) {
      return fail("the font is not monospaced: \"" + std::string(1, character) + "\" advances " +
                  std::to_string(advance) + " pixels, others " + std::to_string(baked.advance));
    }
    baked.advance = advance;
    Glyph glyph{slot->bitmap_left, slot->bitmap_top, static_cast<int>(bitmap.width),
                static_cast<int>(bitmap.rows), coverage.size()};
    for (int y = 0; y < glyph.height; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      coverage.insert(coverage.end(), row, row + glyph.width);
    }
    if (glyph.height > 0) {
      baked.ascent = std::max(baked.ascent, glyph.top);
      baked.descent = std::max(baked.descent, glyph.height - glyph.top);
    }
    baked.glyphs.push_back(glyph);
  }
  return true;
}

bool run(int argc, char** argv) {
  if (argc < 4) return fail("usage: glyph_baker FONT.ttf OUT.h NAME=PIXELS...");
  const std::string fontPath = argv[1];
  const std::string outPath = argv[2];
  std::vector<Size> sizes;
  for (int i = 3; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) return fail("expected NAME=PIXELS: " + argument);
    const int pixels = std::atoi(argument.c_str() + equals + 1);
    if (pixels < 4 || pixels > 64) return fail("a size of 4 to 64 pixels: " + argument);
    sizes.push_back({argument.substr(0, equals), pixels});
  }

  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return fail("cannot start FreeType");
  FT_Face face;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return fail("cannot read the font " + fontPath);
  }
  const std::string family = face->family_name != nullptr ? face->family_name : "?";
  const std::string style = face->style_name != nullptr ? face->style_name : "?";
  std::vector<unsigned char> coverage;
  std::vector<Face> faces(sizes.size());
  bool baked = true;
  for (size_t s = 0; s < sizes.size() && baked; ++s) {
    baked = bake(face, sizes[s].pixels, coverage, faces[s]);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!baked) return false;

  std::ofstream out(outPath, std::ios::binary);
  out << "// The glyphs of " << family << " " << style
      << ", rasterised by FreeType when this program was built\n"
         "// (render/glyph_baker.cc). Generated: not to be edited.\n\n"
         "#ifndef RENDER_GLYPH_TABLES_H_\n#define RENDER_GLYPH_TABLES_H_\n\n"
         "#include <cstdint>\n\n#include \"render/baked_glyph.h\"\n\nnamespace testgen::baked {\n\n";
  out << "inline constexpr uint8_t kCoverage[] = {";
  for (size_t i = 0; i < coverage.size(); ++i) {
    out << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(coverage[i]) << ",";
  }
  if (coverage.empty()) out << "0";
  out << "\n};\n";
  for (size_t s = 0; s < sizes.size(); ++s) {
    const Face& f = faces[s];
    out << "\n// " << sizes[s].pixels << " pixels a em.\ninline constexpr BakedGlyph " << sizes[s].name
        << "Glyphs[] = {\n";
    for (size_t g = 0; g < f.glyphs.size(); ++g) {
      const Glyph& glyph = f.glyphs[g];
      out << "    {" << glyph.left << ", " << glyph.top << ", " << glyph.width << ", "
          << glyph.height << ", " << glyph.offset << "},  // " << static_cast<int>(kFirst + g)
          << "\n";
    }
    out << "};\ninline constexpr BakedFace " << sizes[s].name << "{" << f.advance << ", "
        << f.ascent << ", " << f.descent << ", " << sizes[s].name << "Glyphs, kCoverage};\n";
  }
  out << "\n}  // namespace testgen::baked\n\n#endif  // RENDER_GLYPH_TABLES_H_\n";
  out.close();
  if (!out) {
    std::remove(outPath.c_str());
    return fail("cannot write " + outPath);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv) ? 0 : 1; }
