#include <gtest/gtest.h>

#include <QPainter>

#include <chrono>
#include <future>
#include <optional>
#include <vector>

#include "app/media/ColorAnalyzer.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

using QV::Foundation::CLogCapture;

namespace {

class ColorAnalyzerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    AppAppearance::resetForTesting();
  }
  void TearDown() override {
    AppAppearance::resetForTesting();
    ToolkitTest::TearDown();
  }
};

struct Band {
  QRect rect;
  QColor color;
};

// An opaque picture of width × height filled with white, then the bands painted in order.
QImage Picture(int width, int height, const std::vector<Band>& bands, QColor fill = Qt::white) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  QPainter painter(&image);
  for (const Band& band : bands) painter.fillRect(band.rect, band.color);
  return image;
}

// The colour of bin (red, green, blue): each index / 32.
tk::Color Bin(int red, int green, int blue) { return tk::Color::rgb(red / 32.0, green / 32.0, blue / 32.0); }

::testing::AssertionResult Same(const tk::Color& actual, const tk::Color& expected) {
  double r1, g1, b1, a1, r2, g2, b2, a2;
  AppearanceUtility::getR(actual, &r1, &g1, &b1, &a1);
  AppearanceUtility::getR(expected, &r2, &g2, &b2, &a2);
  const double e = 1e-6;
  if (std::abs(r1 - r2) < e && std::abs(g1 - g2) < e && std::abs(b1 - b2) < e && std::abs(a1 - a2) < e)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r1 << ", " << g1 << ", " << b1 << ", " << a1 << ") is not (" << r2
                                       << ", " << g2 << ", " << b2 << ", " << a2 << ")";
}

// The analysis the asynchronous form hands its completion.
ColorAnalysisPtr AnalyzeAsync(const tk::ImagePtr& image, const std::optional<tk::Color>& custom, tk::Size size) {
  std::promise<ColorAnalysisPtr> result;
  std::future<ColorAnalysisPtr> future = result.get_future();
  ColorAnalyzer::analyzeImage(image, custom, size, [&result](ColorAnalysisPtr analysis) {
    result.set_value(std::move(analysis));
  });
  EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  return future.get();
}

struct EdgeCase {
  const char* name;
  QImage picture;
  tk::Color background;
};

TEST_F(ColorAnalyzerTest, BackgroundComesFromTheLeftEdge) {
  const EdgeCase cases[] = {
      // 100 rows: t = 1. A coloured edge bin wins at once.
      {"coloured edge", Picture(4, 100, {{QRect(0, 0, 4, 100), QColor(0, 0, 128)}}), Bin(0, 0, 16)},
      // White 60, red 40: 40 / 60 is above 30 %, so the colour is the background.
      {"white edge, colour above 30 %", Picture(4, 100, {{QRect(0, 60, 4, 40), Qt::red}}), Bin(31, 0, 0)},
      // White 100, red 30: exactly 30 %, so the white stays.
      {"white edge, colour at 30 %", Picture(4, 130, {{QRect(0, 100, 4, 30), Qt::red}}), Bin(31, 31, 31)},
      // Black 50, white 30, red 20: white is black-or-white too, red at 40 % of black wins.
      {"black edge, white then colour",
       Picture(4, 100, {{QRect(0, 0, 4, 50), Qt::black}, {QRect(0, 80, 4, 20), Qt::red}}),
       Bin(31, 0, 0)},
      // The colour is frequent in the picture but not on the edge.
      {"colour off the edge", Picture(100, 100, {{QRect(1, 0, 99, 100), Qt::red}}), Bin(31, 31, 31)},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CountedColor> colors;
    const std::optional<tk::Color> edge = ColorAnalyzer::findEdgeColor(c.picture, &colors);
    ASSERT_TRUE(edge);
    EXPECT_TRUE(Same(*edge, c.background));
    const ColorAnalysisPtr analysis = ColorAnalyzer::analyze(c.picture);
    ASSERT_TRUE(analysis);
    EXPECT_TRUE(Same(analysis->backgroundColor(), c.background));
  }
}

TEST_F(ColorAnalyzerTest, ABinNeedsMoreThanOnePercentOfTheHeight) {
  // 10 × 100: t = 1. Two red pixels count, one blue pixel does not; white fills the rest.
  QImage picture = Picture(10, 100, {});
  picture.setPixelColor(5, 10, Qt::red);
  picture.setPixelColor(6, 10, Qt::red);
  picture.setPixelColor(5, 20, Qt::blue);
  std::vector<CountedColor> colors;
  ColorAnalyzer::findEdgeColor(picture, &colors);
  ASSERT_EQ(colors.size(), 2u);
  // Gathered blue first, then green, then red: red (31, 0, 0) comes before white (31, 31, 31).
  EXPECT_TRUE(Same(colors[0].color, Bin(31, 0, 0)));
  EXPECT_EQ(colors[0].count, 2u);
  EXPECT_TRUE(Same(colors[1].color, Bin(31, 31, 31)));
  EXPECT_EQ(colors[1].count, 997u);

  // A picture lower than 100 pixels has t = 0: every pixel counts.
  QImage low = Picture(10, 50, {});
  low.setPixelColor(5, 20, Qt::blue);
  ColorAnalyzer::findEdgeColor(low, &colors);
  EXPECT_EQ(colors.size(), 2u);
}

TEST_F(ColorAnalyzerTest, UniformBlackPictureGivesWhiteForeground) {
  const ColorAnalysisPtr analysis = ColorAnalyzer::analyze(Picture(64, 64, {}, Qt::black));
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(Same(analysis->backgroundColor(), Bin(0, 0, 0)));
  EXPECT_TRUE(Same(analysis->primaryColor(), tk::Color::rgb(1, 1, 1)));
  EXPECT_TRUE(Same(analysis->secondaryColor(), tk::Color::rgb(1, 1, 1)));
  EXPECT_TRUE(Same(analysis->thirdColor(), tk::Color::rgb(1, 1, 1)));
}

TEST_F(ColorAnalyzerTest, UniformWhitePictureGivesBlackForegroundAndNoEdgeGivesWhite) {
  const ColorAnalysisPtr analysis = ColorAnalyzer::analyze(Picture(64, 64, {}));
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(Same(analysis->backgroundColor(), Bin(31, 31, 31)));
  EXPECT_TRUE(Same(analysis->primaryColor(), tk::Color::rgb(0, 0, 0)));

  // 200 rows (t = 2), each row in a bin of its own: no edge colour, so the background is white.
  QImage striped(4, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 4; ++x) striped.setPixel(x, y, qRgb((y % 32) * 8, (y / 32) * 8, 0));
  EXPECT_FALSE(ColorAnalyzer::findEdgeColor(striped, nullptr));
  const ColorAnalysisPtr none = ColorAnalyzer::analyze(striped);
  ASSERT_TRUE(none);
  EXPECT_TRUE(Same(none->backgroundColor(), tk::Color::whiteColor()));
}

// Navy edge, then white (59 columns) and dark red (40 columns).
QImage NavyWhiteRed() {
  return Picture(100, 100, {{QRect(0, 0, 1, 100), QColor(0, 0, 128)}, {QRect(60, 0, 40, 100), QColor(128, 0, 0)}});
}

TEST_F(ColorAnalyzerTest, ForegroundContrastsWithTheBackground) {
  // The navy background is dark: only light colours are kept. White, its saturation raised to 0.15, is
  // the primary; nothing else is light, so secondary and third are white.
  const ColorAnalysisPtr analysis = ColorAnalyzer::analyze(NavyWhiteRed());
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(Same(analysis->backgroundColor(), Bin(0, 0, 16)));
  EXPECT_TRUE(Same(analysis->primaryColor(), tk::Color::hsb(0, 0.15, 31 / 32.0)));
  EXPECT_TRUE(Same(analysis->secondaryColor(), tk::Color::whiteColor()));
  EXPECT_TRUE(Same(analysis->thirdColor(), tk::Color::whiteColor()));
}

TEST_F(ColorAnalyzerTest, ACustomReferenceChoosesTheForegroundWhileTheEdgeKeepsTheBackground) {
  // Against white, dark colours are kept: dark red (4000 pixels) first, then navy (100), distinct from it.
  const ColorAnalysisPtr analysis = ColorAnalyzer::analyze(NavyWhiteRed(), tk::Color::whiteColor());
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(Same(analysis->backgroundColor(), Bin(0, 0, 16)));
  EXPECT_TRUE(Same(analysis->primaryColor(), Bin(16, 0, 0)));
  EXPECT_TRUE(Same(analysis->secondaryColor(), Bin(0, 0, 16)));
  // No third: white, as the background is dark.
  EXPECT_TRUE(Same(analysis->thirdColor(), tk::Color::whiteColor()));
}

TEST_F(ColorAnalyzerTest, ThirdColourIsDistinctFromBothAndSimilarColoursAreSkipped) {
  // Against black (dark): light colours by frequency. Yellow 40 columns, a yellow too close to it 20,
  // cyan 20, pink 10; the edge column is black.
  const QImage picture = Picture(100, 100,
                                 {{QRect(0, 0, 10, 100), Qt::black},
                                  {QRect(10, 0, 40, 100), QColor(255, 255, 0)},
                                  {QRect(50, 0, 20, 100), QColor(240, 232, 0)},
                                  {QRect(70, 0, 20, 100), QColor(0, 255, 255)},
                                  {QRect(90, 0, 10, 100), QColor(255, 128, 255)}});
  const ColorAnalysisPtr analysis = ColorAnalyzer::analyze(picture);
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(Same(analysis->backgroundColor(), Bin(0, 0, 0)));
  EXPECT_TRUE(Same(analysis->primaryColor(), Bin(31, 31, 0)));
  EXPECT_TRUE(Same(analysis->secondaryColor(), Bin(0, 31, 31)));
  EXPECT_TRUE(Same(analysis->thirdColor(), Bin(31, 16, 31)));
  // The bright colour is one of the bright colours, within their bounds.
  const tk::Color bright = analysis->brightColor();
  EXPECT_TRUE(Same(bright, analysis->brightColors().front()));
  EXPECT_GE(AppearanceUtility::colorBrightness(bright), 0.75 - 1e-6);
  EXPECT_LE(AppearanceUtility::colorSaturation(bright), 0.65 + 1e-6);
}

TEST_F(ColorAnalyzerTest, ContrastingColourComesFromTheAnalysis) {
  const ColorAnalysis bright(tk::Color::rgb(0.9, 0.9, 0.2), tk::Color::rgb(0.2, 0.2, 0.6),
                             tk::Color::rgb(0.5, 0.5, 0.5), tk::Color::rgb(0.1, 0.1, 0.1), tk::Color::whiteColor());
  const ColorAnalysis grey(tk::Color::rgb(0.45, 0.45, 0.45), tk::Color::rgb(0.45, 0.45, 0.45),
                           tk::Color::rgb(0.45, 0.45, 0.45), tk::Color::rgb(0.45, 0.45, 0.45), tk::Color::whiteColor());
  struct Row {
    const char* name;
    const ColorAnalysis& analysis;
    tk::Color color;
    tk::Color expected;
  };
  const Row rows[] = {
      {"dark colour, bright analysed colour", bright, tk::Color::rgb(0.1, 0.1, 0.1), tk::Color::rgb(0.9, 0.9, 0.2)},
      {"light colour, dark analysed colour", bright, tk::Color::rgb(0.9, 0.9, 0.9), tk::Color::rgb(0.1, 0.1, 0.1)},
      {"dark colour, only mid greys", grey, tk::Color::rgb(0.1, 0.1, 0.1), tk::Color::whiteColor()},
      {"light colour, only mid greys", grey, tk::Color::rgb(0.9, 0.9, 0.9), tk::Color::black()},
  };
  for (const Row& row : rows)
    EXPECT_TRUE(Same(ColorAnalyzer::contrastingColorForColor(row.analysis, row.color), row.expected)) << row.name;
}

TEST_F(ColorAnalyzerTest, CountedColoursSortMostFrequentFirstKeepingTies) {
  std::vector<CountedColor> colors = {{tk::Color::red(), 5}, {tk::Color::green(), 9}, {tk::Color::blue(), 5}};
  EXPECT_EQ(colors[0].compare(colors[1]), 1);
  EXPECT_EQ(colors[1].compare(colors[0]), -1);
  EXPECT_EQ(colors[0].compare(colors[2]), 0);
  CountedColor::sortByCount(colors);
  EXPECT_EQ(colors[0].count, 9u);
  EXPECT_TRUE(Same(colors[1].color, tk::Color::red()));
  EXPECT_TRUE(Same(colors[2].color, tk::Color::blue()));
}

// 1024 × 1024 pixels of one-pixel red and green checks. Analysed as they are, red is the edge's first
// colour and green the primary; stretched to 512 × 512 every pixel blends to olive, which leaves nothing
// light against the dark olive background.
QImage Checks() {
  QImage image(1024, 1024, QImage::Format_RGB32);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
  return image;
}

TEST_F(ColorAnalyzerTest, APictureAlreadyOfTheWorkingSizeIsNotRedrawn) {
  // Scale 2: 512 × 512 points, analysed at its 1024 pixels.
  const ColorAnalysisPtr same = AnalyzeAsync(tk::Image::make(Checks(), 2.0), std::nullopt, {512, 512});
  ASSERT_TRUE(same);
  EXPECT_TRUE(Same(same->backgroundColor(), Bin(31, 0, 0)));
  EXPECT_TRUE(Same(same->primaryColor(), Bin(0, 31, 0)));

  // Scale 1: 1024 points, stretched to 512 first.
  const ColorAnalysisPtr stretched = AnalyzeAsync(tk::Image::make(Checks(), 1.0), std::nullopt, {512, 512});
  ASSERT_TRUE(stretched);
  EXPECT_FALSE(Same(stretched->backgroundColor(), Bin(31, 0, 0)));
  EXPECT_TRUE(Same(stretched->primaryColor(), tk::Color::whiteColor()));
}

TEST_F(ColorAnalyzerTest, TransparentPixelsCountAsBlackAndOrientationIsUpright) {
  QImage clear(8, 8, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  const ColorAnalysisPtr analysis = ColorAnalyzer::analyze(clear);
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(Same(analysis->backgroundColor(), Bin(0, 0, 0)));

  // Stored with red on the right, shown turned half a turn: red is on the left edge.
  const QImage stored = Picture(8, 8, {{QRect(4, 0, 4, 8), Qt::red}});
  const auto turned = tk::Image::make(stored, 1.0, tk::ImageOrientation::Down);
  EXPECT_TRUE(Same(ColorAnalyzer::analyze(turned)->backgroundColor(), Bin(31, 0, 0)));
}

TEST_F(ColorAnalyzerTest, MissingPicturesAndBadSizesAreRefusedCleanly) {
  CLogCapture log;
  EXPECT_EQ(ColorAnalyzer::analyze(tk::ImagePtr()), nullptr);
  EXPECT_EQ(ColorAnalyzer::analyze(tk::Image::make(QImage())), nullptr);
  EXPECT_EQ(AnalyzeAsync(nullptr, std::nullopt, {512, 512}), nullptr);
  EXPECT_EQ(log.Count("no picture to analyse"), 3);
  // A working size without area is replaced by the default one.
  const ColorAnalysisPtr analysis =
      AnalyzeAsync(tk::Image::make(Picture(16, 16, {}, Qt::black)), std::nullopt, {0, -5});
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(Same(analysis->backgroundColor(), Bin(0, 0, 0)));
  EXPECT_EQ(log.Count("working size 0 x -5 refused"), 1);
}

TEST_F(ColorAnalyzerTest, RegisteredAnalyzerGivesTheAppearanceRealAnalyses) {
  ColorAnalyzer::registerWithAppearance();
  ASSERT_TRUE(AppAppearance::colorAnalysisProvider());
  bool finished = false;
  AppAppearance::setColorAnalysisWithImage(tk::Image::make(NavyWhiteRed()), [&finished] { finished = true; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&finished] { return finished; }, std::chrono::seconds(30)));
  const ColorAnalysisPtr analysis = AppAppearance::currentColorAnalysis();
  ASSERT_TRUE(analysis);
  // Stretched to 512 × 512, the left column is still navy.
  EXPECT_TRUE(Same(analysis->backgroundColor(), Bin(0, 0, 16)));
}

}  // namespace
