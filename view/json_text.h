// The few pieces of JSON that the server writes: strings with their
// escapes, and an error body.

#ifndef VIEW_JSON_TEXT_H_
#define VIEW_JSON_TEXT_H_

#include <string>
#include <string_view>

namespace testgen {

// `text` as a JSON string, quotes included; bytes that are not printable
// ASCII are written as \u escapes of their values, so any name is valid JSON.
std::string jsonString(std::string_view text);

// {"error": "REASON"}
std::string jsonError(std::string_view reason);

}  // namespace testgen

#endif  // VIEW_JSON_TEXT_H_
