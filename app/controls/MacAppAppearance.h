#pragma once

// The desktop window's one set of metrics and colours, and the look of its buttons: the side bars, the
// buttons and the panels of the desktop screens take every size and colour from here. A class of class
// methods with no state of its own. Main thread.
//
// Dynamic colours carry a light and a dark variant. Colours applied to layers (borders, shadows) are
// resolved when they are applied, so views that use them apply them again when their traits change.
//
// The toolkit is new enough for every "version 14 or later" branch (DesktopFacts): the newer metrics and
// colours are the ones in force, and buttons always get the inner highlight, never the older gradient.

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/View.h"

class MacAppAppearance {
public:
  MacAppAppearance() = delete;

  // Tags of the overlays the button styling adds (an added overlay replaces the one with its tag).
  static constexpr int kInnerShadowTag = 11;
  static constexpr int kInnerHighlightTag = 12;
  // A screen this high or higher (points) is not condensed.
  static constexpr double kCondensedScreenHeight = 1000.0;

  // --- Metrics (points) ---
  static double sideBarViewWidth() { return 280.0; }
  static double sideBarSelectionViewWidth() { return 164.0; }
  // The right-hand column (adjustments, crop, signature).
  static double sideBarRightColumnWidth() { return 320.0; }
  static double sideBarMinimumLineSpacing() { return 0.0; }
  static double sideBarAdjustmentsMinimumLineSpacing() { return 4.0; }
  static double sideBarSeperatorHeight() { return 1.5; }
  static double sideBarButtonHeight() { return 32.0; }
  static double sideBarSmallButtonHeight() { return 26.0; }
  static double sideBarSectionCellHeight() { return 74.0; }
  static double sideBarSeperatorCellHeight() { return 16.0; }
  static double sideBarSmallButtonCellHeight() { return 44.0; }
  static double sideBarButtonCellHeight() { return 64.0; }
  // 50 on a condensed screen, else 66.
  static double sideBarSliderCellHeight();
  static double sideBarSliderCellHeightForScreenHeight(double screenHeight);
  static double sideBarSelectionViewCellHeight() { return 140.0; }
  static double sideBarSeperatorViewCellHeight() { return 74.0; }
  static tk::Size signatureBackgroundViewSize() { return tk::Size(800.0, 206.0); }
  static double defaultButtonCornerRadius();

  // --- Colours ---
  // The system's accent colour (the tint of a plain button).
  static tk::Color defaultSystemTintColor();
  static tk::Color defaultContentViewColor();
  static tk::Color defaultSideBarLabelColor();
  static tk::Color defaultSideBarTitleLabelColor();
  static tk::Color sideBarSeperatorColor();
  static tk::Color defaultSliderColor();
  static tk::Color defaultSliderTickColor();
  static tk::Color systemButtonColor();
  static tk::Color systemButtonShadowColor();
  static tk::Color selectionSplitViewControllerBackgroundColor();
  static tk::Color splitViewControllerBackgroundColor();
  static tk::Color defaultSignatureViewBackgroundColor();
  // The border of applyInnerShadowLayer: black in the light style, white in the dark.
  static tk::Color innerShadowBorderColor();

  // --- Tests ---
  // The main window's screen is less than kCondensedScreenHeight high (DesktopWindowFacts).
  static bool useCondensedAppearance();
  static bool useCondensedAppearanceForScreenHeight(double screenHeight);
  static bool useAlternativeSplitViewController();
  static bool useAlternativeSplashAppearance();
  static bool useStandardBackgroundForSplashAppearance();

  // --- Buttons ---
  // Each shorter form fills in one default: colour systemButtonColor, font the regular system font at
  // 15, no gradient, radius defaultButtonCornerRadius. A null button or view is ignored (a log line).
  static void setDefaultButtonAppearance(tk::Button* button);
  static void setDefaultButtonAppearance(tk::Button* button, const tk::Color& color);
  static void setDefaultButtonAppearance(tk::Button* button, const tk::Color& color, const tk::Font& font);
  static void setDefaultButtonAppearance(tk::Button* button, const tk::Color& color, const tk::Font& font,
                                         bool useGradient);
  static void setDefaultButtonAppearance(tk::Button* button, const tk::Color& color, const tk::Font& font,
                                         bool useGradient, double cornerRadius);
  // Whether a button styled with the colour (or the gradient flag) gets white titles.
  static bool wantsLightTitles(const tk::Color& color, bool useGradient);
  // The drop shadow: corner radius, the shadow colour for the view's current style, radius 1, opacity 1,
  // offset (0, 0.5).
  static void setDefaultButtonShadowAppearance(tk::View* view);
  static void setDefaultButtonShadowAppearance(tk::View* view, double cornerRadius);
  // A faint light line along the top inside of the button (overlay tagged kInnerHighlightTag).
  static void setDefaultButtonInnerShadowAppearance(tk::View* button);
  // A 1-point border at alpha 0.1 inset by half a point (overlay tagged kInnerShadowTag).
  static void applyInnerShadowLayer(tk::View* view);
};
