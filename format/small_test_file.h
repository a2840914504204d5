// A complete, valid test file in miniature, for the tests of the validator:
// N = 3, M = 4, K = 2, S = 2. Its lines:
//   1 header, 2-3 template 1, 4 empty, 5-6 template 2, 7 empty, 8-10 picture.

#ifndef FORMAT_SMALL_TEST_FILE_H_
#define FORMAT_SMALL_TEST_FILE_H_

#include <string>
#include <string_view>

namespace testgen {

inline constexpr std::string_view kSmallHeader = "3 4 2 2\r\n";
inline constexpr std::string_view kSmallTemplates = "01\r\n10\r\n\r\n11\r\n00\r\n\r\n";
inline constexpr std::string_view kSmallPicture = "0101\r\n1010\r\n0011\r\n";

inline std::string smallTestFile() {
  return std::string(kSmallHeader) + std::string(kSmallTemplates) + std::string(kSmallPicture);
}

}  // namespace testgen

#endif  // FORMAT_SMALL_TEST_FILE_H_
