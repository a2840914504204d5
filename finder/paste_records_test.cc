// The pasting recipes' own records against the finder: every copy that a
// recipe pasted whole into the written picture, and that no later paste
// covered in part, is found at its place and in its orientation in the file
// that the test suite generates.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "finder/template_finder.h"
#include "recipes/test06.h"
#include "recipes/test11.h"
#include "recipes/test13.h"
#include "testing/paste_log.h"
#include "testing/test_file.h"

namespace testgen {
namespace {

// Where the copies that the file shows whole lie, from the pastes in the
// order they were made. A paste while generating row i at column j covers
// rows i - S + 1 ... i and columns j - S + 1 ... j; row r is the file's
// picture line r - 1, and rows 1 and N + 2 on are not written. Only a later
// paste can change what a paste wrote: later cells lie right of it or below.
std::vector<Occurrence> wholeCopies(const std::vector<PasteEvent>& pastes, const TestParams& params,
                                    Orientation orientation) {
  const int s = params.side;
  std::vector<Occurrence> copies;
  for (size_t p = 0; p < pastes.size(); ++p) {
    const PasteEvent& paste = pastes[p];
    const bool inFile = paste.j >= s && paste.i - s + 1 >= 2 && paste.i <= params.rows + 1;
    bool covered = false;
    for (size_t later = p + 1; later < pastes.size() && pastes[later].i < paste.i + s; ++later) {
      covered = covered || std::abs(pastes[later].j - paste.j) < s;
    }
    if (inFile && !covered) {
      copies.push_back({static_cast<int16_t>(paste.k), orientation, paste.i - s,
                        static_cast<int16_t>(paste.j - s + 1)});
    }
  }
  return copies;
}

// Checks that each copy is among what the finder lists on the file.
void expectFound(const TestParams& params, const std::vector<Occurrence>& copies) {
  const TestFile file(generatedFile(params.name), params);
  std::vector<std::string> templateLines;
  for (int k = 1; k <= params.templates; ++k) {
    for (const std::string_view line : file.templateLines(k)) templateLines.emplace_back(line);
  }
  TemplateFinder finder(params.columns, params.side, templateLines);
  finder.listAll(true);
  // Copies by the line of their bottom row, where the finder lists them.
  std::vector<std::vector<Occurrence>> byLine(params.rows + 1);
  for (const Occurrence& copy : copies) byLine[copy.row + params.side - 1].push_back(copy);
  const auto order = [](const Occurrence& a, const Occurrence& b) {
    return std::tuple(a.column, a.k, a.orientation) < std::tuple(b.column, b.k, b.orientation);
  };
  int missing = 0;
  for (int32_t line = 1; line <= params.rows; ++line) {
    const std::span<const Occurrence> found = finder.addLine(file.pictureLine(line));
    for (const Occurrence& copy : byLine[line]) {
      if (!std::binary_search(found.begin(), found.end(), copy, order)) {
        ADD_FAILURE() << "template " << copy.k << " at " << copy.row << ":" << copy.column;
        if (++missing == 10) return;
      }
    }
  }
}

TEST(PasteRecordsTest, CopiesOfTest06AreFoundUpright) {
  const std::vector<PasteEvent> pastes = pastesOf<Test06Recipe>(kTest06Params);
  const std::vector<Occurrence> copies = wholeCopies(pastes, kTest06Params, Orientation::kUpright);
  // Many copies stay whole: a test of few would prove little.
  ASSERT_GT(copies.size(), pastes.size() / 10);
  expectFound(kTest06Params, copies);
}

TEST(PasteRecordsTest, CopiesOfTest11AreFoundHalfTurned) {
  const std::vector<PasteEvent> pastes = pastesOf<Test11Recipe>(kTest11Params);
  const std::vector<Occurrence> copies =
      wholeCopies(pastes, kTest11Params, Orientation::kHalfTurned);
  ASSERT_GT(copies.size(), pastes.size() / 10);
  expectFound(kTest11Params, copies);
}

TEST(PasteRecordsTest, CopiesOfTest13AreFoundUpright) {
  const std::vector<PasteEvent> pastes = pastesOf<Test13Recipe>(kTest13Params);
  const std::vector<Occurrence> copies = wholeCopies(pastes, kTest13Params, Orientation::kUpright);
  ASSERT_GT(copies.size(), pastes.size() / 10);
  expectFound(kTest13Params, copies);
}

}  // namespace
}  // namespace testgen
