#include <QLocale>

#include <memory>
#include <vector>

#include "app/utilities/GestureUtility.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "app/utilities/VideoUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"
#include "platform/toolkit/views/Window.h"

namespace {

using dabwork::testing::UtilitiesTest;
using tk::TouchPhase;

class GestureUtilityTest : public UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    window = tk::Window::make({0, 0, 400, 200});
    view = tk::View::make({0, 0, 400, 200});
    window->addSubview(view);
    window->makeKeyAndVisible();
    pan = tk::PanGestureRecognizer::make();
    view->addGestureRecognizer(pan);
  }
  // Drags from (x0, 100) through each x, writing what the action answers at each step.
  std::vector<double> drag(double x0, const std::vector<double>& xs, const std::function<double()>& read) {
    std::vector<double> values;
    pan->addTarget([&](tk::GestureRecognizer&) { values.push_back(read()); });
    window->sendTouch(TouchPhase::Began, {x0, 100});
    for (double x : xs) {
      advance(0.01);
      window->sendTouch(TouchPhase::Moved, {x, 100});
    }
    window->sendTouch(TouchPhase::Ended, {xs.back(), 100});
    return values;
  }
  tk::WindowPtr window;
  tk::ViewPtr view;
  tk::PanGestureRecognizerPtr pan;
};

TEST_F(GestureUtilityTest, ARelativeNormalisedDragStartsFromTheValueAtItsStartAndIsClamped) {
  int asked = 0;
  const auto value = [&] {
    ++asked;
    return 0.5;
  };
  const std::vector<double> values = drag(50, {62, 150, 350}, [&] {
    return GestureUtility::relativeNormalizedValueAfterXTranslation(*pan, value);
  });
  // Began after 12 points, then 100 and 300 points right in a view 400 wide; the end repeats the last.
  ASSERT_GE(values.size(), 3u);
  EXPECT_DOUBLE_EQ(values[0], 0.5 + 12.0 / 400.0);
  EXPECT_DOUBLE_EQ(values[1], 0.75);
  EXPECT_DOUBLE_EQ(values[2], 1.0);
  EXPECT_EQ(asked, 1) << "the value is asked only as the drag begins";
  ASSERT_NE(GestureUtility::startValue(*pan), nullptr);
  EXPECT_EQ(*GestureUtility::startValue(*pan), 0.5f);
}

TEST_F(GestureUtilityTest, ARelativeDragInPointsIsClampedLowerBoundFirst) {
  const std::vector<double> values = drag(300, {280, 100, 20}, [&] {
    return GestureUtility::relativeValueAfterXTranslation(*pan, [] { return 150.0; }, view.get(), 0, 400);
  });
  ASSERT_GE(values.size(), 3u);
  EXPECT_DOUBLE_EQ(values[0], 130);
  EXPECT_DOUBLE_EQ(values[1], 0);  // 150 − 200
  EXPECT_DOUBLE_EQ(values[2], 0);
}

TEST_F(GestureUtilityTest, BoundsThatCrossLeaveTheUpperBound) {
  const std::vector<double> crossed = drag(100, {130}, [&] {
    return GestureUtility::relativeValueAfterXTranslation(*pan, [] { return 10.0; }, view.get(), 50, 20);
  });
  ASSERT_FALSE(crossed.empty());
  EXPECT_DOUBLE_EQ(crossed[0], 20);
}

TEST_F(GestureUtilityTest, AbsoluteValuesReadTheFingerInTheView) {
  std::vector<double> xs, ys, points;
  pan->addTarget([&](tk::GestureRecognizer&) {
    xs.push_back(GestureUtility::absoluteNormalizedValueAfterXTranslation(*pan));
    ys.push_back(GestureUtility::absoluteNormalizedValueAfterYTranslation(*pan, view.get()));
    points.push_back(GestureUtility::absoluteValueAfterXTranslation(*pan));
  });
  window->sendTouch(TouchPhase::Began, {100, 100});
  advance(0.01);
  window->sendTouch(TouchPhase::Moved, {300, 50});
  ASSERT_FALSE(xs.empty());
  EXPECT_DOUBLE_EQ(xs.back(), 0.75);
  EXPECT_DOUBLE_EQ(ys.back(), 0.25);
  EXPECT_DOUBLE_EQ(points.back(), 300);
  // The drag ends while the lists the target writes into are still here.
  window->sendTouch(TouchPhase::Ended, {300, 50});
}

TEST_F(GestureUtilityTest, WithoutAViewOrWidthTheAnswersAreSafe) {
  QV::Foundation::CLogCapture log;
  auto loose = tk::PanGestureRecognizer::make();
  EXPECT_EQ(GestureUtility::relativeNormalizedValueAfterXTranslation(*loose, [] { return 0.3; }), 0.3f);
  EXPECT_EQ(GestureUtility::relativeNormalizedValueAfterXTranslation(*pan, [] { return 0.4; }, 0.0), 0.4f);
  EXPECT_EQ(GestureUtility::absoluteNormalizedValueAfterXTranslation(*loose), 0.0);
  EXPECT_EQ(GestureUtility::absoluteValueAfterXTranslation(*loose), 0.0);
  EXPECT_EQ(log.Lines().size(), 4u);
}

// --- Quotation marks ---

TEST_F(GestureUtilityTest, QuotationMarksFollowTheLocale) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  struct Row {
    QString text;
    QLocale locale;
    QString expected;
  };
  const Row rows[] = {
      {"Delete \"Sunset\"?", german, "Delete \u201ESunset\u201C?"},
      {"Delete \"Sunset\"?", english, "Delete \u201CSunset\u201D?"},
      {"No quotes here", german, "No quotes here"},
      {"\"a\" and \"b", english, "\u201Ca\u201D and \"b"},  // only the first two
      {"Open \"Project", english, "Open \u201CProject"},    // a single one
  };
  for (const Row& row : rows)
    EXPECT_EQ(VideoUtility::replaceQuotationsForLocale(row.text, row.locale), row.expected) << row.text.toStdString();

  const QLocale previous;
  QLocale::setDefault(german);
  EXPECT_EQ(VideoUtility::replaceQuotationsForLocale("\"x\""), "\u201Ex\u201C");
  QLocale::setDefault(previous);
}

TEST_F(GestureUtilityTest, PictureWordingBecomesMovieWording) {
  const std::pair<QString, QString> rows[] = {
      {"Dabwork Image", "Dabwork Video"},
      {"This image was previously created with %@.", "This video was previously created with %@."},
      {"Image and image", "Video and video"},
      {"Save Images", "Save Videos"},
      {"No picture here", "No picture here"},
      {"", ""},
  };
  for (const auto& [text, expected] : rows)
    EXPECT_EQ(VideoUtility::imageStringToVideoString(text), expected) << text.toStdString();
}

// --- Signatures ---

class Segment : public SignatureSegmentComparable {
public:
  explicit Segment(std::vector<int> points) : m_points(std::move(points)) {}
  bool hasPoints() const override { return !m_points.empty(); }
  bool isEqualToSegment(const SignatureSegmentComparable& other) const override {
    auto* segment = dynamic_cast<const Segment*>(&other);
    return segment && segment->m_points == m_points;
  }

private:
  std::vector<int> m_points;
};

TEST_F(GestureUtilityTest, SignaturesCompareAfterDroppingATrailingEmptySegment) {
  auto a = std::make_shared<Segment>(std::vector<int>{1, 2});
  auto b = std::make_shared<Segment>(std::vector<int>{3});
  auto bCopy = std::make_shared<Segment>(std::vector<int>{3});
  auto empty = std::make_shared<Segment>(std::vector<int>{});
  EXPECT_TRUE(ImageMetadataUtility::isEqualToSignatureArray({a, b, empty}, {a, bCopy}));
  EXPECT_TRUE(ImageMetadataUtility::isEqualToSignatureArray({}, {empty}));
  EXPECT_FALSE(ImageMetadataUtility::isEqualToSignatureArray({a, empty, b}, {a, b}))
      << "only a last empty segment goes";
  EXPECT_FALSE(ImageMetadataUtility::isEqualToSignatureArray({a, b}, {b, a}));
  EXPECT_FALSE(ImageMetadataUtility::isEqualToSignatureArray({a, nullptr, b}, {a, empty, b}));
  EXPECT_EQ(ImageMetadataUtility::signatureSegmentsWithoutEmptyLast({a, empty, empty}).size(), 2u);
}

}  // namespace
