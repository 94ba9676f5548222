#include "app/utilities/ViewAppearanceUtility.h"

namespace {

// The key the custom background is kept under in its view.
const char kCustomKey[] = "Custom";

// A view whose layer is a given layer, to carry a background layer in a view's tree.
class LayerHostView : public tk::View {
public:
  explicit LayerHostView(tk::LayerPtr layer) : tk::View(tk::Rect(), std::move(layer)) {}
};

}  // namespace

void ViewAppearanceUtility::setCustomBackgroundColor(tk::View& view, const EffectColor& color) {
  removeCustomBackgroundColor(view);
  if (!color.carriesObject()) {
    view.setBackgroundColor(color.color());
    return;
  }

  tk::ViewPtr background = color.view();
  if (!background) background = std::make_shared<LayerHostView>(color.layer());
  background->removeFromSuperview();
  background->setFrame(view.bounds());
  background->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  background->setUserInteractionEnabled(false);
  background->setClipsToBounds(true);
  view.setClipsToBounds(true);
  view.insertSubview(background, 0);
  view.setAssociatedValue(kCustomKey, background);
  view.setBackgroundColor(color.color());
}

void ViewAppearanceUtility::layoutCustomSubviews(tk::View& view) {
  if (tk::View* background = backgroundView(view)) background->setFrame(view.bounds());
}

void ViewAppearanceUtility::removeCustomBackgroundColor(tk::View& view) {
  tk::ViewPtr* background = view.associatedValue<tk::ViewPtr>(kCustomKey);
  if (background == nullptr) return;
  if (*background && (*background)->superview() == &view) (*background)->removeFromSuperview();
  view.setAssociatedValue(kCustomKey, std::any());
}

tk::Layer* ViewAppearanceUtility::backgroundLayer(tk::View& view) {
  tk::View* background = backgroundView(view);
  return background ? &background->layer() : nullptr;
}

tk::View* ViewAppearanceUtility::backgroundView(tk::View& view) {
  tk::ViewPtr* background = view.associatedValue<tk::ViewPtr>(kCustomKey);
  return background ? background->get() : nullptr;
}
