#include "finder/template_finder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/test_params.h"
#include "finder/column_automaton.h"
#include "finder/column_steps.h"
#include "finder/digit_bits.h"
#include "finder/match_columns.h"
#include "finder/row_dictionary.h"

namespace testgen {

namespace {

static_assert(kMaxSide <= kMaxWindowBits, "a template row must fit a window");
static_assert(2 * kMaxTemplates <= 64, "the patterns of a state must fit a mask");

// The rows of a line are compared with those of the line this many earlier.
// The pictures repeat their rows every one, two or four lines, apart from
// their defects and copies: with a lag of four, every one of them repeats.
constexpr int kLag = 4;

// Columns come in blocks of a mask word, one bit a column.
constexpr int kColumnBlock = 64;

// The pattern of a template in one orientation: the automaton numbers them
// in the order of the listing, template first, upright before half-turned.
int patternOf(int k, Orientation orientation) {
  return 2 * (k - 1) + (orientation == Orientation::kHalfTurned ? 1 : 0);
}

Occurrence occurrenceOf(int pattern, int32_t row, int column) {
  return {static_cast<int16_t>(pattern / 2 + 1),
          pattern % 2 == 0 ? Orientation::kUpright : Orientation::kHalfTurned, row,
          static_cast<int16_t>(column)};
}

// A template line as the window that shows it: digit j at bit j.
uint64_t bitsOf(std::string_view digits) {
  uint64_t bits = 0;
  for (size_t j = 0; j < digits.size(); ++j) bits |= uint64_t{digits[j] == '1'} << j;
  return bits;
}

uint64_t reversed(uint64_t bits, int side) {
  uint64_t turned = 0;
  for (int j = 0; j < side; ++j) turned |= (bits >> j & 1) << (side - 1 - j);
  return turned;
}

// The rows u in [from, to) with u mod kLag = phase.
uint64_t rowsInPhase(int32_t from, int32_t to, int phase) {
  const int32_t first = from + (phase - from % kLag + kLag) % kLag;
  return first < to ? static_cast<uint64_t>((to - 1 - first) / kLag + 1) : 0;
}

// Calls visit(c) for every set bit c of the masks, in increasing order.
template <class Visit>
void forEachBit(const std::vector<uint64_t>& masks, Visit visit) {
  for (size_t w = 0; w < masks.size(); ++w) {
    for (uint64_t bits = masks[w]; bits != 0; bits &= bits - 1) {
      visit(static_cast<int>(w * 64) + std::countr_zero(bits));
    }
  }
}

// The distinct rows of the templates and the patterns in their ids.
struct Alphabet {
  std::vector<uint64_t> rows;  // id i + 1 at i
  std::vector<std::vector<RowId>> patterns;
};

Alphabet alphabetOf(int side, std::span<const std::string> templateLines) {
  Alphabet alphabet;
  std::unordered_map<uint64_t, RowId> ids;
  const auto idOf = [&](uint64_t row) {
    const auto [at, added] = ids.try_emplace(row, static_cast<RowId>(alphabet.rows.size() + 1));
    if (added) alphabet.rows.push_back(row);
    return at->second;
  };
  const int templates = static_cast<int>(templateLines.size()) / side;
  for (int k = 1; k <= templates; ++k) {
    std::vector<RowId> upright, turned;
    for (int r = 0; r < side; ++r) {
      upright.push_back(idOf(bitsOf(templateLines[(k - 1) * side + r])));
    }
    // Turned by 180 degrees: the last row first, each read from the right.
    for (int r = side - 1; r >= 0; --r) {
      turned.push_back(idOf(reversed(bitsOf(templateLines[(k - 1) * side + r]), side)));
    }
    alphabet.patterns.push_back(std::move(upright));
    alphabet.patterns.push_back(std::move(turned));
  }
  return alphabet;
}

}  // namespace

// The search, column by column: each picture line's windows of S digits
// become the ids of the template rows they show, and each column's ids, read
// downwards, drive the automaton that recognises the templates. What keeps it
// fast is that most lines repeat the line kLag earlier:
// - a window whose digits equal those kLag lines earlier keeps its id, so
//   only the windows over changed digits are looked up again;
// - a column whose state is the one of kLag lines earlier, and whose ids go
//   on repeating, is settled (see stepColumns): its states are those of kLag
//   lines earlier, kept where they are, and the matches of a settled stretch
//   are counted by state when it ends.
class TemplateFinder::Engine {
 public:
  Engine(int columns, int side, std::span<const std::string> templateLines, Extensions extensions);

  int templates() const { return templates_; }
  void setListed(int pattern, bool listed);
  bool listed(int pattern) const { return listed_[pattern]; }
  std::span<const Occurrence> addLine(std::string_view digits);
  int32_t lines() const { return lines_; }
  uint64_t count(int pattern) const;

 private:
  Engine(int columns, int side, Alphabet alphabet, Extensions extensions);

  RowId* idsOf(int slot) { return &ids_[static_cast<size_t>(slot) * padded_]; }
  AutomatonState* statesOf(int slot) { return &states_[static_cast<size_t>(slot) * padded_]; }
  AutomatonState stateAt(int slot, int column) const {
    return states_[static_cast<size_t>(slot) * padded_ + column];
  }

  void renewIds(const uint64_t* fresh, int slot, int32_t line);
  void unsettle(int column, int32_t line);
  void list(int slot, int32_t line);
  // The matches of pattern mask `patterns` in the settled stretch of
  // `column`, from its start up to row `end`.
  uint64_t settledMatches(int column, int32_t end, uint64_t patterns) const;

  int columns_;
  int side_;
  int templates_;
  int windows_;  // M - S + 1 windows a line, none when S > M
  int padded_;   // windows_ rounded up to a whole block
  uint64_t sideMask_;
  VectorWidth vectors_;
  RowDictionary dictionary_;
  ColumnAutomaton automaton_;

  int32_t lines_ = 0;
  // The last kLag lines, by line mod kLag, as bits, as ids and as states.
  std::array<std::array<uint64_t, kRowWords>, kLag> bits_{};
  std::vector<RowId> ids_;
  std::vector<AutomatonState> states_;
  // The columns that are not settled, those that settled with the last
  // line, and for each settled column the first line of its settled stretch.
  std::vector<uint64_t> unsettled_, settling_;
  std::vector<int32_t> settledFrom_;
  std::vector<uint64_t> matching_;

  // Per match state: what it recognises, as a mask of patterns, and the
  // matches counted in it outside settled stretches and in ended ones.
  std::vector<uint64_t> patternsOf_;
  std::vector<uint64_t> matchCounts_;

  std::vector<bool> listed_;
  uint64_t listedPatterns_ = 0;
  std::vector<Occurrence> found_;
};

TemplateFinder::Engine::Engine(int columns, int side, std::span<const std::string> templateLines,
                               Extensions extensions)
    : Engine(columns, side, alphabetOf(side, templateLines), extensions) {}

TemplateFinder::Engine::Engine(int columns, int side, Alphabet alphabet, Extensions extensions)
    : columns_(columns),
      side_(side),
      templates_(static_cast<int>(alphabet.patterns.size()) / 2),
      windows_(std::max(columns - side + 1, 0)),
      padded_((windows_ + kColumnBlock - 1) / kColumnBlock * kColumnBlock),
      sideMask_(lowBits(side)),
      vectors_(extensions.vectors),
      dictionary_(alphabet.rows),
      automaton_(alphabet.patterns, static_cast<int>(alphabet.rows.size()) + 1),
      ids_(static_cast<size_t>(kLag) * padded_, kOtherRow),
      states_(static_cast<size_t>(kLag) * padded_, ColumnAutomaton::kStart),
      // Before the first line every column has seen nothing but windows that
      // are no template row: it is settled at the start state.
      unsettled_(padded_ / kColumnBlock, 0),
      settling_(padded_ / kColumnBlock, 0),
      settledFrom_(padded_, 0),
      matching_(padded_ / kColumnBlock),
      patternsOf_(automaton_.states() - automaton_.firstMatch(), 0),
      matchCounts_(patternsOf_.size(), 0),
      listed_(alphabet.patterns.size(), false) {
  for (size_t m = 0; m < patternsOf_.size(); ++m) {
    for (const int p :
         automaton_.matchesOf(static_cast<AutomatonState>(automaton_.firstMatch() + m))) {
      patternsOf_[m] |= uint64_t{1} << p;
    }
  }
}

void TemplateFinder::Engine::setListed(int pattern, bool listed) {
  listed_[pattern] = listed;
  if (listed) {
    listedPatterns_ |= uint64_t{1} << pattern;
  } else {
    listedPatterns_ &= ~(uint64_t{1} << pattern);
  }
}

std::span<const Occurrence> TemplateFinder::Engine::addLine(std::string_view digits) {
  const int32_t line = lines_++;  // 0-based here
  found_.clear();
  if (windows_ == 0) return found_;
  const int slot = line % kLag;
  const int previous = (line + kLag - 1) % kLag;

  std::array<uint64_t, kRowWords> fresh;
  packDigits(digits, fresh.data(), vectors_);
  renewIds(fresh.data(), slot, line);
  bits_[slot] = fresh;

  stepColumns(automaton_, padded_, statesOf(previous), idsOf(slot), statesOf(slot),
              unsettled_.data(), settling_.data(), matchCounts_.data(), vectors_);
  forEachBit(settling_, [&](int column) { settledFrom_[column] = line + 1; });
  if (listedPatterns_ != 0) list(slot, line);
  return found_;
}

// Only windows over digits that differ from kLag lines earlier can change
// their id; where many digits differ, every window is looked up.
void TemplateFinder::Engine::renewIds(const uint64_t* fresh, int slot, int32_t line) {
  const uint64_t* old = bits_[slot].data();
  RowId* ids = idsOf(slot);
  const int words = (columns_ + 63) / 64;
  std::array<uint64_t, kRowWords> changed;
  int changedWords = 0;
  for (int w = 0; w < words; ++w) {
    changed[w] = fresh[w] ^ old[w];
    changedWords += changed[w] != 0 ? 1 : 0;
  }

  const auto renew = [&](int column) {
    const RowId id = dictionary_.find(windowAt(fresh, column, sideMask_));
    if (id == ids[column]) return;
    ids[column] = id;
    unsettle(column, line);
  };
  // The lines before the first have no digits to compare with, only ids.
  if (line < kLag || 2 * changedWords > words) {
    for (int column = 0; column < windows_; ++column) renew(column);
    return;
  }
  // The windows over digit d start at d - S + 1 ... d; `next` skips those
  // that an earlier digit renewed.
  int next = 0;
  for (int w = 0; w < words; ++w) {
    for (uint64_t bits = changed[w]; bits != 0; bits &= bits - 1) {
      const int digit = w * 64 + std::countr_zero(bits);
      const int last = std::min(digit, windows_ - 1);
      for (int column = std::max(next, digit - side_ + 1); column <= last; ++column) {
        renew(column);
      }
      next = std::max(next, last + 1);
    }
  }
}

void TemplateFinder::Engine::unsettle(int column, int32_t line) {
  uint64_t& word = unsettled_[column / kColumnBlock];
  const uint64_t bit = uint64_t{1} << (column % kColumnBlock);
  if ((word & bit) == 0) {
    for (int phase = 0; phase < kLag; ++phase) {
      const AutomatonState state = stateAt(phase, column);
      if (automaton_.isMatch(state)) {
        matchCounts_[state - automaton_.firstMatch()] +=
            rowsInPhase(settledFrom_[column], line, phase);
      }
    }
  }
  word |= bit;
}

void TemplateFinder::Engine::list(int slot, int32_t line) {
  const AutomatonState* states = statesOf(slot);
  const AutomatonState firstMatch = automaton_.firstMatch();
  findMatchColumns(states, padded_, firstMatch, matching_.data(), vectors_);
  const int32_t top = line - side_ + 2;  // 1-based
  forEachBit(matching_, [&](int column) {
    const uint64_t patterns = patternsOf_[states[column] - firstMatch] & listedPatterns_;
    for (uint64_t bits = patterns; bits != 0; bits &= bits - 1) {
      found_.push_back(occurrenceOf(std::countr_zero(bits), top, column + 1));
    }
  });
}

uint64_t TemplateFinder::Engine::settledMatches(int column, int32_t end, uint64_t patterns) const {
  uint64_t matches = 0;
  for (int phase = 0; phase < kLag; ++phase) {
    const AutomatonState state = stateAt(phase, column);
    if (automaton_.isMatch(state) &&
        (patternsOf_[state - automaton_.firstMatch()] & patterns) != 0) {
      matches += rowsInPhase(settledFrom_[column], end, phase);
    }
  }
  return matches;
}

uint64_t TemplateFinder::Engine::count(int pattern) const {
  const uint64_t mask = uint64_t{1} << pattern;
  uint64_t total = 0;
  for (size_t m = 0; m < patternsOf_.size(); ++m) {
    if ((patternsOf_[m] & mask) != 0) total += matchCounts_[m];
  }
  for (int column = 0; column < windows_; ++column) {
    const bool settled = (unsettled_[column / kColumnBlock] >> (column % kColumnBlock) & 1) == 0;
    if (settled) total += settledMatches(column, lines_, mask);
  }
  return total;
}

TemplateFinder::TemplateFinder(int columns, int side, std::span<const std::string> templateLines,
                               Extensions extensions)
    : engine_(std::make_unique<Engine>(columns, side, templateLines, extensions)) {}

TemplateFinder::~TemplateFinder() = default;

int TemplateFinder::templates() const { return engine_->templates(); }

void TemplateFinder::listAll(bool listed) {
  for (int k = 1; k <= templates(); ++k) {
    for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
      setListed(k, orientation, listed);
    }
  }
}

void TemplateFinder::setListed(int k, Orientation orientation, bool listed) {
  engine_->setListed(patternOf(k, orientation), listed);
}

bool TemplateFinder::listed(int k, Orientation orientation) const {
  return engine_->listed(patternOf(k, orientation));
}

std::span<const Occurrence> TemplateFinder::addLine(std::string_view digits) {
  return engine_->addLine(digits);
}

int32_t TemplateFinder::lines() const { return engine_->lines(); }

uint64_t TemplateFinder::count(int k, Orientation orientation) const {
  return engine_->count(patternOf(k, orientation));
}

}  // namespace testgen
