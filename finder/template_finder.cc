#include "finder/template_finder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "core/test_params.h"
#include "finder/column_automaton.h"
#include "finder/digit_bits.h"
#include "finder/finder_kernels.h"
#include "finder/row_dictionary.h"
#include "finder/template_patterns.h"

namespace testgen {

namespace {

static_assert(kMaxSide <= kMaxWindowBits, "a template row must fit a window");
static_assert(2 * kMaxTemplates <= 64, "the patterns of a state must fit a mask");

// The rows of a line are compared with those of the line this many earlier.
// The pictures repeat their rows every one, two or four lines, apart from
// their defects and copies: with a lag of four, every one of them repeats.
constexpr int kLag = 4;

// Columns come in blocks of a mask word, one bit a column; a line's blocks
// fit the bits of a 32-bit mask.
constexpr int kColumnBlock = 64;
static_assert((kMaxColumns + kColumnBlock - 1) / kColumnBlock <= 32);

// The rows u in [from, to) with u mod kLag = phase.
uint64_t rowsInPhase(int32_t from, int32_t to, int phase) {
  const int32_t first = from + (phase - from % kLag + kLag) % kLag;
  return first < to ? static_cast<uint64_t>((to - 1 - first) / kLag + 1) : 0;
}

bool bitAt(const std::vector<uint64_t>& masks, int column) {
  return (masks[column / kColumnBlock] >> (column % kColumnBlock) & 1) != 0;
}
void setBit(std::vector<uint64_t>& masks, int column, bool value) {
  const uint64_t bit = uint64_t{1} << (column % kColumnBlock);
  uint64_t& word = masks[column / kColumnBlock];
  word = value ? word | bit : word & ~bit;
}

// Calls visit(c) for every c whose bit is set in `masks` and clear in
// `skipped`, in increasing order.
template <class Visit>
void forEachBit(const std::vector<uint64_t>& masks, const std::vector<uint64_t>& skipped,
                Visit visit) {
  for (size_t w = 0; w < masks.size(); ++w) {
    for (uint64_t bits = masks[w] & ~skipped[w]; bits != 0; bits &= bits - 1) {
      visit(static_cast<int>(w * kColumnBlock) + std::countr_zero(bits));
    }
  }
}

}  // namespace

// The search, column by column: each picture line's windows of S digits
// become the ids of the template rows they show, and each column's ids, read
// downwards, drive the automaton that recognises the templates. What keeps it
// fast:
// - Most lines repeat the line kLag earlier. A window whose digits equal
//   those kLag lines earlier keeps its id, so only the windows over changed
//   digits are looked up again.
// - A column whose state is the one of kLag lines earlier, and whose ids go
//   on repeating, is settled (see stepColumns): its states are those of kLag
//   lines earlier, kept where they are, and the matches of a settled stretch
//   are counted by state when it ends.
// - Every occurrence covers exactly one anchor line, a line whose 0-based
//   number is S - 1 modulo S. A column whose window on an anchor line is no
//   template row holds no occurrence that ends before the next anchor line:
//   it is dormant until then, with neither ids nor steps. Where the next
//   anchor line shows a template row, the column wakes up and catches up on
//   the lines in between, from their digits, which are kept for that.
//   Anchors need S >= kLag, so that the catch-up also renews the ids that
//   the comparison with kLag lines earlier reads.
class TemplateFinder::Engine {
 public:
  Engine(int columns, int side, TemplatePatterns patterns, Extensions extensions);

  int templates() const { return static_cast<int>(listed_.size()) / 2; }
  void setListed(int pattern, bool listed);
  bool listed(int pattern) const { return listed_[pattern]; }
  void pauseListing(bool paused) { paused_ = paused; }
  std::span<const Occurrence> addLine(std::string_view digits);
  std::span<const Occurrence> addPackedLine(std::span<const uint64_t, kRowWords> fresh);
  int32_t lines() const { return lines_; }
  uint64_t count(int pattern) const;

 private:
  RowId* idsOf(int32_t line) { return &ids_[static_cast<size_t>(line % kLag) * padded_]; }
  AutomatonState* statesOf(int32_t line) {
    return &states_[static_cast<size_t>(line % kLag) * padded_];
  }
  AutomatonState stateAt(int phase, int column) const {
    return states_[static_cast<size_t>(phase) * padded_ + column];
  }
  const uint64_t* digitsOf(int32_t line) const { return digits_[line % digits_.size()].data(); }
  RowId idAt(const uint64_t* digits, int column) const {
    return dictionary_.find(windowAt(digits, column, sideMask_));
  }

  void renewIds(const uint64_t* fresh, int32_t line);
  void renewBlock(const uint64_t* fresh, int32_t line, int block, uint64_t mask);
  // Ends the settled stretches of `columns` (a mask of the block from column
  // `block` on) that are settled, counting their matches, and marks them all
  // unsettled.
  void unsettle(int block, uint64_t columns, int32_t line);
  void passAnchor(const uint64_t* fresh, int32_t line);
  void wake(int column, int32_t line);
  // Whether settled `column` is at a match state of a listed pattern on some
  // line of its settled stretch.
  bool listsWhileSettled(int column) const;
  void list(int32_t line);
  // The matches of the patterns in mask `patterns` in the settled stretch of
  // `column`, from its start up to line `end`.
  uint64_t settledMatches(int column, int32_t end, uint64_t patterns) const;

  int columns_;
  int side_;
  int windows_;  // M - S + 1 windows a line, none when S > M
  int padded_;   // windows_ rounded up to a whole block
  uint64_t sideMask_;
  bool anchors_;
  FinderKernels kernels_;
  RowDictionary dictionary_;
  ColumnAutomaton automaton_;

  int32_t lines_ = 0;
  // The digits of the last max(S, kLag) lines, by line modulo their number;
  // the ids and the states of the last kLag lines, by line modulo kLag.
  std::vector<std::array<uint64_t, kRowWords>> digits_;
  std::vector<RowId> ids_;
  std::vector<AutomatonState> states_;
  // Column masks: the dormant columns, the padding past the last window with
  // them; the awake columns that are not settled; those that settled with
  // the last line; for the line at hand, the columns whose window is no
  // template row, and those that listing looks at; and the settled columns
  // that are at a match state of a listed pattern on some line of their
  // stretch. For each settled column, the first line of its settled stretch.
  std::vector<uint64_t> dormant_, unsettled_, settling_, others_, looked_, listedSettled_;
  std::vector<int32_t> settledFrom_;

  // Per match state: what it recognises, as a mask of patterns, and the
  // matches counted in it outside settled stretches and in ended ones.
  std::vector<uint64_t> patternsOf_;
  std::vector<uint64_t> matchCounts_;

  std::vector<bool> listed_;
  uint64_t listedPatterns_ = 0;
  bool paused_ = false;
  std::vector<Occurrence> found_;
};

TemplateFinder::Engine::Engine(int columns, int side, TemplatePatterns patterns,
                               Extensions extensions)
    : columns_(columns),
      side_(side),
      windows_(std::max(columns - side + 1, 0)),
      padded_((windows_ + kColumnBlock - 1) / kColumnBlock * kColumnBlock),
      sideMask_(lowBits(side)),
      anchors_(side >= kLag),
      kernels_(chooseFinderKernels(extensions)),
      dictionary_(patterns.rows),
      automaton_(patterns.patterns, static_cast<int>(patterns.rows.size()) + 1),
      digits_(std::max(side, kLag)),
      ids_(static_cast<size_t>(kLag) * padded_, kOtherRow),
      states_(static_cast<size_t>(kLag) * padded_, ColumnAutomaton::kStart),
      // Before the first line every column has seen nothing but windows that
      // are no template row: it is settled at the start state.
      dormant_(padded_ / kColumnBlock, 0),
      unsettled_(padded_ / kColumnBlock, 0),
      settling_(padded_ / kColumnBlock, 0),
      others_(padded_ / kColumnBlock, 0),
      looked_(padded_ / kColumnBlock, 0),
      listedSettled_(padded_ / kColumnBlock, 0),
      settledFrom_(padded_, 0),
      patternsOf_(automaton_.states() - automaton_.firstMatch(), 0),
      matchCounts_(patternsOf_.size(), 0),
      listed_(patterns.patterns.size(), false) {
  for (int column = windows_; column < padded_; ++column) setBit(dormant_, column, true);
  for (size_t m = 0; m < patternsOf_.size(); ++m) {
    const auto state = static_cast<AutomatonState>(automaton_.firstMatch() + m);
    for (const int p : automaton_.matchesOf(state)) patternsOf_[m] |= uint64_t{1} << p;
  }
}

void TemplateFinder::Engine::setListed(int pattern, bool listed) {
  listed_[pattern] = listed;
  const uint64_t bit = uint64_t{1} << pattern;
  listedPatterns_ = listed ? listedPatterns_ | bit : listedPatterns_ & ~bit;
  for (int column = 0; column < windows_; ++column) {
    if (!bitAt(dormant_, column) && !bitAt(unsettled_, column)) {
      setBit(listedSettled_, column, listsWhileSettled(column));
    }
  }
}

std::span<const Occurrence> TemplateFinder::Engine::addLine(std::string_view digits) {
  std::array<uint64_t, kRowWords> fresh;
  kernels_.digitBits.packDigits(digits, fresh.data());
  return addPackedLine(fresh);
}

std::span<const Occurrence> TemplateFinder::Engine::addPackedLine(
    std::span<const uint64_t, kRowWords> fresh) {
  const int32_t line = lines_++;  // 0-based here
  found_.clear();
  if (windows_ == 0) return found_;

  renewIds(fresh.data(), line);
  if (anchors_ && line % side_ == side_ - 1) passAnchor(fresh.data(), line);
  std::copy(fresh.begin(), fresh.end(), digits_[line % digits_.size()].begin());

  kernels_.steps.stepColumns(automaton_, padded_, statesOf(line + kLag - 1), idsOf(line),
                             statesOf(line), unsettled_.data(), settling_.data(),
                             matchCounts_.data());
  forEachBit(settling_, dormant_, [&](int column) {
    settledFrom_[column] = line + 1;
    setBit(listedSettled_, column, listsWhileSettled(column));
  });
  if (listedPatterns_ != 0 && !paused_) list(line);
  return found_;
}

// Only windows over digits that differ from kLag lines earlier can change
// their id; where many digits differ, every window is looked up. Dormant
// columns are left alone.
void TemplateFinder::Engine::renewIds(const uint64_t* fresh, int32_t line) {
  const uint64_t* old = digitsOf(line + digits_.size() - kLag);
  const int words = (columns_ + 63) / 64;
  std::array<uint64_t, kRowWords> changed;
  int changedWords = 0;
  for (int w = 0; w < words; ++w) {
    changed[w] = fresh[w] ^ old[w];
    changedWords += changed[w] != 0 ? 1 : 0;
  }
  // The lines before the first have no digits to compare with, only ids.
  if (line < kLag || 2 * changedWords > words) {
    for (int block = 0; block < padded_; block += kColumnBlock) {
      renewBlock(fresh, line, block, ~uint64_t{0});
    }
    return;
  }
  // The windows over digit d start at d - S + 1 ... d: those of the changed
  // digits of each block of windows, gathered into a mask.
  int next = 0;  // windows before it are in a mask already
  uint64_t windows = 0;
  int block = 0;
  for (int w = 0; w < words; ++w) {
    for (uint64_t bits = changed[w]; bits != 0; bits &= bits - 1) {
      const int digit = w * 64 + std::countr_zero(bits);
      const int last = std::min(digit, windows_ - 1);
      for (int first = std::max(next, digit - side_ + 1); first <= last;) {
        if (first >= block + kColumnBlock) {
          if (windows != 0) renewBlock(fresh, line, block, windows);
          windows = 0;
          block = first / kColumnBlock * kColumnBlock;
        }
        const int end = std::min(last, block + kColumnBlock - 1);
        windows |= (~uint64_t{0} >> (63 - (end - first))) << (first - block);
        first = end + 1;
      }
      next = std::max(next, last + 1);
    }
  }
  if (windows != 0) renewBlock(fresh, line, block, windows);
}

// Looks up the windows of `mask` in the block of columns from `block` on;
// the awake columns whose id changes are unsettled.
void TemplateFinder::Engine::renewBlock(const uint64_t* fresh, int32_t line, int block,
                                        uint64_t mask) {
  RowId* ids = idsOf(line) + block;
  const size_t word = block / kColumnBlock;
  uint64_t changes = 0;
  for (uint64_t bits = mask & ~dormant_[word]; bits != 0; bits &= bits - 1) {
    const int bit = std::countr_zero(bits);
    const RowId id = idAt(fresh, block + bit);
    changes |= uint64_t{id != ids[bit]} << bit;
    ids[bit] = id;
  }
  unsettle(block, changes, line);
}

void TemplateFinder::Engine::unsettle(int block, uint64_t columns, int32_t line) {
  uint64_t& unsettled = unsettled_[block / kColumnBlock];
  for (uint64_t bits = columns & ~unsettled; bits != 0; bits &= bits - 1) {
    const int column = block + std::countr_zero(bits);
    for (int phase = 0; phase < kLag; ++phase) {
      const AutomatonState state = stateAt(phase, column);
      if (automaton_.isMatch(state)) {
        matchCounts_[state - automaton_.firstMatch()] +=
            rowsInPhase(settledFrom_[column], line, phase);
      }
    }
  }
  unsettled |= columns;
}

// Columns whose window on the anchor line is no template row go dormant, at
// the start state, which holds no match; dormant ones whose window is a
// template row wake up.
void TemplateFinder::Engine::passAnchor(const uint64_t* fresh, int32_t line) {
  RowId* ids = idsOf(line);
  kernels_.masks.findOtherRows(ids, padded_, others_.data());
  // A column that wakes catches up on S - 1 lines, which costs more than
  // their steps would have: only where most columns show no template row,
  // the dormant ones as at the last anchor line, do columns go dormant, in
  // the hope that most stay so.
  int others = windows_ - padded_;  // the padding is dormant
  for (size_t word = 0; word < others_.size(); ++word) {
    others += std::popcount((others_[word] & ~dormant_[word]) | dormant_[word]);
  }
  const bool sleep = 2 * others > windows_;
  for (int block = 0; block < padded_; block += kColumnBlock) {
    const size_t word = block / kColumnBlock;
    const uint64_t waking = dormant_[word];
    const uint64_t sleeping = sleep ? others_[word] & ~waking : 0;
    unsettle(block, sleeping, line);
    unsettled_[word] &= ~sleeping;
    dormant_[word] |= sleeping;
    for (uint64_t bits = waking; bits != 0; bits &= bits - 1) {
      const int column = block + std::countr_zero(bits);
      if (column >= windows_) break;
      ids[column] = idAt(fresh, column);
      if (ids[column] != kOtherRow) wake(column, line);
    }
  }
}

// The column went dormant on the anchor line S lines earlier, at the start
// state: it steps from there through the lines in between and keeps what an
// awake column has, the ids of the last kLag - 1 of them (the line's own is
// in place) and the states of the last kLag. The line itself is stepped with
// the others.
void TemplateFinder::Engine::wake(int column, int32_t line) {
  AutomatonState state = ColumnAutomaton::kStart;
  for (int32_t earlier = line - side_ + 1; earlier < line; ++earlier) {
    const RowId id = idAt(digitsOf(earlier), column);
    state = automaton_.step(state, id);
    if (earlier > line - kLag) idsOf(earlier)[column] = id;
    if (earlier >= line - kLag) statesOf(earlier)[column] = state;
  }
  // With S = kLag the line kLag earlier is the anchor line itself.
  if (side_ == kLag) statesOf(line)[column] = ColumnAutomaton::kStart;
  setBit(dormant_, column, false);
  setBit(unsettled_, column, true);
}

bool TemplateFinder::Engine::listsWhileSettled(int column) const {
  for (int phase = 0; phase < kLag; ++phase) {
    const AutomatonState state = stateAt(phase, column);
    if (automaton_.isMatch(state) &&
        (patternsOf_[state - automaton_.firstMatch()] & listedPatterns_) != 0) {
      return true;
    }
  }
  return false;
}

// A settled column repeats the states of its stretch: one that never is at a
// match state of a listed pattern is passed over without a look at its
// state. That matters where a pattern that is not listed matches nearly
// everywhere, as a template of ones does in a field of ones: there only the
// blocks of columns that hold any others are compared with the match states,
// each on its own. The blocks to look at are found without a branch a
// block, for which blocks mostly hold none, some by turns.
void TemplateFinder::Engine::list(int32_t line) {
  const AutomatonState* states = statesOf(line);
  const AutomatonState firstMatch = automaton_.firstMatch();
  const int32_t top = line - side_ + 2;  // 1-based
  const size_t words = unsettled_.size();
  uint64_t* looked = looked_.data();
  uint32_t blocks = 0;  // bit w: block w has columns to look at
  for (size_t w = 0; w < words; ++w) {
    looked[w] = (unsettled_[w] | listedSettled_[w]) & ~dormant_[w];
    blocks |= uint32_t{looked[w] != 0} << w;
  }
  for (; blocks != 0; blocks &= blocks - 1) {
    const int w = std::countr_zero(blocks);
    const AutomatonState* blockStates = states + w * kColumnBlock;
    uint64_t matching = 0;
    kernels_.masks.findMatchColumns(blockStates, kColumnBlock, firstMatch, &matching);
    for (uint64_t bits = looked[w] & matching; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      const uint64_t patterns = patternsOf_[blockStates[bit] - firstMatch] & listedPatterns_;
      for (uint64_t found = patterns; found != 0; found &= found - 1) {
        const int pattern = std::countr_zero(found);
        found_.push_back({static_cast<int16_t>(templateOf(pattern)), orientationOf(pattern), top,
                          static_cast<int16_t>(w * kColumnBlock + bit + 1)});
      }
    }
  }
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
    if (!bitAt(dormant_, column) && !bitAt(unsettled_, column)) {
      total += settledMatches(column, lines_, mask);
    }
  }
  return total;
}

TemplateFinder::TemplateFinder(int columns, int side, std::span<const std::string> templateLines,
                               Extensions extensions)
    : engine_(
          std::make_unique<Engine>(columns, side, patternsOf(side, templateLines), extensions)) {}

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

void TemplateFinder::pauseListing(bool paused) { engine_->pauseListing(paused); }

bool TemplateFinder::listed(int k, Orientation orientation) const {
  return engine_->listed(patternOf(k, orientation));
}

std::span<const Occurrence> TemplateFinder::addLine(std::string_view digits) {
  return engine_->addLine(digits);
}

std::span<const Occurrence> TemplateFinder::addPackedLine(std::span<const uint64_t, kRowWords> bits) {
  return engine_->addPackedLine(bits);
}

int32_t TemplateFinder::lines() const { return engine_->lines(); }

uint64_t TemplateFinder::count(int k, Orientation orientation) const {
  return engine_->count(patternOf(k, orientation));
}

}  // namespace testgen
