// A generated test file split into its parts, for known-answer tests. The
// file is mapped, not read, so that a 100 MB file costs no heap.

#ifndef TESTING_TEST_FILE_H_
#define TESTING_TEST_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/test_params.h"

namespace testgen {

class TestFile {
 public:
  // Maps `path` and splits it at its CR LF line ends; `params` tell where
  // the templates end and the picture begins.
  TestFile(const std::string& path, const TestParams& params);
  ~TestFile();
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;

  std::string_view bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

  // Every line, without its CR LF.
  const std::vector<std::string_view>& lines() const { return lines_; }
  std::string_view header() const { return lines_.at(0); }

  // The S lines of template k (1-based).
  std::vector<std::string_view> templateLines(int k) const;
  // The N picture lines; line x (0-based) holds picture row x+2.
  std::vector<std::string_view> pictureLines() const;
  // The k-th picture line (1-based), which holds picture row k+1.
  std::string_view pictureLine(int k) const { return lines_.at(pictureStart() + k - 1); }

 private:
  size_t pictureStart() const {
    return 1 + static_cast<size_t>(params_.templates) * (params_.side + 1);
  }

  TestParams params_;
  void* mapping_ = nullptr;
  std::string_view bytes_;
  std::vector<std::string_view> lines_;
};

// A cell of the picture or of a template, 1-based.
struct Cell {
  int row;
  int column;
  bool operator==(const Cell&) const = default;
};

// The cells of `lines`, whose line x holds row firstRow + x, that differ from
// the digit of background(row, column), in file order.
template <class Background>
std::vector<Cell> cellsDiffering(const std::vector<std::string_view>& lines, int firstRow,
                                 Background background) {
  std::vector<Cell> cells;
  for (size_t x = 0; x < lines.size(); ++x) {
    const int row = firstRow + static_cast<int>(x);
    for (size_t c = 0; c < lines[x].size(); ++c) {
      const int column = static_cast<int>(c) + 1;
      if (lines[x][c] != '0' + background(row, column)) cells.push_back({row, column});
    }
  }
  return cells;
}

// The path of `name` ("control.12") as the program of this build writes it
// into the shared folder of generated files; written first when it is
// missing or older than its program.
std::string generatedFile(std::string_view name);

// The program's standard output from that run.
std::string generatedProgress(std::string_view name);

// The progress lines of a run of `passes` picture passes.
std::string expectedProgress(int passes);

}  // namespace testgen

#endif  // TESTING_TEST_FILE_H_
