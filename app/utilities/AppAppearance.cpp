#include "app/utilities/AppAppearance.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/layers/LayerRenderer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/View.h"

using QV::Foundation::CLog;

namespace {

constexpr const char* kRegularFontName = "AvenirNext-Regular";
constexpr const char* kMediumFontName = "AvenirNext-Medium";
constexpr const char* kItalicFontName = "AvenirNext-Italic";
constexpr double kDefaultFontSize = 17.0;
constexpr double kBarAnimationDuration = 0.1;
constexpr double kBlurredImageDivisor = 32.0;
constexpr double kBlurredImageRadius = 5.0;
constexpr double kDisabledTitleAlpha = 0.5;

// The colour analysis crosses threads: everything here is read and written under the mutex.
// Generations tell requests apart: requested is the latest request's, completed the latest whose
// result came in (it never passes requested); an analysis is pending while they differ.
struct AnalysisState {
  std::mutex mutex;
  std::condition_variable settled;
  std::shared_ptr<ColorAnalysisProvider> provider;
  std::uint64_t requested = 0;
  std::uint64_t completed = 0;
  ColorAnalysisPtr current;
  ColorAnalysisPtr original;
  tk::ImagePtr image;
  tk::ImagePtr blurred;
  std::vector<std::function<void(ColorAnalysisPtr)>> asyncReaders;
};

AnalysisState& analysisState() {
  static AnalysisState state;
  return state;
}

AppAppearance::GlobalAppearance& mutableGlobalAppearance() {
  static AppAppearance::GlobalAppearance appearance;
  return appearance;
}

// The end of one request, on whichever thread its analysis finished.
void finishAnalysis(std::uint64_t generation, ColorAnalysisPtr analysis, std::function<void()> completion) {
  AnalysisState& state = analysisState();
  bool latest = false;
  std::vector<std::function<void(ColorAnalysisPtr)>> readers;
  {
    std::lock_guard lock(state.mutex);
    latest = generation == state.requested;
    if (latest) {
      // A failed analysis leaves the previous one current.
      if (analysis) state.current = analysis;
      state.completed = generation;
      readers.swap(state.asyncReaders);
    }
  }
  if (latest) state.settled.notify_all();

  tk::MainQueue::async([latest, analysis = std::move(analysis), completion = std::move(completion),
                        readers = std::move(readers)] {
    if (latest && analysis) {
      tk::NotificationCenter::defaultCenter().post(AppAppearance::kColorAnalysisChangedNotification, analysis.get(),
                                                   {{AppAppearance::kAnalysisKey, analysis}});
    }
    if (completion) completion();
    if (!readers.empty()) {
      const ColorAnalysisPtr current = AppAppearance::currentColorAnalysis();
      for (const auto& reader : readers) reader(current);
    }
  });
}

tk::BarButtonTitleAttributes titleAttributes(const tk::Color& color) {
  return tk::BarButtonTitleAttributes{color, AppAppearance::defaultButtonFont()};
}

// Whether an operation's subject is null, noting it in the log when it is (what: "a bar", "an item").
bool isMissing(const void* subject, const char* operation, const char* what) {
  if (subject != nullptr) return false;
  CLog::Format("AppAppearance: %s without %s", operation, what);
  return true;
}

void setItemAppearance(tk::BarButtonItem* item, const tk::Color& color, bool setDisabledAttributes,
                       const char* operation) {
  if (isMissing(item, operation, "an item")) return;
  item->setTitleTextAttributes(titleAttributes(color), tk::ControlState::Normal);
  item->setTitleTextAttributes(titleAttributes(color), tk::ControlState::Highlighted);
  if (setDisabledAttributes)
    item->setTitleTextAttributes(titleAttributes(color.withAlpha(color.alpha() * kDisabledTitleAlpha)),
                                 tk::ControlState::Disabled);
}

// A change of a bar's look, in a short animation or at once (the block runs before this returns).
void animateBarChange(bool animated, std::function<void()> changes) {
  tk::View::animate(animated ? kBarAnimationDuration : 0.0, std::move(changes));
}

}  // namespace

// --- Named colours ---

tk::Color AppAppearance::defaultTintColor() { return tk::Color::whiteColor(); }
tk::Color AppAppearance::defaultLightColor() { return tk::Color::whiteColor(); }
tk::Color AppAppearance::defaultNavigationBarTitleColor() { return tk::Color::whiteColor(); }
tk::Color AppAppearance::defaultForegroundColor() { return tk::Color::whiteColor(); }
tk::Color AppAppearance::defaultSecondaryTintColor() { return tk::Color::white(0.85, 1.0); }
tk::Color AppAppearance::defaultBackgroundColor() { return tk::Color::systemGray5(); }
tk::Color AppAppearance::nonAdaptableBackgroundColor() { return tk::Color::systemGray5(); }
tk::Color AppAppearance::defaultSliderKnobColor() { return tk::Color::systemGray5(); }
tk::Color AppAppearance::defaultLightBackgroundColor() { return tk::Color::whiteColor(); }
tk::Color AppAppearance::defaultDarkBackgroundColor() { return tk::Color::systemBackground(); }
tk::Color AppAppearance::nonAdaptableDarkBackgroundColor() { return tk::Color::systemBackground(); }
tk::Color AppAppearance::defaultSignatureBackgroundColor() { return tk::Color::systemBackground(); }

tk::Color AppAppearance::defaultHighlightColor() {
  // Before the first analysis has come in there is nothing to wait for: white at once.
  if (!currentColorAnalysis()) return tk::Color::whiteColor();
  const ColorAnalysisPtr analysis = colorAnalysis();
  return analysis ? analysis->brightColor() : tk::Color::whiteColor();
}

tk::Color AppAppearance::defaultAssetsViewHighlightColor() { return defaultHighlightColor(); }

tk::Color AppAppearance::defaultSecondaryHighlightColor() {
  return AppearanceUtility::blendWithColor(defaultHighlightColor(), tk::Color::black(), 0.2);
}

tk::Color AppAppearance::defaultCameraBackgroundColor() { return tk::Color::black(); }
tk::Color AppAppearance::defaultCameraDarkBackgroundColor() { return tk::Color::black(); }
tk::Color AppAppearance::defaultDarkColor() { return tk::Color::black(); }
tk::Color AppAppearance::defaultTransparentCameraBackgroundColor() { return tk::Color::white(0.0, 0.5); }
tk::Color AppAppearance::defaultSelectionViewColor() { return tk::Color::clear(); }
tk::Color AppAppearance::defaultSelectedSelectionViewColor() { return tk::Color::clear(); }
tk::Color AppAppearance::defaultNeutralColor() { return AppearanceUtility::colorWithHexString("4c4e4f"); }

// --- Fonts ---

tk::Font AppAppearance::defaultTitleFont() { return tk::Font::named(kRegularFontName, kDefaultFontSize); }
tk::Font AppAppearance::defaultNavigationBarTitleFont() { return tk::Font::named(kRegularFontName, kDefaultFontSize); }
tk::Font AppAppearance::defaultButtonFont() { return tk::Font::named(kRegularFontName, kDefaultFontSize); }
tk::Font AppAppearance::defaultFont() { return tk::Font::named(kRegularFontName, kDefaultFontSize); }
tk::Font AppAppearance::defaultBoldTitleFont() { return tk::Font::named(kMediumFontName, kDefaultFontSize); }
tk::Font AppAppearance::defaultItalicFont() { return tk::Font::named(kItalicFontName, kDefaultFontSize); }
tk::Font AppAppearance::defaultSmallFont() { return tk::Font::named(kRegularFontName, 14.0); }
tk::Font AppAppearance::defaultExtraSmallFont() { return tk::Font::named(kRegularFontName, 13.0); }
tk::Font AppAppearance::defaultFontOfSize(double size) { return tk::Font::named(kRegularFontName, size); }
tk::Font AppAppearance::defaultFontOfSize(double size, double weight) { return tk::Font::systemFont(size, weight); }

// --- Dark mode ---

tk::UserInterfaceStyle AppAppearance::interfaceStyleForPalette(const QPalette& palette) {
  const int window = palette.color(QPalette::Active, QPalette::Window).lightness();
  const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
  return window < text ? tk::UserInterfaceStyle::Dark : tk::UserInterfaceStyle::Light;
}

tk::UserInterfaceStyle AppAppearance::desktopInterfaceStyle() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return tk::UserInterfaceStyle::Light;
  return interfaceStyleForPalette(QGuiApplication::palette());
}

// --- The look every bar and item starts from ---

const AppAppearance::GlobalAppearance& AppAppearance::globalAppearance() { return mutableGlobalAppearance(); }

void AppAppearance::applyGlobalAppearance(tk::NavigationBar& bar) {
  const GlobalAppearance& look = globalAppearance();
  if (look.navigationBarStandard) bar.setStandardAppearance(look.navigationBarStandard);
  if (look.navigationBarScrollEdge) bar.setScrollEdgeAppearance(look.navigationBarScrollEdge);
  if (look.navigationBarCompact) bar.setCompactAppearance(look.navigationBarCompact);
}

void AppAppearance::applyGlobalAppearance(tk::Toolbar& toolbar) {
  const GlobalAppearance& look = globalAppearance();
  if (look.toolbarStandard) toolbar.setStandardAppearance(look.toolbarStandard);
  if (look.toolbarCompact) toolbar.setCompactAppearance(look.toolbarCompact);
}

void AppAppearance::applyGlobalAppearance(tk::BarButtonItem& item) {
  for (const auto& [state, attributes] : globalAppearance().barButtonTitleAttributes)
    item.setTitleTextAttributes(attributes, state);
}

void AppAppearance::setDefaultAppearance() {
  // The background is the colour itself rather than a one-point image of it: an image would fix the
  // colour of the moment, the colour follows the bar's light or dark style.
  tk::BarAppearance bar;
  bar.configureWithTransparentBackground();
  bar.setBackgroundColor(defaultBackgroundColor());
  bar.setShadowColor(std::nullopt);

  tk::NavigationBarAppearance navigation = bar;
  navigation.setTitleTextAttributes(
      tk::BarButtonTitleAttributes{defaultNavigationBarTitleColor(), defaultNavigationBarTitleFont()});

  GlobalAppearance& look = mutableGlobalAppearance();
  look.navigationBarStandard = navigation;
  look.navigationBarScrollEdge = navigation;
  look.navigationBarCompact = navigation;
  look.toolbarStandard = bar;
  look.toolbarCompact = bar;
  setDefaultBarButtonItemAppearance();
}

void AppAppearance::setDefaultBarButtonItemAppearance() {
  GlobalAppearance& look = mutableGlobalAppearance();
  look.barButtonTitleAttributes[tk::ControlState::Normal] = titleAttributes(defaultTintColor());
  look.barButtonTitleAttributes[tk::ControlState::Highlighted] = titleAttributes(defaultTintColor());
}

void AppAppearance::setHighlightedBarButtonItemAppearance() {
  GlobalAppearance& look = mutableGlobalAppearance();
  const tk::BarButtonTitleAttributes attributes = titleAttributes(defaultHighlightColor());
  look.barButtonTitleAttributes[tk::ControlState::Normal] = attributes;
  look.barButtonTitleAttributes[tk::ControlState::Highlighted] = attributes;
  look.barButtonTitleAttributes[tk::ControlState::Disabled] = attributes;
  if (const tk::ImagePtr image = tk::Image::named("barButtonClear"))
    look.barButtonBackgroundImage = image->resizable(tk::EdgeInsets{0.0, 6.0, 0.0, 6.0});
}

void AppAppearance::setDefaultAccessibilityAppearance() {
  if (!buttonShapesEnabled()) return;
  if (const tk::ImagePtr image = tk::Image::named("backButtonAlt"))
    mutableGlobalAppearance().backButtonBackgroundImage =
        image->resizable(tk::EdgeInsets{0.0, 0.0, 0.0, 6.0})->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate);
}

// --- Single bars, buttons and controllers ---

void AppAppearance::setNavigationBarWithColor(tk::NavigationBar* bar, const tk::Color& color) {
  if (isMissing(bar, "setNavigationBarWithColor", "a bar")) return;
  tk::NavigationBarAppearance appearance =
      bar->standardAppearance() ? *bar->standardAppearance() : tk::NavigationBarAppearance();
  appearance.setBackgroundImage(nullptr);
  appearance.setBackgroundColor(color);
  bar->setStandardAppearance(appearance);
  bar->setScrollEdgeAppearance(appearance);
  bar->setCompactAppearance(appearance);
}

void AppAppearance::setHighlightedBarButtonItemAppearanceForButton(tk::BarButtonItem* item,
                                                                   bool setDisabledAttributes) {
  setItemAppearance(item, defaultHighlightColor(), setDisabledAttributes,
                    "setHighlightedBarButtonItemAppearanceForButton");
}

void AppAppearance::setSecondaryHighlightedBarButtonItemAppearanceForButton(tk::BarButtonItem* item,
                                                                            bool setDisabledAttributes) {
  setItemAppearance(item, defaultSecondaryHighlightColor(), setDisabledAttributes,
                    "setSecondaryHighlightedBarButtonItemAppearanceForButton");
}

tk::VisualEffectViewPtr AppAppearance::setButtonWithBlurBackground(tk::Button* button, tk::BlurEffectStyle style,
                                                                   double blurAlpha) {
  if (isMissing(button, "setButtonWithBlurBackground", "a button")) return nullptr;
  auto effect = tk::VisualEffectView::make(tk::VisualEffect::blur(style), button->bounds());
  effect->setAlpha(blurAlpha);
  effect->setUserInteractionEnabled(false);
  button->setClipsToBounds(true);
  button->setBackgroundColor(tk::Color::clear());
  button->insertSubview(effect, 0);
  if (const tk::ImageViewPtr& imageView = button->imageView(); imageView && imageView->superview() == button)
    button->bringSubviewToFront(imageView.get());
  return effect;
}

void AppAppearance::setDefaultToolbarAppearance(tk::Toolbar* toolbar, bool animated) {
  if (isMissing(toolbar, "setDefaultToolbarAppearance", "a toolbar")) return;
  animateBarChange(animated, [toolbar] { toolbar->setTranslucent(false); });
}

void AppAppearance::setDefaultNavigationBarAppearance(tk::NavigationBar* bar, bool animated) {
  if (isMissing(bar, "setDefaultNavigationBarAppearance", "a bar")) return;
  const tk::Color tint = defaultHighlightColor();
  animateBarChange(animated, [bar, tint] { bar->setTintColor(tint); });
}

void AppAppearance::setTranslucentNavigationBarAppearance(tk::NavigationBar* bar, bool animated) {
  if (isMissing(bar, "setTranslucentNavigationBarAppearance", "a bar")) return;
  const tk::Color tint = defaultAssetsViewHighlightColor();
  animateBarChange(animated, [bar, tint] { bar->setTintColor(tint); });
}

void AppAppearance::setDefaultViewControllerBehavior(tk::ViewController* controller) {
  if (isMissing(controller, "setDefaultViewControllerBehavior", "a controller")) return;
  controller->setEdgesForExtendedLayout(tk::RectEdge::None);
}

void AppAppearance::setDefaultTranslucentViewControllerBehavior(tk::ViewController* controller) {
  if (isMissing(controller, "setDefaultTranslucentViewControllerBehavior", "a controller")) return;
  controller->setEdgesForExtendedLayout(tk::RectEdge::All);
}

tk::BarButtonItemPtr AppAppearance::defaultBarButtonItemWithAction(tk::Control::Action action, const void* target) {
  auto button = tk::Button::make(tk::ButtonType::Custom);
  if (action) button->addAction(tk::ControlEvents::TouchUpInside, std::move(action), target);
  if (const tk::ImagePtr image = tk::Image::named("barButtonAltNew")) {
    button->setImage(image->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate), tk::ControlState::Normal);
    button->setBounds(tk::Rect(tk::Point(), image->size()));
  }
  if (!DeviceUtility::isIPad()) button->setImageEdgeInsets(tk::EdgeInsets{1.6, 1.6, 1.6, 1.6});
  return tk::BarButtonItem::withCustomView(button);
}

tk::BarButtonItemPtr AppAppearance::defaultBackBarButtonItem() {
  return tk::BarButtonItem::withTitle("    ", tk::BarButtonItemStyle::Plain);
}

// --- Colour analysis ---

void AppAppearance::setColorAnalysisProvider(std::shared_ptr<ColorAnalysisProvider> provider) {
  AnalysisState& state = analysisState();
  std::lock_guard lock(state.mutex);
  state.provider = std::move(provider);
}

std::shared_ptr<ColorAnalysisProvider> AppAppearance::colorAnalysisProvider() {
  AnalysisState& state = analysisState();
  std::lock_guard lock(state.mutex);
  return state.provider;
}

void AppAppearance::setColorAnalysisWithImage(const tk::ImagePtr& image, std::function<void()> completion) {
  if (!image) {
    CLog::Line("AppAppearance: no colour analysis of a missing image");
    if (completion) tk::MainQueue::async(std::move(completion));
    return;
  }

  AnalysisState& state = analysisState();
  std::uint64_t generation = 0;
  std::shared_ptr<ColorAnalysisProvider> provider;
  {
    std::lock_guard lock(state.mutex);
    state.image = image;
    state.blurred.reset();
    generation = ++state.requested;
    provider = state.provider;
  }

  tk::NotificationCenter::defaultCenter().post(kColorAnalysisWillChangeNotification, image.get(),
                                               {{kImageKey, image}});

  if (!provider) {
    CLog::Line("AppAppearance: there is no colour analysis; the interface keeps its colours");
    finishAnalysis(generation, nullptr, std::move(completion));
    return;
  }

  // The provider promises one call; a second one is refused rather than finishing a later request.
  auto called = std::make_shared<std::atomic<bool>>(false);
  provider->analyzeImage(image, defaultBackgroundColor(),
                         [generation, called, completion = std::move(completion)](ColorAnalysisPtr analysis) mutable {
                           if (called->exchange(true)) {
                             CLog::Line("AppAppearance: a colour analysis finished twice; the second is ignored");
                             return;
                           }
                           finishAnalysis(generation, std::move(analysis), std::move(completion));
                         });
}

ColorAnalysisPtr AppAppearance::colorAnalysis() {
  AnalysisState& state = analysisState();
  if (tk::MainQueue::isMainThread()) {
    tk::MainQueue::spinUntil([] { return !isColorAnalysisPending(); });
    return currentColorAnalysis();
  }
  std::unique_lock lock(state.mutex);
  state.settled.wait(lock, [&state] { return state.completed == state.requested; });
  return state.current;
}

void AppAppearance::colorAnalysisAsync(std::function<void(ColorAnalysisPtr)> block) {
  if (!block) {
    CLog::Line("AppAppearance: colorAnalysisAsync without a block");
    return;
  }
  AnalysisState& state = analysisState();
  {
    std::lock_guard lock(state.mutex);
    if (state.completed != state.requested) {
      state.asyncReaders.push_back(std::move(block));
      return;
    }
  }
  tk::MainQueue::async([block = std::move(block)] { block(currentColorAnalysis()); });
}

ColorAnalysisPtr AppAppearance::currentColorAnalysis() {
  AnalysisState& state = analysisState();
  std::lock_guard lock(state.mutex);
  return state.current;
}

bool AppAppearance::isColorAnalysisPending() {
  AnalysisState& state = analysisState();
  std::lock_guard lock(state.mutex);
  return state.completed != state.requested;
}

tk::ImagePtr AppAppearance::colorAnalysisImage() {
  AnalysisState& state = analysisState();
  std::lock_guard lock(state.mutex);
  return state.image;
}

tk::ImagePtr AppAppearance::blurredColorAnalysisImage() {
  AnalysisState& state = analysisState();
  tk::ImagePtr image;
  {
    std::lock_guard lock(state.mutex);
    if (state.blurred || !state.image) return state.blurred;
    image = state.image;
  }

  // 1/32 of the screen; without a screen (headless), 1/32 of the image.
  tk::Size size = AppConstants::nativeScreenBounds().size;
  if (size.width <= 0.0 || size.height <= 0.0) size = image->size();
  const int width = std::max(1, int(std::lround(size.width / kBlurredImageDivisor)));
  const int height = std::max(1, int(std::lround(size.height / kBlurredImageDivisor)));
  const QImage upright = image->uprightPixels();
  if (upright.isNull()) {
    CLog::Line("AppAppearance: the colour-analysis image has no pixels to blur");
    return nullptr;
  }
  const QImage small = upright.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  tk::ImagePtr blurred = tk::Image::make(tk::LayerRenderer::blurred(small, kBlurredImageRadius));

  std::lock_guard lock(state.mutex);
  // A new image may have come meanwhile (from another thread): its blur is made on its own request.
  if (state.image == image) state.blurred = blurred;
  return blurred;
}

ColorAnalysisPtr AppAppearance::originalImageColorAnalysis() {
  AnalysisState& state = analysisState();
  std::lock_guard lock(state.mutex);
  return state.original;
}

void AppAppearance::setOriginalImageColorAnalysis(ColorAnalysisPtr analysis) {
  AnalysisState& state = analysisState();
  std::lock_guard lock(state.mutex);
  state.original = std::move(analysis);
}

void AppAppearance::resetForTesting() {
  AnalysisState& state = analysisState();
  {
    std::lock_guard lock(state.mutex);
    state.provider.reset();
    // The generation goes on counting, so that a late result of an earlier test is dropped.
    state.completed = state.requested;
    state.current.reset();
    state.original.reset();
    state.image.reset();
    state.blurred.reset();
    state.asyncReaders.clear();
  }
  state.settled.notify_all();
  mutableGlobalAppearance() = GlobalAppearance();
}
