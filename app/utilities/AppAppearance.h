#pragma once

// The one place where the interface's look is decided: the named colours and fonts the screens ask for,
// the look every navigation bar, toolbar and bar-button item starts from, helpers that dress single
// bars and buttons, and the colour analysis of the current photo, whose bright colour is the
// interface's highlight. A class of class methods; its state is process-wide. Main thread, except where
// a method says otherwise.
//
// Decisions of the desktop build, recorded here once:
// - The toolkit has no process-wide appearance proxies. setDefaultAppearance and its companions fill a
//   record (globalAppearance) instead, and whoever makes a bar or an item applies it (applyGlobalAppearance);
//   the toolkit's bars draw their standard appearance.
// - Title attributes carry no text shadow: the shadow the bars ask for is clear and unmoved, which draws
//   nothing, so it is left out.
// - Bar-button items have no background images of their own; the images the look names ("barButtonClear",
//   "backButtonAlt") are kept in the record for the bars that draw them.
// - The desktop has no "button shapes" accessibility setting: it counts as off.
// - The system colours (grey 5, background) are the toolkit's dynamic colours, resolved against the
//   traits of whatever draws them. Qt 6.4 says nothing of a colour scheme, so whether the desktop is
//   dark is read from its palette (interfaceStyleForPalette); the shell gives its windows that style.
// - Named fonts the desktop lacks fall back as tk::Font decides (DejaVu Sans, then sans-serif), at the
//   asked size, weight and slant.
//
// The colour analysis: setColorAnalysisWithImage posts "ColorAnalysisWillChange" at once, has the
// provider (ColorAnalysisProvider, the media subsystem's) analyse the image on another thread, makes
// the result current there, and then, on the main queue, posts "ColorAnalysisChanged" and calls the
// caller's block. Readers wait for a pending analysis: colorAnalysis turns the main queue while it
// waits on the main thread (never blocking it) and blocks elsewhere; colorAnalysisAsync waits without
// either. Only the latest request counts: a result that arrives after a newer request was made is
// dropped (its block is still called), so a reader never gets an older photo's colours. A failed
// analysis (or none, without a provider) leaves the previous one current and posts no change.

#include <QPalette>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/utilities/ColorAnalysis.h"
#include "app/utilities/ColorAnalysisProvider.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/BarAppearance.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/controls/Toolbar.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/TraitCollection.h"
#include "platform/toolkit/views/VisualEffectView.h"

class AppAppearance {
public:
  AppAppearance() = delete;

  // Notification names; the object of both is the image or the analysis (by address), and the user
  // info carries the same under kImageKey (tk::ImagePtr) or kAnalysisKey (ColorAnalysisPtr).
  static constexpr const char* kColorAnalysisWillChangeNotification = "ColorAnalysisWillChange";
  static constexpr const char* kColorAnalysisChangedNotification = "ColorAnalysisChanged";
  static constexpr const char* kImageKey = "image";
  static constexpr const char* kAnalysisKey = "analysis";

  // --- Named colours ---
  static bool useWindowTintingAppearance() { return false; }
  static tk::Color defaultTintColor();                // white
  static tk::Color defaultLightColor();               // white
  static tk::Color defaultNavigationBarTitleColor();  // white
  static tk::Color defaultForegroundColor();          // white
  static tk::Color defaultSecondaryTintColor();       // white 0.85
  static tk::Color defaultBackgroundColor();          // system grey 5
  static tk::Color nonAdaptableBackgroundColor();     // system grey 5
  static tk::Color defaultSliderKnobColor();          // system grey 5
  static tk::Color defaultLightBackgroundColor();     // white
  static tk::Color defaultDarkBackgroundColor();      // system background
  static tk::Color nonAdaptableDarkBackgroundColor(); // system background
  static tk::Color defaultSignatureBackgroundColor(); // system background
  // The current analysis's bright colour, white without one. While the first analysis is pending this
  // is white at once; while a later one is pending it waits for it (see colorAnalysis).
  static tk::Color defaultHighlightColor();
  static tk::Color defaultAssetsViewHighlightColor();
  // The highlight blended with black by 0.2.
  static tk::Color defaultSecondaryHighlightColor();
  static tk::Color defaultCameraBackgroundColor();      // black
  static tk::Color defaultCameraDarkBackgroundColor();  // black
  static tk::Color defaultDarkColor();                  // black
  static tk::Color defaultTransparentCameraBackgroundColor();  // black at 0.5
  static tk::Color defaultSelectionViewColor();          // clear
  static tk::Color defaultSelectedSelectionViewColor();  // clear
  static tk::Color defaultNeutralColor();                // #4c4e4f

  // --- Fonts ---
  static tk::Font defaultTitleFont();               // AvenirNext-Regular 17
  static tk::Font defaultNavigationBarTitleFont();  // AvenirNext-Regular 17
  static tk::Font defaultButtonFont();              // AvenirNext-Regular 17
  static tk::Font defaultFont();                    // AvenirNext-Regular 17
  static tk::Font defaultBoldTitleFont();           // AvenirNext-Medium 17
  static tk::Font defaultItalicFont();              // AvenirNext-Italic 17
  static tk::Font defaultSmallFont();               // AvenirNext-Regular 14
  static tk::Font defaultExtraSmallFont();          // AvenirNext-Regular 13
  static tk::Font defaultFontOfSize(double size);   // AvenirNext-Regular
  static tk::Font defaultFontOfSize(double size, double weight);  // the system font

  // --- Dark mode ---
  // Dark when the palette's window colour is darker than its window text (a dark theme), else light.
  static tk::UserInterfaceStyle interfaceStyleForPalette(const QPalette& palette);
  // The style of the running Qt application's palette; light without a Qt GUI application.
  static tk::UserInterfaceStyle desktopInterfaceStyle();

  // --- The look every bar and item starts from ---
  struct GlobalAppearance {
    std::optional<tk::NavigationBarAppearance> navigationBarStandard;
    std::optional<tk::NavigationBarAppearance> navigationBarScrollEdge;
    std::optional<tk::NavigationBarAppearance> navigationBarCompact;
    std::optional<tk::ToolbarAppearance> toolbarStandard;
    std::optional<tk::ToolbarAppearance> toolbarCompact;
    // Bar-button item title attributes by control state.
    std::map<unsigned, tk::BarButtonTitleAttributes> barButtonTitleAttributes;
    tk::ImagePtr barButtonBackgroundImage;   // normal state
    tk::ImagePtr backButtonBackgroundImage;  // normal state
  };
  static const GlobalAppearance& globalAppearance();
  static void applyGlobalAppearance(tk::NavigationBar& bar);
  static void applyGlobalAppearance(tk::Toolbar& toolbar);
  static void applyGlobalAppearance(tk::BarButtonItem& item);

  // Bars: a 1 × 1 image of the background colour over a transparent background, no shadow line, white
  // titles in the default font; then setDefaultBarButtonItemAppearance. Called at launch.
  static void setDefaultAppearance();
  // Items, normal and highlighted: defaultTintColor in defaultButtonFont.
  static void setDefaultBarButtonItemAppearance();
  // Items, normal, highlighted and disabled: defaultHighlightColor in defaultButtonFont, and the clear
  // background image.
  static void setHighlightedBarButtonItemAppearance();
  // Nothing on the desktop (no button-shapes setting).
  static void setDefaultAccessibilityAppearance();
  static bool buttonShapesEnabled() { return false; }

  // --- Single bars, buttons and controllers ---
  // A 1 × 1 image of the colour as background of the bar's standard appearance, which also becomes its
  // scroll-edge and compact appearance. A null bar is refused (log line).
  static void setNavigationBarWithColor(tk::NavigationBar* bar, const tk::Color& color);
  // Normal and highlighted: defaultHighlightColor in defaultButtonFont; with setDisabledAttributes the
  // disabled state too, at alpha 0.5 (else it is left alone).
  static void setHighlightedBarButtonItemAppearanceForButton(tk::BarButtonItem* item,
                                                             bool setDisabledAttributes = false);
  // The same with defaultSecondaryHighlightColor.
  static void setSecondaryHighlightedBarButtonItemAppearanceForButton(tk::BarButtonItem* item,
                                                                      bool setDisabledAttributes = false);
  // A blur of the style behind the button's content: an effect view as its first subview, filling it,
  // not taking touches, at blurAlpha; the button clips and its own background becomes clear; its image
  // view stays in front. Returns the effect view (null for a null button).
  static tk::VisualEffectViewPtr setButtonWithBlurBackground(tk::Button* button, tk::BlurEffectStyle style,
                                                             double blurAlpha = 1.0);
  // Not translucent, in a 0.1 s animation (none when not animated).
  static void setDefaultToolbarAppearance(tk::Toolbar* toolbar, bool animated);
  // Tint defaultHighlightColor / defaultAssetsViewHighlightColor, in a 0.1 s animation (none when not
  // animated).
  static void setDefaultNavigationBarAppearance(tk::NavigationBar* bar, bool animated);
  static void setTranslucentNavigationBarAppearance(tk::NavigationBar* bar, bool animated);
  // No edges / all edges for extended layout. (Scroll-view insets are never adjusted on the desktop:
  // there are no safe-area insets.)
  static void setDefaultViewControllerBehavior(tk::ViewController* controller);
  static void setDefaultTranslucentViewControllerBehavior(tk::ViewController* controller);
  // A custom button with the template image "barButtonAltNew" at its size (insets of 1.6 when the device
  // is not a tablet), calling action on touch-up-inside, as the custom view of an item.
  static tk::BarButtonItemPtr defaultBarButtonItemWithAction(tk::Control::Action action,
                                                             const void* target = nullptr);
  // A plain item titled with four spaces, without an action.
  static tk::BarButtonItemPtr defaultBackBarButtonItem();

  // --- Colour analysis ---
  // Any thread. The media subsystem's analysis; none at first (requests are then logged and complete
  // without an analysis).
  static void setColorAnalysisProvider(std::shared_ptr<ColorAnalysisProvider> provider);
  static std::shared_ptr<ColorAnalysisProvider> colorAnalysisProvider();
  // Starts the analysis of image (see the header comment). A null image is refused (log line); the
  // block is still called, on the main queue.
  static void setColorAnalysisWithImage(const tk::ImagePtr& image, std::function<void()> completion = {});
  // Any thread: waits for a pending analysis, then answers the current one (null before the first has
  // completed). On the main thread the wait turns the main queue.
  static ColorAnalysisPtr colorAnalysis();
  // Main thread, no wait: the block gets the current analysis once none is pending, in a later
  // main-queue turn.
  static void colorAnalysisAsync(std::function<void(ColorAnalysisPtr)> block);
  // Any thread, no wait: the current analysis as it stands, and whether one is pending.
  static ColorAnalysisPtr currentColorAnalysis();
  static bool isColorAnalysisPending();
  // The image of the latest request.
  static tk::ImagePtr colorAnalysisImage();
  // That image reduced to 1/32 of the main screen's size (smoothly) and blurred with radius 5; made on
  // first request after each new image. Null without an image.
  static tk::ImagePtr blurredColorAnalysisImage();
  // The analysis of the unedited photo, kept for the colour presets.
  static ColorAnalysisPtr originalImageColorAnalysis();
  static void setOriginalImageColorAnalysis(ColorAnalysisPtr analysis);

  // Tests: forgets every analysis, image, provider and the global-appearance record.
  static void resetForTesting();
};
