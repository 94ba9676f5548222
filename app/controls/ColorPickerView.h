#pragma once

// A self-drawn colour palette: a thin grey ramp along the top (black at the left to white at the right)
// and below it a field of hue by column and, by row, white at the top through the full hues in the
// middle to black at the bottom. Touching or dragging anywhere reports the colour of the cell under the
// finger, on every move, through colorChanged. The palette is painted in square cells of elementSize
// points and touches snap to the same cells, so every touch inside a cell reports the colour the cell
// shows. ColorPickerController presents one picker as its view. Main thread.
//
// The field of height Hc: a row y from its top has, in the upper half (Hc / 2 > y), t = 2y / Hc,
// saturation t^2.0 (single precision) and brightness 1; in the lower half t = 2(Hc − y) / Hc,
// saturation t^1.3 and brightness t.

#include <functional>
#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/View.h"

class ColorPickerView;
using ColorPickerViewPtr = std::shared_ptr<ColorPickerView>;

class ColorPickerView : public tk::View {
public:
  using ColorChanged = std::function<void(const tk::Color& color)>;

  static constexpr double kGrayPaletteHeightFactor = 0.1;
  static constexpr double kSaturationExponentTop = 2.0;
  static constexpr double kSaturationExponentBottom = 1.3;

  explicit ColorPickerView(const tk::Rect& frame = tk::Rect());
  static ColorPickerViewPtr make(const tk::Rect& frame = tk::Rect());

  const ColorChanged& colorChanged() const { return m_colorChanged; }
  void setColorChanged(ColorChanged block) { m_colorChanged = std::move(block); }
  double elementSize() const { return m_elementSize; }
  // Not positive or not finite: refused (a log line). Redraws.
  void setElementSize(double size);

  double grayPaletteHeightFactor() const { return kGrayPaletteHeightFactor; }
  double saturationExponentTop() const { return kSaturationExponentTop; }
  double saturationExponentBottom() const { return kSaturationExponentBottom; }
  // The two areas for a size (computed again on each drawing).
  static tk::Rect grayPaletteRect(const tk::Size& size);
  static tk::Rect colorPaletteRect(const tk::Size& size);
  const tk::Rect& lastGrayPaletteRect() const { return m_grayPaletteRect; }
  const tk::Rect& lastColorPaletteRect() const { return m_colorPaletteRect; }

  // Saturation and brightness of the field's row y (from its top) in a field fieldHeight high.
  static void fieldRow(double y, double fieldHeight, double& saturation, double& brightness);
  // The colour of the cell under a point (in the view's bounds).
  tk::Color getColorAtPoint(const tk::Point& point) const;

  void draw(QPainter& painter, const tk::Rect& rect) override;

private:
  void touchedColor(const tk::Point& location);

  ColorChanged m_colorChanged;
  double m_elementSize = 1.0;
  tk::Rect m_grayPaletteRect;
  tk::Rect m_colorPaletteRect;
};

class ColorPickerController : public tk::ViewController {
public:
  const ColorPickerViewPtr& colorPicker() const { return m_colorPicker; }
  void loadView() override;

private:
  ColorPickerViewPtr m_colorPicker;
};
