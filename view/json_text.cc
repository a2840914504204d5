/*
 * Writes text as JSON strings byte by byte, and wraps a reason in an error object.
 */
#include "view/json_text.h"

#include <cstdio>

namespace testgen {

std::string jsonString(std::string_view text) {
  std::string json = "\"";
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += character;
    } else if (byte >= 0x20 && byte < 0x7f) {
      json += character;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    }
  }
  return json + "\"";
}

std::string jsonError(std::string_view reason) { return "{\"error\": " + jsonString(reason) + "}"; }

}  // namespace testgen
