// Drag and drop through the desktop window with the real editing screen on the offscreen platform: files
// dropped on the painting (Qt's drag events carrying file URLs, as a file manager sends them) open as if
// chosen in Open, what cannot be opened says why and leaves the picture alone, and a drag out of the
// painting carries a complete PNG file of it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

#include "app/editing/EditingShellScreens.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/editing/tests/WindowCommandsTest.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageDragDropContext.h"
#include "app/media/ImageEncoder.h"
#include "app/media/VideoAsset.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/ProjectController.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowFileCommands.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/ErrorUtility.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/input/DragInteraction.h"
#include "platform/toolkit/input/DragSession.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/values/TypeIdentifier.h"
#include "platform/toolkit/views/WindowHost.h"

namespace editing_testing {
namespace window_drag_drop_testing {


class WindowDragDropTest : public WindowCommandsTest {
protected:
  WindowDragDropTest() : WindowCommandsTest(900, 800) {}

  void SetUp() override {
    WindowCommandsTest::SetUp();
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_window);
    m_controller->setProjectController(&m_commands->projects());
  }

  void TearDown() override {
    Settle();
    m_controller.reset();
    WindowCommandsTest::TearDown();
  }

  // A picture put in the window as Open puts one there.
  void ShowPicture(const std::string& name, int width = 48, int height = 32) {
    m_window->setPicture(QuadrantImage(width, height), name);
    ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage() && m_adapter->imageName() == name; }));
    Settle();
  }

  std::string WritePicture(const std::string& fileName, ImageFileFormat format, int width, int height) {
    const std::string path = m_folder.filePath(QString::fromStdString(fileName)).toStdString();
    std::string error;
    EXPECT_FALSE(ImageEncoder::writeFile(QuadrantImage(width, height)->toCImage(), path, format, ImageEncoder::Options(), &error).empty())
        << error;
    return path;
  }

  // Qt's enter, move and drop of a file from another program, over the middle of the painting.
  Qt::DropAction DropFile(const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget* host = m_window->editingHost();
    const QPoint point = host->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &enter);
    QDragMoveEvent move(point + QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &move);
    QDropEvent dropped(QPointF(point + QPoint(1, 1)), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &dropped);
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
  }

  // The left button pressed on the editing host at a point of the window, moved by offset in steps of the
  // toolkit's clock (held there for hold seconds first) with the modifier keys held, and left pressed:
  // Release lets it go.
  void Press(const tk::Point& at, const tk::Point& offset, Qt::KeyboardModifiers modifiers, double hold = 0.0) {
    QWidget* host = m_window->editingHost();
    const QPointF start(at.x, at.y);
    QMouseEvent press(QEvent::MouseButtonPress, start, host->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(host, &press);
    if (hold > 0.0) advance(hold);
    constexpr int kSteps = 6;
    for (int step = 1; step <= kSteps && (offset.x != 0.0 || offset.y != 0.0); ++step) {
      advance(0.016);
      m_pointer = QPointF(at.x + offset.x * step / kSteps, at.y + offset.y * step / kSteps);
      QMouseEvent move(QEvent::MouseMove, m_pointer, host->mapToGlobal(m_pointer), Qt::NoButton, Qt::LeftButton, modifiers);
      QApplication::sendEvent(host, &move);
    }
    if (offset.x == 0.0 && offset.y == 0.0) m_pointer = start;
    tk::MainQueue::drain();
  }
  void Release() {
    QWidget* host = m_window->editingHost();
    advance(0.016);
    QMouseEvent release(QEvent::MouseButtonRelease, m_pointer, host->mapToGlobal(m_pointer), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host, &release);
    tk::MainQueue::drain();
  }

  QPointF m_pointer;
  std::unique_ptr<PigmoraMacAppController> m_controller;
};

TEST_F(WindowDragDropTest, AJpegAMovieAndAProjectDroppedOnTheWindowOpenAsIfChosenInOpen) {
  ShowPicture("Harbour");

  // A photo.
  const std::string jpeg = WritePicture("Beach.jpg", ImageFileFormat::JPEG, 64, 40);
  EXPECT_EQ(DropFile(jpeg), Qt::CopyAction);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->imageName() == "Beach"; }));
  Settle();
  ASSERT_NE(m_adapter->sourcePicture(), nullptr);
  EXPECT_EQ(m_adapter->sourcePicture()->size(), tk::Size(64, 40));
  EXPECT_EQ(m_window->windowTitle().toStdString(), "Beach \u2014 Dabwork");
  EXPECT_EQ(m_alerts->current(), nullptr);

  // A movie: its poster, carrying a copy of the movie of its own.
  const std::string movie = m_folder.filePath("Clip.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(movie, 64, 48, 3));
  EXPECT_EQ(DropFile(movie), Qt::CopyAction);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->imageName() == "Clip"; }));
  Settle();
  ASSERT_NE(m_adapter->sourcePicture(), nullptr);
  ASSERT_TRUE(VideoAsset::hasAssociatedVideoAsset(*m_adapter->sourcePicture()));
  const std::string copy = VideoAsset::associatedVideoAsset(*m_adapter->sourcePicture())->path();
  EXPECT_NE(copy, movie);
  EXPECT_EQ(QFileInfo(QString::fromStdString(copy)).absolutePath().toStdString(),
            QV::Foundation::QVFileUtility::temporaryDirectory());

  // A project saved from the window, then another picture, then the project dropped.
  ShowPicture("Harbour");
  const QString project = m_folder.filePath("Harbour.dabwork");
  Trigger(Command::SaveProjectAs);
  ASSERT_TRUE(RunUntil([&] { return m_dialogs->waiting() > 0; }));
  ASSERT_TRUE(m_dialogs->answer({project.toStdString()}));
  ASSERT_TRUE(RunUntil([&] { return m_commands->projects().currentDocument() != nullptr; }));
  Settle();
  Trigger(Command::CloseProject);
  Settle();
  ShowPicture("Other");
  ASSERT_EQ(m_commands->projects().currentDocument(), nullptr);
  EXPECT_EQ(DropFile(project.toStdString()), Qt::CopyAction);
  ASSERT_TRUE(RunUntil([&] {
    return m_commands->projects().currentDocument() != nullptr && m_adapter->imageName() == "Harbour";
  }));
  Settle();
  EXPECT_EQ(m_window->windowTitle().toStdString(), "Harbour \u2014 Dabwork");
  EXPECT_EQ(m_alerts->current(), nullptr);
}

// The first photo of a session is dropped on the empty window, over its import prompt.
TEST_F(WindowDragDropTest, APhotoDroppedOnTheEmptyWindowOpens) {
  ASSERT_TRUE(m_window->loadPhotoViewShowing());
  const std::string jpeg = WritePicture("First.jpg", ImageFileFormat::JPEG, 64, 40);
  EXPECT_EQ(DropFile(jpeg), Qt::CopyAction);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->imageName() == "First"; }));
  Settle();
  EXPECT_EQ(m_window->windowTitle().toStdString(), "First \u2014 Dabwork");
  EXPECT_EQ(m_alerts->current(), nullptr);
}

TEST_F(WindowDragDropTest, ATextFileACorruptPictureAndAHugePictureSayWhyAndTheWindowKeepsItsPicture) {
  ShowPicture("Harbour");
  const QImage before = FullSizePainting();

  QFile text(m_folder.filePath("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("shopping list");
  text.close();
  QFile corrupt(m_folder.filePath("broken.jpg"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  corrupt.write(QByteArray("\xFF\xD8\xFF\xE0 this is no jpeg at all", 28));
  corrupt.close();
  // A PNG whose header says 100,000 x 100,000 pixels.
  std::string error;
  std::vector<std::uint8_t> png =
      ImageEncoder::encode(QuadrantImage(8, 8)->toCImage(), ImageFileFormat::PNG, ImageEncoder::Options(), &error);
  ASSERT_GT(png.size(), 33u);
  for (int i = 0; i < 4; ++i) png[16 + i] = png[20 + i] = std::uint8_t(100000u >> (24 - 8 * i));
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= png[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  for (int i = 0; i < 4; ++i) png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
  const std::string huge = m_folder.filePath("huge.png").toStdString();
  ASSERT_TRUE(dabwork::testing::WriteBytes(huge, png));

  const struct {
    std::string path;
    std::string said;
  } cases[] = {
      {m_folder.filePath("notes.txt").toStdString(), "It is not a picture, a movie or a project that Dabwork can open."},
      {m_folder.filePath("broken.jpg").toStdString(), "The file ends before the picture does"},
      {huge, "The picture is too large: 100000 x 100000 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::size_t alerts = m_alerts->presented().size();
    DropFile(c.path);
    ASSERT_TRUE(RunUntil([&] { return m_alerts->presented().size() > alerts; })) << "no error shown";
    ASSERT_NE(m_alerts->current(), nullptr);
    EXPECT_EQ(m_alerts->current()->title(), PigmoraAppDelegate::kOpenErrorTitle);
    const std::string message = m_alerts->current()->message();
    EXPECT_NE(message.find(QFileInfo(QString::fromStdString(c.path)).fileName().toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    ASSERT_FALSE(m_alerts->current()->actions().empty());
    ASSERT_TRUE(m_alerts->tap(m_alerts->current()->actions().front()->title()));
    Settle();
    EXPECT_TRUE(m_adapter->hasImage());
    EXPECT_EQ(m_adapter->imageName(), "Harbour");
    EXPECT_EQ(FullSizePainting(), before);
  }
}

TEST_F(WindowDragDropTest, ADragOutOfThePaintingCarriesACompletePngFileOfIt) {
  ShowPicture("Harbour");
  const QImage painting = FullSizePainting();
  tk::View* view = m_adapter->dropTargetView();
  ASSERT_NE(view, nullptr);
  auto drag = DragDropUtility::dragInteraction(*view);
  ASSERT_NE(drag, nullptr);
  auto context = DragDropUtility::existingContext(*view);
  ASSERT_NE(context, nullptr);
  // The items a lift of the painting drags (the window hands their data to Qt's drag).
  tk::DragSession session(&m_window->editingHost()->window(), tk::Point());
  const std::vector<tk::DragItemPtr> items = context->itemsForBeginningSession(*drag, session);
  EXPECT_TRUE(context->imageIsDragging);
  ASSERT_EQ(items.size(), 2u);
  std::optional<QUrl> file;
  items.front()->itemProvider()->loadInPlaceFileRepresentation(
      tk::TypeIdentifier::kData, [&](const QUrl& url, bool, const tk::ItemProvider::Error&) { file = url; });
  std::optional<QByteArray> data;
  items.back()->itemProvider()->loadDataRepresentation(
      tk::TypeIdentifier::kPNG, [&](const QByteArray& bytes, const tk::ItemProvider::Error&) { data = bytes; });
  ASSERT_TRUE(RunUntil([&] { return file.has_value() && data.has_value(); }));
  const std::string path = file->toLocalFile().toStdString();
  EXPECT_TRUE(QString::fromStdString(path).startsWith(QString::fromStdString(QV::Foundation::QVFileUtility::temporaryDirectory())));
  const DecodedImage decoded = ImageDecoder::decodeFile(path);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.format, ImageFileFormat::PNG);
  EXPECT_EQ(int(decoded.image.Width()), painting.width());
  EXPECT_EQ(int(decoded.image.Height()), painting.height());
  const QImage carried = QImage::fromData(*data, "PNG");
  EXPECT_EQ(carried.size(), painting.size());
  context->sessionDidEnd(*drag, session, tk::DropOperation::Copy);
  EXPECT_FALSE(context->imageIsDragging);
}

// On the painting a hold is the comparison with the photo and a drag changes the strength of the edit, so
// the painting is dragged out with Ctrl held, pressed and moved. Zoomed in, the same move pans instead.
TEST_F(WindowDragDropTest, ACtrlDragOfThePaintingLiftsItWhileAPlainDragAHoldOrAZoomedPaintingDoNot) {
  // Larger than the window, so that it can be zoomed in.
  ShowPicture("Harbour", 1800, 1200);
  tk::View* view = m_adapter->dropTargetView();
  ASSERT_NE(view, nullptr);
  auto drag = DragDropUtility::dragInteraction(*view);
  ASSERT_NE(drag, nullptr);
  auto context = DragDropUtility::existingContext(*view);
  ASSERT_NE(context, nullptr);
  const tk::Rect frame = view->convertRect(view->bounds(), nullptr);
  const tk::Point centre(frame.midX(), frame.midY());
  const double paint = m_adapter->screen().adjustmentValue(StateAdjustment::StyleStrength);

  Press(centre, tk::Point(40.0, 24.0), Qt::ControlModifier);
  EXPECT_NE(drag->session(), nullptr);
  EXPECT_TRUE(context->imageIsDragging);
  Release();
  EXPECT_EQ(drag->session(), nullptr);
  EXPECT_FALSE(context->imageIsDragging);
  EXPECT_EQ(m_adapter->imageName(), "Harbour");
  EXPECT_EQ(m_alerts->current(), nullptr);
  EXPECT_EQ(m_adapter->screen().adjustmentValue(StateAdjustment::StyleStrength), paint) << "the lift took the drag for itself";

  // Without Ctrl the drag is the painting's own; held still, then moved, it is no lift either.
  Press(centre, tk::Point(40.0, 24.0), Qt::NoModifier);
  EXPECT_EQ(drag->session(), nullptr);
  Release();
  EXPECT_NE(m_adapter->screen().adjustmentValue(StateAdjustment::StyleStrength), paint) << "a plain drag changes the painting's strength";
  Press(centre, tk::Point(40.0, 24.0), Qt::ControlModifier, tk::DragInteraction::kLiftDelay + 0.2);
  EXPECT_EQ(drag->session(), nullptr);
  Release();
  EXPECT_FALSE(context->imageIsDragging);

  ContentView* content = m_adapter->zoomableContentView();
  ASSERT_NE(content, nullptr);
  content->setRelativeZoomScale(1.0, false);
  Settle();
  ASSERT_TRUE(content->zoomed());
  Press(centre, tk::Point(40.0, 24.0), Qt::ControlModifier);
  EXPECT_EQ(drag->session(), nullptr);
  Release();
  EXPECT_FALSE(context->imageIsDragging);
}

}  // namespace window_drag_drop_testing
}  // namespace editing_testing
