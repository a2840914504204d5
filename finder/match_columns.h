// The columns of a row whose automaton state is a match state, as a mask, for
// listing what the row completes.

#ifndef FINDER_MATCH_COLUMNS_H_
#define FINDER_MATCH_COLUMNS_H_

#include <cstdint>

#include "cpu/extensions.h"
#include "finder/column_automaton.h"

namespace testgen {

// Sets bit c of `matches` (one word per 64 columns) where states[c] >=
// firstMatch.
// REQUIRES: `columns` a multiple of 64; every state below 2^15.
void findMatchColumns(const AutomatonState* states, int columns, AutomatonState firstMatch,
                      uint64_t* matches, VectorWidth vectors);

}  // namespace testgen

#endif  // FINDER_MATCH_COLUMNS_H_
