/*
 * Moves the one-at-a-time source to another stream position by computing its state.
 */
#include "fast/stream/single_draws.h"

#include "fast/draws/draw_jumps.h"

namespace testgen {

void SingleDraws::jumpTo(uint64_t position) {
  // Draw counts are unsigned, so moving back counts from start_ instead.
  random_ =
      RandomSource(randomAt_ < position ? stateAfterDraws(random_.state(), position - randomAt_)
                                        : stateAfterDraws(start_, position));
  randomAt_ = position;
}

}  // namespace testgen
