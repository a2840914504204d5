// The occurrences to be marked on a drawing, kept for each template and
// orientation up to a limit. Past it, that template's occurrences in that
// orientation would cover the picture: they are dropped, and the template is
// left unmarked in that orientation.

#ifndef RENDER_OCCURRENCE_MARKS_H_
#define RENDER_OCCURRENCE_MARKS_H_

#include <optional>
#include <vector>

#include "core/orientation.h"
#include "render/axis.h"
#include "render/canvas.h"

namespace testgen {

// How outlines are drawn.
struct MarkStyle {
  int thickness = 1;      // pixels, inside the occurrence's cells
  bool numbered = false;  // the template's number inside the top left corner
  // Edges one pixel wide on the lines between cells, the first pixel row and
  // column of each cell, so that they cover none of the cells' own pixels.
  bool onGrid = false;
  std::optional<int> only;  // the one template whose outlines are drawn
};

class OccurrenceMarks {
 public:
  // For `templates` templates of `side` x `side` cells, each kept in each
  // orientation `limit` times at most.
  OccurrenceMarks(int templates, int side, int limit);

  // Keeps the occurrence of template k (1-based) in `orientation` whose top
  // left cell is (top, left). Returns whether more of template k in that
  // orientation are still wanted: false once it has been left unmarked.
  bool add(int k, Orientation orientation, int top, int left);

  bool unmarked(int k, Orientation orientation) const { return list(k, orientation).unmarked; }

  // The top left cells of the occurrences kept of template k in
  // `orientation`; once it is left unmarked, none.
  struct TopLeft {
    int top;
    int left;
    auto operator<=>(const TopLeft&) const = default;
  };
  const std::vector<TopLeft>& kept(int k, Orientation orientation) const {
    return list(k, orientation).kept;
  }
  // Whether the next occurrence of template k in `orientation` leaves it
  // unmarked.
  bool full(int k, Orientation orientation) const {
    const List& marks = list(k, orientation);
    return !marks.unmarked && static_cast<int>(marks.kept.size()) == limit_;
  }

  // Outlines every kept occurrence where the axes show it in `area`, in the
  // colour of its orientation; edges of an occurrence that reaches past the
  // axes are not drawn. Where a template lies in both orientations on the
  // same cells, as one equal to its own half-turn does, its outline is
  // dashed in both colours.
  void draw(Canvas& canvas, const Axis& rows, const Axis& columns, const Rect& area,
            const MarkStyle& style) const;

 private:
  struct List {
    std::vector<TopLeft> kept;
    bool unmarked = false;
  };

  List& list(int k, Orientation orientation);
  const List& list(int k, Orientation orientation) const;

  int side_;
  int limit_;
  std::vector<List> lists_;  // template k's upright at 2(k - 1), half-turned after it
};

}  // namespace testgen

#endif  // RENDER_OCCURRENCE_MARKS_H_
