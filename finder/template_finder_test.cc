/*
 * Checks TemplateFinder against plainOccurrences: both get the same generated picture, and the
 * finder's listed occurrences must equal the plain search's in content and in order. The helpers
 * build an Input from a seeded generator, laying down a random or repeating picture first, then
 * defects, then planted copies. The expected result is worked out from the finished picture, so no
 * test relies on how many copies were planted. The first two suites vary the shape of the input
 * and the side. The last one varies what is listed, and when, while the counts must stay complete.
 */
#include "finder/template_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "finder/plain_finder.h"
#include "testing/extension_levels.h"

namespace testgen {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Occurrence. Inside the unnamed namespace below it would not be found, and failures would print
// raw bytes.
void PrintTo(const Occurrence& o, std::ostream* out) {
  *out << "{template " << o.k << (o.orientation == Orientation::kUpright ? " upright" : " turned")
       << " at " << o.row << ":" << o.column << "}";
}

namespace {

// The templates and the picture of a small file.
struct Input {
  // Templates are stored one after another, so templateLines holds a multiple of `side` lines, and
  // template k starts at index (k - 1) * side.
  int side = 0;
  std::vector<std::string> templateLines;
  // All lines have one width, which the tests take from picture[0]; the picture may not be empty.
  std::vector<std::string> picture;
};

using Lines = std::vector<std::string>;

// `ones` is the chance of a "1" in each cell. Each call moves the generator on, so adding a call
// or changing a size alters everything drawn after it from the same generator.
Lines randomLines(std::mt19937& random, int count, int width, double ones = 0.5) {
  std::bernoulli_distribution one(ones);
  Lines lines(count, std::string(width, '0'));
  for (std::string& line : lines) {
    for (char& digit : line) digit = one(random) ? '1' : '0';
  }
  return lines;
}

// Lines of the pattern digit(row, column), 0-based.
Lines patternLines(int count, int width, const std::function<int(int, int)>& digit) {
  // `digit` must return 0 or 1, since its result is added to the character '0'.
  Lines lines(count, std::string(width, '0'));
  for (int r = 0; r < count; ++r) {
    for (int c = 0; c < width; ++c) lines[r][c] = static_cast<char>('0' + digit(r, c));
  }
  return lines;
}

// Inverts about one digit in `every`.
void sprinkle(std::mt19937& random, Lines& lines, int every) {
  // One draw per digit, so `every` = 400 on 300 * 150 = 45000 cells inverts about 112 of them. It
  // must not be 0. Sprinkling comes before planting wherever both are used, or a defect could
  // spoil a planted copy.
  for (std::string& line : lines) {
    for (char& digit : line) {
      if (random() % every == 0) digit = digit == '0' ? '1' : '0';
    }
  }
}

// Copies template k of `input` into its picture with its top-left cell at
// (top, left), 0-based.
void plant(Input& input, int k, Orientation orientation, int top, int left) {
  // The copy must fit: top + s and left + s may not exceed the picture's height and width, and
  // nothing checks this. A later copy overwrites an earlier one where they overlap.
  const int s = input.side;
  for (int r = 0; r < s; ++r) {
    for (int c = 0; c < s; ++c) {
      const bool upright = orientation == Orientation::kUpright;
      // Half-turned, cell (r, c) takes the template's cell (s - 1 - r, s - 1 - c): with s = 7 the
      // top-left cell gets the template's (6, 6).
      input.picture[top + r][left + c] =
          input.templateLines[(k - 1) * s + (upright ? r : s - 1 - r)][upright ? c : s - 1 - c];
    }
  }
}

// The side may not exceed the picture's height or width, as the remainders below need at least one
// possible place. With 80 rows and side 6 the top row is drawn from 80 - 6 + 1 = 75 values, 0 to
// 74.
void plantRandomly(std::mt19937& random, Input& input, int copies) {
  const int templates = static_cast<int>(input.templateLines.size()) / input.side;
  const int rows = static_cast<int>(input.picture.size());
  const int columns = static_cast<int>(input.picture[0].size());
  for (int i = 0; i < copies; ++i) {
    plant(input, static_cast<int>(random() % templates) + 1,
          random() % 2 == 0 ? Orientation::kUpright : Orientation::kHalfTurned,
          static_cast<int>(random() % (rows - input.side + 1)),
          static_cast<int>(random() % (columns - input.side + 1)));
  }
}

// Templates of `pattern` with one inverted digit each, but for the first.
Lines patternTemplates(std::mt19937& random, int templates, int side,
                       const std::function<int(int, int)>& pattern) {
  // The templates differ in a digit or two, so they share most of their rows and a single defect
  // decides which of them matches. Two may come out equal: with side 1, templates 2 and 3 are both
  // the inverse of template 1.
  Lines lines;
  for (int k = 1; k <= templates; ++k) {
    Lines block = patternLines(side, side, pattern);
    if (k > 1) {
      char& digit = block[random() % side][random() % side];
      digit = digit == '0' ? '1' : '0';
    }
    lines.insert(lines.end(), block.begin(), block.end());
  }
  return lines;
}

// Repeats every two lines, and equals its own half-turn for any side, as (s - 1 - r) + (s - 1 - c)
// has the parity of r + c.
int checkerboard(int r, int c) { return (r + c) % 2; }
// Column 0 reads 0, 0, 1, 1 downwards and then starts again: the rows repeat only every four
// lines, exactly the lag at which the finder compares lines.
int pairedRows(int r, int c) { return (r / 2 + c) % 2; }
int ones(int, int) { return 1; }
int zeros(int, int) { return 0; }

// The name appears in failure messages and, through caseName, in the test's name, so names must
// stay distinct once their punctuation is replaced.
struct Case {
  const char* name;
  std::function<Input(std::mt19937&)> make;
};

// A case's index also gives its seed, so a case inserted in the middle changes the random input of
// those after it; one added at the end leaves the others alone.
const Case kCases[] = {
    {"random picture, copies planted both ways",
     [](std::mt19937& random) {
       // 70 columns give 70 - 6 + 1 = 65 windows a line, one more than a block of 64, so the last
       // window lies alone in a second block.
       Input in{6, randomLines(random, 5 * 6, 6), randomLines(random, 80, 70)};
       plantRandomly(random, in, 40);
       return in;
     }},
    {"copies at every edge and corner",
     [](std::mt19937& random) {
       // The last possible top is 30 - 7 = 23 and the last left is 41 - 7 = 34. The six copies do
       // not overlap, so each survives, and a window range one too short would lose some of them.
       Input in{7, randomLines(random, 3 * 7, 7), randomLines(random, 30, 41)};
       plant(in, 1, Orientation::kUpright, 0, 0);
       plant(in, 2, Orientation::kHalfTurned, 0, 41 - 7);
       plant(in, 3, Orientation::kHalfTurned, 30 - 7, 0);
       plant(in, 1, Orientation::kUpright, 30 - 7, 41 - 7);
       plant(in, 2, Orientation::kUpright, 11, 0);
       plant(in, 3, Orientation::kUpright, 12, 41 - 7);
       return in;
     }},
    {"overlapping copies of a template of equal rows",
     [](std::mt19937& random) {
       // The 20 rows filled below hold 20 - 9 + 1 = 12 upright copies at each of the two places,
       // one completed by each line from row 18 to row 29.
       const Lines row = randomLines(random, 1, 9);
       Input in{9, Lines(9, row[0]), randomLines(random, 50, 60)};
       // Rows 10 ... 29 show the template's row at two places, so that the
       // copies at each place overlap from twelve lines on.
       for (int r = 10; r < 30; ++r) {
         in.picture[r].replace(3, 9, row[0]);
         in.picture[r].replace(20, 9, row[0]);
       }
       return in;
     }},
    {"side 1",
     [](std::mt19937& random) {
       // Templates 2 and 3 are equal, and any single cell is its own half-turn, so a "1" yields
       // four occurrences at one place, which tests the order among them. A side below the lag of
       // four also runs without anchor lines.
       return Input{1, {"0", "1", "1"}, randomLines(random, 12, 17)};
     }},
    {"side as wide as the picture",
     [](std::mt19937& random) {
       // Just one window a line, 9 - 9 + 1, so the other 63 columns of the finder's block are
       // padding and must never report a match.
       Input in{9, randomLines(random, 2 * 9, 9), randomLines(random, 40, 9)};
       plantRandomly(random, in, 6);
       return in;
     }},
    {"side as high as the picture",
     [](std::mt19937& random) {
       // Only the twelfth line can complete an occurrence, and it is also the first anchor line.
       // Every copy is planted at top 0.
       Input in{12, randomLines(random, 3 * 12, 12), randomLines(random, 12, 50)};
       plantRandomly(random, in, 4);
       return in;
     }},
    {"side the picture's height and width",
     [](std::mt19937& random) {
       // There is a single place, and the planted copy fills it, so the expected list is not
       // empty.
       Input in{10, randomLines(random, 2 * 10, 10), randomLines(random, 10, 10)};
       plant(in, 2, Orientation::kHalfTurned, 0, 0);
       return in;
     }},
    {"side above the picture's width and height",
     [](std::mt19937& random) {
       // No window fits, so the finder returns early from every line and all counts stay 0.
       // Nothing is planted, because no copy would fit.
       return Input{8, randomLines(random, 8, 8), randomLines(random, 5, 5)};
     }},
    {"one template",
     [](std::mt19937& random) {
       // 64 columns fill one packed word to its last bit.
       Input in{5, randomLines(random, 5, 5, 0.8), randomLines(random, 60, 64, 0.8)};
       plantRandomly(random, in, 10);
       return in;
     }},
    {"twenty small templates",
     [](std::mt19937& random) {
       // Rows of three digits have only 8 values and whole templates 512, so matches also arise by
       // chance, and different templates share rows. Both orientations of twenty templates make 40
       // patterns.
       Input in{3, randomLines(random, 20 * 3, 3), randomLines(random, 70, 90)};
       plantRandomly(random, in, 30);
       return in;
     }},
    {"templates equal to their half-turn, and twins",
     [](std::mt19937& random) {
       // Each block's lower half is its upper half reversed, bottom to top, so cell (r, c) equals
       // cell (5 - r, 5 - c), and every copy of it counts in both orientations.
       Input in{6, {}, randomLines(random, 60, 60)};
       for (int k = 0; k < 3; ++k) {
         Lines block = randomLines(random, 6, 6);
         for (int r = 0; r < 3; ++r) block[5 - r] = std::string(block[r].rbegin(), block[r].rend());
         in.templateLines.insert(in.templateLines.end(), block.begin(), block.end());
       }
       // Template 4 is template 2 again.
       in.templateLines.insert(in.templateLines.end(), in.templateLines.begin() + 6,
                               in.templateLines.begin() + 12);
       plantRandomly(random, in, 20);
       return in;
     }},
    {"all-ones template in an all-ones picture",
     [](std::mt19937& random) {
       // Template 1 matches nearly everywhere in both orientations, while matches of the second
       // are rare and must not be lost among them.
       Input in{10, patternLines(10, 10, ones), patternLines(60, 70, ones)};
       Lines second = patternLines(10, 10, ones);
       second[3][4] = '0';
       in.templateLines.insert(in.templateLines.end(), second.begin(), second.end());
       sprinkle(random, in.picture, 900);
       // Half-turned, the zero at (3, 4) moves to (6, 5), so it lands on picture cell (26, 35).
       plant(in, 2, Orientation::kHalfTurned, 20, 30);
       return in;
     }},
    {"all-zeros rows, from the first line on",
     [](std::mt19937& random) {
       // An all-zeros row is window 0, which also equals the digit bits of an empty dictionary
       // slot; only its id tells it apart. The finder's kept digits start as zeros too, so the
       // first lines must be looked up rather than taken as repeats.
       Input in{4, patternLines(4, 4, zeros), patternLines(30, 20, zeros)};
       Lines second = patternLines(4, 4, zeros);
       second[0] = "1011";
       in.templateLines.insert(in.templateLines.end(), second.begin(), second.end());
       plantRandomly(random, in, 3);
       return in;
     }},
    {"the largest side, ones with defects",
     [](std::mt19937& random) {
       // 130 - 50 + 1 = 81 windows a line, again more than one block. A place covers 2500 cells,
       // so one defect in about 3000 still leaves some places whole.
       Input in{50, patternTemplates(random, 4, 50, ones), patternLines(170, 130, ones)};
       sprinkle(random, in.picture, 3000);
       plantRandomly(random, in, 6);
       return in;
     }},
    {"checkerboard with defects",
     [](std::mt19937& random) {
       // Rows repeat every two lines, hence also at the lag of four, so columns settle until a
       // defect or a copy disturbs them.
       Input in{10, patternTemplates(random, 6, 10, checkerboard),
                patternLines(300, 150, checkerboard)};
       sprinkle(random, in.picture, 400);
       plantRandomly(random, in, 25);
       return in;
     }},
    {"rows in equal pairs, with defects",
     [](std::mt19937& random) {
       Input in{12, patternTemplates(random, 6, 12, pairedRows),
                patternLines(300, 140, pairedRows)};
       // A defect breaks the repetition twice: its line differs from the one four lines earlier,
       // and the line four later differs from it.
       sprinkle(random, in.picture, 500);
       plantRandomly(random, in, 25);
       return in;
     }},
};

// The parameter is an index into kCases and the extension level that the finder's kernels are
// chosen from.
class FinderCaseTest : public testing::TestWithParam<std::tuple<int, Extensions>> {
 protected:
  const Case& testCase() const { return kCases[std::get<0>(GetParam())]; }
  // Seeded by the case alone, so every level and both tests below see the same input.
  Input input() const {
    std::mt19937 random(std::get<0>(GetParam()) + 1);
    return testCase().make(random);
  }
  // TemplateFinder can be neither copied nor moved. Returning the constructor expression directly
  // builds it in the caller's object; returning a named local would not compile.
  TemplateFinder finderOf(const Input& in) const {
    return TemplateFinder(static_cast<int>(in.picture[0].size()), in.side, in.templateLines,
                          std::get<1>(GetParam()));
  }
};

TEST_P(FinderCaseTest, FindsWhatThePlainSearchFinds) {
  const Input in = input();
  const std::vector<Occurrence> expected = plainOccurrences(in.templateLines, in.side, in.picture);
  TemplateFinder finder(static_cast<int>(in.picture[0].size()), in.side, in.templateLines,
                        std::get<1>(GetParam()));
  // Nothing is listed at first, and a change applies from the next line on, so this comes before
  // the first line.
  finder.listAll(true);
  std::vector<Occurrence> found;
  for (const std::string& line : in.picture) {
    const std::span<const Occurrence> completed = finder.addLine(line);
    // The span is valid only until the next addLine, so its occurrences are copied at once.
    found.insert(found.end(), completed.begin(), completed.end());
  }
  // Order counts as well: all templates have one height, so going by completed line is going by
  // top row, as the plain search does.
  EXPECT_EQ(found, expected) << testCase().name;
  for (int k = 1; k <= finder.templates(); ++k) {
    for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
      const auto expectedCount = std::count_if(expected.begin(), expected.end(), [&](auto& o) {
        return o.k == k && o.orientation == orientation;
      });
      // Counts are kept apart from the listing, so a correct list alone would not prove them.
      EXPECT_EQ(finder.count(k, orientation), static_cast<uint64_t>(expectedCount))
          << testCase().name << ", template " << k;
    }
  }
}

// Lines fed as bits packed by the caller, every other one, find the same.
TEST_P(FinderCaseTest, FindsTheSameFromLinesPackedByTheCaller) {
  const Input in = input();
  const std::vector<Occurrence> expected = plainOccurrences(in.templateLines, in.side, in.picture);
  TemplateFinder finder = finderOf(in);
  finder.listAll(true);
  std::vector<Occurrence> found;
  for (size_t i = 0; i < in.picture.size(); ++i) {
    std::array<uint64_t, kRowWords> bits;
    // Packed with a default Extensions whatever level the finder runs at, so the kernels must
    // agree on the layout of the bits.
    chooseDigitBitKernels(Extensions{}).packDigits(in.picture[i], bits.data());
    // Lines fed either way enter the same history of digits, ids and states, so switching between
    // them must leave no trace.
    const std::span<const Occurrence> completed =
        i % 2 == 0 ? finder.addPackedLine(bits) : finder.addLine(in.picture[i]);
    found.insert(found.end(), completed.begin(), completed.end());
  }
  EXPECT_EQ(found, expected) << testCase().name;
}

// GoogleTest accepts only letters, digits and underscores here: "side 1" becomes "side_1",
// followed by the level's name.
std::string caseName(const testing::TestParamInfo<FinderCaseTest::ParamType>& info) {
  std::string name = kCases[std::get<0>(info.param)].name;
  for (char& c : name) {
    // The cast keeps a negative char from reaching isalnum, for which it is undefined.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + testNameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Cases, FinderCaseTest,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kCases))),
                                          testing::ValuesIn(forcedLevels())),
                         caseName);

// Every side around the lag and the anchor lines that the finder keeps, on a
// random picture and on one of repeating rows.
class FinderSideTest : public testing::TestWithParam<std::tuple<int, bool, Extensions>> {};

TEST_P(FinderSideTest, FindsWhatThePlainSearchFinds) {
  const auto [side, repeating, extensions] = GetParam();
  // Distinct for each pair of side and kind: side 4 gives 8 for the random picture and 9 for the
  // repeating one.
  std::mt19937 random(side * 2 + repeating);
  // For side 4 this makes 21 columns and, below, 31 rows. From side 4 on, the rows span at least
  // five anchor lines, enough for columns to go dormant and wake again.
  const int columns = 3 * side + 9;
  const int rows = 5 * side + 11;
  Input in{side, randomLines(random, 3 * side, side, 0.7), randomLines(random, rows, columns, 0.7)};
  if (repeating) {
    in.templateLines = patternTemplates(random, 3, side, pairedRows);
    in.picture = patternLines(rows, columns, pairedRows);
    sprinkle(random, in.picture, 40);
  }
  plantRandomly(random, in, 8);
  TemplateFinder finder(columns, side, in.templateLines, extensions);
  finder.listAll(true);
  std::vector<Occurrence> found;
  for (const std::string& line : in.picture) {
    const std::span<const Occurrence> completed = finder.addLine(line);
    found.insert(found.end(), completed.begin(), completed.end());
  }
  const std::vector<Occurrence> expected = plainOccurrences(in.templateLines, side, in.picture);
  EXPECT_EQ(found, expected);
  uint64_t counted = 0;
  for (int k = 1; k <= finder.templates(); ++k) {
    counted += finder.count(k, Orientation::kUpright) + finder.count(k, Orientation::kHalfTurned);
  }
  // The sum over all templates and orientations must equal the length of the full list, as each
  // occurrence belongs to one such pair.
  EXPECT_EQ(counted, expected.size());
}

// Sides 1 to 3 lie below the lag and use no anchor lines. Side 4 equals it, so a waking column's
// state four lines back is that of the anchor line itself. Larger sides take the general path.
INSTANTIATE_TEST_SUITE_P(Sides, FinderSideTest,
                         testing::Combine(testing::Values(1, 2, 3, 4, 5, 6, 9, 17, 50),
                                          testing::Bool(), testing::ValuesIn(forcedLevels())),
                         [](const auto& info) {
                           return "side_" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_repeating_" : "_random_") +
                                  testNameOf(std::get<2>(info.param));
                         });

// A checkerboard with defects and copies: many occurrences, in settled
// columns as well as in stepping ones.
Input busyInput() {
  // A fixed seed, so all tests using this see one picture. They pass its width, 150, to the finder
  // as a literal, which must change along with it.
  std::mt19937 random(14);
  Input in{10, patternTemplates(random, 6, 10, checkerboard), patternLines(300, 150, checkerboard)};
  sprinkle(random, in.picture, 400);
  plantRandomly(random, in, 25);
  return in;
}

class FinderListingTest : public testing::TestWithParam<Extensions> {};

TEST_P(FinderListingTest, ListsWhatIsAskedUntilToldToStopAndCountsAll) {
  const Input in = busyInput();
  const std::vector<Occurrence> all = plainOccurrences(in.templateLines, in.side, in.picture);
  TemplateFinder finder(150, in.side, in.templateLines, GetParam());
  finder.setListed(2, Orientation::kUpright, true);
  finder.setListed(3, Orientation::kHalfTurned, true);
  EXPECT_TRUE(finder.listed(2, Orientation::kUpright));
  EXPECT_FALSE(finder.listed(2, Orientation::kHalfTurned));
  constexpr int32_t kStopAfter = 150;  // template 2 upright is listed up to this line
  std::vector<Occurrence> found;
  for (int32_t line = 1; line <= static_cast<int32_t>(in.picture.size()); ++line) {
    const std::span<const Occurrence> completed = finder.addLine(in.picture[line - 1]);
    found.insert(found.end(), completed.begin(), completed.end());
    if (line == kStopAfter) finder.setListed(2, Orientation::kUpright, false);
  }
  std::vector<Occurrence> expected;
  for (const Occurrence& o : all) {
    const bool firstPart = o.row + in.side - 1 <= kStopAfter;
    if ((o.k == 2 && o.orientation == Orientation::kUpright && firstPart) ||
        (o.k == 3 && o.orientation == Orientation::kHalfTurned)) {
      expected.push_back(o);
    }
  }
  // Without this the comparison could pass with both lists empty.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(found, expected);
  const auto countOf = [&](int k, Orientation orientation) {
    return static_cast<uint64_t>(std::count_if(all.begin(), all.end(), [&](const Occurrence& o) {
      return o.k == k && o.orientation == orientation;
    }));
  };
  // Template 2 upright was listed for part of the picture and template 5 turned never, yet both
  // counts must cover all of it.
  EXPECT_EQ(finder.count(2, Orientation::kUpright), countOf(2, Orientation::kUpright));
  EXPECT_EQ(finder.count(5, Orientation::kHalfTurned), countOf(5, Orientation::kHalfTurned));
}

TEST_P(FinderListingTest, CountsWhatTheLinesFedSoFarHold) {
  const Input in = busyInput();
  TemplateFinder finder(150, in.side, in.templateLines, GetParam());
  for (int32_t line = 1; line <= static_cast<int32_t>(in.picture.size()); ++line) {
    finder.addLine(in.picture[line - 1]);
    if (line % 37 != 0) continue;
    ASSERT_EQ(finder.lines(), line);
    const std::span<const std::string> fed(in.picture.data(), line);
    const std::vector<Occurrence> expected = plainOccurrences(in.templateLines, in.side, fed);
    for (int k = 1; k <= finder.templates(); ++k) {
      const auto upright = std::count_if(expected.begin(), expected.end(), [&](auto& o) {
        return o.k == k && o.orientation == Orientation::kUpright;
      });
      ASSERT_EQ(finder.count(k, Orientation::kUpright), static_cast<uint64_t>(upright))
          << "template " << k << " after line " << line;
    }
  }
}

// Listing that starts after the columns have settled, and stops while they
// stay so: the settled columns at a match of what is listed are found, and
// those at a match of what no longer is are passed over.
TEST_P(FinderListingTest, ListsSettledColumnsFromWhenAskedOn) {
  std::mt19937 random(3);
  Input in{8, patternLines(8, 8, ones), patternLines(120, 90, ones)};
  Lines second = patternLines(8, 8, ones);
  second[2][5] = '0';
  in.templateLines.insert(in.templateLines.end(), second.begin(), second.end());
  sprinkle(random, in.picture, 700);
  plant(in, 2, Orientation::kUpright, 70, 30);
  plant(in, 2, Orientation::kUpright, 100, 60);
  const std::vector<Occurrence> all = plainOccurrences(in.templateLines, in.side, in.picture);
  // Template 1, all ones, is listed from line 40 to line 80; template 2 from
  // line 60 on.
  constexpr int32_t kFirstOnes = 40;
  constexpr int32_t kLastOnes = 80;
  constexpr int32_t kFirstOther = 60;
  TemplateFinder finder(90, in.side, in.templateLines, GetParam());
  std::vector<Occurrence> found;
  for (int32_t line = 1; line <= static_cast<int32_t>(in.picture.size()); ++line) {
    if (line == kFirstOnes) finder.setListed(1, Orientation::kUpright, true);
    if (line == kFirstOther) finder.setListed(2, Orientation::kUpright, true);
    if (line == kLastOnes + 1) finder.setListed(1, Orientation::kUpright, false);
    const std::span<const Occurrence> completed = finder.addLine(in.picture[line - 1]);
    found.insert(found.end(), completed.begin(), completed.end());
  }
  std::vector<Occurrence> expected;
  for (const Occurrence& o : all) {
    // The all-ones template matches half-turned as well, but only upright occurrences are ever
    // asked for.
    if (o.orientation != Orientation::kUpright) continue;
    const int32_t bottom = o.row + in.side - 1;
    if ((o.k == 1 && bottom >= kFirstOnes && bottom <= kLastOnes) ||
        (o.k == 2 && bottom >= kFirstOther)) {
      expected.push_back(o);
    }
  }
  // 41 lines of up to 83 places each list template 1; requiring over 1000 makes sure that the
  // settled columns really contribute.
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_EQ(found, expected);
}

// Listing paused on all lines but every third: only the occurrences those
// lines complete are listed, of what is listed, and all are still counted.
TEST_P(FinderListingTest, ListsNothingWhilePaused) {
  const Input in = busyInput();
  const std::vector<Occurrence> all = plainOccurrences(in.templateLines, in.side, in.picture);
  TemplateFinder finder(150, in.side, in.templateLines, GetParam());
  finder.listAll(true);
  finder.setListed(4, Orientation::kUpright, false);
  std::vector<Occurrence> found;
  for (int32_t line = 1; line <= static_cast<int32_t>(in.picture.size()); ++line) {
    finder.pauseListing(line % 3 != 0);
    const std::span<const Occurrence> completed = finder.addLine(in.picture[line - 1]);
    found.insert(found.end(), completed.begin(), completed.end());
  }
  std::vector<Occurrence> expected;
  for (const Occurrence& o : all) {
    const bool unlisted = o.k == 4 && o.orientation == Orientation::kUpright;
    // Template 4 upright stays unlisted when a pause ends, as pausing leaves the choice of what is
    // listed untouched.
    if (!unlisted && (o.row + in.side - 1) % 3 == 0) expected.push_back(o);
  }
  ASSERT_GT(expected.size(), 10u);
  EXPECT_EQ(found, expected);
  for (int k = 1; k <= finder.templates(); ++k) {
    const auto upright = std::count_if(all.begin(), all.end(), [&](const Occurrence& o) {
      return o.k == k && o.orientation == Orientation::kUpright;
    });
    EXPECT_EQ(finder.count(k, Orientation::kUpright), static_cast<uint64_t>(upright)) << k;
  }
}

// Each listing test runs once per extension level, as the columns at a match are found by kernels
// chosen from it.
INSTANTIATE_TEST_SUITE_P(Levels, FinderListingTest, testing::ValuesIn(forcedLevels()),
                         [](const auto& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace testgen
