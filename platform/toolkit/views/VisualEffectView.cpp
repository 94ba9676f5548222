#include "platform/toolkit/views/VisualEffectView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "platform/toolkit/layers/LayerRenderer.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

namespace {

// Without a backdrop to blur, the tint is made this much more opaque so the pane still reads as one.
constexpr double kFallbackAlphaBoost = 0.35;

// A material's tint: a grey level laid over the blur at some strength.
Color material(double white, double alpha) { return Color::white(white, alpha); }

QPainterPath paneShape(const Rect& bounds, double radius) {
  QPainterPath path;
  const double r = std::clamp(radius, 0.0, std::min(bounds.width(), bounds.height()) / 2.0);
  if (r > 0)
    path.addRoundedRect(bounds.toQt(), r, r);
  else
    path.addRect(bounds.toQt());
  return path;
}

}  // namespace

double VisualEffect::blurSigma(BlurEffectStyle style) {
  switch (style) {
    case BlurEffectStyle::SystemUltraThinMaterial:
    case BlurEffectStyle::SystemUltraThinMaterialLight:
    case BlurEffectStyle::SystemUltraThinMaterialDark: return 8.0;
    case BlurEffectStyle::SystemThickMaterial:
    case BlurEffectStyle::SystemThickMaterialLight:
    case BlurEffectStyle::SystemThickMaterialDark:
    case BlurEffectStyle::SystemChromeMaterial:
    case BlurEffectStyle::SystemChromeMaterialLight:
    case BlurEffectStyle::SystemChromeMaterialDark: return 14.0;
    default: return 11.0;
  }
}

Color VisualEffect::tintColor(BlurEffectStyle style) {
  switch (style) {
    case BlurEffectStyle::ExtraLight: return material(0.97, 0.78);
    case BlurEffectStyle::Light: return material(1.0, 0.3);
    case BlurEffectStyle::Dark: return material(0.11, 0.73);
    case BlurEffectStyle::Regular: return Color::dynamic(material(0.98, 0.55), material(0.12, 0.6));
    case BlurEffectStyle::Prominent: return Color::dynamic(material(0.98, 0.75), material(0.1, 0.75));
    case BlurEffectStyle::SystemUltraThinMaterial:
      return Color::dynamic(material(0.96, 0.3), material(0.16, 0.35));
    case BlurEffectStyle::SystemThinMaterial: return Color::dynamic(material(0.96, 0.5), material(0.15, 0.55));
    case BlurEffectStyle::SystemMaterial: return Color::dynamic(material(0.96, 0.68), material(0.13, 0.7));
    case BlurEffectStyle::SystemThickMaterial: return Color::dynamic(material(0.96, 0.84), material(0.1, 0.84));
    case BlurEffectStyle::SystemChromeMaterial: return Color::dynamic(material(0.95, 0.75), material(0.12, 0.75));
    case BlurEffectStyle::SystemUltraThinMaterialLight: return material(0.96, 0.3);
    case BlurEffectStyle::SystemThinMaterialLight: return material(0.96, 0.5);
    case BlurEffectStyle::SystemMaterialLight: return material(0.96, 0.68);
    case BlurEffectStyle::SystemThickMaterialLight: return material(0.96, 0.84);
    case BlurEffectStyle::SystemChromeMaterialLight: return material(0.95, 0.75);
    case BlurEffectStyle::SystemUltraThinMaterialDark: return material(0.16, 0.35);
    case BlurEffectStyle::SystemThinMaterialDark: return material(0.15, 0.55);
    case BlurEffectStyle::SystemMaterialDark: return material(0.13, 0.7);
    case BlurEffectStyle::SystemThickMaterialDark: return material(0.1, 0.84);
    case BlurEffectStyle::SystemChromeMaterialDark: return material(0.12, 0.75);
  }
  return material(1.0, 0.3);
}

VisualEffectView::VisualEffectView(const std::optional<VisualEffect>& effect, const Rect& frame)
    : View(frame), m_effect(effect), m_contentView(View::make(Rect(Point(), frame.size))) {
  m_contentView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  addSubview(m_contentView);
}

VisualEffectView::~VisualEffectView() = default;

VisualEffectViewPtr VisualEffectView::make(const std::optional<VisualEffect>& effect, const Rect& frame) {
  return std::make_shared<VisualEffectView>(effect, frame);
}

void VisualEffectView::setEffect(const std::optional<VisualEffect>& effect) {
  if (assignChanged(m_effect, effect)) setNeedsDisplay();
}

void VisualEffectView::draw(QPainter& painter, const Rect&) {
  if (!m_effect || m_effect->kind != VisualEffect::Kind::Blur) return;
  const Rect pane = bounds();
  if (pane.isEmpty()) return;
  const TraitCollection traits = traitCollection();
  const QPainterPath shape = paneShape(pane, layer().cornerRadius());
  const Color tint = VisualEffect::tintColor(m_effect->style);

  // The blur's reach in device pixels follows the painter's scale (window scale and transforms).
  const QTransform toDevice = painter.deviceTransform();
  const double scale = std::sqrt(std::fabs(toDevice.determinant()));
  const double sigma = VisualEffect::blurSigma(m_effect->style) * scale;
  const int margin = int(std::ceil(3.0 * sigma));
  const QRect paneRect = toDevice.mapRect(pane.toQt()).toAlignedRect();
  QRect grabbed = paneRect.adjusted(-margin, -margin, margin, margin);
  const QImage behind = LayerRenderer::backdrop(painter, grabbed);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setClipPath(shape, Qt::IntersectClip);
  if (behind.isNull()) {
    painter.fillPath(shape, tint.withAlpha(std::min(1.0, tint.resolved(traits).alpha() + kFallbackAlphaBoost)).toBrush(traits));
    painter.restore();
    return;
  }
  const QImage blur = LayerRenderer::blurred(behind, sigma);
  {
    // In device pixels: undo everything between the painter's coordinates and the device.
    painter.save();
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.drawImage(grabbed.topLeft(), blur);
    painter.restore();
  }
  painter.fillPath(shape, tint.toBrush(traits));
  painter.restore();
}

}  // namespace tk
