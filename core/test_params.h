// The fixed parameters of one test file.

#ifndef CORE_TEST_PARAMS_H_
#define CORE_TEST_PARAMS_H_

#include <cstdint>
#include <string_view>

namespace testgen {

// The largest sizes the file format and the row window provide for; each
// size is at least 1.
inline constexpr int kMaxRows = 100000;
inline constexpr int kMaxColumns = 1000;
inline constexpr int kMaxTemplates = 20;
inline constexpr int kMaxSide = 50;

struct TestParams {
  std::string_view name;  // output file, created in the current directory
  uint32_t seed;          // initial state of the random source
  int32_t rows;           // N: picture rows in the file
  int16_t columns;        // M: picture columns, at most kMaxColumns
  int16_t templates;      // K: number of templates, at most kMaxTemplates
  int16_t side;           // S: template side and window height, at most kMaxSide
};

}  // namespace testgen

#endif  // CORE_TEST_PARAMS_H_
