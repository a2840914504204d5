// A libFuzzer target over the format's reader. On every input: reading it
// whole and reading it in small pieces give the same verdict, the same fault
// and the same consumer calls; a reader without a consumer finds the same
// fault; the calls are well formed; and a valid verdict agrees with the
// sizes that the header implies.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/format_reader.h"

namespace testgen {
namespace {

// The longest piece of the pieced reading; lines are longer, so that they
// are split in every way.
constexpr size_t kLongestPiece = 64;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "format reader fuzzer: %s\n", what);
  std::abort();
}

bool isDigits(std::string_view digits) {
  for (char c : digits) {
    if (c != '0' && c != '1') return false;
  }
  return true;
}

// Every call, in order, and what each handed over.
class Recorder : public FormatConsumer {
 public:
  struct Line {
    int first;   // the template, or the picture line
    int second;  // the line of the template; 0 for a picture line
    std::string digits;
    bool operator==(const Line&) const = default;
  };

  void header(const FileHeader& h) override {
    require(!fileHeader && lines.empty(), "a header after other calls");
    fileHeader = h;
  }
  void templateLine(int k, int r, std::string_view digits) override {
    require(fileHeader.has_value(), "a template line before the header");
    lines.push_back({k, r, std::string(digits)});
  }
  void pictureLine(int32_t line, std::string_view digits) override {
    require(fileHeader.has_value(), "a picture line before the header");
    lines.push_back({line, 0, std::string(digits)});
  }

  std::optional<FileHeader> fileHeader;
  std::vector<Line> lines;
};

struct Reading {
  std::optional<Fault> fault;
  Recorder recorder;
};

Reading readWhole(std::string_view input) {
  Reading reading;
  FormatReader reader(&reading.recorder);
  reader.feed(input);
  reading.fault = reader.finish();
  return reading;
}

// The pieces' sizes come from the input's bytes, so that the fuzzer's
// mutations move the split points too. Pieces are fed after a fault as well:
// the reader must ignore them.
Reading readInPieces(std::string_view input) {
  Reading reading;
  FormatReader reader(&reading.recorder);
  size_t pieces = 0;
  for (size_t at = 0; at < input.size(); ++pieces) {
    const size_t size = 1 + (static_cast<unsigned char>(input[at]) + pieces) % kLongestPiece;
    const bool ok = reader.feed(input.substr(at, size));
    require(ok == !reader.fault().has_value(), "feed() and fault() disagree");
    at += size;
  }
  reading.fault = reader.finish();
  return reading;
}

bool sameFault(const std::optional<Fault>& a, const std::optional<Fault>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->line == b->line && a->column == b->column && a->message == b->message);
}

// The lines are those of the header's layout, in order, as far as they go.
void checkLines(const Reading& reading) {
  const std::optional<FileHeader>& h = reading.recorder.fileHeader;
  const std::vector<Recorder::Line>& lines = reading.recorder.lines;
  if (!h) return;
  const size_t templateLines = static_cast<size_t>(h->templates) * h->side;
  require(lines.size() <= templateLines + static_cast<size_t>(h->rows), "too many lines");
  for (size_t i = 0; i < lines.size(); ++i) {
    const Recorder::Line& line = lines[i];
    require(isDigits(line.digits), "a line of other bytes than digits");
    if (i < templateLines) {
      require(line.first == static_cast<int>(i / h->side) + 1 &&
                  line.second == static_cast<int>(i % h->side) + 1,
              "a template line out of order");
      require(line.digits.size() == static_cast<size_t>(h->side), "a template line of wrong width");
    } else {
      require(line.first == static_cast<int>(i - templateLines) + 1 && line.second == 0,
              "a picture line out of order");
      require(line.digits.size() == static_cast<size_t>(h->columns),
              "a picture line of wrong width");
    }
  }
}

// A valid file has all its lines, and exactly the bytes they take.
void checkValid(const Reading& reading, size_t size) {
  const std::optional<FileHeader>& h = reading.recorder.fileHeader;
  require(h.has_value(), "a valid file without a header");
  const size_t rows = static_cast<size_t>(h->rows);
  const size_t columns = static_cast<size_t>(h->columns);
  const size_t templates = static_cast<size_t>(h->templates);
  const size_t side = static_cast<size_t>(h->side);
  require(reading.recorder.lines.size() == templates * side + rows,
          "a valid file with lines missing");
  const size_t headerLine = std::to_string(rows).size() + std::to_string(columns).size() +
                            std::to_string(templates).size() + std::to_string(side).size() + 5;
  require(size == headerLine + templates * (side * (side + 2) + 2) + rows * (columns + 2),
          "a valid file of another size than its header implies");
}

bool sameHeader(const std::optional<FileHeader>& a, const std::optional<FileHeader>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->rows == b->rows && a->columns == b->columns && a->templates == b->templates &&
                a->side == b->side);
}

void checkInput(std::string_view input) {
  const Reading whole = readWhole(input);
  const Reading pieces = readInPieces(input);
  require(sameFault(whole.fault, pieces.fault), "whole and in pieces, the faults differ");
  FormatReader checkOnly;
  checkOnly.feed(input);
  require(sameFault(checkOnly.finish(), whole.fault),
          "with and without a consumer, the faults differ");
  require(sameHeader(whole.recorder.fileHeader, pieces.recorder.fileHeader) &&
              whole.recorder.lines == pieces.recorder.lines,
          "whole and in pieces, the consumer calls differ");
  if (whole.fault) {
    require(whole.fault->line >= 1 && whole.fault->column >= 1, "a fault outside the input");
  }
  checkLines(whole);
  if (!whole.fault) checkValid(whole, input.size());
}

}  // namespace
}  // namespace testgen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testgen::checkInput(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
