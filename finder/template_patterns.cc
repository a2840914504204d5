/*
 * Packs template lines into integers, numbers equal rows alike across all templates, and spells
 * each template as two id sequences, upright and half-turned.
 */
#include "finder/template_patterns.h"

#include <unordered_map>

namespace testgen {

namespace {

uint64_t reversed(uint64_t bits, int side) {
  uint64_t turned = 0;
  // With side 3, 0b011 becomes 0b110.
  for (int j = 0; j < side; ++j) turned |= (bits >> j & 1) << (side - 1 - j);
  return turned;
}

}  // namespace

uint64_t bitsOf(std::string_view digits) {
  uint64_t bits = 0;
  // Shifting by 64 or more is undefined, so a line may hold at most 64 digits.
  for (size_t j = 0; j < digits.size(); ++j) bits |= uint64_t{digits[j] == '1'} << j;
  return bits;
}

TemplatePatterns patternsOf(int side, std::span<const std::string> templateLines) {
  TemplatePatterns result;
  std::unordered_map<uint64_t, RowId> ids;
  const auto idOf = [&](uint64_t row) {
    // A known row ignores the offered id, so ids run from 1 without gaps and id i names rows[i -
    // 1].
    const auto [at, added] = ids.try_emplace(row, static_cast<RowId>(result.rows.size() + 1));
    if (added) result.rows.push_back(row);
    return at->second;
  };
  const int templates = static_cast<int>(templateLines.size()) / side;
  for (int k = 1; k <= templates; ++k) {
    const std::span<const std::string> lines = templateLines.subspan((k - 1) * side, side);
    std::vector<RowId> upright, turned;
    for (int r = 0; r < side; ++r) upright.push_back(idOf(bitsOf(lines[r])));
    // Turned by 180 degrees: the last row first, each read from the right.
    for (int r = side - 1; r >= 0; --r) turned.push_back(idOf(reversed(bitsOf(lines[r]), side)));
    // The push order must match patternOf: template 2 lands at indexes 2 and 3.
    result.patterns.push_back(std::move(upright));
    result.patterns.push_back(std::move(turned));
  }
  return result;
}

}  // namespace testgen
