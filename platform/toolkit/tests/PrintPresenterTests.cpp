#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <string>
#include <vector>

#include "platform/toolkit/presentation/QtPrintPresenter.h"
#include "platform/toolkit/testsupport/RecordingPrintPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace tk {
namespace {

using testing::RecordingPrintPresenter;

class PrintPresenterTest : public tk::testing::ToolkitTest {
protected:
  void TearDown() override {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ToolkitTest::TearDown();
  }
  static ImagePtr filled(int width, int height, const QColor& color) {
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(color);
    return Image::make(pixels);
  }
};

TEST_F(PrintPresenterTest, ImageIsFittedAndCentredOnThePageInItsOrientation) {
  using Orientation = PrintPresenter::Orientation;
  struct Case {
    const char* name;
    Size image;
    Rect page;
    Orientation orientation;
    Rect expected;
  };
  const Case cases[] = {
      {"wide image, landscape page", {3000, 2000}, {0, 0, 1100, 850}, Orientation::Landscape, {0, 58.3333, 1100, 733.3333}},
      {"tall image, portrait page", {2000, 3000}, {10, 20, 600, 800}, Orientation::Portrait, {43.3333, 20, 533.3333, 800}},
      {"square image, portrait page", {500, 500}, {0, 0, 600, 800}, Orientation::Portrait, {0, 100, 600, 600}},
      {"wide image, portrait page", {400, 100}, {0, 0, 600, 800}, Orientation::Landscape, {0, 325, 600, 150}},
      {"small image grows", {30, 20}, {0, 0, 300, 300}, Orientation::Landscape, {0, 50, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintPresenter::orientationFor(c.image), c.orientation);
    const Rect rect = PrintPresenter::imageRectOnPage(c.image, c.page);
    EXPECT_NEAR(rect.origin.x, c.expected.origin.x, 1e-3);
    EXPECT_NEAR(rect.origin.y, c.expected.origin.y, 1e-3);
    EXPECT_NEAR(rect.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(rect.size.height, c.expected.size.height, 1e-3);
  }
  EXPECT_TRUE(PrintPresenter::imageRectOnPage({0, 0}, {0, 0, 600, 800}).isEmpty());
}

TEST_F(PrintPresenterTest, PagePaintsTheImageWhereTheLayoutPutsIt) {
  // A 2:1 image on a portrait page and on a landscape page (both with a margin offset).
  struct Case {
    QSize page;
    QRectF pageRect;
    QPointF inside, outside;
  };
  const Case cases[] = {
      {{100, 140}, {0, 20, 100, 100}, {50, 70}, {50, 40}},
      {{160, 100}, {10, 0, 150, 100}, {85, 50}, {5, 50}},
  };
  const ImagePtr image = filled(40, 20, QColor(200, 30, 20));
  for (const Case& c : cases) {
    QImage page(c.page, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      QtPrintPresenter::paintPage(painter, *image, c.pageRect);
    }
    EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(page, c.inside.x(), c.inside.y()), QColor(200, 30, 20)));
    EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(page, c.outside.x(), c.outside.y()), Qt::white));
  }
}

TEST_F(PrintPresenterTest, FakeAnswersInOrderOnALaterTurn) {
  std::shared_ptr<PrintPresenter> previous;
  auto presenter = RecordingPrintPresenter::install(&previous);
  std::vector<std::string> log;
  const auto note = [&](bool completed, const std::string& error) {
    log.push_back(completed ? "printed" : error.empty() ? "cancelled" : "failed: " + error);
  };
  PrintPresenter::shared().printImage({"Lake", filled(30, 20, Qt::red), {}}, note);
  PrintPresenter::shared().printImage({"Lake", filled(20, 30, Qt::red), {}}, note);
  ASSERT_EQ(presenter->requests().size(), 2u);
  EXPECT_EQ(presenter->requests()[0].jobName, "Lake");
  EXPECT_TRUE(presenter->answer(true));
  EXPECT_TRUE(presenter->answer(false, "out of paper"));
  EXPECT_FALSE(presenter->answer(false));
  EXPECT_TRUE(log.empty());
  MainQueue::drain();
  EXPECT_EQ(log, (std::vector<std::string>{"printed", "failed: out of paper"}));
  PrintPresenter::setShared(previous);
}

TEST_F(PrintPresenterTest, QtPresenterRefusesNoImageAndReportsACancel) {
  QtPrintPresenter qt;
  std::vector<std::pair<bool, std::string>> answers;
  const auto note = [&](bool completed, const std::string& error) { answers.emplace_back(completed, error); };
  qt.printImage({"Nothing", nullptr, {}}, note);
  qt.printImage({"Empty", Image::make(QImage()), {}}, note);
  EXPECT_TRUE(answers.empty());
  MainQueue::drain();
  ASSERT_EQ(answers.size(), 2u);
  for (const auto& [completed, error] : answers) {
    EXPECT_FALSE(completed);
    EXPECT_FALSE(error.empty());
  }

  answers.clear();
  qt.printImage({"Lake", filled(300, 200, Qt::red), {}}, note);
  QPrintDialog* dialog = qt.lastDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(dialog->printer()->duplex(), QPrinter::DuplexNone);
  EXPECT_EQ(dialog->printer()->docName().toStdString(), "Lake");
  dialog->reject();
  EXPECT_TRUE(answers.empty());
  MainQueue::drain();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].first);
  EXPECT_TRUE(answers[0].second.empty());
}

// A print to a file proposes the job's name as a PDF file in the folder asked for, not "Dabwork.pdf" at home.
TEST_F(PrintPresenterTest, APrintToAFileProposesTheJobsNameInTheFolderAskedFor) {
  const struct {
    const char* folder;
    const char* job;
    const char* proposed;
  } cases[] = {{"/pictures/exports", "Lake.jpg", "/pictures/exports/Lake.pdf"},
               {"/pictures/exports", "Lake", "/pictures/exports/Lake.pdf"},
               {"/pictures", "Lake at dusk.dabwork", "/pictures/Lake at dusk.pdf"},
               {"/pictures", "a/b.png", "/pictures/a_b.pdf"},
               {"/pictures", "", "/pictures/Dabwork.pdf"},
               {"/pictures", ".png", "/pictures/.png.pdf"}};
  for (const auto& c : cases) EXPECT_EQ(PrintPresenter::pdfFilePath(c.folder, c.job), c.proposed) << c.job;

  QtPrintPresenter qt;
  qt.printImage({"Lake.jpg", filled(30, 20, Qt::red), "/pictures/exports"}, {});
  QPrintDialog* dialog = qt.lastDialog();
  ASSERT_NE(dialog, nullptr);
  auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->text().toStdString(), "/pictures/exports/Lake.pdf");
  EXPECT_TRUE(dialog->printer()->outputFileName().isEmpty()) << "the printer is not switched to a file";
  dialog->reject();
  MainQueue::drain();
}

}  // namespace
}  // namespace tk
