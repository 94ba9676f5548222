#pragma once

// A visual-effect view: a pane that blurs what lies behind it in the window and tints it in the
// style's colour, with a content view on top for whatever the pane holds. Main thread.
//
// When the window is drawn into an image, the pane reads back what has been drawn behind it so far
// (LayerRenderer::backdrop), blurs it by the style's radius and draws it back within its bounds,
// rounded by its layer's corner radius, then lays the style's tint over it. Only what lies in the same
// window can be blurred. On a painter that does not draw into an image there is nothing to read back,
// and the pane shows the style's tint made more opaque instead.
//
// A vibrancy effect takes its look from the blur it sits on: the pane itself adds nothing and its
// content is drawn as it is. Add subviews to contentView, not to the pane.

#include <memory>
#include <optional>

#include "platform/toolkit/views/View.h"

namespace tk {

class VisualEffectView;
using VisualEffectViewPtr = std::shared_ptr<VisualEffectView>;

// The toolkit's blur styles.
enum class BlurEffectStyle {
  ExtraLight = 0, Light = 1, Dark = 2, Regular = 4, Prominent = 5,
  SystemUltraThinMaterial = 6, SystemThinMaterial = 7, SystemMaterial = 8, SystemThickMaterial = 9,
  SystemChromeMaterial = 10,
  SystemUltraThinMaterialLight = 11, SystemThinMaterialLight = 12, SystemMaterialLight = 13,
  SystemThickMaterialLight = 14, SystemChromeMaterialLight = 15,
  SystemUltraThinMaterialDark = 16, SystemThinMaterialDark = 17, SystemMaterialDark = 18,
  SystemThickMaterialDark = 19, SystemChromeMaterialDark = 20
};

// A blur of a style, or the vibrancy that goes with one.
struct VisualEffect {
  enum class Kind { Blur, Vibrancy };
  Kind kind = Kind::Blur;
  BlurEffectStyle style = BlurEffectStyle::Light;

  static VisualEffect blur(BlurEffectStyle style) { return {Kind::Blur, style}; }
  static VisualEffect vibrancy(BlurEffectStyle blurStyle) { return {Kind::Vibrancy, blurStyle}; }
  bool operator==(const VisualEffect&) const = default;

  // The blur's standard deviation in points, and the tint laid over it (dynamic for the styles that
  // follow the interface style). A style outside the list is taken as Light.
  static double blurSigma(BlurEffectStyle style);
  static Color tintColor(BlurEffectStyle style);
};

class VisualEffectView : public View {
public:
  // None: a plain, clear view.
  explicit VisualEffectView(const std::optional<VisualEffect>& effect = std::nullopt, const Rect& frame = Rect());
  ~VisualEffectView() override;
  static VisualEffectViewPtr make(const std::optional<VisualEffect>& effect = std::nullopt, const Rect& frame = Rect());

  const std::optional<VisualEffect>& effect() const { return m_effect; }
  void setEffect(const std::optional<VisualEffect>& effect);
  // Fills the pane and follows its size.
  const ViewPtr& contentView() const { return m_contentView; }

  void draw(QPainter& painter, const Rect& rect) override;

private:
  std::optional<VisualEffect> m_effect;
  ViewPtr m_contentView;
};

}  // namespace tk
