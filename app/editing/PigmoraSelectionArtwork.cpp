#include "app/editing/PigmoraSelectionArtwork.h"

#include <QPainter>
#include <QPainterPath>

#include <map>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

constexpr double kScale = 2.0;
constexpr double kCornerRadius = 10.0;

enum class EShape { Disc, RoundedSquare };

QPainterPath ShapePath(EShape shape, double inset) {
  QPainterPath path;
  const QRectF rect(inset, inset, PigmoraSelectionArtwork::kSide - 2 * inset, PigmoraSelectionArtwork::kSide - 2 * inset);
  if (shape == EShape::Disc) {
    path.addEllipse(rect);
  } else {
    path.addRoundedRect(rect, kCornerRadius, kCornerRadius);
  }
  return path;
}

tk::ImagePtr Draw(EShape shape, double ringWidth) {
  const int pixels = static_cast<int>(PigmoraSelectionArtwork::kSide * kScale);
  return tk::Image::drawn(QSize(pixels, pixels), kScale, [&](QPainter& painter) {
    if (ringWidth <= 0.0) {
      // A mask: opaque where the thumbnail shows.
      painter.fillPath(ShapePath(shape, 0.0), Qt::white);
    } else {
      // A ring along the edge, drawn inside the picture.
      QPen pen(Qt::white);
      pen.setWidthF(ringWidth);
      painter.setPen(pen);
      painter.drawPath(ShapePath(shape, ringWidth / 2.0));
    }
  });
}

}  // namespace

tk::ImagePtr PigmoraSelectionArtwork::imageNamed(const std::string& name) {
  static std::map<std::string, tk::ImagePtr> drawn;
  if (auto found = drawn.find(name); found != drawn.end()) return found->second;
  tk::ImagePtr image;
  if (name == kCircularMask) {
    image = Draw(EShape::Disc, 0.0);
  } else if (name == kSquareMask) {
    image = Draw(EShape::RoundedSquare, 0.0);
  } else if (name == kCircularRing) {
    image = Draw(EShape::Disc, 4.0);
  } else if (name == kSmallCircularRing) {
    image = Draw(EShape::Disc, 2.0);
  } else if (name == kSquareRing) {
    image = Draw(EShape::RoundedSquare, 4.0);
  } else {
    CLog::Format("PigmoraSelectionArtwork: there is no overlay picture named \"%s\"", name.c_str());
    return nullptr;
  }
  drawn.emplace(name, image);
  return image;
}
