/*
 * Paints into one row-major buffer of palette indices. Clipping happens in fill and put, before an
 * offset is computed; outline draws through fill and so needs none of its own.
 */
#include "render/canvas.h"

#include <algorithm>
#include <cstring>

namespace testgen {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, kPaper) {}

void Canvas::fill(const Rect& rect, ColourIndex colour) {
  const int left = std::max(rect.x, 0);
  const int right = std::min(rect.right(), width_);
  const int top = std::max(rect.y, 0);
  const int bottom = std::min(rect.bottom(), height_);
  // A rectangle beside the raster gives a negative width, which the cast to size_t would turn into
  // a huge count. Rows need no such test, as their loop then does not run.
  if (left >= right) return;
  for (int y = top; y < bottom; ++y) {
    std::memset(pixels_.data() + offset(left, y), colour, static_cast<size_t>(right - left));
  }
}

void Canvas::put(int x, int y, std::span<const ColourIndex> pixels) {
  if (y < 0 || y >= height_) return;
  const int left = std::max(x, 0);
  const int right = std::min(x + static_cast<int>(pixels.size()), width_);
  if (left >= right) return;
  // Pixels left of the raster are skipped: with x = -3, column 0 gets pixels[3].
  std::memcpy(pixels_.data() + offset(left, y), pixels.data() + (left - x),
              static_cast<size_t>(right - left));
}

void Canvas::outline(const Rect& rect, int thickness, ColourIndex colour, Edges edges) {
  // Thick edges of a small rectangle would reach past each other.
  const int across = std::min(thickness, rect.width);
  // With thickness 3 and height 2, an uncapped bottom edge would start one row above the
  // rectangle.
  const int down = std::min(thickness, rect.height);
  if (edges.top) fill({rect.x, rect.y, rect.width, down}, colour);
  if (edges.bottom) fill({rect.x, rect.bottom() - down, rect.width, down}, colour);
  if (edges.left) fill({rect.x, rect.y, across, rect.height}, colour);
  if (edges.right) fill({rect.right() - across, rect.y, across, rect.height}, colour);
}

}  // namespace testgen
