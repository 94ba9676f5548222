#pragma once

// The rule-of-thirds overlay shown over a picture (the camera screen, the square crop): two vertical
// and two horizontal lines across the whole view, each drawn dark grey 3 points wide and then white 1
// point wide over it, so that the white lines keep a dark edge on any picture. It takes no touches and
// has a clear background. Main thread.

#include <QLineF>

#include <array>
#include <memory>

#include "platform/toolkit/views/View.h"

class GridView;
using GridViewPtr = std::shared_ptr<GridView>;

class GridView : public tk::View {
public:
  // Where the lines run, as parts of the width and the height.
  static constexpr double kVerticalLine1 = 0.328125;
  static constexpr double kVerticalLine2 = 0.66875;
  static constexpr double kHorizontalLine1 = 0.33156779661017;
  static constexpr double kHorizontalLine2 = 0.66631355932203;
  static constexpr double kOutlineWidth = 3.0;
  static constexpr double kLineWidth = 1.0;

  explicit GridView(const tk::Rect& frame = tk::Rect());
  static GridViewPtr make(const tk::Rect& frame = tk::Rect());

  // The four lines for a rectangle of that size, from coordinate 0: the two vertical ones, then the two
  // horizontal ones.
  static std::array<QLineF, 4> gridLines(const tk::Size& size);

  void draw(QPainter& painter, const tk::Rect& rect) override;
  // Strokes each line as its own path with the painter's pen.
  static void drawGrid(const tk::Rect& rect, QPainter& painter);
};
