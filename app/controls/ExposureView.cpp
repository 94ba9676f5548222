#include "app/controls/ExposureView.h"

#include <QPainter>

#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/values/Image.h"

namespace {

// The marker: the "exposure" resource image, else a ring in the line colour drawn here.
tk::ImagePtr markerImage() {
  if (tk::ImagePtr image = tk::Image::named("exposure")) return image;
  const int side = static_cast<int>(ExposureView::kMarkerSide * 2.0);
  QImage pixels(side, side, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  QPainter painter(&pixels);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ExposureView::exposureViewColor().toQt(), 3.0));
  painter.drawEllipse(QRectF(2.0, 2.0, side - 4.0, side - 4.0));
  painter.setBrush(ExposureView::exposureViewColor().toQt());
  painter.drawEllipse(QRectF(side * 0.35, side * 0.35, side * 0.3, side * 0.3));
  return tk::Image::make(pixels, 2.0);
}

}  // namespace

ExposureViewPtr ExposureView::exposureView() {
  return std::make_shared<ExposureView>(tk::Rect(0.0, 0.0, kWidth, kHeight));
}

tk::Color ExposureView::exposureViewColor() { return AppAppearance::defaultTintColor(); }

ExposureView::ExposureView(const tk::Rect& frame) : tk::View(frame) { initialize(); }

void ExposureView::initialize() {
  setUserInteractionEnabled(false);
  m_topView = tk::View::make(tk::Rect(0.0, 0.0, 1.0, 0.0));
  m_bottomView = tk::View::make(tk::Rect(0.0, 0.0, 1.0, 0.0));
  for (const tk::ViewPtr& line : {m_topView, m_bottomView}) {
    line->setBackgroundColor(exposureViewColor());
    line->setAlpha(0.0);
    addSubview(line);
  }
  const tk::ImagePtr marker = markerImage();
  m_imageView = tk::ImageView::make(tk::Rect(tk::Point(), marker->size()));
  m_imageView->setImage(marker);
  addSubview(m_imageView);
  setValue(0.5, false);
}

double ExposureView::positionForValue(double value, double midpoint) {
  if (value > midpoint) return 0.5 + 0.5 * (value - midpoint) / (1.0 - midpoint);
  if (midpoint > 0.0) return 0.5 * value / midpoint;
  return 0.0;
}

double ExposureView::easedValueForValue(double value, double midpoint) {
  const double t = positionForValue(value, midpoint);
  return t * t * (3.0 - 2.0 * t);
}

void ExposureView::setValue(double value, bool /*animated*/) {
  const double s = easedValueForValue(value, m_midpointValue);
  m_value = s;
  const tk::Rect bounds = this->bounds();
  const double r = m_imageView->bounds().size.height / 2.0;
  m_imageView->setCenter(tk::Point(bounds.size.width / 2.0, (1.0 - s) * (bounds.size.height - 2.0 * r) + r));

  // The lines are placed by the marker's frame as it is now (with the previous change's scale).
  const tk::Rect marker = m_imageView->frame();
  const double topBottom = marker.origin.y - kLineGap;
  if (topBottom < 0.0) {
    m_topView->setHidden(true);
  } else {
    m_topView->setFrame(tk::Rect(bounds.size.width / 2.0, 0.0, 1.0, topBottom));
    m_topView->setHidden(false);
  }
  const double bottomTop = marker.origin.y + m_imageView->bounds().size.height + kLineGap;
  if (bottomTop > bounds.size.height) {
    m_bottomView->setHidden(true);
  } else {
    m_bottomView->setFrame(tk::Rect(bounds.size.width / 2.0, bottomTop, 1.0, bounds.size.height - bottomTop));
    m_bottomView->setHidden(false);
  }

  const double scale = (s - 0.5) * 0.3 + 1.0;
  m_imageView->setTransform(tk::AffineTransform::makeScale(scale, scale));
}

void ExposureView::setShowValueLines(bool show, bool animated) {
  m_showValueLines = show;
  const double alpha = show ? 1.0 : 0.0;
  const auto apply = [this, alpha] {
    m_topView->setAlpha(alpha);
    m_bottomView->setAlpha(alpha);
  };
  if (animated) {
    tk::View::animate(kLineFadeDuration, apply);
  } else {
    apply();
  }
}
