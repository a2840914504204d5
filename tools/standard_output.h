// A tool's standard output with every write and the close checked. Text is
// gathered in a buffer and written in large blocks; the first failure is
// kept, and everything after it is dropped. close() reports the failure on
// standard error as "TOOL: standard output: REASON", so that a tool whose
// output went nowhere (a full disk, a closed pipe) ends with an error.
//
// Constructing one makes the process ignore SIGPIPE: a closed pipe then
// comes back as the error of a write instead of ending the process unseen.
// One a process, made before anything is written.

#ifndef TOOLS_STANDARD_OUTPUT_H_
#define TOOLS_STANDARD_OUTPUT_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace testgen {

class CheckedStandardOutput {
 public:
  explicit CheckedStandardOutput(std::string_view tool);
  // Closes standard output if close() has not.
  ~CheckedStandardOutput();
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

  void write(std::string_view text);

  // True once a write has failed: what is written after it is lost, and the
  // tool may as well stop.
  bool failed() const { return error_.has_value(); }

  // Writes what is buffered and closes standard output. Returns true when
  // every byte reached it and the close succeeded; otherwise prints the
  // message and returns false. Later calls return the same.
  bool close();

  // Writes `text` as the whole output of a run and closes: what close() returns.
  bool writeWhole(std::string_view text) {
    write(text);
    return close();
  }

 private:
  void flush();

  std::string tool_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  std::optional<int> error_;  // the errno of the first failed write or close
  bool closed_ = false;
};

}  // namespace testgen

#endif  // TOOLS_STANDARD_OUTPUT_H_
