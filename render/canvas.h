// A raster of palette indices that a drawing is painted into, row by row
// from the top. Everything painted is clipped to the raster.

#ifndef RENDER_CANVAS_H_
#define RENDER_CANVAS_H_

#include <cstddef>
#include <span>
#include <vector>

#include "render/palette.h"

namespace testgen {

// A rectangle of pixels: x to the right and y down from the top left, both
// 0-based.
struct Rect {
  int x;
  int y;
  int width;
  int height;

  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool operator==(const Rect&) const = default;
};

struct Point {
  int x;
  int y;
  bool operator==(const Point&) const = default;
};

// The edges of a rectangle that an outline draws.
struct Edges {
  bool top = true;
  bool bottom = true;
  bool left = true;
  bool right = true;
};

class Canvas {
 public:
  // Every pixel starts as paper.
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  bool contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  ColourIndex at(int x, int y) const { return pixels_[offset(x, y)]; }
  // REQUIRES: contains(x, y).
  void set(int x, int y, ColourIndex colour) { pixels_[offset(x, y)] = colour; }
  const ColourIndex* row(int y) const { return pixels_.data() + offset(0, y); }

  void fill(const Rect& rect, ColourIndex colour);
  // Copies `pixels` into row y from x on.
  void put(int x, int y, std::span<const ColourIndex> pixels);
  // The edges of `rect`, `thickness` pixels wide, inside it.
  void outline(const Rect& rect, int thickness, ColourIndex colour, Edges edges = {});
  // A line `length` pixels long from (x, y), to the right or down.
  void horizontalLine(int x, int y, int length, ColourIndex colour) {
    fill({x, y, length, 1}, colour);
  }
  void verticalLine(int x, int y, int length, ColourIndex colour) {
    fill({x, y, 1, length}, colour);
  }

 private:
  size_t offset(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int width_;
  int height_;
  std::vector<ColourIndex> pixels_;
};

}  // namespace testgen

#endif  // RENDER_CANVAS_H_
