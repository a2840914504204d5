#include "core/generation_frame.h"

#include <charconv>
#include <cstdlib>

#include "port/file.h"
#include "port/signals.h"

namespace testgen {

void writeCount(int32_t value, FileWriter& out) {
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
  out.endLine();
}

void writeHeader(const TestParams& params, FileWriter& file) {
  char line[48];
  char* p = line;
  for (int32_t value : {params.rows, int32_t{params.columns}, int32_t{params.templates}}) {
    p = std::to_chars(p, line + sizeof line, value).ptr;
    *p++ = ' ';
  }
  file.append(line, static_cast<size_t>(p - line));
  writeCount(params.side, file);
}

uint64_t fileSize(const TestParams& params) {
  // The digits of the four numbers, three spaces and CR LF.
  uint64_t header = 3 + 2;
  for (int32_t value :
       {params.rows, int32_t{params.columns}, int32_t{params.templates}, int32_t{params.side}}) {
    char digits[12];
    header +=
        static_cast<uint64_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  }
  // A template is S lines of S digits and an empty line.
  const uint64_t side = static_cast<uint64_t>(params.side);
  const uint64_t templates = static_cast<uint64_t>(params.templates) * (side * (side + 2) + 2);
  return header + templates +
         static_cast<uint64_t>(params.rows) * static_cast<uint64_t>(params.columns + 2);
}

void finishRun(std::optional<Failure> failure, FileWriter& file, FileWriter& progress) {
  if (!failure) {
    // Surface the test file's last write before standard output closes, so
    // that its failure can still be reported.
    file.flush();
    failure = file.failure();
  }
  if (!failure) {
    progress.close();
    file.close();
    failure = progress.failure() ? progress.failure() : file.failure();
    if (!failure) std::exit(EXIT_SUCCESS);
  }
  // Whatever the test file took stays in it.
  file.close();
  char report[kMaxReportLength];
  const size_t length = formatReport(*failure, report);
  if (progress.hasRing()) {
    progress.append(report, length);
    progress.close();
  } else {
    // A report that cannot be written cannot be reported either: the status tells.
    const port::Piece line{report, length};
    static_cast<void>(port::writePieces(port::kStandardOutputDescriptor, &line, 1));
    progress.close();
  }
  std::exit(failure->code);
}

void ignoreWriteSignals() { port::ignoreWriteSignals(); }

}  // namespace testgen
