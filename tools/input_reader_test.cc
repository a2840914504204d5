// InputReader on a real file, read in its own blocks. What it says of inputs
// it cannot read, validate's tests check through the program.

#include "tools/input_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "testing/program_run.h"
#include "testing/test_file.h"

namespace testgen {
namespace {

// Writes the file back from what the reader hands over.
class Rewriter : public FormatConsumer {
 public:
  void header(const FileHeader& h) override {
    side_ = h.side;
    text += std::to_string(h.rows) + " " + std::to_string(h.columns) + " " +
            std::to_string(h.templates) + " " + std::to_string(h.side) + "\r\n";
  }
  void templateLine(int /*k*/, int r, std::string_view digits) override {
    text += std::string(digits) + "\r\n";
    if (r == side_) text += "\r\n";
  }
  void pictureLine(int32_t /*line*/, std::string_view digits) override {
    text += std::string(digits) + "\r\n";
  }

  std::string text;

 private:
  int side_ = 0;
};

// A generated file spans hundreds of read blocks, whose ends fall inside
// lines: the lines handed over make up the file again, byte for byte.
TEST(InputReaderTest, HandsOverAGeneratedFileWhole) {
  const std::string path = generatedFile("control.07");
  InputReader input;
  Rewriter rewriter;
  const InputResult result = input.read(path, &rewriter);
  EXPECT_TRUE(std::holds_alternative<ValidInput>(result));
  EXPECT_TRUE(rewriter.text == readFile(path));
}

}  // namespace
}  // namespace testgen
