#include "app/controls/MacAppAppearance.h"

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/DesktopWindowFacts.h"
#include "app/utilities/FlexibleSize.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/views/Label.h"

#include <algorithm>

using QV::Foundation::CLog;

namespace {

tk::Color hex(const char* text) { return AppearanceUtility::colorWithHexString(text); }

tk::Color dynamicHex(const char* light, const char* dark) {
  return AppearanceUtility::dynamicColorWithLightModeColor(hex(light), hex(dark));
}

bool newerToolkit() { return tk::DesktopFacts::isToolkitVersionAtLeast(14); }

// Removes the subviews of view that carry tag (not the view itself).
void removeSubviewsWithTag(tk::View& view, int tag) {
  const auto subviews = view.subviews();
  for (const auto& subview : subviews) {
    if (subview->tag() == tag) subview->removeFromSuperview();
  }
}

}  // namespace

double MacAppAppearance::sideBarSliderCellHeightForScreenHeight(double screenHeight) {
  return useCondensedAppearanceForScreenHeight(screenHeight) ? 50.0 : 66.0;
}

double MacAppAppearance::sideBarSliderCellHeight() {
  return sideBarSliderCellHeightForScreenHeight(DesktopWindowFacts::screenSize().height);
}

double MacAppAppearance::defaultButtonCornerRadius() { return newerToolkit() ? 8.0 : 4.0; }

tk::Color MacAppAppearance::defaultSystemTintColor() { return tk::Control::defaultTintColor(); }

tk::Color MacAppAppearance::defaultContentViewColor() { return AppAppearance::defaultDarkBackgroundColor(); }

tk::Color MacAppAppearance::defaultSideBarLabelColor() { return dynamicHex("444445", "e9e9ea"); }

tk::Color MacAppAppearance::defaultSideBarTitleLabelColor() { return dynamicHex("777679", "9b9b9f"); }

tk::Color MacAppAppearance::sideBarSeperatorColor() {
  return newerToolkit() ? dynamicHex("dedede", "343434") : dynamicHex("d5d5d5", "47484f");
}

tk::Color MacAppAppearance::defaultSliderColor() {
  return newerToolkit() ? dynamicHex("e0e0e0", "3b3b3b") : dynamicHex("b1b1b1", "56565e");
}

tk::Color MacAppAppearance::defaultSliderTickColor() { return dynamicHex("cbcbcb", "515151"); }

tk::Color MacAppAppearance::systemButtonColor() {
  const tk::TraitCollection light;  // the light style
  return AppearanceUtility::dynamicColorWithLightModeColor(tk::Color::systemBackground().resolved(light),
                                                           hex("656565"));
}

tk::Color MacAppAppearance::systemButtonShadowColor() { return dynamicHex("c8c8c8", "282828"); }

tk::Color MacAppAppearance::selectionSplitViewControllerBackgroundColor() { return tk::Color::black(); }

tk::Color MacAppAppearance::splitViewControllerBackgroundColor() { return tk::Color::black(); }

tk::Color MacAppAppearance::defaultSignatureViewBackgroundColor() { return AppAppearance::defaultBackgroundColor(); }

tk::Color MacAppAppearance::innerShadowBorderColor() {
  return AppearanceUtility::dynamicColorWithLightModeColor(tk::Color::black(), tk::Color::whiteColor());
}

bool MacAppAppearance::useCondensedAppearanceForScreenHeight(double screenHeight) {
  return screenHeight < kCondensedScreenHeight;
}

bool MacAppAppearance::useCondensedAppearance() {
  return useCondensedAppearanceForScreenHeight(DesktopWindowFacts::screenSize().height);
}

bool MacAppAppearance::useAlternativeSplitViewController() {
  return tk::DesktopFacts::isToolkitVersionAtLeast(16);
}

bool MacAppAppearance::useAlternativeSplashAppearance() { return !newerToolkit(); }

bool MacAppAppearance::useStandardBackgroundForSplashAppearance() { return useAlternativeSplashAppearance(); }

// --- Buttons ---

void MacAppAppearance::setDefaultButtonAppearance(tk::Button* button) {
  setDefaultButtonAppearance(button, systemButtonColor());
}

void MacAppAppearance::setDefaultButtonAppearance(tk::Button* button, const tk::Color& color) {
  setDefaultButtonAppearance(button, color, AppAppearance::defaultFontOfSize(15.0, tk::Font::kWeightRegular));
}

void MacAppAppearance::setDefaultButtonAppearance(tk::Button* button, const tk::Color& color, const tk::Font& font) {
  setDefaultButtonAppearance(button, color, font, false);
}

void MacAppAppearance::setDefaultButtonAppearance(tk::Button* button, const tk::Color& color, const tk::Font& font,
                                                  bool useGradient) {
  setDefaultButtonAppearance(button, color, font, useGradient, defaultButtonCornerRadius());
}

bool MacAppAppearance::wantsLightTitles(const tk::Color& color, bool useGradient) {
  return useGradient || AppearanceUtility::isEqualToColor(color, defaultSystemTintColor());
}

void MacAppAppearance::setDefaultButtonAppearance(tk::Button* button, const tk::Color& color, const tk::Font& font,
                                                  bool useGradient, double cornerRadius) {
  if (!button) {
    CLog::Line("MacAppAppearance: no button to style");
    return;
  }
  const bool lightTitles = wantsLightTitles(color, useGradient);
  button->titleLabel()->setFont(font);
  button->setTintColor(tk::Color::label());
  button->setTitleColor(lightTitles ? tk::Color::whiteColor() : tk::Color::label(), tk::ControlState::Normal);
  button->setTitleColor(tk::Color::label(), tk::ControlState::Disabled);
  button->setBackgroundColor(color);
  setDefaultButtonShadowAppearance(button, cornerRadius);
  // The gradient background belonged to toolkits older than the one the desktop reports; every button
  // gets the inner highlight.
  setDefaultButtonInnerShadowAppearance(button);
}

void MacAppAppearance::setDefaultButtonShadowAppearance(tk::View* view) {
  setDefaultButtonShadowAppearance(view, defaultButtonCornerRadius());
}

void MacAppAppearance::setDefaultButtonShadowAppearance(tk::View* view, double cornerRadius) {
  if (!view) {
    CLog::Line("MacAppAppearance: no view for the button shadow");
    return;
  }
  tk::Layer& layer = view->layer();
  layer.setCornerRadius(cornerRadius);
  layer.setShadowColor(systemButtonShadowColor().resolved(view->traitCollection()));
  layer.setShadowRadius(1.0);
  layer.setShadowOpacity(1.0);
  layer.setShadowOffset(tk::Size(0.0, 0.5));
}

void MacAppAppearance::setDefaultButtonInnerShadowAppearance(tk::View* button) {
  if (!button) {
    CLog::Line("MacAppAppearance: no button for the inner highlight");
    return;
  }
  const tk::Rect bounds = button->bounds();
  const double radius = button->layer().cornerRadius();
  removeSubviewsWithTag(*button, kInnerHighlightTag);

  auto container = tk::View::make(bounds);
  container->setClipsToBounds(true);
  container->setUserInteractionEnabled(false);
  container->layer().setCornerRadius(radius);
  container->setAutoresizingMask(kFlexibleSize);
  container->setTag(kInnerHighlightTag);

  auto line = tk::View::make(tk::Rect(-1.0, 0.0, bounds.size.width + 2.0, bounds.size.height + 2.0));
  line->setBackgroundColor(tk::Color::clear());
  line->setAutoresizingMask(kFlexibleSize);
  line->layer().setCornerRadius(radius);
  line->setUserInteractionEnabled(false);
  line->layer().setBorderColor(tk::Color::whiteColor());
  line->layer().setBorderWidth(1.0);
  line->setAlpha(0.2);
  container->addSubview(line);
  button->addSubview(container);
}

void MacAppAppearance::applyInnerShadowLayer(tk::View* view) {
  if (!view) {
    CLog::Line("MacAppAppearance: no view for the inner shadow");
    return;
  }
  removeSubviewsWithTag(*view, kInnerShadowTag);
  const tk::Rect bounds = view->bounds();
  auto overlay = tk::View::make(tk::Rect(bounds.origin.x + 0.5, bounds.origin.y + 0.5,
                                         std::max(0.0, bounds.size.width - 1.0),
                                         std::max(0.0, bounds.size.height - 1.0)));
  overlay->setUserInteractionEnabled(false);
  overlay->setAutoresizingMask(kFlexibleSize);
  overlay->setTag(kInnerShadowTag);
  overlay->layer().setCornerRadius(view->layer().cornerRadius());
  overlay->setBackgroundColor(tk::Color::clear());
  overlay->layer().setBorderWidth(1.0);
  overlay->layer().setBorderColor(innerShadowBorderColor().resolved(view->traitCollection()));
  overlay->setAlpha(0.1);
  view->addSubview(overlay);
}
