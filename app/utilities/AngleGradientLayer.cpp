#include "app/utilities/AngleGradientLayer.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include "foundation/CLog.h"
#include "platform/toolkit/layers/LayerRenderer.h"
#include "platform/toolkit/values/TraitCollection.h"

using QV::Foundation::CLog;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::uint32_t channel(std::uint32_t word, int shift) { return (word >> shift) & 0xffu; }

tk::Color orange() { return tk::Color::rgb(1.0, 0.5, 0.0); }
tk::Color yellow() { return tk::Color::rgb(1.0, 1.0, 0.0); }
tk::Color purple() { return tk::Color::rgb(0.5, 0.0, 0.5); }

}  // namespace

AngleGradientLayer::AngleGradientLayer() { setNeedsDisplayOnBoundsChange(true); }

AngleGradientLayerPtr AngleGradientLayer::make() { return std::make_shared<AngleGradientLayer>(); }

AngleGradientLayerPtr AngleGradientLayer::angleGradientLayer(const std::vector<tk::Color>& colors) {
  auto layer = make();
  std::vector<tk::Color> closed = colors;
  if (!closed.empty()) closed.push_back(closed.front());
  layer->setColors(std::move(closed));
  return layer;
}

AngleGradientLayerPtr AngleGradientLayer::spectrumGradientLayer() {
  auto layer = make();
  layer->setColors({tk::Color::red(), orange(), yellow(), tk::Color::green(), tk::Color::blue(), purple(),
                    tk::Color::red()});
  return layer;
}

AngleGradientLayerPtr AngleGradientLayer::flatSpectrumGradientLayer() {
  auto layer = make();
  layer->setColors({tk::Color::red(), tk::Color::red(), orange(), orange(), yellow(), yellow(), tk::Color::green(),
                    tk::Color::green(), tk::Color::blue(), tk::Color::blue(), purple(), purple()});
  layer->setLocations({0.0, 0.158, 0.16, 0.328, 0.33, 0.498, 0.5, 0.658, 0.66, 0.838, 0.84, 1.0});
  return layer;
}

void AngleGradientLayer::setColors(std::vector<tk::Color> colors) {
  m_colors = std::move(colors);
  m_cached = QImage();
  setNeedsDisplay();
}

void AngleGradientLayer::setLocations(std::vector<double> locations) {
  if (locations == m_locations) return;
  m_locations = std::move(locations);
  m_cached = QImage();
  setNeedsDisplay();
}

std::uint32_t AngleGradientLayer::packedColor(const tk::Color& color) {
  double r = 0, g = 0, b = 0, a = 0;
  if (!color.resolved().getRed(&r, &g, &b, &a)) {
    double white = 0;
    if (!color.resolved().getWhite(&white, &a)) return 0;
    r = g = b = white;
  }
  const auto byte = [](double component) { return std::uint32_t(int(component * 255.0)) & 0xffu; };
  return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
}

std::vector<std::uint32_t> AngleGradientLayer::conicGradientPixels(int width, int height,
                                                                   const std::vector<std::uint32_t>& colors,
                                                                   const std::vector<double>& locations) {
  if (width <= 0 || height <= 0) return {};
  std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0u);
  const int n = int(colors.size());
  if (n == 0) return pixels;
  const bool useLocations = locations.size() == colors.size();

  std::uint32_t* out = pixels.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = float(x) - float(width) / 2.0f;
      const float dy = float(y) - float(height) / 2.0f;
      double angle = std::atan2(double(dy), double(dx));
      if (dy < 0) angle += kTwoPi;
      const double t = angle / kTwoPi;

      int i = 0;
      int j = 0;
      double f = 0.0;
      if (!useLocations) {
        const double s = t * double(n - 1);
        i = int(s);
        f = s - double(i);
        j = std::min(i + 1, n - 1);
      } else {
        i = -1;
        for (int k = n - 1; k >= 0; --k)
          if (locations[std::size_t(k)] <= t) {
            i = k;
            break;
          }
        if (i < 0) {
          // Before the first location: the first colour.
          i = 0;
          j = 0;
        } else {
          j = std::min(i + 1, n - 1);
          const double span = locations[std::size_t(j)] - locations[std::size_t(i)];
          f = span > 0.0 ? (t - locations[std::size_t(i)]) / span : 0.0;
        }
      }

      const std::uint32_t ci = colors[std::size_t(i)];
      const std::uint32_t cj = colors[std::size_t(j)];
      const auto blend = [&](int shift) {
        const double a = double(channel(ci, shift));
        const double b = double(channel(cj, shift));
        return std::uint32_t(int(a + (b - a) * f)) & 0xffu;
      };
      const std::uint32_t alpha = blend(0);
      const auto premultiplied = [&](int shift) { return std::uint32_t(blend(shift) * alpha / 255u) & 0xffu; };
      *out++ = premultiplied(24) << 24 | premultiplied(16) << 16 | premultiplied(8) << 8 | alpha;
    }
  }
  return pixels;
}

QImage AngleGradientLayer::newImageGradientInRect(const tk::Rect& rect) const {
  const int width = int(rect.size.width);
  const int height = int(rect.size.height);
  if (width <= 0 || height <= 0) return {};
  std::vector<std::uint32_t> colors;
  colors.reserve(m_colors.size());
  for (const tk::Color& color : m_colors) colors.push_back(packedColor(color));
  const std::vector<std::uint32_t> words = conicGradientPixels(width, height, colors, m_locations);

  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const std::uint32_t w = words[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      line[x] = qRgba(int(channel(w, 24)), int(channel(w, 16)), int(channel(w, 8)), int(channel(w, 0)));
    }
  }
  return image;
}

tk::ImagePtr AngleGradientLayer::drawToImage() {
  const QImage picture = tk::LayerRenderer::renderToImage(*this, bounds().size, 1.0, tk::TraitCollection::current());
  if (picture.isNull()) {
    CLog::Line("AngleGradientLayer: nothing to draw in an empty layer");
    return nullptr;
  }
  return tk::Image::make(picture);
}

void AngleGradientLayer::drawContents(QPainter& painter, const tk::LayerState& presented, const tk::TraitCollection&) {
  const tk::Rect rect = presented.bounds;
  if (m_cached.isNull() || m_cached.width() != int(rect.size.width) || m_cached.height() != int(rect.size.height))
    m_cached = newImageGradientInRect(rect);
  if (m_cached.isNull()) return;
  painter.drawImage(rect.toQt(), m_cached);
}
