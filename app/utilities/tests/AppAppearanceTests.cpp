#include <QImage>
#include <QPalette>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace AppAppearanceTests {

using dabwork::testing::UtilitiesTest;
using namespace std::chrono_literals;

// Keeps every request; the test decides when and where each one finishes.
class FakeColorAnalysisProvider : public ColorAnalysisProvider {
public:
  struct Request {
    tk::ImagePtr image;
    tk::Color customColor;
    Completion completion;
  };

  void analyzeImage(const tk::ImagePtr& image, const tk::Color& customColor, Completion completion) override {
    std::lock_guard lock(m_mutex);
    m_requests.push_back({image, customColor, std::move(completion)});
  }

  std::size_t count() {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
  }
  Request request(std::size_t index) {
    std::lock_guard lock(m_mutex);
    return m_requests.at(index);
  }
  // Finishes a request here and now.
  void finish(std::size_t index, ColorAnalysisPtr analysis) { request(index).completion(std::move(analysis)); }
  // Finishes a request in a later main-queue turn, as a waiting reader's turns will run it.
  void finishOnMainQueue(std::size_t index, ColorAnalysisPtr analysis) {
    tk::MainQueue::async([completion = request(index).completion, analysis] { completion(analysis); });
  }

private:
  std::mutex m_mutex;
  std::vector<Request> m_requests;
};

ColorAnalysisPtr analysisWithBrightColor(const tk::Color& bright) {
  return std::make_shared<ColorAnalysis>(tk::Color::black(), tk::Color::red(), tk::Color::green(),
                                         tk::Color::blue(), bright);
}

tk::ImagePtr photo(const QColor& color = Qt::red, int width = 64, int height = 48) {
  QImage pixels(width, height, QImage::Format_RGBA8888);
  pixels.fill(color);
  return tk::Image::make(pixels);
}

// Equal components to within rounding.
::testing::AssertionResult sameColor(const tk::Color& actual, const tk::Color& expected) {
  double a[4] = {}, e[4] = {};
  AppearanceUtility::getR(actual, &a[0], &a[1], &a[2], &a[3]);
  AppearanceUtility::getR(expected, &e[0], &e[1], &e[2], &e[3]);
  for (int i = 0; i < 4; ++i)
    if (std::abs(a[i] - e[i]) > 1e-9) return ::testing::AssertionFailure() << actual << " is not " << expected;
  return ::testing::AssertionSuccess();
}

tk::TraitCollection traitsOfStyle(tk::UserInterfaceStyle style) {
  tk::TraitCollection traits;
  traits.userInterfaceStyle = style;
  return traits;
}

class AppAppearanceTest : public UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    provider = std::make_shared<FakeColorAnalysisProvider>();
    AppAppearance::setColorAnalysisProvider(provider);
  }

  void TearDown() override {
    tk::NotificationCenter::defaultCenter().removeObservers(this);
    UtilitiesTest::TearDown();
  }

  // Records the analysis notifications in order: "will:<image>" and "changed:<analysis>".
  void observeNotifications() {
    auto& center = tk::NotificationCenter::defaultCenter();
    center.addObserver(AppAppearance::kColorAnalysisWillChangeNotification, nullptr,
                       [this](const tk::Notification& n) {
                         const auto image = std::any_cast<tk::ImagePtr>(n.userInfo.at(AppAppearance::kImageKey));
                         EXPECT_EQ(n.object, image.get());
                         events.push_back("will");
                         willImages.push_back(image);
                       }, this);
    center.addObserver(AppAppearance::kColorAnalysisChangedNotification, nullptr,
                       [this](const tk::Notification& n) {
                         const auto analysis =
                             std::any_cast<ColorAnalysisPtr>(n.userInfo.at(AppAppearance::kAnalysisKey));
                         EXPECT_EQ(n.object, analysis.get());
                         EXPECT_TRUE(tk::MainQueue::isMainThread());
                         events.push_back("changed");
                         changedAnalyses.push_back(analysis);
                       }, this);
  }

  // Makes analysis current through a finished request.
  void makeCurrent(const ColorAnalysisPtr& analysis) {
    AppAppearance::setColorAnalysisWithImage(photo());
    provider->finish(provider->count() - 1, analysis);
    tk::MainQueue::drain();
  }

  std::shared_ptr<FakeColorAnalysisProvider> provider;
  std::vector<std::string> events;
  std::vector<tk::ImagePtr> willImages;
  std::vector<ColorAnalysisPtr> changedAnalyses;
};

// --- Named colours and fonts ---

TEST_F(AppAppearanceTest, NamedColoursInLightAndDarkStyle) {
  const tk::Color grey5Light = tk::Color::rgb(229 / 255.0, 229 / 255.0, 234 / 255.0);
  const tk::Color grey5Dark = tk::Color::rgb(44 / 255.0, 44 / 255.0, 46 / 255.0);
  struct Case {
    const char* name;
    tk::Color (*color)();
    tk::Color light;
    tk::Color dark;
  };
  const Case cases[] = {
      {"defaultTintColor", AppAppearance::defaultTintColor, tk::Color::white(1), tk::Color::white(1)},
      {"defaultLightColor", AppAppearance::defaultLightColor, tk::Color::white(1), tk::Color::white(1)},
      {"defaultNavigationBarTitleColor", AppAppearance::defaultNavigationBarTitleColor, tk::Color::white(1),
       tk::Color::white(1)},
      {"defaultForegroundColor", AppAppearance::defaultForegroundColor, tk::Color::white(1), tk::Color::white(1)},
      {"defaultSecondaryTintColor", AppAppearance::defaultSecondaryTintColor, tk::Color::white(0.85),
       tk::Color::white(0.85)},
      {"defaultBackgroundColor", AppAppearance::defaultBackgroundColor, grey5Light, grey5Dark},
      {"nonAdaptableBackgroundColor", AppAppearance::nonAdaptableBackgroundColor, grey5Light, grey5Dark},
      {"defaultSliderKnobColor", AppAppearance::defaultSliderKnobColor, grey5Light, grey5Dark},
      {"defaultLightBackgroundColor", AppAppearance::defaultLightBackgroundColor, tk::Color::white(1),
       tk::Color::white(1)},
      {"defaultDarkBackgroundColor", AppAppearance::defaultDarkBackgroundColor, tk::Color::white(1),
       tk::Color::white(0)},
      {"nonAdaptableDarkBackgroundColor", AppAppearance::nonAdaptableDarkBackgroundColor, tk::Color::white(1),
       tk::Color::white(0)},
      {"defaultSignatureBackgroundColor", AppAppearance::defaultSignatureBackgroundColor, tk::Color::white(1),
       tk::Color::white(0)},
      {"defaultHighlightColor", AppAppearance::defaultHighlightColor, tk::Color::white(1), tk::Color::white(1)},
      {"defaultAssetsViewHighlightColor", AppAppearance::defaultAssetsViewHighlightColor, tk::Color::white(1),
       tk::Color::white(1)},
      {"defaultSecondaryHighlightColor", AppAppearance::defaultSecondaryHighlightColor,
       tk::Color::rgb(0.8, 0.8, 0.8), tk::Color::rgb(0.8, 0.8, 0.8)},
      {"defaultCameraBackgroundColor", AppAppearance::defaultCameraBackgroundColor, tk::Color::white(0),
       tk::Color::white(0)},
      {"defaultCameraDarkBackgroundColor", AppAppearance::defaultCameraDarkBackgroundColor, tk::Color::white(0),
       tk::Color::white(0)},
      {"defaultDarkColor", AppAppearance::defaultDarkColor, tk::Color::white(0), tk::Color::white(0)},
      {"defaultTransparentCameraBackgroundColor", AppAppearance::defaultTransparentCameraBackgroundColor,
       tk::Color::white(0, 0.5), tk::Color::white(0, 0.5)},
      {"defaultSelectionViewColor", AppAppearance::defaultSelectionViewColor, tk::Color::clear(),
       tk::Color::clear()},
      {"defaultSelectedSelectionViewColor", AppAppearance::defaultSelectedSelectionViewColor, tk::Color::clear(),
       tk::Color::clear()},
      {"defaultNeutralColor", AppAppearance::defaultNeutralColor,
       tk::Color::rgb(0x4c / 255.0, 0x4e / 255.0, 0x4f / 255.0), tk::Color::rgb(0x4c / 255.0, 0x4e / 255.0, 0x4f / 255.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tk::Color color = c.color();
    EXPECT_TRUE(AppearanceUtility::isEqualToColor(color.resolved(traitsOfStyle(tk::UserInterfaceStyle::Light)), c.light))
        << color.resolved(traitsOfStyle(tk::UserInterfaceStyle::Light));
    EXPECT_TRUE(AppearanceUtility::isEqualToColor(color.resolved(traitsOfStyle(tk::UserInterfaceStyle::Dark)), c.dark))
        << color.resolved(traitsOfStyle(tk::UserInterfaceStyle::Dark));
  }
}

TEST_F(AppAppearanceTest, NamedFontsKeepTheirNameSizeAndStyle) {
  struct Case {
    const char* label;
    tk::Font font;
    const char* name;
    double size;
    bool italic;
    QFont::Weight weight;
  };
  const Case cases[] = {
      {"title", AppAppearance::defaultTitleFont(), "AvenirNext-Regular", 17, false, QFont::Normal},
      {"navigation bar title", AppAppearance::defaultNavigationBarTitleFont(), "AvenirNext-Regular", 17, false,
       QFont::Normal},
      {"button", AppAppearance::defaultButtonFont(), "AvenirNext-Regular", 17, false, QFont::Normal},
      {"default", AppAppearance::defaultFont(), "AvenirNext-Regular", 17, false, QFont::Normal},
      {"bold title", AppAppearance::defaultBoldTitleFont(), "AvenirNext-Medium", 17, false, QFont::Medium},
      {"italic", AppAppearance::defaultItalicFont(), "AvenirNext-Italic", 17, true, QFont::Normal},
      {"small", AppAppearance::defaultSmallFont(), "AvenirNext-Regular", 14, false, QFont::Normal},
      {"extra small", AppAppearance::defaultExtraSmallFont(), "AvenirNext-Regular", 13, false, QFont::Normal},
      {"of size", AppAppearance::defaultFontOfSize(22), "AvenirNext-Regular", 22, false, QFont::Normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.font.fontName(), c.name);
    EXPECT_DOUBLE_EQ(c.font.pointSize(), c.size);
    EXPECT_EQ(c.font.qFont().italic(), c.italic);
    EXPECT_EQ(c.font.qFont().weight(), c.weight);
    // A desktop without the family still draws: the fallback families follow it.
    EXPECT_GE(c.font.qFont().families().size(), 2);
  }
  const tk::Font system = AppAppearance::defaultFontOfSize(15, tk::Font::kWeightBold);
  EXPECT_EQ(system.fontName(), tk::Font::systemFont(15, tk::Font::kWeightBold).fontName());
  EXPECT_EQ(system.qFont().weight(), tk::Font::systemFont(15, tk::Font::kWeightBold).qFont().weight());
}

TEST_F(AppAppearanceTest, ThePaletteTellsWhetherTheDesktopIsDark) {
  QPalette light;
  light.setColor(QPalette::Window, QColor(239, 239, 239));
  light.setColor(QPalette::WindowText, QColor(20, 20, 20));
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(42, 42, 42));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  EXPECT_EQ(AppAppearance::interfaceStyleForPalette(light), tk::UserInterfaceStyle::Light);
  EXPECT_EQ(AppAppearance::interfaceStyleForPalette(dark), tk::UserInterfaceStyle::Dark);
}

// --- Colour analysis ---

TEST_F(AppAppearanceTest, BeforeAnyAnalysisTheHighlightIsWhiteAndNothingWaits) {
  EXPECT_FALSE(AppAppearance::isColorAnalysisPending());
  EXPECT_EQ(AppAppearance::colorAnalysis(), nullptr);
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(AppAppearance::defaultHighlightColor(), tk::Color::whiteColor()));
  EXPECT_EQ(AppAppearance::colorAnalysisImage(), nullptr);
  EXPECT_EQ(AppAppearance::blurredColorAnalysisImage(), nullptr);
}

TEST_F(AppAppearanceTest, WillChangeComesAtOnceChangedAndTheBlockLaterOnTheMainQueue) {
  observeNotifications();
  const tk::ImagePtr image = photo();
  bool blockCalled = false;
  AppAppearance::setColorAnalysisWithImage(image, [&] {
    EXPECT_EQ(events, (std::vector<std::string>{"will", "changed"}));
    blockCalled = true;
  });
  EXPECT_EQ(events, (std::vector<std::string>{"will"}));
  ASSERT_EQ(willImages.size(), 1u);
  EXPECT_EQ(willImages[0], image);
  ASSERT_EQ(provider->count(), 1u);
  EXPECT_EQ(provider->request(0).image, image);
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(provider->request(0).customColor,
                                                AppAppearance::defaultBackgroundColor()));
  EXPECT_EQ(AppAppearance::colorAnalysisImage(), image);
  EXPECT_TRUE(AppAppearance::isColorAnalysisPending());

  // The analysis finishes on a thread of its own: the result is current at once, the news comes on the
  // main queue.
  const ColorAnalysisPtr analysis = analysisWithBrightColor(tk::Color::rgb(0.2, 0.6, 0.9));
  std::thread worker([&] { provider->finish(0, analysis); });
  worker.join();
  EXPECT_FALSE(AppAppearance::isColorAnalysisPending());
  EXPECT_EQ(AppAppearance::currentColorAnalysis(), analysis);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_FALSE(blockCalled);

  tk::MainQueue::drain();
  EXPECT_TRUE(blockCalled);
  ASSERT_EQ(changedAnalyses.size(), 1u);
  EXPECT_EQ(changedAnalyses[0], analysis);
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(AppAppearance::defaultHighlightColor(), tk::Color::rgb(0.2, 0.6, 0.9)));
  EXPECT_TRUE(sameColor(AppAppearance::defaultSecondaryHighlightColor(), tk::Color::rgb(0.16, 0.48, 0.72)));
}

TEST_F(AppAppearanceTest, WhileTheFirstAnalysisIsPendingTheHighlightIsWhiteWithoutWaiting) {
  AppAppearance::setColorAnalysisWithImage(photo());
  // Were the highlight to wait, the turns it made would run this and it would answer blue.
  provider->finishOnMainQueue(0, analysisWithBrightColor(tk::Color::blue()));
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(AppAppearance::defaultHighlightColor(), tk::Color::whiteColor()));
  EXPECT_TRUE(AppAppearance::isColorAnalysisPending());
  tk::MainQueue::drain();
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(AppAppearance::defaultHighlightColor(), tk::Color::blue()));
}

TEST_F(AppAppearanceTest, WhileALaterAnalysisIsPendingTheHighlightWaitsForIt) {
  makeCurrent(analysisWithBrightColor(tk::Color::red()));
  AppAppearance::setColorAnalysisWithImage(photo(Qt::green));
  // The wait turns the main queue, which finishes the analysis.
  provider->finishOnMainQueue(1, analysisWithBrightColor(tk::Color::green()));
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(AppAppearance::defaultHighlightColor(), tk::Color::green()));
  EXPECT_FALSE(AppAppearance::isColorAnalysisPending());
}

TEST_F(AppAppearanceTest, AReaderOnAnotherThreadBlocksUntilThePendingAnalysisIsIn) {
  makeCurrent(analysisWithBrightColor(tk::Color::red()));
  AppAppearance::setColorAnalysisWithImage(photo(Qt::green));
  const ColorAnalysisPtr fresh = analysisWithBrightColor(tk::Color::green());
  std::atomic<bool> started{false};
  ColorAnalysisPtr read;
  std::thread reader([&] {
    started = true;
    read = AppAppearance::colorAnalysis();
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(read, nullptr);  // still waiting
  provider->finish(1, fresh);
  reader.join();
  EXPECT_EQ(read, fresh);
}

TEST_F(AppAppearanceTest, AnAsynchronousReaderHearsOnceThePendingAnalysisIsIn) {
  std::vector<ColorAnalysisPtr> heard;
  AppAppearance::colorAnalysisAsync([&](ColorAnalysisPtr analysis) { heard.push_back(analysis); });
  EXPECT_TRUE(heard.empty());  // never at once
  tk::MainQueue::drain();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], nullptr);

  AppAppearance::setColorAnalysisWithImage(photo());
  AppAppearance::colorAnalysisAsync([&](ColorAnalysisPtr analysis) { heard.push_back(analysis); });
  tk::MainQueue::drain();
  EXPECT_EQ(heard.size(), 1u);  // the analysis is still pending
  const ColorAnalysisPtr analysis = analysisWithBrightColor(tk::Color::blue());
  provider->finish(0, analysis);
  tk::MainQueue::drain();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], analysis);
}

TEST_F(AppAppearanceTest, OnlyTheLatestRequestBecomesCurrentWhicheverFinishesFirst) {
  struct Case {
    const char* label;
    bool olderFinishesFirst;
  };
  for (const Case& c : {Case{"older first", true}, Case{"newer first", false}}) {
    SCOPED_TRACE(c.label);
    AppAppearance::resetForTesting();
    provider = std::make_shared<FakeColorAnalysisProvider>();
    AppAppearance::setColorAnalysisProvider(provider);
    events.clear();
    changedAnalyses.clear();
    tk::NotificationCenter::defaultCenter().removeObservers(this);
    observeNotifications();

    int blocks = 0;
    AppAppearance::setColorAnalysisWithImage(photo(Qt::red), [&] { ++blocks; });
    AppAppearance::setColorAnalysisWithImage(photo(Qt::blue), [&] { ++blocks; });
    const ColorAnalysisPtr older = analysisWithBrightColor(tk::Color::red());
    const ColorAnalysisPtr newer = analysisWithBrightColor(tk::Color::blue());
    if (c.olderFinishesFirst) {
      provider->finish(0, older);
      EXPECT_TRUE(AppAppearance::isColorAnalysisPending());  // the older result does not end the wait
      EXPECT_EQ(AppAppearance::currentColorAnalysis(), nullptr);
      provider->finish(1, newer);
    } else {
      provider->finish(1, newer);
      provider->finish(0, older);
    }
    tk::MainQueue::drain();
    EXPECT_EQ(AppAppearance::currentColorAnalysis(), newer);
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(changedAnalyses, (std::vector<ColorAnalysisPtr>{newer}));
  }
}

TEST_F(AppAppearanceTest, AFailedOrMissingAnalysisKeepsThePreviousOneAndPostsNoChange) {
  const ColorAnalysisPtr first = analysisWithBrightColor(tk::Color::red());
  makeCurrent(first);
  observeNotifications();

  bool blockCalled = false;
  AppAppearance::setColorAnalysisWithImage(photo(), [&] { blockCalled = true; });
  provider->finish(1, nullptr);
  tk::MainQueue::drain();
  EXPECT_TRUE(blockCalled);
  EXPECT_EQ(AppAppearance::currentColorAnalysis(), first);
  EXPECT_EQ(events, (std::vector<std::string>{"will"}));

  // Without a provider the request ends at once; a null image is refused before anything is posted.
  AppAppearance::setColorAnalysisProvider(nullptr);
  blockCalled = false;
  AppAppearance::setColorAnalysisWithImage(photo(), [&] { blockCalled = true; });
  EXPECT_FALSE(AppAppearance::isColorAnalysisPending());
  tk::MainQueue::drain();
  EXPECT_TRUE(blockCalled);
  EXPECT_EQ(AppAppearance::currentColorAnalysis(), first);

  const tk::ImagePtr kept = AppAppearance::colorAnalysisImage();
  blockCalled = false;
  AppAppearance::setColorAnalysisWithImage(nullptr, [&] { blockCalled = true; });
  tk::MainQueue::drain();
  EXPECT_TRUE(blockCalled);
  EXPECT_EQ(AppAppearance::colorAnalysisImage(), kept);
  EXPECT_EQ(events, (std::vector<std::string>{"will", "will"}));
}

TEST_F(AppAppearanceTest, ASecondCallOfTheSameCompletionIsIgnored) {
  AppAppearance::setColorAnalysisWithImage(photo());
  const ColorAnalysisPtr first = analysisWithBrightColor(tk::Color::red());
  provider->finish(0, first);
  AppAppearance::setColorAnalysisWithImage(photo());
  provider->finish(0, analysisWithBrightColor(tk::Color::blue()));
  EXPECT_TRUE(AppAppearance::isColorAnalysisPending());
  EXPECT_EQ(AppAppearance::currentColorAnalysis(), first);
  tk::MainQueue::drain();
}

TEST_F(AppAppearanceTest, TheBlurredImageIsSmallMadeOnceAndRemadeForANewImage) {
  AppAppearance::setColorAnalysisWithImage(photo(Qt::red, 640, 320));
  const tk::ImagePtr blurred = AppAppearance::blurredColorAnalysisImage();
  ASSERT_NE(blurred, nullptr);
  EXPECT_EQ(AppAppearance::blurredColorAnalysisImage(), blurred);
  const tk::Size screen = AppConstants::nativeScreenBounds().size;
  const tk::Size expected = screen.width > 0 && screen.height > 0
                                ? tk::Size(std::round(screen.width / 32), std::round(screen.height / 32))
                                : tk::Size(20, 10);
  EXPECT_EQ(blurred->size(), expected);
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(blurred->pixels(), 1, 1), Qt::red));

  AppAppearance::setColorAnalysisWithImage(photo(Qt::blue, 640, 320));
  const tk::ImagePtr second = AppAppearance::blurredColorAnalysisImage();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, blurred);
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(second->pixels(), 1, 1), Qt::blue));
}

TEST_F(AppAppearanceTest, TheOriginalImageAnalysisChangesOnlyThroughItsSetter) {
  const ColorAnalysisPtr original = analysisWithBrightColor(tk::Color::green());
  AppAppearance::setOriginalImageColorAnalysis(original);
  makeCurrent(analysisWithBrightColor(tk::Color::red()));
  EXPECT_EQ(AppAppearance::originalImageColorAnalysis(), original);
}

TEST_F(AppAppearanceTest, BrightColoursAreTheFourSortedBySaturationAndTamed) {
  const ColorAnalysis analysis(tk::Color::white(0.5), tk::Color::hsb(0.6, 0.3, 0.4), tk::Color::hsb(0.0, 1.0, 1.0),
                               tk::Color::hsb(0.3, 0.5, 0.2), tk::Color::red());
  ASSERT_EQ(analysis.allColors().size(), 4u);
  const auto& bright = analysis.brightColors();
  ASSERT_EQ(bright.size(), 4u);
  const double hues[] = {0.0, 0.3, 0.6};  // saturations 1.0, 0.5, 0.3, then the grey
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    double h = 0, s = 0, b = 0, a = 0;
    ASSERT_TRUE(AppearanceUtility::getH(bright[i], &h, &s, &b, &a));
    EXPECT_GE(b, 0.75 - 1e-9);
    EXPECT_LE(b, 0.85 + 1e-9);
    EXPECT_LE(s, 0.65 + 1e-9);
    if (i < 3) {
      EXPECT_NEAR(h, hues[i], 1e-6);
    }
  }
  EXPECT_NEAR(AppearanceUtility::colorSaturation(bright[3]), 0.0, 1e-9);
}

// --- Bars, items, buttons ---

TEST_F(AppAppearanceTest, TheDefaultAppearanceReachesBarsAndItemsThatApplyIt) {
  AppAppearance::setDefaultAppearance();
  auto bar = tk::NavigationBar::make(tk::Rect(0, 0, 320, 50));
  AppAppearance::applyGlobalAppearance(*bar);
  ASSERT_TRUE(bar->standardAppearance());
  ASSERT_TRUE(bar->scrollEdgeAppearance());
  ASSERT_TRUE(bar->compactAppearance());
  const tk::NavigationBarAppearance& look = *bar->standardAppearance();
  ASSERT_TRUE(look.backgroundColor());
  EXPECT_EQ(*look.backgroundColor(), AppAppearance::defaultBackgroundColor());  // dynamic: follows the style
  EXPECT_FALSE(look.shadowColor());
  ASSERT_TRUE(look.titleTextAttributes().foregroundColor);
  EXPECT_EQ(*look.titleTextAttributes().foregroundColor, tk::Color::whiteColor());
  EXPECT_EQ(look.titleTextAttributes().font->fontName(), "AvenirNext-Regular");

  auto toolbar = tk::Toolbar::make(tk::Rect(0, 0, 320, 50));
  AppAppearance::applyGlobalAppearance(*toolbar);
  ASSERT_TRUE(toolbar->standardAppearance());
  ASSERT_TRUE(toolbar->compactAppearance());
  EXPECT_FALSE(toolbar->standardAppearance()->titleTextAttributes().foregroundColor);

  auto item = tk::BarButtonItem::withTitle("Done", tk::BarButtonItemStyle::Plain);
  AppAppearance::applyGlobalAppearance(*item);
  for (unsigned state : {tk::ControlState::Normal, tk::ControlState::Highlighted}) {
    const auto attributes = item->titleTextAttributes(state);
    ASSERT_TRUE(attributes && attributes->foregroundColor);
    EXPECT_EQ(*attributes->foregroundColor, tk::Color::whiteColor());
    EXPECT_EQ(attributes->font->fontName(), "AvenirNext-Regular");
  }

  // The highlighted look takes the analysis's colour, disabled included.
  makeCurrent(analysisWithBrightColor(tk::Color::rgb(1, 0.5, 0)));
  AppAppearance::setHighlightedBarButtonItemAppearance();
  auto later = tk::BarButtonItem::withTitle("Share", tk::BarButtonItemStyle::Plain);
  AppAppearance::applyGlobalAppearance(*later);
  const auto disabled = AppAppearance::globalAppearance().barButtonTitleAttributes.at(tk::ControlState::Disabled);
  EXPECT_EQ(*disabled.foregroundColor, tk::Color::rgb(1, 0.5, 0));
  EXPECT_EQ(*later->titleTextAttributes(tk::ControlState::Disabled)->foregroundColor, tk::Color::rgb(1, 0.5, 0));
}

TEST_F(AppAppearanceTest, HighlightedItemsSetTheDisabledStateOnlyWhenAsked) {
  makeCurrent(analysisWithBrightColor(tk::Color::rgb(0, 0.5, 1)));
  struct Case {
    const char* label;
    void (*apply)(tk::BarButtonItem*, bool);
    tk::Color color;
  };
  const Case cases[] = {
      {"highlighted", AppAppearance::setHighlightedBarButtonItemAppearanceForButton, tk::Color::rgb(0, 0.5, 1)},
      {"secondary", AppAppearance::setSecondaryHighlightedBarButtonItemAppearanceForButton,
       tk::Color::rgb(0, 0.4, 0.8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto kept = tk::BarButtonItem::withTitle("A", tk::BarButtonItemStyle::Plain);
    const tk::BarButtonTitleAttributes own{tk::Color::green(), std::nullopt};
    kept->setTitleTextAttributes(own, tk::ControlState::Disabled);
    c.apply(kept.get(), false);
    EXPECT_TRUE(sameColor(*kept->titleTextAttributes(tk::ControlState::Normal)->foregroundColor, c.color));
    EXPECT_EQ(*kept->titleTextAttributes(tk::ControlState::Disabled)->foregroundColor, tk::Color::green());

    auto dimmed = tk::BarButtonItem::withTitle("B", tk::BarButtonItemStyle::Plain);
    c.apply(dimmed.get(), true);
    const tk::Color disabled = *dimmed->titleTextAttributes(tk::ControlState::Disabled)->foregroundColor;
    EXPECT_DOUBLE_EQ(disabled.alpha(), 0.5);
    EXPECT_TRUE(sameColor(disabled.withAlpha(1.0), c.color));
  }
  AppAppearance::setHighlightedBarButtonItemAppearanceForButton(nullptr, true);  // logged, nothing else
}

TEST_F(AppAppearanceTest, ABlurredButtonHasTheEffectBehindItsImage) {
  auto button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(10, 10, 60, 40));
  button->setBackgroundColor(tk::Color::red());
  button->addSubview(tk::View::make(tk::Rect(0, 0, 5, 5)));
  const auto effect = AppAppearance::setButtonWithBlurBackground(button.get(), tk::BlurEffectStyle::Dark, 0.7);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(button->subviews().front(), effect);
  EXPECT_EQ(button->subviews().back(), button->imageView());
  EXPECT_EQ(effect->frame(), tk::Rect(0, 0, 60, 40));
  EXPECT_DOUBLE_EQ(effect->alpha(), 0.7);
  EXPECT_FALSE(effect->isUserInteractionEnabled());
  EXPECT_EQ(effect->effect(), tk::VisualEffect::blur(tk::BlurEffectStyle::Dark));
  EXPECT_TRUE(button->clipsToBounds());
  EXPECT_EQ(button->backgroundColor(), tk::Color::clear());
  EXPECT_EQ(AppAppearance::setButtonWithBlurBackground(nullptr, tk::BlurEffectStyle::Dark), nullptr);
}

TEST_F(AppAppearanceTest, BarsAndControllersTakeTheirDefaultBehaviour) {
  makeCurrent(analysisWithBrightColor(tk::Color::rgb(0.9, 0.1, 0.4)));
  auto bar = tk::NavigationBar::make(tk::Rect(0, 0, 320, 50));
  AppAppearance::setDefaultNavigationBarAppearance(bar.get(), true);
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(bar->tintColor(), tk::Color::rgb(0.9, 0.1, 0.4)));
  AppAppearance::setTranslucentNavigationBarAppearance(bar.get(), false);
  EXPECT_TRUE(AppearanceUtility::isEqualToColor(bar->tintColor(), tk::Color::rgb(0.9, 0.1, 0.4)));

  auto toolbar = tk::Toolbar::make(tk::Rect(0, 0, 320, 50));
  toolbar->setTranslucent(true);
  AppAppearance::setDefaultToolbarAppearance(toolbar.get(), true);
  EXPECT_FALSE(toolbar->isTranslucent());
  advance(0.2);

  AppAppearance::setNavigationBarWithColor(bar.get(), tk::Color::blue());
  EXPECT_EQ(bar->standardAppearance()->backgroundColor(), tk::Color::blue());
  EXPECT_EQ(bar->scrollEdgeAppearance()->backgroundColor(), tk::Color::blue());
  EXPECT_EQ(bar->compactAppearance()->backgroundColor(), tk::Color::blue());

  auto controller = tk::ViewController::make();
  AppAppearance::setDefaultViewControllerBehavior(controller.get());
  EXPECT_EQ(controller->edgesForExtendedLayout(), tk::RectEdge::None);
  AppAppearance::setDefaultTranslucentViewControllerBehavior(controller.get());
  EXPECT_EQ(controller->edgesForExtendedLayout(), 15u);
}

TEST_F(AppAppearanceTest, TheDefaultItemsCallTheirActionAndTheBackItemIsBlank) {
  int pressed = 0;
  const auto item = AppAppearance::defaultBarButtonItemWithAction([&](tk::Control&, const tk::Event*) { ++pressed; });
  auto button = std::dynamic_pointer_cast<tk::Button>(item->customView());
  ASSERT_NE(button, nullptr);
  button->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(pressed, 1);

  const auto back = AppAppearance::defaultBackBarButtonItem();
  EXPECT_EQ(back->title(), "    ");
  EXPECT_FALSE(back->hasAction());
  EXPECT_EQ(back->style(), tk::BarButtonItemStyle::Plain);
}

}  // namespace AppAppearanceTests
