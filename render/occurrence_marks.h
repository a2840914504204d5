// The occurrences to be marked on a drawing, kept for each template and
// orientation up to a limit. Past it, that template's occurrences in that
// orientation would cover the picture: they are dropped, and the template is
// left unmarked in that orientation.

#ifndef RENDER_OCCURRENCE_MARKS_H_
#define RENDER_OCCURRENCE_MARKS_H_

#include <vector>

#include "core/orientation.h"
#include "render/axis.h"
#include "render/canvas.h"

namespace testgen {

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

  // Outlines every kept occurrence, `thickness` pixels wide, where the axes
  // show it in `area`; edges of an occurrence that reaches past the axes are
  // not drawn. When `numbered`, the template's number stands inside the top
  // left corner of each outline that has one.
  void draw(Canvas& canvas, const Axis& rows, const Axis& columns, const Rect& area, int thickness,
            bool numbered) const;

 private:
  struct TopLeft {
    int top;
    int left;
  };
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
