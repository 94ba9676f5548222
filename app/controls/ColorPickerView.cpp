#include "app/controls/ColorPickerView.h"

#include <QPainter>

#include <cmath>
#include <limits>

#include "foundation/CLog.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/values/Assign.h"

using QV::Foundation::CLog;

ColorPickerView::ColorPickerView(const tk::Rect& frame) : tk::View(frame) {
  setClipsToBounds(true);
  auto press = tk::LongPressGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
    touchedColor(recognizer.locationInView(this));
  });
  // Fires at once and follows a drag.
  press->setMinimumPressDuration(0.0);
  press->setAllowableMovement(std::numeric_limits<double>::max());
  addGestureRecognizer(press);
}

ColorPickerViewPtr ColorPickerView::make(const tk::Rect& frame) { return std::make_shared<ColorPickerView>(frame); }

void ColorPickerView::setElementSize(double size) {
  if (!std::isfinite(size) || size <= 0.0) {
    CLog::Line("ColorPickerView: an element size that is not positive was refused");
    return;
  }
  if (tk::assignChanged(m_elementSize, size)) setNeedsDisplay();
}

tk::Rect ColorPickerView::grayPaletteRect(const tk::Size& size) {
  return tk::Rect(0, 0, size.width, kGrayPaletteHeightFactor * size.height);
}

tk::Rect ColorPickerView::colorPaletteRect(const tk::Size& size) {
  const double gray = kGrayPaletteHeightFactor * size.height;
  return tk::Rect(0, gray, size.width, size.height - gray);
}

void ColorPickerView::fieldRow(double y, double fieldHeight, double& saturation, double& brightness) {
  if (fieldHeight / 2.0 > y) {
    const double t = 2.0 * y / fieldHeight;
    saturation = double(std::pow(float(t), float(kSaturationExponentTop)));
    brightness = 1.0;
  } else {
    const double t = 2.0 * (fieldHeight - y) / fieldHeight;
    saturation = double(std::pow(float(t), float(kSaturationExponentBottom)));
    brightness = t;
  }
}

tk::Color ColorPickerView::getColorAtPoint(const tk::Point& point) const {
  const double e = m_elementSize;
  const tk::Rect area = bounds();
  const double width = area.width();
  if (width <= 0.0) return tk::Color::white(0.0, 1.0);
  const double xs = std::floor(point.x / e) * e;
  const double hue = xs / width;
  const tk::Rect field = colorPaletteRect(area.size);
  if (field.contains(point)) {
    const double ys = std::floor(point.y / e) * e - field.minY();
    double s = 0, b = 0;
    fieldRow(ys, field.height(), s, b);
    return tk::Color::hsb(hue, s, b, 1.0);
  }
  return tk::Color::white(hue, 1.0);
}

void ColorPickerView::touchedColor(const tk::Point& location) {
  const tk::Color colour = getColorAtPoint(location);
  if (ColorChanged block = m_colorChanged) block(colour);
}

void ColorPickerView::draw(QPainter& painter, const tk::Rect&) {
  const tk::Size size = bounds().size;
  m_grayPaletteRect = grayPaletteRect(size);
  m_colorPaletteRect = colorPaletteRect(size);
  const double e = m_elementSize, w = size.width;
  if (w <= 0.0) return;
  const tk::TraitCollection traits = traitCollection();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (double y = 0; y < m_grayPaletteRect.height(); y += e)
    for (double x = 0; x < w; x += e) painter.fillRect(QRectF(x, y, e, e), tk::Color::white(x / w, 1.0).toQt(traits));
  const double top = m_colorPaletteRect.minY(), fieldHeight = m_colorPaletteRect.height();
  for (double y = 0; y < fieldHeight; y += e) {
    double s = 0, b = 0;
    fieldRow(y, fieldHeight, s, b);
    for (double x = 0; x < w; x += e)
      painter.fillRect(QRectF(x, top + y, e, e), tk::Color::hsb(x / w, s, b, 1.0).toQt(traits));
  }
  painter.restore();
}

void ColorPickerController::loadView() {
  m_colorPicker = ColorPickerView::make();
  setView(m_colorPicker);
}
