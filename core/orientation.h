// The two ways a template lies in the picture: as it is written in the file,
// or turned by 180 degrees.

#ifndef CORE_ORIENTATION_H_
#define CORE_ORIENTATION_H_

namespace testgen {

enum class Orientation {
  kUpright,     // template cell (r, c) lands on picture cell (i - S + r, j - S + c)
  kHalfTurned,  // template cell (r, c) lands on picture cell (i + 1 - r, j + 1 - c)
};

}  // namespace testgen

#endif  // CORE_ORIENTATION_H_
