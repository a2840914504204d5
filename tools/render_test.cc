// The render program as its users run it, on small files made here: what
// the images show, read back with libpng, and how it ends on broken files,
// wrong options and images it cannot write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "format/format_reader.h"
#include "render/background.h"
#include "render/decoded_png.h"
#include "render/drawing.h"
#include "render/layout.h"
#include "render/palette.h"
#include "render/text_style.h"
#include "testing/program_run.h"
#include "tools/messages.h"

namespace testgen {

namespace {

// Spelled out here and not shared with the program, so that a change of its exit statuses fails
// these tests.
constexpr int kDrawn = 0;
constexpr int kInvalidInput = 43;
constexpr int kUsageError = 2;

// Runs render with `arguments` in the test's folder.
RunResult runRender(const std::vector<std::string>& arguments) {
  RunOptions options(std::filesystem::current_path().string());
  options.arguments = arguments;
  // A run that reads standard input finds it empty at once and does not wait for a terminal.
  options.input = "/dev/null";
  return runProgram(RENDER_PATH, options);
}

void writeFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps each "\r\n" as it is. The stream is a temporary, closed at the end of the
  // statement, so the file is complete before render is started on it.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  // The iterator gives the names in no set order, so a caller that expects more than one must sort
  // them.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

using Lines = std::vector<std::string>;

// A test file of the given templates and picture, and its header.
struct MadeFile {
  std::vector<Lines> templates;
  Lines picture;

  // Taken from the first picture line and the first template, so both lists must have an entry
  // before this is called. The other lines and templates are expected to have the same sizes;
  // nothing here checks it.
  FileHeader header() const {
    return {static_cast<int32_t>(picture.size()), static_cast<int16_t>(picture[0].size()),
            static_cast<int16_t>(templates.size()), static_cast<int16_t>(templates[0].size())};
  }
  std::string bytes() const {
    const FileHeader h = header();
    std::string text = std::to_string(h.rows) + " " + std::to_string(h.columns) + " " +
                       std::to_string(h.templates) + " " + std::to_string(h.side) + "\r\n";
    for (const Lines& lines : templates) {
      // An empty line closes each template, the last one too, so the picture follows after one;
      // the picture itself has none at its end.
      for (const std::string& line : lines) text += line + "\r\n";
      text += "\r\n";
    }
    for (const std::string& line : picture) text += line + "\r\n";
    return text;
  }
};

// A picture of `rows` lines of `columns` digits, each digit(row, column)
// with both counted from 1.
template <class Digit>
Lines pictureOf(int rows, int columns, Digit digit) {
  Lines lines(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), '0'));
  for (int r = 1; r <= rows; ++r) {
    // digit counts from 1 and the strings from 0, hence the two subtractions: digit(1, 1) decides
    // lines[0][0].
    for (int c = 1; c <= columns; ++c) lines[r - 1][c - 1] = digit(r, c) ? '1' : '0';
  }
  return lines;
}

// A template of zeros only, for pictures in which it cannot occur.
Lines zeros(int side) { return Lines(static_cast<size_t>(side), std::string(side, '0')); }

// Draws `file` with `options` and reads the image back.
struct Drawn {
  // An image that render wrote, with the layout that the test computed for the same header and
  // region. The layout says where to look and the image what is there, so a test needs no pixel
  // positions of its own.
  DecodedPng image;
  Layout layout;

  // The row and the column must lie within what was drawn, since the spans are used without a
  // check. A span's end is one past its last pixel: a cell on pixels 50 to 59 has the span 50, 60
  // and is read at 55.
  Rgb cellColour(int row, int column) const {
    // The middle of the cell's pixels, clear of grid lines and outlines.
    const PixelSpan ys = *layout.rows.pixelsOf({row, row});
    const PixelSpan xs = *layout.columns.pixelsOf({column, column});
    return image.at(layout.picture.x + (xs.begin + xs.end) / 2,
                    layout.picture.y + (ys.begin + ys.end) / 2);
  }
};

// The program gets the region as text in `options` and layOut gets it as `region`, so both must
// say the same, or the pixels are looked for in the wrong places. A run that fails is recorded
// here, but does not stop the test; callers must check that something came back.
std::optional<Drawn> draw(const MadeFile& file, const std::vector<std::string>& options = {},
                          const std::optional<RegionRequest>& region = std::nullopt) {
  TemporaryDirectory folder;
  const std::string input = folder.file("input");
  writeFile(input, file.bytes());
  std::vector<std::string> arguments{input, "-o", folder.file("image.png")};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const RunResult run = runRender(arguments);
  EXPECT_EQ(run.exitStatus, kDrawn) << run.errors;
  EXPECT_EQ(run.errors, "");
  // Decoded into memory while the temporary folder still exists; what is returned does not depend
  // on the file.
  std::optional<DecodedPng> image = decodePng(folder.file("image.png"));
  std::string error;
  std::optional<Layout> layout = layOut(file.header(), region, &error);
  if (!image || !layout) return std::nullopt;
  return Drawn{std::move(*image), std::move(*layout)};
}

const Rgb& colourOf(ColourIndex index) { return paletteColours()[index]; }
const Rgb kBlack = colourOf(kInk);
const Rgb kWhite = colourOf(kPaper);

TEST(RenderTest, TheStripShowsEveryCellOfEveryTemplate) {
  MadeFile file;
  // Neither template equals its mirror image or its half-turn, and the two differ, so cells drawn
  // from the wrong side or in the wrong place of the strip would show.
  file.templates = {{"100", "011", "010"}, {"111", "000", "001"}};
  file.picture = pictureOf(5, 8, [](int, int) { return false; });
  const std::optional<Drawn> drawn = draw(file);
  ASSERT_TRUE(drawn.has_value());
  const int cell = drawn->layout.stripCell;
  for (int k = 1; k <= 2; ++k) {
    const Point origin = drawn->layout.templates[k - 1].cells;
    for (int r = 1; r <= 3; ++r) {
      for (int c = 1; c <= 3; ++c) {
        // Cells are sampled in the middle: with cells of 8 pixels, column 3 is read at 2 * 8 + 4 =
        // 20 pixels from the origin.
        const Rgb shown = drawn->image.at(origin.x + (c - 1) * cell + cell / 2,
                                          origin.y + (r - 1) * cell + cell / 2);
        EXPECT_EQ(shown, file.templates[k - 1][r - 1][c - 1] == '1' ? kBlack : kWhite)
            << "template " << k << " cell (" << r << ", " << c << ")";
      }
    }
  }
}

TEST(RenderTest, EachPixelIsGreyByTheShareOfOnesItStandsFor) {
  // Too many rows for one pixel each, in bands: ones; a checkerboard; ones
  // with zeros on diagonals; zeros with ones on diagonals; scattered digits
  // without a background, mostly zeros and mostly ones.
  constexpr int kRows = 12000;
  const auto digit = [](int r, int c) {
    const unsigned scattered = ((static_cast<unsigned>(r) * 2654435761u) ^
                                (static_cast<unsigned>(c) * 40503u * 2654435761u)) >> 24;
    if (r <= 2000) return true;
    if (r <= 4000) return (r + c) % 2 == 0;
    if (r <= 6000) return (r + 2 * c) % 7 != 0;
    if (r <= 8000) return (3 * r + c) % 5 == 0;
    if (r <= 10000) return scattered < 90;
    return scattered < 170;
  };
  MadeFile file;
  file.templates = {zeros(8)};
  file.picture = pictureOf(kRows, 10, digit);
  const std::optional<Drawn> drawn = draw(file);
  ASSERT_TRUE(drawn.has_value());
  const Layout& layout = drawn->layout;
  ASSERT_GT(layout.rows.cellsPerPixel(), 2);

  // The cells that break their line's background: the lone digits of the
  // third and fourth bands.
  std::set<std::pair<int, int>> breaks;
  for (int r = 1; r <= kRows; ++r) {
    Background background;
    background.addLine(file.picture[r - 1]);
    for (const int16_t c : background.breaks()) breaks.insert({r, c});
  }
  ASSERT_FALSE(breaks.empty());

  // The share of ones that each pixel stands for, counted here, and the
  // greys that pixels of each share are drawn in; a pixel with a break is
  // the colour of breaks.
  std::map<double, std::set<int>> greysOfShare;
  int brokenPixels = 0;
  for (int y = 0; y < layout.picture.height; ++y) {
    const CellSpan rows = layout.rows.cellsOf(y);
    for (int x = 0; x < layout.picture.width; ++x) {
      const CellSpan columns = layout.columns.cellsOf(x);
      int ones = 0;
      int broken = 0;
      for (int r = rows.first; r <= rows.last; ++r) {
        for (int c = columns.first; c <= columns.last; ++c) {
          ones += digit(r, c) ? 1 : 0;
          broken += breaks.contains({r, c}) ? 1 : 0;
        }
      }
      const Rgb shown = drawn->image.at(layout.picture.x + x, layout.picture.y + y);
      // One break in its own colour, several in a duller one.
      if (broken > 0) {
        ASSERT_EQ(shown, colourOf(index(broken == 1 ? Colour::kBreak : Colour::kBreaks)))
            << "pixel " << x << ", " << y << ", " << broken << " breaks";
        ++brokenPixels;
        continue;
      }
      ASSERT_TRUE(shown.green == shown.red && shown.blue == shown.red)
          << "pixel " << x << ", " << y << " is not grey";
      greysOfShare[double(ones) / (rows.count() * columns.count())].insert(shown.red);
    }
  }
  EXPECT_GT(brokenPixels, 0);
  // Every share has one grey, and a larger share a darker one: white for no
  // ones, black for all, the mixed greys between.
  ASSERT_GE(greysOfShare.size(), 3u);
  int lighter = 256;
  for (const auto& [share, greys] : greysOfShare) {
    ASSERT_EQ(greys.size(), 1u) << "share " << share;
    const int grey = *greys.begin();
    EXPECT_LT(grey, lighter) << "share " << share;
    lighter = grey;
    if (share == 0) {
      EXPECT_EQ(grey, kWhite.red);
    } else if (share == 1) {
      EXPECT_EQ(grey, kBlack.red);
    } else {
      EXPECT_LE(grey, colourOf(kLightestMixed).red) << "share " << share;
      EXPECT_GE(grey, colourOf(kDarkestMixed).red) << "share " << share;
    }
  }
  // Ones are black, the checkerboard half way to white: in one pixel, or,
  // where a pixel stands for an odd number of rows, in two side by side.
  EXPECT_EQ(drawn->cellColour(1000, 5), kBlack);
  EXPECT_NEAR((drawn->cellColour(3000, 5).red + drawn->cellColour(3000, 6).red) / 2.0, 127.5, 1.0);
}

TEST(RenderTest, ASingleDefectShowsInARegion) {
  MadeFile file;
  file.templates = {zeros(2)};
  file.picture = pictureOf(60, 60, [](int r, int c) { return !(r == 31 && c == 17); });
  const RegionRequest region{CellSpan{26, 36}, CellSpan{12, 22}, 10};
  const std::optional<Drawn> drawn =
      draw(file, {"--rows", "26:36", "--columns", "12:22", "--scale", "10"}, region);
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(drawn->layout.picture.width, 11 * 10);
  for (int r = 26; r <= 36; ++r) {
    for (int c = 12; c <= 22; ++c) {
      // The zero breaks the field of ones: it is drawn light, in the colour
      // of breaks.
      EXPECT_EQ(drawn->cellColour(r, c),
                r == 31 && c == 17 ? colourOf(index(Colour::kBreakZero)) : kBlack)
          << "cell (" << r << ", " << c << ")";
    }
  }
}

TEST(RenderTest, PlantedCopiesAreOutlinedInTheColourOfTheirOrientation) {
  MadeFile file;
  file.templates = {{"1100", "0110", "0011", "0001"}, {"1011", "1000", "1000", "0000"}};
  file.picture = pictureOf(40, 40, [](int, int) { return false; });
  // Template 1 upright with its top left at (5, 7), template 2 half-turned
  // with its top left at (20, 25).
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      file.picture[5 + a - 1][7 + b - 1] = file.templates[0][a][b];
      file.picture[20 + a - 1][25 + b - 1] = file.templates[1][3 - a][3 - b];
    }
  }
  struct View {
    const char* name;
    std::vector<std::string> options;
    std::optional<RegionRequest> region;
  };
  const View views[] = {
      {"the overview", {}, std::nullopt},
      {"a region",
       {"--rows", "3:30", "--columns", "5:35"},
       RegionRequest{CellSpan{3, 30}, CellSpan{5, 35}, {}}},
  };
  for (const View& view : views) {
    const std::optional<Drawn> drawn = draw(file, view.options, view.region);
    ASSERT_TRUE(drawn.has_value()) << view.name;
    const Layout& layout = drawn->layout;
    // The middle pixel of a row's or a column's cells, clear of grid lines.
    const auto rowMiddle = [&](int row) {
      const PixelSpan span = *layout.rows.pixelsOf({row, row});
      return layout.picture.y + (span.begin + span.end) / 2;
    };
    const auto columnMiddle = [&](int column) {
      const PixelSpan span = *layout.columns.pixelsOf({column, column});
      return layout.picture.x + (span.begin + span.end) / 2;
    };
    const auto expectOutline = [&](int top, int left, Colour colour) {
      PixelSpan ys = *layout.rows.pixelsOf({top, top + 3});
      PixelSpan xs = *layout.columns.pixelsOf({left, left + 3});
      // Between large cells the outlines lie on the lines of the grid, the
      // right and bottom edges on those of the next column and row.
      if (layout.largeCells) {
        ++ys.end;
        ++xs.end;
      }
      const int x = layout.picture.x;
      const int y = layout.picture.y;
      const std::string copy = std::string(view.name) + ": the copy at (" + std::to_string(top) +
                               ", " + std::to_string(left) + ")";
      for (const Point edge :
           {Point{x + xs.begin, rowMiddle(top + 1)}, Point{x + xs.end - 1, rowMiddle(top + 1)},
            Point{columnMiddle(left + 1), y + ys.begin},
            Point{columnMiddle(left + 1), y + ys.end - 1}}) {
        EXPECT_EQ(drawn->image.at(edge.x, edge.y), colourOf(index(colour)))
            << copy << ", pixel " << edge.x << ", " << edge.y;
      }
      // Just outside it, the last pixels of zeros of the picture.
      EXPECT_EQ(drawn->image.at(x + xs.begin - 1, rowMiddle(top + 1)), kWhite) << copy;
      EXPECT_EQ(drawn->image.at(columnMiddle(left + 1), y + ys.begin - 1), kWhite) << copy;
    };
    expectOutline(5, 7, Colour::kUpright);
    expectOutline(20, 25, Colour::kHalfTurned);
  }
}

TEST(RenderTest, TemplatesFoundTooOftenAreTintedWhereTheyLie) {
  // "1" lies on every cell but three, "0" on those three.
  constexpr int kSide = 100;
  static_assert(kSide * kSide > Drawing::kOverviewMarkLimit);
  MadeFile file;
  file.templates = {{"1"}, {"0"}};
  const auto zero = [](int r, int c) { return r == c && r % 40 == 1; };
  file.picture = pictureOf(kSide, kSide, [&](int r, int c) { return !zero(r, c); });
  const std::optional<Drawn> drawn = draw(file);
  ASSERT_TRUE(drawn.has_value());
  const Layout& layout = drawn->layout;
  // "1" is not outlined, and its cells keep their black; the map beside the
  // picture shows where it lies, in both orientations, in the colours of
  // both. "0" equals its half-turn, and its outlines show both
  // orientations' colours.
  const Rgb upright = colourOf(index(Colour::kUpright));
  const Rgb halfTurned = colourOf(index(Colour::kHalfTurned));
  for (int r = 1; r <= kSide; ++r) {
    for (int c = 1; c <= kSide; ++c) {
      if (!zero(r, c)) {
        ASSERT_EQ(drawn->cellColour(r, c), kBlack) << "cell " << r << ", " << c;
      }
    }
  }
  const Rect& map = layout.map;
  ASSERT_GT(map.width, 0);
  EXPECT_EQ(map.height, layout.picture.height);
  const std::set<Rgb> both = {colourOf(index(Colour::kDenseBothLight)),
                              colourOf(index(Colour::kDenseBothMiddle)),
                              colourOf(index(Colour::kDenseBothDark))};
  int mapped = 0;
  for (int y = map.y; y < map.bottom(); ++y) {
    for (int x = map.x; x < map.right(); ++x) mapped += both.contains(drawn->image.at(x, y));
  }
  EXPECT_GE(mapped, map.width * map.height * 9 / 10);
  int outlined = 0;
  for (const int cell : {1, 41, 81}) {
    const PixelSpan ys = *layout.rows.pixelsOf({cell, cell});
    const PixelSpan xs = *layout.columns.pixelsOf({cell, cell});
    std::set<std::tuple<int, int, int>> edge;
    for (int x = xs.begin; x < xs.end; ++x) {
      const Rgb shown = drawn->image.at(layout.picture.x + x, layout.picture.y + ys.begin);
      edge.insert({shown.red, shown.green, shown.blue});
      outlined += shown == upright;
    }
    EXPECT_TRUE(edge.contains({upright.red, upright.green, upright.blue})) << "cell " << cell;
    EXPECT_TRUE(edge.contains({halfTurned.red, halfTurned.green, halfTurned.blue}))
        << "cell " << cell;
    // The zero breaks the field of ones.
    EXPECT_EQ(drawn->cellColour(cell, cell), colourOf(index(Colour::kBreakZero))) << "cell " << cell;
  }
  // No other outline in orange: "1" has none.
  int orange = 0;
  for (int y = 0; y < layout.picture.height; ++y) {
    for (int x = 0; x < layout.picture.width; ++x) {
      orange += drawn->image.at(layout.picture.x + x, layout.picture.y + y) == upright;
    }
  }
  EXPECT_LE(orange, 3 * 4 * layout.columns.pixelsPerCell());
  EXPECT_GT(outlined, 0);
}

// The map's samples take every phase of the rows: in lines of ones and
// zeros by turns, upright occurrences end on odd lines only and half-turned
// ones on even lines only, and both show down the whole map.
TEST(RenderTest, TheMapSamplesEveryPhaseOfThePicturesRows) {
  MadeFile file;
  file.templates = {{"00", "11"}};
  file.picture = pictureOf(6000, 40, [](int r, int) { return r % 2 == 1; });
  const std::optional<Drawn> drawn = draw(file);
  ASSERT_TRUE(drawn.has_value());
  const Rect& map = drawn->layout.map;
  const std::set<Rgb> both = {colourOf(index(Colour::kDenseBothLight)),
                              colourOf(index(Colour::kDenseBothMiddle)),
                              colourOf(index(Colour::kDenseBothDark))};
  int mapped = 0;
  for (int y = map.y; y < map.bottom(); ++y) {
    for (int x = map.x; x < map.right(); ++x) mapped += both.contains(drawn->image.at(x, y));
  }
  EXPECT_GE(mapped, map.width * map.height * 9 / 10);
}

// In a region, occurrences too many to outline put a dot on their middle
// cell, in the colour of both orientations for a template equal to its
// half-turn; the rest of each cell keeps its colour.
TEST(RenderTest, ARegionDotsOccurrencesTooManyToOutline) {
  static_assert(30 * 30 > Drawing::kRegionMarkLimit);
  MadeFile file;
  file.templates = {{"1"}};
  file.picture = pictureOf(30, 30, [](int, int) { return true; });
  const RegionRequest region{CellSpan{1, 30}, CellSpan{1, 30}, 9};
  const std::optional<Drawn> drawn =
      draw(file, {"--rows", "1:30", "--columns", "1:30", "--scale", "9"}, region);
  ASSERT_TRUE(drawn.has_value());
  const Layout& layout = drawn->layout;
  const Rgb dot = colourOf(index(Colour::kDenseBothMiddle));
  for (int r = 1; r <= 30; ++r) {
    for (int c = 1; c <= 30; ++c) {
      ASSERT_EQ(drawn->cellColour(r, c), dot) << "cell " << r << ", " << c;
      const PixelSpan ys = *layout.rows.pixelsOf({r, r});
      const PixelSpan xs = *layout.columns.pixelsOf({c, c});
      ASSERT_EQ(drawn->image.at(layout.picture.x + xs.begin + 1, layout.picture.y + ys.begin + 1),
                kBlack)
          << "cell " << r << ", " << c;
    }
  }
}

TEST(RenderTest, TheLargestPictureFitsTheBoundsOfAnImage) {
  MadeFile file;
  file.templates = {{"1"}};
  // One column keeps the file small while the rows are at their limit, the height that needs the
  // most scaling down.
  file.picture = pictureOf(kMaxRows, 1, [](int r, int) { return r % 3 == 0; });
  const std::optional<Drawn> drawn = draw(file);
  ASSERT_TRUE(drawn.has_value());
  EXPECT_LE(drawn->image.width, kMaxImageSide);
  EXPECT_LE(drawn->image.height, kMaxImageSide);
  // The picture of every row, as the layout has it.
  EXPECT_EQ(drawn->image.height, drawn->layout.height);
  // The layout still covers all rows, so the picture fits because it is scaled and not because it
  // is cut.
  EXPECT_EQ(drawn->layout.rows.cells(), (CellSpan{1, kMaxRows}));
  EXPECT_EQ(drawn->layout.picture.height, drawn->layout.rows.pixels());
}

// The messages of the format's reader, as validate prints them.
std::string faultOf(const std::string& bytes, const std::string& name) {
  // Feeds the bytes to the reader inside the test and words the fault with the function that the
  // tools use. The line feed is the one that reportInput adds. Valid bytes give an empty string.
  FormatReader reader;
  reader.feed(bytes);
  const std::optional<Fault> fault = reader.finish();
  return fault ? faultMessage(name, *fault) + "\n" : "";
}

TEST(RenderTest, ABrokenFileEndsWith43AndLeavesNoImage) {
  MadeFile valid;
  valid.templates = {{"01", "10"}};
  valid.picture = pictureOf(4, 5, [](int r, int c) { return (r + c) % 2 == 0; });
  const std::string bytes = valid.bytes();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The last picture line is "01010" with its line end. Taking 4 bytes off and adding the 2 makes
  // it "0102", taking 3 off leaves "0101", and taking 2 off leaves all five digits with no line
  // end.
  const Case cases[] = {
      {"a header with a sign", "-" + bytes},
      {"a digit 2 in the picture", bytes.substr(0, bytes.size() - 4) + "2\r\n"},
      {"the last line cut short", bytes.substr(0, bytes.size() - 3)},
      {"no line end after the last line", bytes.substr(0, bytes.size() - 2)},
      {"an empty file", ""},
  };
  for (const Case& c : cases) {
    TemporaryDirectory folder;
    const std::string input = folder.file("input");
    writeFile(input, c.bytes);
    // No OUT is given, so the image would be "input.png" in this same folder, where the list of
    // names below would show it, as it would a temporary file left behind.
    const RunResult run = runRender({input});
    EXPECT_EQ(run.exitStatus, kInvalidInput) << c.name;
    const std::string expected = faultOf(c.bytes, input);
    // Guards the cases themselves: bytes that were valid after all would give an empty text here.
    ASSERT_NE(expected, "") << c.name;
    EXPECT_EQ(run.errors, expected) << c.name;
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"input"}) << c.name;
  }
}

TEST(RenderTest, AnImageThatCannotBeWrittenIsAnError) {
  MadeFile file;
  file.templates = {{"1"}};
  file.picture = {"0101"};
  TemporaryDirectory folder;
  const std::string input = folder.file("input");
  writeFile(input, file.bytes());
  const std::string folderOut = folder.file("a folder");
  std::filesystem::create_directory(folderOut);
  struct Case {
    const char* name;
    std::string out;
    std::string error;
  };
  const Case cases[] = {
      {"in a missing folder", folder.file("missing/image.png"),
       "render: cannot write " + folder.file("missing/image.png") +
           ": No such file or directory\n"},
      {"onto a folder", folderOut, "render: cannot write " + folderOut + ": Is a directory\n"},
      {"onto the input itself", input,
       "render: OUT \"" + input + "\" is FILE itself, which the image would replace\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = runRender({input, "-o", c.out});
    EXPECT_EQ(run.exitStatus, kUsageError) << c.name;
    EXPECT_EQ(run.errors, c.error) << c.name;
    // Sorted, because the folder holds two entries here and is listed in no set order.
    std::vector<std::string> names = namesIn(folder.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a folder", "input"})) << c.name;
    // An OUT that is a folder must not have the image put inside it.
    EXPECT_TRUE(std::filesystem::is_empty(folderOut)) << c.name;
    // Matters most for the case where OUT is the input, which would be lost if the image took its
    // name.
    EXPECT_EQ(readFile(input), file.bytes()) << c.name;
  }
}

TEST(RenderTest, TheImageIsNamedAfterTheFileUnlessOutIsGiven) {
  MadeFile file;
  file.templates = {{"1"}};
  file.picture = {"0101", "1111"};
  TemporaryDirectory folder;
  const std::string input = folder.file("control.01");
  writeFile(input, file.bytes());
  const RunResult run = runRender({input});
  EXPECT_EQ(run.exitStatus, kDrawn) << run.errors;
  EXPECT_EQ(run.output, "");
  // ".png" is added to the whole name and does not replace ".01": the image is "control.01.png".
  EXPECT_TRUE(decodePng(input + ".png").has_value());
}

TEST(RenderTest, CommandLine) {
  MadeFile file;
  file.templates = {{"1"}};
  file.picture = {"0101", "1111"};
  TemporaryDirectory folder;
  const std::string input = folder.file("input");
  writeFile(input, file.bytes());

  const RunResult help = runRender({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.output.rfind("usage: render FILE", 0), 0u);
  EXPECT_EQ(help.errors, "");
  const RunResult version = runRender({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, "render (ControlTestGenerators) 1.0.0\n");

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {"no FILE", {}, "render: no FILE to draw; \"render --help\" tells the usage\n"},
      {"two FILEs",
       {input, input},
       "render: more than one FILE: \"" + input + "\" and \"" + input +
           "\"; one image is drawn of one file\n"},
      {"an unknown option",
       {input, "--size", "3"},
       "render: unknown option \"--size\"; \"render --help\" tells the usage\n"},
      {"rows without a colon",
       {input, "--rows", "12"},
       "render: --rows \"12\": expected FIRST:LAST, two numbers from 1, such as 6650:6700\n"},
      {"columns from 0",
       {input, "--columns=0:3"},
       "render: --columns \"0:3\": expected FIRST:LAST, two numbers from 1, such as 6650:6700\n"},
      {"a scale too large",
       {input, "--scale", "65"},
       "render: --scale \"65\": expected a number from 1 to 64\n"},
      {"an option without its value", {input, "-o"}, "render: option -o needs a value\n"},
      {"standard input without OUT",
       {"-"},
       "render: standard input has no name to add \".png\" to: give OUT with -o\n"},
      {"rows past the picture",
       {input, "--rows", "2:3"},
       "render: " + input + ": rows 2:3 do not lie within the picture, whose rows are 1:2\n"},
      {"rows reversed",
       {input, "--rows", "2:1"},
       "render: " + input + ": rows 2:1 are reversed: FIRST must not lie past LAST, as in 1:2\n"},
      {"a template the file does not have",
       {input, "--template", "2"},
       "render: " + input + ": template 2 is not in the file, whose templates are 1:1\n"},
      {"a template of no number",
       {input, "--template", "x"},
       "render: --template \"x\": expected a template's number from 1 to 20\n"},
      {"an overview too wide at the scale asked for",
       {input, "--scale", "64"},
       "render: " + input +
           ": an overview of 4 columns at scale 64 does not fit in 4000 x 4000 pixels; at most "
           "scale 54 fits\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = runRender(c.arguments);
    EXPECT_EQ(run.exitStatus, kUsageError) << c.name;
    EXPECT_EQ(run.errors, c.error) << c.name;
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"input"}) << c.name;
  }
}

// The backgrounds of the test files, each with a pair of breaks in a
// picture of more rows than pixels: the pixels of the breaks take the
// colour of a break, and no other pixel does; random digits have no
// background, and keep their greys.
TEST(RenderTest, OverviewsShowWhereThePictureBreaksItsBackground) {
  constexpr int kRows = 9000;
  constexpr int kColumns = 200;
  const std::vector<std::pair<int, int>> breaks = {{4000, 57}, {4012, 57}, {8100, 190}};
  const auto isBreak = [&](int r, int c) {
    return std::find(breaks.begin(), breaks.end(), std::pair{r, c}) != breaks.end();
  };
  struct Background {
    const char* name;
    std::function<bool(int, int)> digit;
  };
  const Background backgrounds[] = {
      {"a checkerboard", [](int r, int c) { return (r + c) % 2 == 0; }},
      {"(r + c div 2) mod 2", [](int r, int c) { return (r + c / 2) % 2 == 1; }},
      {"(r div 2 + c) mod 2", [](int r, int c) { return (r / 2 + c) % 2 == 1; }},
      {"ones", [](int, int) { return true; }},
  };
  const Rgb breakColour = colourOf(index(Colour::kBreak));
  for (const Background& background : backgrounds) {
    MadeFile file;
    file.templates = {zeros(8)};
    file.picture = pictureOf(kRows, kColumns, [&](int r, int c) {
      return background.digit(r, c) != isBreak(r, c);
    });
    const std::optional<Drawn> drawn = draw(file);
    ASSERT_TRUE(drawn.has_value()) << background.name;
    const Layout& layout = drawn->layout;
    ASSERT_GT(layout.rows.cellsPerPixel(), 1) << background.name;
    std::set<std::pair<int, int>> expected;
    for (const auto& [r, c] : breaks) {
      const PixelSpan xs = *layout.columns.pixelsOf({c, c});
      for (int x = xs.begin; x < xs.end; ++x) expected.insert({x, layout.rows.pixelsOf({r, r})->begin});
    }
    std::set<std::pair<int, int>> shown;
    for (int y = 0; y < layout.picture.height; ++y) {
      for (int x = 0; x < layout.picture.width; ++x) {
        const Rgb pixel = drawn->image.at(layout.picture.x + x, layout.picture.y + y);
        if (pixel == breakColour) {
          shown.insert({x, y});
        } else {
          ASSERT_EQ(pixel.red, pixel.green) << background.name << ", pixel " << x << ", " << y;
        }
      }
    }
    EXPECT_EQ(shown, expected) << background.name;
  }

  MadeFile noise;
  noise.templates = {zeros(8)};
  std::mt19937 random(5);
  noise.picture = pictureOf(kRows, kColumns, [&](int, int) { return random() % 2 == 0; });
  const std::optional<Drawn> drawn = draw(noise);
  ASSERT_TRUE(drawn.has_value());
  for (int y = 0; y < drawn->layout.picture.height; ++y) {
    for (int x = 0; x < drawn->layout.picture.width; ++x) {
      const Rgb pixel = drawn->image.at(drawn->layout.picture.x + x, drawn->layout.picture.y + y);
      ASSERT_TRUE(pixel.red == pixel.green && pixel.green == pixel.blue)
          << "random digits, pixel " << x << ", " << y;
    }
  }
}

// A region's legend counts what reaches into the region: two regions of
// one file that hold different occurrences of a template differ in that
// template's line of the legend where its counts in the region stand, and
// not where the file's stand.
TEST(RenderTest, ARegionsLegendCountsWhatLiesInTheRegion) {
  MadeFile file;
  file.templates = {{"1100", "0110", "0011", "0001"}};
  file.picture = pictureOf(60, 60, [](int, int) { return false; });
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) file.picture[10 + a - 1][10 + b - 1] = file.templates[0][a][b];
  }
  const std::optional<Drawn> with =
      draw(file, {"--rows", "5:20", "--columns", "5:20"}, RegionRequest{CellSpan{5, 20}, CellSpan{5, 20}, {}});
  const std::optional<Drawn> without =
      draw(file, {"--rows", "30:45", "--columns", "5:20"}, RegionRequest{CellSpan{30, 45}, CellSpan{5, 20}, {}});
  ASSERT_TRUE(with && without);
  ASSERT_EQ(with->layout.legend, without->layout.legend);
  // Template 1's line is the fourth of the legend; the region's counts end
  // at character 31, the file's after them.
  const Point at = with->layout.legend;
  const int top = at.y + 3 * kLineHeight;
  const auto differs = [&](int fromCharacter, int toCharacter) {
    for (int y = top; y < top + kLineHeight; ++y) {
      for (int x = at.x + fromCharacter * kTextAdvance; x < at.x + toCharacter * kTextAdvance; ++x) {
        if (with->image.at(x, y) != without->image.at(x, y)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(differs(3, 31));
  EXPECT_FALSE(differs(31, 57));
}

// With --template K only template K's occurrences are outlined, and in a
// region at full strength, over the cells' edges.
TEST(RenderTest, ATemplateChosenAloneIsOutlined) {
  MadeFile file;
  file.templates = {{"1100", "0110", "0011", "0001"}, {"1011", "1000", "1000", "0000"}};
  file.picture = pictureOf(40, 40, [](int, int) { return false; });
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      file.picture[5 + a - 1][7 + b - 1] = file.templates[0][a][b];
      file.picture[20 + a - 1][25 + b - 1] = file.templates[1][a][b];
    }
  }
  const RegionRequest region{CellSpan{1, 40}, CellSpan{1, 40}, 12};
  const std::optional<Drawn> drawn =
      draw(file, {"--rows", "1:40", "--columns", "1:40", "--scale", "12", "--template", "2"}, region);
  ASSERT_TRUE(drawn.has_value());
  const Layout& layout = drawn->layout;
  const auto leftEdge = [&](int top, int left) {
    const PixelSpan ys = *layout.rows.pixelsOf({top + 1, top + 1});
    const PixelSpan xs = *layout.columns.pixelsOf({left, left});
    return drawn->image.at(layout.picture.x + xs.begin + 1, layout.picture.y + (ys.begin + ys.end) / 2);
  };
  const Rgb upright = colourOf(index(Colour::kUpright));
  EXPECT_EQ(leftEdge(20, 25), upright);
  EXPECT_NE(leftEdge(5, 7), upright);
}

// --scale enlarges the overview: its picture is that many times as wide,
// and no lower.
TEST(RenderTest, ScaleEnlargesTheOverview) {
  MadeFile file;
  file.templates = {zeros(2)};
  file.picture = pictureOf(3000, 400, [](int r, int c) { return (r + c) % 3 == 0; });
  const std::optional<Drawn> plain = draw(file);
  const std::optional<Drawn> twice = draw(file, {"--scale", "2"}, RegionRequest{{}, {}, 2});
  ASSERT_TRUE(plain && twice);
  EXPECT_FALSE(twice->layout.region);
  EXPECT_EQ(twice->layout.picture.width, 2 * plain->layout.picture.width);
  EXPECT_GT(twice->layout.picture.height, plain->layout.picture.height);
  EXPECT_EQ(twice->image.width, twice->layout.width);
  EXPECT_LE(twice->image.height, kMaxImageSide);
}

}  // namespace

}  // namespace testgen
