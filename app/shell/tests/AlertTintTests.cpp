// The alerts follow the colours of the current picture: once the colour analysis of a new picture is in,
// the message boxes shown afterwards take its highlight colour.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPalette>
#include <QTemporaryDir>

#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/UsageAnalytics.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/ColorAnalysis.h"
#include "app/utilities/ColorAnalysisProvider.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

// Answers every request at once with one analysis.
class FixedColorAnalysisProvider : public ColorAnalysisProvider {
public:
  explicit FixedColorAnalysisProvider(ColorAnalysisPtr analysis) : m_analysis(std::move(analysis)) {}
  void analyzeImage(const tk::ImagePtr&, const tk::Color&, Completion completion) override { completion(m_analysis); }

private:
  ColorAnalysisPtr m_analysis;
};

class AlertTintTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    PigmoraAppSettings::useFileForTesting(m_folder.filePath("settings.ini"));
    UsageAnalytics::sharedInstance().resetForTesting();
    m_palette = QApplication::palette("QMessageBox");
  }

  void TearDown() override {
    m_delegate.reset();
    tk::MainQueue::drain();
    QApplication::setPalette(m_palette, "QMessageBox");
    AppAppearance::resetForTesting();
    tk::testing::ToolkitTest::TearDown();
  }

  // A new picture's colour analysis with the given bright colour comes in.
  void analyse(const tk::Color& bright) {
    auto analysis = std::make_shared<ColorAnalysis>(tk::Color::rgb(0.1, 0.1, 0.1), bright, bright, bright, bright);
    AppAppearance::setColorAnalysisProvider(std::make_shared<FixedColorAnalysisProvider>(analysis));
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    AppAppearance::setColorAnalysisWithImage(tk::Image::make(pixels));
    tk::MainQueue::drain();
  }

  static QColor alertHighlight() {
    QMessageBox box;
    box.ensurePolished();
    return box.palette().color(QPalette::Highlight);
  }

  QTemporaryDir m_folder;
  QPalette m_palette;
  std::unique_ptr<PigmoraAppDelegate> m_delegate;
};

TEST_F(AlertTintTest, AlertsShownAfterAnAnalysisTakeItsHighlightColour) {
  m_delegate = std::make_unique<PigmoraAppDelegate>();
  m_delegate->didFinishLaunching();
  for (const tk::Color& bright : {tk::Color::rgb(0.9, 0.2, 0.1), tk::Color::rgb(0.1, 0.3, 0.8)}) {
    analyse(bright);
    const QColor expected = AppAppearance::defaultHighlightColor().toQt();
    EXPECT_EQ(alertHighlight(), expected);
    EXPECT_EQ(QApplication::palette("QMessageBox").color(QPalette::Highlight), expected);
  }
}

TEST_F(AlertTintTest, BeforeLaunchAnAnalysisLeavesTheAlertsAlone) {
  const QColor before = alertHighlight();
  analyse(tk::Color::rgb(0.9, 0.2, 0.1));
  EXPECT_EQ(alertHighlight(), before);
}

}  // namespace
