#pragma once

// A layer that draws a conic gradient: its colours go round its centre, starting to the right of it
// (angle 0) and turning towards larger y, so that the last colour meets the first again on the right.
// Drawn in software, one arctangent and one blend a pixel; the picture is kept until the size, the
// colours or the locations change, and the layer redraws when its bounds change. Main thread.
//
// Colours are packed into bytes the way the picture is stored (each component × 255, truncated);
// a pattern colour has no components and counts as transparent. Locations (0...1 round the circle)
// apply only when there is one per colour; otherwise the colours are spread evenly. Before the first
// location the first colour is used.

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"

class AngleGradientLayer;
using AngleGradientLayerPtr = std::shared_ptr<AngleGradientLayer>;

class AngleGradientLayer : public tk::Layer {
public:
  AngleGradientLayer();
  static AngleGradientLayerPtr make();

  // The colours followed by the first again, so that the circle closes.
  static AngleGradientLayerPtr angleGradientLayer(const std::vector<tk::Color>& colors);
  // Red, orange, yellow, green, blue, purple and red, evenly spread.
  static AngleGradientLayerPtr spectrumGradientLayer();
  // Six flat bands (red, orange, yellow, green, blue, purple) joined by short blends.
  static AngleGradientLayerPtr flatSpectrumGradientLayer();

  const std::vector<tk::Color>& colors() const { return m_colors; }
  void setColors(std::vector<tk::Color> colors);
  // Empty: none.
  const std::vector<double>& locations() const { return m_locations; }
  void setLocations(std::vector<double> locations);

  // The picture of the gradient for a rectangle of width × height pixels (the size truncated), RGBA
  // with premultiplied alpha. A layer without colours gives a transparent picture; an empty size a
  // null one.
  QImage newImageGradientInRect(const tk::Rect& rect) const;
  // The layer as shown, in an image of its bounds' size.
  tk::ImagePtr drawToImage();

  void drawContents(QPainter& painter, const tk::LayerState& presented, const tk::TraitCollection& traits) override;

  // --- The arithmetic, on plain numbers ---
  // A colour as the word R << 24 | G << 16 | B << 8 | A, each component × 255 truncated to a byte.
  static std::uint32_t packedColor(const tk::Color& color);
  // The premultiplied word of every pixel, row by row from the top.
  static std::vector<std::uint32_t> conicGradientPixels(int width, int height, const std::vector<std::uint32_t>& colors,
                                                        const std::vector<double>& locations);

private:
  std::vector<tk::Color> m_colors;
  std::vector<double> m_locations;
  mutable QImage m_cached;
};
