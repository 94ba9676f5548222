// Camera pictures stored sideways stay upright through every road a picture takes in the window: opened
// from a file as File > Open Photo reads it, painted, repainted at each of the five detail levels from the
// dial (each one undo step), undone and redone, exported, saved as a project, closed and reopened. After
// each step the painting and every file written have the upright shape with the mark where it belongs.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTransform>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/controls/StyleDetailViewController.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/tests/WindowCommandsTest.h"
#include "app/media/ImageDecoder.h"
#include "app/renderer/CameraGraphicsView.h"
#include "platform/toolkit/layers/RenderLayer.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/media/testsupport/OrientationFixtures.h"
#include "app/shell/PictureExporter.h"
#include "foundation/CAffineTransform.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PictureFileOpener.h"
#include "app/shell/ProjectController.h"
#include "app/shell/WindowFileCommands.h"
#include "app/shell/AppStateKeeper.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/StateController.h"
#include "app/editing/CropView.h"
#include "app/editing/CropViewController.h"
#include "platform/toolkit/testsupport/RecordingPrintPresenter.h"
#include "app/utilities/AppConstants.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Image.h"

namespace editing_testing {
namespace {

using dabwork::testing::MarkProblem;

// The upright picture: a portrait, as phones and cameras take them.
constexpr int kWidth = 60;
constexpr int kHeight = 96;

struct StoredPicture {
  int orientation;
  ImageFileFormat format;
  // Through every dot of the dial, undo and redo; otherwise one other dot.
  bool wholeRoad = false;
};

std::string NameOf(const StoredPicture& picture) {
  return std::string(ImageDecoder::formatName(picture.format)) + std::to_string(picture.orientation);
}

class UprightTest : public WindowCommandsTest {
protected:
  UprightTest() : WindowCommandsTest(900, 800) {}

  GraphicsContentViewController& Content() { return *m_adapter->screen().graphicsContentViewController(); }

  // The working copy the painting is made from has the upright shape.
  std::string WorkingSizeProblem() {
    const tk::Size size = Content().previewSizedImageSize();
    const double aspect = double(kWidth) / kHeight;
    if (size.height <= 0.0 || std::abs(size.width / size.height - aspect) > 0.03 * aspect)
      return "the working copy is " + std::to_string(size.width) + "x" + std::to_string(size.height);
    const tk::Size full = Content().fullResolutionImageSize();
    if (full != tk::Size(kWidth, kHeight))
      return "the full-size picture is " + std::to_string(full.width) + "x" + std::to_string(full.height);
    return {};
  }

  // The painting at full size, as export asks for it.
  std::string PaintingProblem() {
    const std::string working = WorkingSizeProblem();
    if (!working.empty()) return working;
    const QImage painting = FullSizePainting();
    if (painting.size() != QSize(kWidth, kHeight))
      return "the full-size painting is " + std::to_string(painting.width()) + "x" + std::to_string(painting.height());
    return MarkProblem(painting, kWidth, kHeight);
  }

  // A picture file read as File > Open Photo reads it, and shown.
  void OpenPicture(const QString& path) {
    const OpenedPicture opened = PictureFileOpener::readPicture(path);
    ASSERT_TRUE(opened.ok());
    m_window->setPicture(opened.image, opened.name);
    ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); }));
    Settle();
  }

  // Waits for the detail level's working copy to be in place (its longer side is the level's square) and
  // for the screen to take input again, then for the painting.
  void WaitForDetailLevel(unsigned level) {
    const double side = AppConstants::sizeForDetailLevel(level);
    ASSERT_TRUE(RunUntil([&] {
      const tk::Size working = Content().previewSizedImageSize();
      return AppConstants::detailLevel() == double(level) && std::max(working.width, working.height) == side &&
             !tk::Application::shared().isIgnoringInteractionEvents();
    })) << "detail level " << level << " never came";
    Settle();
  }
};

class WindowOrientationTest : public UprightTest, public ::testing::WithParamInterface<StoredPicture> {};

class WindowOrientationMovieTest : public UprightTest {
protected:
  // The full-size painting of the movie's poster: 48 × 64 upright, the stored top left (red) turned to the
  // top right and the stored bottom left (blue) to the top left.
  std::string PaintedMovieProblem() {
    const QImage painting = FullSizePainting().convertToFormat(QImage::Format_RGB32);
    if (painting.size() != QSize(48, 64))
      return "the full-size painting is " + std::to_string(painting.width()) + "x" + std::to_string(painting.height());
    auto redness = [&](int x, int y) {
      const QRgb p = painting.pixel(x, y);
      return qRed(p) - (qGreen(p) + qBlue(p)) / 2;
    };
    auto blueness = [&](int x, int y) {
      const QRgb p = painting.pixel(x, y);
      return qBlue(p) - (qRed(p) + qGreen(p)) / 2;
    };
    if (!(redness(36, 16) > redness(12, 16) + 30 && redness(36, 16) > redness(36, 48) + 30))
      return "the red quarter is not at the top right";
    if (!(blueness(12, 16) > blueness(36, 16) + 30 && blueness(12, 16) > blueness(12, 48) + 30))
      return "the blue quarter is not at the top left";
    return {};
  }

  // A frame the painting view showed while the movie was painted: its picture (the part that is not the
  // black around it) is upright, the stored top left (red) at the top right and the stored bottom left
  // (blue) at the top left.
  static std::string ShownFrameProblem(const QImage& shown) {
    const QImage frame = shown.convertToFormat(QImage::Format_RGB32);
    int left = frame.width(), top = frame.height(), right = -1, bottom = -1;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) {
        const QRgb p = frame.pixel(x, y);
        if (qRed(p) + qGreen(p) + qBlue(p) > 60) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
    if (right < 0) return {};
    const int width = right - left + 1, height = bottom - top + 1;
    if (width < 8 || height < 8) return {};
    if (width > height)
      return "a frame shown " + std::to_string(width) + "x" + std::to_string(height) + ", not upright";
    auto at = [&](double fx, double fy) {
      return frame.pixel(left + int(fx * width), top + int(fy * height));
    };
    const QRgb topRight = at(0.75, 0.25), topLeft = at(0.25, 0.25);
    if (!(qRed(topRight) > qBlue(topRight) + 30)) return "a frame shown without red at its top right";
    if (!(qBlue(topLeft) > qRed(topLeft) + 30)) return "a frame shown without blue at its top left";
    return {};
  }

  // The display rotation of the first video stream, as ffprobe reports it (empty without one).
  static std::string ProbeRotation(const std::string& path) {
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries stream_side_data=rotation "
                                "-of default=noprint_wrappers=1:nokey=1 '" + path + "' 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[128];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      ::pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
  }
};

TEST_P(WindowOrientationTest, ThePictureStaysUprightThroughPaintingDetailUndoExportAndProject) {
  const StoredPicture stored = GetParam();
  const QString photo = m_folder.filePath(QString::fromStdString("Portrait" + NameOf(stored)) + "." +
                                          (stored.format == ImageFileFormat::JPEG ? "jpg"
                                           : stored.format == ImageFileFormat::PNG ? "png"
                                                                                    : "tiff"));
  {
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = dabwork::testing::MarkedPictureFile(kWidth, kHeight, stored.orientation, stored.format);
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  OpenPicture(photo);
  EXPECT_EQ(PaintingProblem(), "") << "opened";

  const std::shared_ptr<StyleDetailViewController>& dial = m_adapter->screen().detailViewController();
  ASSERT_NE(dial, nullptr);
  ASSERT_TRUE(dial->block());
  if (!stored.wholeRoad) {
    // Any other dot than the first, as a click on it.
    dial->block()(1);
    WaitForDetailLevel(1);
    EXPECT_EQ(PaintingProblem(), "") << "detail level 1";
  } else {
    // Each dot of the dial, as a click on it: one undo step each.
    for (unsigned level : {4u, 1u, 3u, 2u}) {
      dial->block()(long(level));
      WaitForDetailLevel(level);
      EXPECT_EQ(WorkingSizeProblem(), "") << "detail level " << level;
    }
    dial->block()(0);
    WaitForDetailLevel(0);
    EXPECT_EQ(PaintingProblem(), "") << "back at detail level 0";

    QAction* undo = m_window->undoAction();
    QAction* redo = m_window->redoAction();
    ASSERT_TRUE(undo != nullptr && redo != nullptr);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    WaitForDetailLevel(2);
    EXPECT_EQ(WorkingSizeProblem(), "") << "undone";
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    WaitForDetailLevel(0);
    EXPECT_EQ(PaintingProblem(), "") << "redone";
  }

  // The exported file is upright and says so.
  const QString exported = m_folder.filePath("Exported.jpg");
  Trigger(Command::ExportJPEG);
  AnswerDialog(exported);
  ASSERT_TRUE(RunUntil([&] { return !m_commands->exporter().isExporting() && QFile::exists(exported); }))
      << "no file was written";
  Settle();
  const DecodedImage written = ImageDecoder::decodeFile(exported.toStdString());
  ASSERT_TRUE(written.ok()) << written.error;
  const tk::ImagePtr writtenImage = tk::Image::fromCImage(written.image);
  ASSERT_NE(writtenImage, nullptr);
  EXPECT_EQ(MarkProblem(writtenImage->pixels(), kWidth, kHeight), "") << "exported";
  EXPECT_EQ(QImage(exported).size(), QSize(kWidth, kHeight)) << "stored upright, whatever a viewer does";
  const ImageMetadata writtenMetadata(ImageMetadataIO::readMetadataFromFile(exported.toStdString()).value_or(QVariantMap()));
  EXPECT_LE(writtenMetadata.orientation(), 1) << "no orientation but up";

  // Saved, closed and opened again, the project shows the same upright painting.
  const QString project = m_folder.filePath("Portrait.dabwork");
  Trigger(Command::SaveProjectAs);
  AnswerDialog(project);
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr; }));
  Settle();
  Trigger(Command::CloseProject);
  Settle();
  ASSERT_FALSE(m_adapter->hasImage());
  Trigger(Command::OpenProject);
  AnswerDialog(project);
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr && m_adapter->hasImage(); }));
  Settle();
  EXPECT_EQ(PaintingProblem(), "") << "reopened";
}

// A phone's portrait movie: landscape frames stored with a quarter turn in the container's display
// matrix. Its poster is painted upright, stays upright at another detail level, and the painted movie
// plays upright (its frames upright, or turned back by a display rotation of its own).
TEST_F(WindowOrientationMovieTest, APortraitPhoneMovieIsPaintedAndExportedUpright) {
  const std::string source = m_folder.filePath("Phone.mov").toStdString();
  const QV::Foundation::CAffineTransform clockwise{0, 1, -1, 0, 0, 0};
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(source, 64, 48, 6, &clockwise));
  const OpenedPicture opened = PictureFileOpener::readPicture(QString::fromStdString(source));
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.image->size(), tk::Size(48, 64)) << "the poster shows upright";
  m_window->setPicture(opened.image, opened.name);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); }));
  Settle();
  EXPECT_EQ(PaintedMovieProblem(), "") << "opened";

  const std::shared_ptr<StyleDetailViewController>& dial = m_adapter->screen().detailViewController();
  ASSERT_NE(dial, nullptr);
  dial->block()(2);
  WaitForDetailLevel(2);
  EXPECT_EQ(PaintedMovieProblem(), "") << "detail level 2";
  dial->block()(0);
  WaitForDetailLevel(0);
  EXPECT_EQ(PaintedMovieProblem(), "") << "back at detail level 0";

  const QString path = m_folder.filePath("Phone painted.mov");
  bool finished = false, ok = false;
  std::string error;
  m_commands->exporter().exportToPath(PictureExporter::Format::JPEG, path.toStdString(),
                                      [&](bool success, const std::string& why) {
                                        finished = true;
                                        ok = success;
                                        error = why;
                                      });
  // What the view shows while the frames are painted, as the user watches it.
  CameraGraphicsView* view = Content().graphicsView();
  ASSERT_NE(view, nullptr);
  std::uint64_t seen = view->renderLayer().shownFrameCount();
  std::vector<std::string> shownProblems;
  int framesLookedAt = 0;
  ASSERT_TRUE(RunUntil([&] {
    const std::uint64_t count = view->renderLayer().shownFrameCount();
    if (count != seen && view->layer().contents() != nullptr) {
      seen = count;
      ++framesLookedAt;
      const std::string problem = ShownFrameProblem(view->layer().contents()->uprightPixels());
      if (!problem.empty()) shownProblems.push_back(problem);
    }
    return finished;
  }));
  Settle();
  ASSERT_TRUE(ok) << error;
  EXPECT_GT(framesLookedAt, 0) << "no frame was shown while the movie was painted";
  EXPECT_TRUE(shownProblems.empty()) << shownProblems.size() << " of " << framesLookedAt << " frames shown: "
                                     << (shownProblems.empty() ? std::string() : shownProblems.front());
  // As a player shows it: the stored size turned by the display rotation ffprobe reads.
  const std::string size = dabwork::testing::Probe(path.toStdString(), "v:0", "width,height");
  const std::string rotation = ProbeRotation(path.toStdString());
  const bool quarter = rotation == "90" || rotation == "-90" || rotation == "270" || rotation == "-270";
  EXPECT_EQ(size, quarter ? "64,48" : "48,64") << "rotation \"" << rotation << "\"";
}

// The roads a painting takes out of the window besides Export, and the edits that turn or cover it, for
// the usual camera portrait and a mirrored one: compare shows the photo upright, the share file, Copy and
// Print carry the upright painting, the work kept at quit comes back upright, and a crop with a quarter
// turn turns the upright picture (not the stored one).
class WindowOrientationRoadTest : public UprightTest, public ::testing::WithParamInterface<int> {
protected:
  // The painting view's rectangle in the window's pixels, as it shows.
  QImage ShownPicture() {
    Settle();
    tk::View* container = Content().containerView();
    const tk::Rect shown = container->convertRect(container->bounds(), nullptr);
    const QPoint origin = m_window->editingHost()->mapTo(m_window.get(), QPoint(0, 0));
    const QRect area(origin.x() + int(std::ceil(shown.minX())), origin.y() + int(std::ceil(shown.minY())),
                     int(std::floor(shown.size.width)) - 1, int(std::floor(shown.size.height)) - 1);
    return m_window->grab().toImage().copy(area);
  }
};

TEST_P(WindowOrientationRoadTest, ComparePrintShareCopyRestoreAndATurningCropKeepThePictureUpright) {
  const int orientation = GetParam();
  const QString photo = m_folder.filePath(QString("Camera%1.jpg").arg(orientation));
  {
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = dabwork::testing::MarkedPictureFile(kWidth, kHeight, orientation, ImageFileFormat::JPEG);
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  OpenPicture(photo);
  ASSERT_EQ(PaintingProblem(), "") << "opened";

  // Compare: the photo shows in the painting's place, upright.
  m_adapter->setShowOriginal(true);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->showsOriginal(); }));
  EXPECT_EQ(MarkProblem(ShownPicture(), kWidth, kHeight), "") << "compared";
  m_adapter->setShowOriginal(false);
  Settle();

  // The share file, as Share hands it on.
  WindowShareCommands& share = m_commands->shareCommands();
  std::string shared;
  bool written = false;
  share.exportFile(PictureExporter::Format::JPEG, [&](const std::string& path) {
    shared = path;
    written = true;
  });
  ASSERT_TRUE(RunUntil([&] { return written; }));
  Settle();
  ASSERT_FALSE(shared.empty());
  EXPECT_EQ(QImage(QString::fromStdString(shared)).size(), QSize(kWidth, kHeight)) << "the share file";
  EXPECT_EQ(MarkProblem(QImage(QString::fromStdString(shared)), kWidth, kHeight), "") << "the share file";

  // Copy: the picture on the clipboard and the file beside it.
  ASSERT_TRUE(share.copyToClipboard());
  ASSERT_TRUE(RunUntil([&] { return !m_commands->exporter().isExporting() && QFile::exists(QString::fromStdString(WindowShareCommands::copyFilePath())); }));
  Settle();
  EXPECT_EQ(MarkProblem(QImage(QString::fromStdString(WindowShareCommands::copyFilePath())), kWidth, kHeight), "")
      << "the copied file";
  const QImage clipped = QGuiApplication::clipboard()->image();
  EXPECT_EQ(MarkProblem(clipped, kWidth, kHeight), "") << "the clipboard's picture";

  // Print: the page gets the upright painting (and turns to its shape).
  std::shared_ptr<tk::PrintPresenter> previousPrinter;
  const auto printer = tk::testing::RecordingPrintPresenter::install(&previousPrinter);
  ASSERT_TRUE(share.printImage());
  ASSERT_TRUE(RunUntil([&] { return printer->waiting() > 0; }));
  ASSERT_NE(printer->requests().back().image, nullptr);
  EXPECT_EQ(printer->requests().back().image->size(), tk::Size(kWidth, kHeight)) << "printed";
  EXPECT_EQ(MarkProblem(printer->requests().back().image->pixels(), kWidth, kHeight), "") << "printed";
  EXPECT_EQ(tk::PrintPresenter::orientationFor(printer->requests().back().image->size()), tk::PrintPresenter::Orientation::Portrait);
  EXPECT_EQ(printer->requests().back().jobName, "Camera" + std::to_string(orientation)) << "a print to a file is named so";
  printer->answer(true);
  Settle();
  tk::PrintPresenter::setShared(previousPrinter);

  // The work kept at quit comes back upright at the next start.
  {
    AppStateKeeper keeper(StateController::sharedInstance(), m_folder.filePath("kept"));
    controller.setStateKeeper(&keeper);
    ASSERT_TRUE(controller.applicationWillTerminate());
    m_adapter->clearPicture();
    Settle();
    ASSERT_TRUE(controller.restoreStateAtStart());
    ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage() && !keeper.restorePending(); }));
    Settle();
    EXPECT_EQ(PaintingProblem(), "") << "restored";
    controller.setStateKeeper(nullptr);
  }

  // A crop with a quarter turn turns the upright picture: a landscape, the mark turned with it.
  m_adapter->presentCropScreen();
  ASSERT_TRUE(m_adapter->cropScreenShowing());
  m_adapter->finishCropTransition();
  CropViewController& crop = *m_adapter->cropScreen();
  ASSERT_NE(crop.cropView(), nullptr);
  tk::MainQueue::drain();
  crop.cropView()->setRotation(1, false);
  Settle();
  m_adapter->endCropScreen(true);
  ASSERT_TRUE(RunUntil([&] { return !m_adapter->cropScreenShowing() && m_adapter->hasImage(); }));
  Settle();
  const QImage turned = FullSizePainting();
  ASSERT_FALSE(turned.isNull());
  EXPECT_GT(turned.width(), turned.height()) << "a quarter turn of the portrait is a landscape";
  // Turned back the other way, the mark is upright again.
  const double angle = crop.cropView()->rotationAngle();
  const QImage back = turned.transformed(QTransform().rotate(-angle * 180.0 / M_PI));
  EXPECT_EQ(MarkProblem(back, kWidth, kHeight), "") << "cropped with a turn of " << angle;
}

INSTANTIATE_TEST_SUITE_P(Camera, WindowOrientationRoadTest, ::testing::Values(6, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return "JPEG" + std::to_string(info.param); });

// Every orientation of the camera's JPEG, the usual camera portrait (6) the whole road (the larger detail
// levels paint millions of pixels on the software rasteriser); PNG's eXIf chunk and TIFF's own tag with
// a quarter turn and a mirrored one.
INSTANTIATE_TEST_SUITE_P(
    Stored, WindowOrientationTest,
    ::testing::Values(StoredPicture{1, ImageFileFormat::JPEG}, StoredPicture{2, ImageFileFormat::JPEG},
                      StoredPicture{3, ImageFileFormat::JPEG}, StoredPicture{4, ImageFileFormat::JPEG},
                      StoredPicture{5, ImageFileFormat::JPEG}, StoredPicture{6, ImageFileFormat::JPEG, true},
                      StoredPicture{7, ImageFileFormat::JPEG}, StoredPicture{8, ImageFileFormat::JPEG},
                      StoredPicture{6, ImageFileFormat::PNG}, StoredPicture{5, ImageFileFormat::TIFF}),
    [](const ::testing::TestParamInfo<StoredPicture>& info) { return NameOf(info.param); });

}  // namespace
}  // namespace editing_testing
