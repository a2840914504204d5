// Where the occurrences lie that are too many to outline. In the overview
// they are counted in a map beside the picture, as wide as an eighth of it
// and as high: each place of the map, one pixel wide and kMapShrink high,
// stands for the cells of a square of kMapShrink x kMapShrink of the
// picture's pixels, and takes the colour of the orientations whose
// occurrences have their middle cell among those cells, the deeper the more
// of them. In a region each such occurrence puts
// a dot on its middle cell instead (denseDot), in the same colours, the
// cell's own colour still showing round it.

#ifndef RENDER_OCCURRENCE_DENSITY_H_
#define RENDER_OCCURRENCE_DENSITY_H_

#include <cstdint>
#include <vector>

#include "core/orientation.h"
#include "render/axis.h"
#include "render/canvas.h"

namespace testgen {

class OccurrenceDensity {
 public:
  // The side of the square of the picture's pixels a place of the map
  // stands for.
  static constexpr int kMapShrink = 8;

  // The map's width for a picture `pictureWidth` pixels wide.
  static int mapWidth(int pictureWidth) { return (pictureWidth + kMapShrink - 1) / kMapShrink; }

  // For a picture whose rows and columns the axes map onto its pixels.
  OccurrenceDensity(const Axis& rows, const Axis& columns);

  // An occurrence in `orientation` with its middle cell in `column` of each
  // of `rows`; those off the axes are passed over.
  void add(Orientation orientation, CellSpan rows, int column);

  bool empty() const { return empty_; }

  // Paints the map into `area`, as large as the map.
  void draw(Canvas& canvas, const Rect& area);

 private:
  int width_;
  int height_;
  int cellsPerPlace_;  // the most cells a place of the map stands for
  // The first and the last of something along an axis.
  struct Range {
    int first;
    int last;
  };
  // The places of each row and column of the axes along the map, and the
  // rows (from 0) of each place along the rows.
  std::vector<Range> rowPlaces_;
  std::vector<Range> columnPlaces_;
  std::vector<Range> placeRows_;
  int firstRow_;
  int firstColumn_;
  // Per place of the map, the occurrences in each orientation (upright at
  // even places, half-turned after), up to 65535.
  std::vector<uint16_t> counts_;
  bool empty_ = true;
  // Occurrences of one orientation and the same rows in columns of one
  // place, as a line's come one after another, added up before they are
  // counted.
  struct Pending {
    size_t side = 0;
    int first = 0;
    int last = -1;
    int place = -1;
    int count = 0;
  };
  Pending pending_;
  void flush();
};

// The colour of a map's pixel or a dot: by which orientations lie there and
// how many of the `cells` they stand for.
ColourIndex denseColour(int upright, int halfTurned, int cells);

// A dot on the cell at `cellPixels` for an occurrence in `orientation`, over
// a dot of the other orientation the colour of both.
void denseDot(Canvas& canvas, const Rect& cellPixels, Orientation orientation);

}  // namespace testgen

#endif  // RENDER_OCCURRENCE_DENSITY_H_
