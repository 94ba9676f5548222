// The signature mode of the editing screen in the desktop window, painted on the GPU: the settings that a
// signature and its first placement leave, the notifications each change posts, the painting's signature
// layer while signing and after, the debounced save, and a signature drawn, moved, turned and resized
// with the pointer that then shows in the exported JPEG.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditSignatureModeController.h"
#include "app/editing/MacSignatureCollectionViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/MacSignatureViewController.h"
#include "app/editing/SignaturePanelController.h"
#include "app/editing/SignatureSelectionTableViewController.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/editing/tests/WindowCommandsTest.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/PictureExporter.h"
#include "app/media/ImageDecoder.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PictureFileOpener.h"
#include "app/media/testsupport/OrientationFixtures.h"
#include "app/utilities/ContentView.h"
#include "foundation/CLog.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowFileCommands.h"
#include "app/shell/WindowToolbar.h"
#include "app/signature/SignatureGraphicsController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DebounceUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/SideBarValueMapping.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingColorPickerPresenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"

namespace editing_testing {
namespace {

using Command = MainWindow::FileCommand;
using Mode = PigmoraEditSignatureModeController;

void SavePicture(const QImage& image, const char* name) {
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/" + name);
}

// Two strokes across the pad, in stroke space.
SegmentList TwoStrokes() {
  SegmentList strokes(2);
  for (int i = 0; i <= 20; ++i) {
    strokes[0].points.push_back({{0.1f + 0.04f * float(i), 0.1f + 0.005f * float(i)}, 0.02f});
    strokes[1].points.push_back({{0.2f + 0.03f * float(i), 0.2f}, 0.02f});
  }
  return strokes;
}

// One stroke, different for each seed.
SegmentList OneStroke(int seed) {
  SegmentList strokes(1);
  for (int i = 0; i <= 16; ++i)
    strokes[0].points.push_back({{0.1f + 0.05f * float(i), 0.15f + 0.02f * float(seed) + 0.01f * float(i % 3)}, 0.02f});
  return strokes;
}

class WindowSignatureTest : public WindowCommandsTest {
protected:
  WindowSignatureTest() : WindowCommandsTest(1200, 800) {}

  void BeforeWindow() override {
    SignatureGraphicsController::ForgetLeftStrokes();
    DebounceUtility::resetForTesting();
    ResetSignatureSettings();
  }

  void SetUp() override {
    WindowCommandsTest::SetUp();
    m_observers.push_back(tk::NotificationCenter::defaultCenter().addObserver(
        Mode::kSignatureDidSignNotification, nullptr, [this](const tk::Notification&) { ++m_didSign; }));
    m_observers.push_back(tk::NotificationCenter::defaultCenter().addObserver(
        Mode::kStateNotification, nullptr, [this](const tk::Notification& note) {
          ++m_states;
          m_stateSender = note.object;
        }));
  }

  void TearDown() override {
    for (auto token : m_observers) tk::NotificationCenter::defaultCenter().removeObserver(token);
    WindowCommandsTest::TearDown();
  }

  void AfterWindow() override {
    DebounceUtility::resetForTesting();
    SignatureGraphicsController::ForgetLeftStrokes();
  }

  // The stored signature and its placement at the settings' defaults (the old form), on file too.
  static void ResetSignatureSettings() {
    PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
    const QStringList& keys = PigmoraAppSettings::settingsKeys();
    for (int i = 0; i < keys.size(); ++i)
      if (keys[i].startsWith("signature")) settings.setValueForKey(keys[i], PigmoraAppSettings::settingsDefaultValues()[i]);
    settings.saveSettings();
  }

  PigmoraEditViewController& Screen() { return m_adapter->screen(); }
  Mode& SignatureMode() { return m_adapter->signatureMode(); }
  PlacementViewController& Placement() { return *Mode::signaturePlacementViewController(); }
  CameraGraphicsView& Painting() { return *Screen().graphicsView(); }

  void ShowPicture(int width, int height) { ShowProjectPicture(width, height); }

  // The signature's strokes straight to the editor, as a finished drawing reports them.
  void Sign() {
    // Entering signature mode selects the current saved signature on the next turn; signing follows it.
    tk::MainQueue::drain();
    PigmoraSignatureView& editor = SignatureMode().editor();
    editor.createSignatureGraphicsView();
    editor.setSignaturePoints(TwoStrokes());
    SignatureMode().signatureViewDidSign();
    Settle();
  }

  // --- Pointer events on the window's hosts (window points) ---
  static void Mouse(QWidget* host, QEvent::Type type, const tk::Point& at, Qt::MouseButtons buttons) {
    const QPointF point(at.x, at.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, host->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(host, &event);
  }
  void Drag(QWidget* host, const tk::Point& from, const tk::Point& to, int steps = 12) {
    Mouse(host, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) {
      advance(0.02);
      const double f = double(i) / steps;
      Mouse(host, QEvent::MouseMove, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, Qt::LeftButton);
    }
    advance(0.02);
    Mouse(host, QEvent::MouseButtonRelease, to, Qt::NoButton);
    tk::MainQueue::drain();
  }
  static void Click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    tk::MainQueue::drain();
  }
  // A click in the middle of a view shown by the host.
  void ClickView(QWidget* host, const tk::View& view) {
    const tk::Rect bounds = view.bounds();
    const tk::Point centre = InWindow(view, {bounds.size.width / 2.0, bounds.size.height / 2.0});
    advance(0.02);
    Mouse(host, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    advance(0.02);
    Mouse(host, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    tk::MainQueue::drain();
  }
  // The saved signatures in the settings, entry current the current one, shown.
  static void StoreSavedSignatures(const std::vector<SegmentList>& entries, std::uint64_t current) {
    PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
    QByteArrayList collection;
    for (const SegmentList& entry : entries) collection.append(SignatureStrokeCoder::Encode(entry));
    settings.setSignaturePointsCollection(collection);
    settings.setSignaturePointsCollectionSelectionIndex(current);
    settings.setSignatureShouldShow(true);
    if (current < std::uint64_t(collection.size())) settings.setSignaturePoints(collection[int(current)]);
    settings.saveSettings();
  }
  MacSignatureCollectionViewController& SideBar() {
    return dynamic_cast<MacSignatureCollectionViewController&>(
        *m_window->rightSideBar(ShellScreens::RightSideBar::Signature));
  }
  QWidget* SideBarHost() { return m_window->rightHost(ShellScreens::RightSideBar::Signature); }
  // The list of saved signatures in the side bar (null before signature mode first showed it).
  SignatureSelectionTableViewController* SavedList() {
    auto* table = dynamic_cast<tk::TableView*>(SideBar().signatureSelectionView().get());
    return table ? dynamic_cast<SignatureSelectionTableViewController*>(table->dataSource()) : nullptr;
  }
  // The Signature item clicked: the side bar shows, scrolled to the saved signatures, and is painted.
  void OpenSignaturePanel() {
    Click(m_window->toolbar()->item(MenuIdentifiers::kSignatureItem));
    Settle();
    m_window->grab();
    tk::CollectionView& rows = *SideBar().collectionView();
    if (const tk::CollectionViewCell* list =
            rows.cellForItem(tk::IndexPath(0, MacSignatureCollectionViewController::SelectionItem)))
      rows.setContentOffset(tk::Point(rows.contentOffset().x, list->frame().origin.y));
    Settle();
    m_window->grab();
  }
  SignatureSelectionTableViewCell* SavedRow(int row) {
    SignatureSelectionTableViewController* list = SavedList();
    return list ? dynamic_cast<SignatureSelectionTableViewCell*>(list->tableView().cellForRow(tk::IndexPath(0, row)))
                : nullptr;
  }
  // Whether the editor holds the strokes.
  bool EditorHolds(const SegmentList& strokes) {
    return SignatureStrokeCoder::StoredSignaturesEqual(SignatureStrokeCoder::Encode(SignatureMode().editor().signaturePoints()),
                                                       SignatureStrokeCoder::Encode(strokes));
  }
  // One notch of the wheel with Control and Shift: a turn.
  static void TurnWheel(QWidget* host, const tk::Point& at, int notches) {
    const QPointF point(at.x, at.y);
    QWheelEvent event(point, host->mapToGlobal(point), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::ControlModifier | Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host, &event);
  }
  // A point of a view in its window's coordinates (the host's).
  static tk::Point InWindow(const tk::View& view, const tk::Point& point) { return view.convertPoint(point, nullptr); }

  void CheckTheDefaultColourShowsInEveryExport(const tk::ImagePtr& picture);

  std::vector<tk::NotificationCenter::Token> m_observers;
  int m_didSign = 0;
  int m_states = 0;
  const void* m_stateSender = nullptr;
};

TEST_F(WindowSignatureTest, TheFirstPlacementStoresTheOldDefaultsInTheNewForm) {
  ShowPicture(400, 300);
  const double P = AppConstants::contentPreviewSize(), P0 = AppConstants::defaultContentPreviewSize();
  const double k = AppConstants::screenScale();
  ASSERT_DOUBLE_EQ(P, P0) << "detail level 0 paints at the default size";
  // A picture without a signature stores the defaults in the new form: back to the old ones.
  EXPECT_TRUE(PigmoraAppSettings::sharedInstance().signatureIsNormalized());
  ResetSignatureSettings();
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  ASSERT_FALSE(settings.signatureIsNormalized());
  Screen().setEditType(EditType::Signature);
  Sign();
  // The legacy defaults: a quarter of the image, 20 points from the bottom-right corner.
  EXPECT_NEAR(Placement().currentScale(), 0.25, 1e-12);
  const tk::Rect frame = Placement().placementFrame();
  const tk::EdgeInsets insets = Placement().placementEdgeInsets();
  const tk::Size painting = Painting().bounds().size;
  EXPECT_NEAR(painting.width - (frame.maxX() - insets.right * 0.25), 20.0, 1e-6);
  EXPECT_NEAR(painting.height - (frame.maxY() - insets.bottom * 0.25), 20.0, 1e-6);
  EXPECT_FALSE(settings.signatureIsNormalized()) << "the old form stays until a placement is stored";

  Placement().setPlacementViewRotation(0.0);
  struct Row {
    const char* key;
    double expected;
  };
  const std::vector<Row> rows = {
      {"signatureRotation", 0.0},
      {"signatureScale", 0.25 * k * 160.0 / P},
      {"signatureOffsetX", 20.0 / P},
      {"signatureOffsetY", 20.0 / P},
      {"signatureOrigin", 0.0},
      {"signatureIsNormalized", 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_NEAR(settings.valueForKey(row.key).toDouble(), row.expected, 1e-9);
  }
}

TEST_F(WindowSignatureTest, EachChangePostsItsNotificationOnceAndTheSettingsAreSavedWhenTheChangesPause) {
  ShowPicture(400, 300);
  Screen().setEditType(EditType::Signature);
  tk::MainQueue::drain();
  m_didSign = m_states = 0;
  SignatureMode().editor().createSignatureGraphicsView();
  SignatureMode().editor().setSignaturePoints(TwoStrokes());
  SignatureMode().signatureViewDidSign();
  EXPECT_EQ(m_didSign, 1);
  EXPECT_EQ(m_states, 0);
  Placement().setPlacementViewRotation(0.2);
  EXPECT_EQ(m_states, 1);
  EXPECT_EQ(m_stateSender, &Screen());
  EXPECT_EQ(m_didSign, 1);

  // Nothing on file yet; the save follows once the changes pause.
  QSettings stored(PigmoraAppSettings::sharedInstance().filePath(), QSettings::IniFormat);
  stored.beginGroup(PigmoraAppSettings::kGroup);
  EXPECT_NE(stored.value("signatureRotation").toDouble(), 0.2);
  advance(Mode::kSaveInterval + 0.01);
  stored.sync();
  EXPECT_DOUBLE_EQ(stored.value("signatureRotation").toDouble(), 0.2);
  EXPECT_FALSE(stored.value("signaturePoints").toByteArray().isEmpty());

  // A colour change signs again once, without sending the strokes again.
  SignatureMode().editor().setCustomColor(tk::Color::rgb(0.9, 0.1, 0.1));
  EXPECT_EQ(m_didSign, 2);
}

TEST_F(WindowSignatureTest, ThePaintingCarriesItsSignatureLayerOnlyWhenNotSigning) {
  ShowPicture(400, 300);
  Screen().setEditType(EditType::Signature);
  Sign();
  EXPECT_FALSE(Painting().signatureStrokeEnabled()) << "the overlay shows it while signing";
  EXPECT_NEAR(Placement().placementViewAlpha(), Mode::kOverlayAlpha, 1e-9);
  // A colour analysis while signing leaves the layer off.
  Screen().updateColorAnalysis();
  Settle();
  EXPECT_FALSE(Painting().signatureStrokeEnabled());
  Placement().setPlacementViewRotation(0.1);
  EXPECT_FALSE(Painting().signatureStrokeEnabled());

  Screen().setEditType(EditType::Brush);
  Settle();
  EXPECT_TRUE(Painting().signatureStrokeEnabled());
  EXPECT_DOUBLE_EQ(Placement().placementViewAlpha(), 0.0);
}

// A camera portrait stored sideways (turned a quarter, and a mirrored one) is signed where an upright
// picture is: the signature lands in the bottom right of the upright painting, never along a side of
// the stored one.
class WindowSignatureOrientationTest : public WindowSignatureTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowSignatureOrientationTest, ASignatureOnASidewaysStoredPortraitLandsAtItsUprightBottomRight) {
  const int orientation = GetParam();
  const QString path = m_folder.filePath(QString("Sideways%1.jpg").arg(orientation));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = dabwork::testing::MarkedPictureFile(240, 384, orientation, ImageFileFormat::JPEG);
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  const OpenedPicture opened = PictureFileOpener::readPicture(path);
  ASSERT_TRUE(opened.ok());
  m_window->setPicture(opened.image, opened.name);
  ASSERT_TRUE(RunUntil([&] { return m_adapter->hasImage(); }));
  Settle();
  Screen().setEditType(EditType::Brush);
  Settle();
  const QImage plain = FullSizePainting().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(plain.size(), QSize(240, 384));

  Screen().setEditType(EditType::Signature);
  Sign();
  Screen().setEditType(EditType::Brush);
  Settle();
  ASSERT_TRUE(Painting().signatureStrokeEnabled());
  const QImage signedPainting = FullSizePainting().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(signedPainting.size(), QSize(240, 384)) << "still the upright portrait";

  // The pixels the signature changed, by quarter of the upright picture.
  int quarters[2][2] = {{0, 0}, {0, 0}};
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) {
      const QRgb a = signedPainting.pixel(x, y), b = plain.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90)
        ++quarters[y * 2 / plain.height()][x * 2 / plain.width()];
    }
  EXPECT_GT(quarters[1][1], 20) << "no signature at the bottom right";
  EXPECT_GT(quarters[1][1], 4 * (quarters[0][0] + quarters[0][1] + quarters[1][0]))
      << "the signature is elsewhere: " << quarters[0][0] << " " << quarters[0][1] << " " << quarters[1][0];
}

INSTANTIATE_TEST_SUITE_P(Camera, WindowSignatureOrientationTest, ::testing::Values(6, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return "JPEG" + std::to_string(info.param); });

TEST_F(WindowSignatureTest, ClearingResetsThePlacementAndTheStoredStrokes) {
  ShowPicture(400, 300);
  Screen().setEditType(EditType::Signature);
  Sign();
  Placement().setPlacementViewRotation(0.3);
  m_didSign = 0;
  SignatureMode().editor().clearSignature();
  EXPECT_EQ(m_didSign, 1);
  EXPECT_EQ(Placement().placementView(), nullptr);
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  EXPECT_DOUBLE_EQ(settings.signatureRotation(), 0.0);
  EXPECT_NEAR(settings.signatureScale(), Mode::defaultNormalizedScale(), 1e-12);
  EXPECT_NEAR(settings.signatureOffsetX(), Mode::defaultNormalizedOffset(), 1e-12);
  EXPECT_TRUE(settings.signatureIsNormalized());
  const std::optional<StoredSignature> stored = SignatureStrokeCoder::Decode(settings.signaturePoints());
  ASSERT_TRUE(stored.has_value());
  ASSERT_TRUE(std::holds_alternative<SegmentList>(*stored));
  EXPECT_TRUE(std::get<SegmentList>(*stored).empty());
}

TEST_F(WindowSignatureTest, ASignatureDrawnPlacedTurnedAndResizedWithThePointerShowsInTheExport) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  ShowPicture(400, 300);
  const QImage before = FullSizePainting();
  ASSERT_FALSE(before.isNull());

  // The Signature item opens the panel and puts the painting into signature mode.
  Click(m_window->toolbar()->item(MenuIdentifiers::kSignatureItem));
  Settle();
  ASSERT_EQ(Screen().editType(), EditType::Signature);
  PigmoraSignatureView& editor = SignatureMode().editor();
  SignatureGraphicsView* pad = editor.graphicsView();
  ASSERT_NE(pad, nullptr);
  if (!pad->isSigningAvailable()) GTEST_SKIP() << "no graphics device for the pad";

  // New Signature opens the capture window over the painting; a zigzag across its pad, then Save.
  auto* sideBar = dynamic_cast<MacSignatureCollectionViewController*>(
      m_window->rightSideBar(ShellScreens::RightSideBar::Signature).get());
  ASSERT_NE(sideBar, nullptr);
  QWidget* panel = m_window->rightHost(ShellScreens::RightSideBar::Signature);
  ASSERT_NE(panel, nullptr);
  // The window paints, and with that lays the side bar out.
  m_window->grab();
  ASSERT_NE(sideBar->newSignatureButton(), nullptr);
  ClickView(panel, *sideBar->newSignatureButton());
  Settle();
  auto* capture = dynamic_cast<MacSignatureViewController*>(Screen().presentedViewController());
  ASSERT_NE(capture, nullptr) << "no capture window";
  EXPECT_EQ(pad->superview()->superview()->superview(), capture->signatureBackgroundView())
      << "the pad draws inside the window's signature area";
  EXPECT_EQ(capture->signatureType(), MacSignatureViewController::SignatureType::Mouse);
  EXPECT_FALSE(capture->saveButton()->isEnabled()) << "nothing to keep yet";
  SavePicture(m_window->grab().toImage(), "signature-capture.png");
  QWidget* editing = m_window->editingHost();
  const tk::Size padSize = pad->bounds().size;
  Mouse(editing, QEvent::MouseButtonPress, InWindow(*pad, {padSize.width * 0.15, padSize.height * 0.7}), Qt::LeftButton);
  for (int i = 1; i <= 24; ++i) {
    advance(0.02);
    const double x = padSize.width * (0.15 + 0.7 * i / 24.0);
    const double y = padSize.height * (i % 2 == 0 ? 0.7 : 0.3);
    Mouse(editing, QEvent::MouseMove, InWindow(*pad, {x, y}), Qt::LeftButton);
  }
  Mouse(editing, QEvent::MouseButtonRelease, InWindow(*pad, {padSize.width * 0.85, padSize.height * 0.7}),
        Qt::NoButton);
  Settle();
  ClickView(editing, *capture->saveButton());
  Settle();
  EXPECT_EQ(Screen().presentedViewController(), nullptr) << "Save closes the capture window";
  EXPECT_EQ(PigmoraAppSettings::sharedInstance().signaturePointsCollection().size(), 1);
  SignatureSelectionTableViewController* list = SavedList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->signatureImages().size(), 1u) << "the panel lists the new signature";
  EXPECT_EQ(list->selectedIndexPathRow(), 0);
  ASSERT_TRUE(editor.containsSignature());
  ASSERT_NE(Placement().placementView(), nullptr);
  EXPECT_GE(m_didSign, 1);

  // Moved: dragged by its middle towards the painting's upper left, across both middle lines.
  tk::View& placed = *Placement().placementView();
  const tk::Point start = Placement().placementViewCenter();
  const tk::Point target(Painting().bounds().size.width * 0.15, Painting().bounds().size.height * 0.2);
  const tk::Point from = InWindow(*Placement().view(), start), to = InWindow(*Placement().view(), target);
  Drag(editing, from, to);
  Settle();
  const tk::Point moved = Placement().placementViewCenter();
  EXPECT_LT(moved.x, start.x - 0.6 * (start.x - target.x));
  EXPECT_LT(moved.y, start.y - 0.6 * (start.y - target.y));
  EXPECT_GE(moved.x, target.x - 1.0);
  EXPECT_GE(moved.y, target.y - 1.0);
  EXPECT_EQ(PigmoraAppSettings::sharedInstance().signatureOrigin(), 3) << "now measured from the top left";

  // Resized: the bottom-right handle dragged outwards.
  const double scaleBefore = Placement().currentScale();
  MacSignatureInteractionView& frame = *Placement().interactionView();
  const tk::Rect knob = frame.bottomRightHandleView()->bounds();
  const tk::Point handle =
      InWindow(*frame.bottomRightHandleView(), {knob.size.width / 2.0, knob.size.height / 2.0});
  Drag(editing, handle, {handle.x + 40, handle.y + 30});
  Settle();
  EXPECT_GT(Placement().currentScale(), scaleBefore * 1.05);
  EXPECT_NEAR(PigmoraAppSettings::sharedInstance().signatureScale(), Placement().placementScale(), 1e-12);
  // Turned: two notches of the turning wheel over it.
  TurnWheel(editing, InWindow(placed, {placed.bounds().size.width / 2, placed.bounds().size.height / 2}), 2);
  advance(1.0);
  Settle();
  EXPECT_GT(std::abs(Placement().placementRotation()), 0.01);
  EXPECT_LE(std::abs(Placement().placementRotation()), PlacementViewController::kMaximumRotation);
  EXPECT_DOUBLE_EQ(PigmoraAppSettings::sharedInstance().signatureRotation(), Placement().placementRotation());

  SavePicture(m_window->grab().toImage(), "signature-window.png");

  // Done: the painting carries the signature where it was placed.
  const tk::Rect box = Placement().placementFrame();
  const tk::Size paintingSize = Painting().bounds().size;
  Click(m_window->toolbar()->item(MenuIdentifiers::kDoneItem));
  Settle();
  EXPECT_NE(Screen().editType(), EditType::Signature);
  EXPECT_TRUE(Painting().signatureStrokeEnabled());

  Trigger(Command::ExportJPEG);
  const QString path = m_folder.filePath("Signed.jpg");
  ASSERT_TRUE(RunUntil([&] { return m_dialogs->waiting() > 0; }));
  ASSERT_TRUE(m_dialogs->answer({path.toStdString()}));
  ASSERT_TRUE(RunUntil([&] { return !m_commands->exporter().isExporting() && QFile::exists(path); }));
  Settle();
  const QImage written = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(written.size(), before.size());
  SavePicture(written, "signature-export.jpg");

  // Inside the placed box the export differs from the unsigned painting; far from it, it does not.
  const QImage plain = before.convertToFormat(QImage::Format_RGB32);
  const double sx = written.width() / paintingSize.width, sy = written.height() / paintingSize.height;
  auto changed = [&](const tk::Rect& r) {
    int count = 0;
    for (int y = std::max(0, int(r.minY() * sy)); y < std::min(written.height(), int(r.maxY() * sy)); ++y)
      for (int x = std::max(0, int(r.minX() * sx)); x < std::min(written.width(), int(r.maxX() * sx)); ++x) {
        const QRgb a = written.pixel(x, y), b = plain.pixel(x, y);
        if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90) ++count;
      }
    return count;
  };
  EXPECT_GT(changed(box), 20) << "no signature inside the placed box";
  const tk::Rect far(paintingSize.width * 0.75, paintingSize.height * 0.75, paintingSize.width * 0.25,
                     paintingSize.height * 0.25);
  EXPECT_LT(changed(far), 5) << "the signature shows away from where it was placed";
  m_commands.reset();
}

// The full-size painting kept from an export goes when the signature panel opens: the export after
// signing paints again, with the signature.
TEST_F(WindowSignatureTest, ASignatureMadeAfterAnExportIsInTheNextExport) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  m_commands->handOnTo(controller);
  ShowPicture(400, 300);
  PictureExporter& exporter = m_commands->exporter();
  GraphicsContentViewController& content = *Screen().graphicsContentViewController();
  const auto exportPng = [&](const char* name) {
    const QString path = m_folder.filePath(name);
    bool finished = false, ok = false;
    exporter.exportToPath(PictureExporter::Format::PNG, path.toStdString(), [&](bool written, const std::string&) {
      finished = true;
      ok = written;
    });
    EXPECT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_TRUE(ok);
    Settle();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
  };
  const QImage plain = exportPng("plain.png");
  ASSERT_EQ(plain.size(), QSize(400, 300));
  ASSERT_TRUE(exporter.hasProcessedFullSizedImage());

  Click(m_window->toolbar()->item(MenuIdentifiers::kSignatureItem));
  Settle();
  ASSERT_EQ(Screen().editType(), EditType::Signature);
  if (!SignatureMode().editor().graphicsView()->isSigningAvailable()) GTEST_SKIP() << "no graphics device for the pad";
  EXPECT_FALSE(exporter.hasProcessedFullSizedImage());
  Sign();
  Click(m_window->toolbar()->item(MenuIdentifiers::kDoneItem));
  Settle();
  ASSERT_NE(Screen().editType(), EditType::Signature);

  const std::size_t paintings = content.fullSizedPaintingCount();
  const QImage signedPainting = exportPng("signed.png");
  SavePicture(plain, "kept-plain.png");
  SavePicture(signedPainting, "kept-signed.png");
  EXPECT_EQ(content.fullSizedPaintingCount(), paintings + 1);
  ASSERT_EQ(signedPainting.size(), plain.size());
  // The pixels where two pictures differ clearly.
  const auto changed = [](const QImage& a, const QImage& b) {
    const QImage p = a.convertToFormat(QImage::Format_RGB32), q = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) {
        const QRgb s = p.pixel(x, y), t = q.pixel(x, y);
        if (std::abs(qRed(s) - qRed(t)) + std::abs(qGreen(s) - qGreen(t)) + std::abs(qBlue(s) - qBlue(t)) > 60) ++count;
      }
    return count;
  };
  EXPECT_GT(changed(signedPainting, plain), 5) << "the signature is not in the export";
  const QImage now = FullSizePainting();
  ASSERT_EQ(now.size(), signedPainting.size());
  EXPECT_EQ(changed(signedPainting, now), 0) << "the export is not the painting as it is now";
  m_commands.reset();
}

// A signature signed in the colour the editor starts with shows in each export format over picture: the
// export differs from the unsigned one inside the signature's box and hardly anywhere else.
void WindowSignatureTest::CheckTheDefaultColourShowsInEveryExport(const tk::ImagePtr& picture) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  m_commands->handOnTo(controller);
  bool shown = false;
  m_commands->showProjectPicture(picture, "Pale", QByteArray(), {}, [&] { shown = true; });
  ASSERT_TRUE(RunUntil([&] { return shown; }));
  Settle();
  PictureExporter& exporter = m_commands->exporter();
  struct Format {
    PictureExporter::Format format;
    const char* extension;
  };
  const Format formats[] = {{PictureExporter::Format::JPEG, "jpg"},
                            {PictureExporter::Format::PNG, "png"},
                            {PictureExporter::Format::TIFF, "tiff"}};
  const auto exportAs = [&](const Format& format, const std::string& name) {
    const QString path = m_folder.filePath(QString::fromStdString(name) + "." + format.extension);
    bool finished = false, ok = false;
    exporter.exportToPath(format.format, path.toStdString(), [&](bool written, const std::string&) {
      finished = true;
      ok = written;
    });
    EXPECT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_TRUE(ok) << name;
    Settle();
    // Read back as the program reads pictures (TIFF too).
    const DecodedImage decoded = ImageDecoder::decodeFile(path.toStdString());
    EXPECT_TRUE(decoded.ok()) << name << ": " << decoded.error;
    const tk::ImagePtr image = decoded.ok() ? tk::Image::fromCImage(decoded.image) : nullptr;
    return image ? image->pixels().convertToFormat(QImage::Format_RGB32) : QImage();
  };
  std::vector<QImage> plain;
  for (const Format& format : formats) plain.push_back(exportAs(format, std::string("plain-") + format.extension));

  Click(m_window->toolbar()->item(MenuIdentifiers::kSignatureItem));
  Settle();
  ASSERT_EQ(Screen().editType(), EditType::Signature);
  if (!SignatureMode().editor().graphicsView()->isSigningAvailable()) GTEST_SKIP() << "no graphics device for the pad";
  Sign();
  const tk::Color colour = SignatureMode().editor().signatureColor();
  double red = 0, green = 0, blue = 0, alpha = 0;
  colour.getRed(&red, &green, &blue, &alpha);
  const std::string named = "signature colour " + std::to_string(red) + ", " + std::to_string(green) + ", " +
                            std::to_string(blue);
  const tk::Rect box = Placement().placementFrame();
  const tk::Size paintingSize = Painting().bounds().size;
  ASSERT_GT(box.size.width, 0.0);
  Click(m_window->toolbar()->item(MenuIdentifiers::kDoneItem));
  Settle();
  ASSERT_NE(Screen().editType(), EditType::Signature);
  ASSERT_TRUE(Painting().signatureStrokeEnabled());

  for (std::size_t i = 0; i < std::size(formats); ++i) {
    const QImage& before = plain[i];
    const QImage after = exportAs(formats[i], std::string("signed-") + formats[i].extension);
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(after.size(), before.size()) << formats[i].extension;
    const double sx = after.width() / paintingSize.width, sy = after.height() / paintingSize.height;
    // The pixels of a rectangle (in the painting view's points) where the two exports differ clearly.
    const auto changed = [&](const tk::Rect& r) {
      int count = 0;
      for (int y = std::max(0, int(r.minY() * sy)); y < std::min(after.height(), int(r.maxY() * sy)); ++y)
        for (int x = std::max(0, int(r.minX() * sx)); x < std::min(after.width(), int(r.maxX() * sx)); ++x) {
          const QRgb a = after.pixel(x, y), b = before.pixel(x, y);
          if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60)
            ++count;
        }
      return count;
    };
    const int inside = changed(box);
    const int area = int(box.size.width * sx * box.size.height * sy);
    SavePicture(after, (std::string("default-colour-") + formats[i].extension + ".png").c_str());
    EXPECT_GT(inside, std::max(20, area / 50)) << formats[i].extension << ": the signature does not show (" << named
                                               << ", " << inside << " of " << area << " pixels changed)";
    const tk::Rect far(paintingSize.width * 0.75, paintingSize.height * 0.75, paintingSize.width * 0.25,
                       paintingSize.height * 0.25);
    if (!far.intersects(box)) {
      EXPECT_LT(changed(far), 5) << formats[i].extension << ": the export changed away from the signature";
    }
  }
  m_commands.reset();
}

TEST_F(WindowSignatureTest, ASignatureInTheDefaultColourShowsInEveryExportOfAColourfulPicture) {
  CheckTheDefaultColourShowsInEveryExport(QuadrantImage(400, 300));
}

// A pale picture, as a snowy or overexposed photo: the signature must not vanish into it.
TEST_F(WindowSignatureTest, ASignatureInTheDefaultColourShowsInEveryExportOfAPalePicture) {
  QImage pale(400, 300, QImage::Format_RGBA8888);
  for (int y = 0; y < pale.height(); ++y)
    for (int x = 0; x < pale.width(); ++x) pale.setPixelColor(x, y, QColor(236 + (x % 7), 234 + (y % 5), 228));
  CheckTheDefaultColourShowsInEveryExport(tk::Image::make(pale));
}

TEST_F(WindowSignatureTest, TheSignatureItemOpensThePanelAndAChosenSavedSignatureShowsOnThePainting) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  StoreSavedSignatures({TwoStrokes(), OneStroke(1)}, 0);
  ShowPicture(400, 300);
  OpenSignaturePanel();
  ASSERT_EQ(m_window->currentRightSideBar(), ShellScreens::RightSideBar::Signature);
  ASSERT_TRUE(m_window->rightColumnVisible());
  ASSERT_EQ(Screen().editType(), EditType::Signature);
  if (!SignatureMode().editor().graphicsView()->isSigningAvailable()) GTEST_SKIP() << "no graphics device for the pad";
  SignatureSelectionTableViewController* list = SavedList();
  ASSERT_NE(list, nullptr) << "the side bar hosts the saved signatures";
  ASSERT_EQ(list->signatureImages().size(), 2u);
  EXPECT_EQ(list->selectedIndexPathRow(), 0);
  EXPECT_TRUE(EditorHolds(TwoStrokes()));
  // The pictures are drawn in white as templates, the pad keeping the user's colour.
  for (const tk::ImagePtr& image : list->signatureImages())
    EXPECT_EQ(image->renderingMode(), tk::Image::RenderingMode::AlwaysTemplate);
  EXPECT_EQ(SignatureMode().editor().graphicsView()->signatureColor(), SignatureMode().editor().signatureColor());

  // The second saved signature, clicked, is placed on the painting.
  SignatureSelectionTableViewCell* second = SavedRow(1);
  ASSERT_NE(second, nullptr);
  ClickView(SideBarHost(), *second);
  Settle();
  SavePicture(m_window->grab().toImage(), "signature-panel.png");
  EXPECT_EQ(PigmoraAppSettings::sharedInstance().signaturePointsCollectionSelectionIndex(), 1u);
  EXPECT_EQ(list->selectedIndexPathRow(), 1);
  EXPECT_TRUE(EditorHolds(OneStroke(1)));
  EXPECT_TRUE(SignatureStrokeCoder::StoredSignaturesEqual(PigmoraAppSettings::sharedInstance().signaturePoints(),
                                                          SignatureStrokeCoder::Encode(OneStroke(1))));
  ASSERT_NE(Placement().placementView(), nullptr) << "the overlay shows it while signing";

  // Show Signature cleared: the painting loses it, the list stays; ticked again: it is back.
  SideBar().collectionView()->setContentOffset(tk::Point());
  Settle();
  m_window->grab();
  ASSERT_NE(SideBar().signatureEnabledCheckbox(), nullptr);
  ClickView(SideBarHost(), *SideBar().signatureEnabledCheckbox()->checkboxButton());
  Settle();
  EXPECT_FALSE(PigmoraAppSettings::sharedInstance().signatureShouldShow());
  EXPECT_FALSE(SignatureMode().editor().containsSignature());
  EXPECT_EQ(list->signatureImages().size(), 2u);
  ClickView(SideBarHost(), *SideBar().signatureEnabledCheckbox()->checkboxButton());
  Settle();
  EXPECT_TRUE(EditorHolds(OneStroke(1)));

  // Done: the painting carries the chosen signature.
  Click(m_window->toolbar()->item(MenuIdentifiers::kDoneItem));
  Settle();
  EXPECT_TRUE(Painting().signatureStrokeEnabled());
  m_commands.reset();
}

// The ground of the painting column at its top left corner, beside the fitted painting.
QColor GroundPixel(MainWindow& window) {
  const QImage column = window.editingHost()->grab().toImage();
  return column.pixelColor(4 * column.width() / window.editingHost()->width(), 4 * column.height() / window.editingHost()->height());
}

// The mean brightness (0...255) of the painting as the editing column shows it.
double PaintingBrightness(MainWindow& window, const tk::View& painting) {
  const QImage column = window.editingHost()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const double scale = double(column.width()) / window.editingHost()->width();
  const tk::Rect r = painting.convertRect(painting.bounds(), nullptr);
  double sum = 0.0;
  int count = 0;
  for (int y = std::max(0, int(r.minY() * scale)); y < std::min(column.height(), int(r.maxY() * scale)); y += 2)
    for (int x = std::max(0, int(r.minX() * scale)); x < std::min(column.width(), int(r.maxX() * scale)); x += 2) {
      const QRgb p = column.pixel(x, y);
      sum += (qRed(p) + qGreen(p) + qBlue(p)) / 3.0;
      ++count;
    }
  return count > 0 ? sum / count : 0.0;
}

// After a new signature is saved the spotlight hint on it darkens the rest of the painting only softly:
// the painting is not shown at a third of its brightness until Done.
TEST_F(WindowSignatureTest, AfterSavingANewSignatureThePaintingIsDarkenedOnlySoftly) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  ShowPicture(400, 300);
  Click(m_window->toolbar()->item(MenuIdentifiers::kSignatureItem));
  Settle();
  ASSERT_EQ(Screen().editType(), EditType::Signature);
  SignatureGraphicsView* pad = SignatureMode().editor().graphicsView();
  ASSERT_NE(pad, nullptr);
  if (!pad->isSigningAvailable()) GTEST_SKIP() << "no graphics device for the pad";
  m_window->grab();
  const double before = PaintingBrightness(*m_window, Painting());
  ASSERT_GT(before, 40.0) << "the painting is dark to begin with";

  ASSERT_NE(SideBar().newSignatureButton(), nullptr);
  ClickView(SideBarHost(), *SideBar().newSignatureButton());
  Settle();
  auto* capture = dynamic_cast<MacSignatureViewController*>(Screen().presentedViewController());
  ASSERT_NE(capture, nullptr) << "no capture window";
  // The window paints, and with that lays the capture window out.
  m_window->grab();
  QWidget* editing = m_window->editingHost();
  const tk::Size padSize = pad->bounds().size;
  Mouse(editing, QEvent::MouseButtonPress, InWindow(*pad, {padSize.width * 0.15, padSize.height * 0.7}), Qt::LeftButton);
  for (int i = 1; i <= 16; ++i) {
    advance(0.02);
    Mouse(editing, QEvent::MouseMove,
          InWindow(*pad, {padSize.width * (0.15 + 0.7 * i / 16.0), padSize.height * (i % 2 == 0 ? 0.7 : 0.3)}),
          Qt::LeftButton);
  }
  Mouse(editing, QEvent::MouseButtonRelease, InWindow(*pad, {padSize.width * 0.85, padSize.height * 0.7}), Qt::NoButton);
  Settle();
  ClickView(editing, *capture->saveButton());
  Settle();
  advance(1.0);
  Settle();
  ASSERT_EQ(Screen().presentedViewController(), nullptr) << "Save closes the capture window";
  ASSERT_TRUE(SignatureMode().editor().containsSignature());
  SavePicture(m_window->grab().toImage(), "signature-saved.png");
  const double after = PaintingBrightness(*m_window, Painting());
  EXPECT_GT(after, before * 0.8) << "the painting is dimmed after Save (" << after << " of " << before << ")";
  EXPECT_LT(after, before * 0.99) << "no spotlight hint on the new signature";
  m_commands.reset();
}

TEST_F(WindowSignatureTest, SigningPaintsOnBlackWithoutCompareOrZoomAndTheEditorsDoneBringsTheSideBarsBack) {
  QV::Foundation::CLogCapture log;
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  int dismissals = 0;
  m_observers.push_back(tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraMacAppController::kSignatureDismissedNotification, nullptr,
      [&dismissals](const tk::Notification&) { ++dismissals; }));
  ShowPicture(400, 300);
  ASSERT_TRUE(m_window->rightColumnVisible());
  ASSERT_TRUE(m_window->compareButtonShowing());
  const QColor ground = GroundPixel(*m_window);
  // The window's light appearance: the ground is white when not signing.
  EXPECT_EQ(ground, QColor(Qt::white));
  const EditType typeBefore = Screen().editType();

  // Ended by the toolbar's Done (through the editor), and by the editor's own Done with the adjustments
  // hidden before.
  for (const bool adjustmentsBefore : {true, false}) {
    SCOPED_TRACE(adjustmentsBefore ? "adjustments showing before" : "adjustments hidden before");
    if (m_window->rightColumnVisible() != adjustmentsBefore)
      Click(m_window->toolbar()->item(MenuIdentifiers::kAdjustmentsItem));
    ASSERT_EQ(m_window->rightColumnVisible(), adjustmentsBefore);
    dismissals = 0;

    Click(m_window->toolbar()->item(MenuIdentifiers::kSignatureItem));
    Settle();
    // Done is taken once the panel has finished opening.
    advance(PigmoraMacAppController::kSignatureOpeningBusyTime);
    ASSERT_EQ(Screen().editType(), EditType::Signature);
    EXPECT_FALSE(m_window->compareButtonShowing());
    EXPECT_EQ(m_window->toolbar()->item(MenuIdentifiers::kZoomItem), nullptr);
    EXPECT_EQ(m_adapter->graphicsBackgroundColor(), tk::Color::black());
    const QColor signing = GroundPixel(*m_window);
    EXPECT_LE(std::max({signing.red(), signing.green(), signing.blue()}), 8) << signing.name().toStdString();

    if (adjustmentsBefore) {
      Click(m_window->toolbar()->item(MenuIdentifiers::kDoneItem));
    } else {
      SignatureMode().editor().doneTouched();
      tk::MainQueue::drain();
    }
    Settle();
    EXPECT_EQ(dismissals, 1) << "the editor's dismissal is posted once";
    EXPECT_EQ(Screen().editType(), typeBefore);
    EXPECT_FALSE(controller.signatureViewShowing());
    EXPECT_EQ(m_window->currentRightSideBar(), ShellScreens::RightSideBar::Adjustments);
    EXPECT_EQ(m_window->rightColumnVisible(), adjustmentsBefore);
    EXPECT_TRUE(m_window->selectionColumnVisible());
    EXPECT_TRUE(m_window->compareButtonShowing());
    EXPECT_NE(m_window->toolbar()->item(MenuIdentifiers::kZoomItem), nullptr);
    EXPECT_EQ(m_adapter->graphicsBackgroundColor(), PigmoraMacAppController::graphicsBackgroundColor());
    EXPECT_EQ(GroundPixel(*m_window), ground);
  }
  // Nothing saved is a normal state, not a failure to report.
  EXPECT_EQ(log.Count("there is no saved signature"), 0);
  m_commands.reset();
}

TEST_F(WindowSignatureTest, ASecondSignatureOrDoneWhileThePanelOpensOrClosesIsDroppedAndTheHandlesComeInLate) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  StoreSavedSignatures({TwoStrokes()}, 0);
  ShowPicture(400, 300);
  QWidget* signatureItem = m_window->toolbar()->item(MenuIdentifiers::kSignatureItem);

  Click(signatureItem);
  ASSERT_TRUE(controller.signatureViewShowing());
  EXPECT_TRUE(controller.signatureBusy());
  // The saved signature is placed, its handles hidden until the panel is in place.
  ASSERT_NE(Placement().interactionView(), nullptr);
  EXPECT_FALSE(Placement().showInteractionView());
  EXPECT_TRUE(Placement().interactionView()->isHidden());
  advance(PigmoraMacAppController::kSignatureHandlesDelay / 2);
  tk::MainQueue::drain();
  EXPECT_FALSE(Placement().showInteractionView()) << "still hidden halfway";
  advance(PigmoraMacAppController::kSignatureHandlesDelay / 2);
  tk::MainQueue::drain();
  EXPECT_TRUE(Placement().showInteractionView());
  EXPECT_FALSE(Placement().interactionView()->isHidden());
  EXPECT_LT(Placement().interactionView()->layer().presentation().opacity, 0.5) << "they fade in";
  advance(PlacementViewController::kFadeDuration);
  EXPECT_DOUBLE_EQ(Placement().interactionView()->layer().presentation().opacity, 1.0);
  ASSERT_LT(PigmoraMacAppController::kSignatureHandlesDelay + PlacementViewController::kFadeDuration,
            PigmoraMacAppController::kSignatureOpeningBusyTime);

  // Within the opening time (counted from the click, not from dropped commands) a second Signature, or
  // Done, is dropped: the panel stays.
  controller.signatureSelected();
  tk::MainQueue::drain();
  EXPECT_TRUE(controller.signatureViewShowing()) << "Signature within the opening time";
  Click(m_window->toolbar()->item(MenuIdentifiers::kDoneItem));
  EXPECT_TRUE(controller.signatureViewShowing()) << "Done within the opening time";
  advance(PigmoraMacAppController::kSignatureOpeningBusyTime);
  tk::MainQueue::drain();
  ASSERT_TRUE(controller.signatureViewShowing());
  EXPECT_FALSE(controller.signatureBusy());

  // Closing: busy for the closing time, so a Signature at once does not open the panel again.
  Click(m_window->toolbar()->item(MenuIdentifiers::kDoneItem));
  EXPECT_FALSE(controller.signatureViewShowing());
  EXPECT_TRUE(controller.signatureBusy());
  controller.signatureSelected();
  tk::MainQueue::drain();
  EXPECT_FALSE(controller.signatureViewShowing()) << "dropped within the closing time";
  advance(PigmoraMacAppController::kSignatureClosingBusyTime);
  tk::MainQueue::drain();
  EXPECT_FALSE(controller.signatureBusy());
  Click(signatureItem);
  EXPECT_TRUE(controller.signatureViewShowing()) << "after the closing time it opens again";
  Settle();
  m_commands.reset();
}

TEST_F(WindowSignatureTest, AnotherPictureWhileSigningEndsItThroughTheEditor) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  int dismissals = 0;
  m_observers.push_back(tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraMacAppController::kSignatureDismissedNotification, nullptr,
      [&dismissals](const tk::Notification&) { ++dismissals; }));
  ShowPicture(400, 300);
  Click(m_window->toolbar()->item(MenuIdentifiers::kSignatureItem));
  Settle();
  ASSERT_TRUE(controller.signatureViewShowing());

  ShowPicture(300, 400);
  EXPECT_EQ(dismissals, 1);
  EXPECT_FALSE(controller.signatureViewShowing());
  EXPECT_NE(Screen().editType(), EditType::Signature);
  EXPECT_TRUE(m_window->rightColumnVisible()) << "the adjustments showed before signing";
  EXPECT_TRUE(m_window->compareButtonShowing());
  EXPECT_EQ(m_adapter->graphicsBackgroundColor(), PigmoraMacAppController::graphicsBackgroundColor());
  m_commands.reset();
}

TEST_F(WindowSignatureTest, DeletingASavedSignatureAsksFirstAndTheCurrentOneBecomesThePrevious) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  StoreSavedSignatures({OneStroke(0), OneStroke(1), OneStroke(2)}, 2);
  ShowPicture(400, 300);
  OpenSignaturePanel();
  if (!SignatureMode().editor().graphicsView()->isSigningAvailable()) GTEST_SKIP() << "no graphics device for the pad";
  SignatureSelectionTableViewController* list = SavedList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->signatureImages().size(), 3u);
  EXPECT_TRUE(EditorHolds(OneStroke(2)));

  // The pointer over the current row shows its delete button; a click on it asks.
  SignatureSelectionTableViewCell* third = SavedRow(2);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->deleteButton()->isHidden());
  Mouse(SideBarHost(), QEvent::MouseMove, InWindow(*third, {20, third->bounds().size.height / 2}), Qt::NoButton);
  ASSERT_FALSE(third->deleteButton()->isHidden()) << "no delete button under the pointer";
  ClickView(SideBarHost(), *third->deleteButton());
  ASSERT_NE(m_alerts->current(), nullptr) << "deleting did not ask first";
  ASSERT_TRUE(m_alerts->tap("Cancel"));
  Settle();
  EXPECT_EQ(PigmoraAppSettings::sharedInstance().signaturePointsCollection().size(), 3);
  EXPECT_EQ(list->signatureImages().size(), 3u);

  // Agreed: the current signature goes and the one before it is current, on the painting too.
  list->confirmDeleteSignatureAtRow(2);
  ASSERT_TRUE(m_alerts->tap("Delete"));
  Settle();
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  ASSERT_EQ(settings.signaturePointsCollection().size(), 2);
  EXPECT_EQ(settings.signaturePointsCollectionSelectionIndex(), 1u);
  EXPECT_EQ(list->selectedIndexPathRow(), 1);
  EXPECT_TRUE(EditorHolds(OneStroke(1)));

  // The first deleted while the second is current: that one moves up and stays current.
  list->confirmDeleteSignatureAtRow(0);
  ASSERT_TRUE(m_alerts->tap("Delete"));
  Settle();
  ASSERT_EQ(settings.signaturePointsCollection().size(), 1);
  EXPECT_EQ(settings.signaturePointsCollectionSelectionIndex(), 0u);
  EXPECT_EQ(list->selectedIndexPathRow(), 0);
  EXPECT_TRUE(EditorHolds(OneStroke(1)));

  // The last one deleted: the painting loses its signature and the placement is not kept.
  Placement().setPlacementViewRotation(0.3);
  Settle();
  list->confirmDeleteSignatureAtRow(0);
  ASSERT_TRUE(m_alerts->tap("Delete"));
  Settle();
  EXPECT_TRUE(settings.signaturePointsCollection().isEmpty());
  EXPECT_FALSE(SignatureMode().editor().containsSignature());
  EXPECT_EQ(settings.signatureRotation(), 0.0);
  EXPECT_TRUE(list->signatureImages().empty());
  m_commands.reset();
}

TEST_F(WindowSignatureTest, TheSideBarTurnsAndResetsThePlacementAndTakesAColourFromTheColourPanel) {
  std::shared_ptr<tk::ColorPickerPresenter> previousPicker;
  auto picker = tk::testing::RecordingColorPickerPresenter::install(&previousPicker);
  DeskBridge::resetColorPanelForTesting();
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  StoreSavedSignatures({TwoStrokes()}, 0);
  ShowPicture(400, 300);
  OpenSignaturePanel();
  if (!SignatureMode().editor().graphicsView()->isSigningAvailable()) GTEST_SKIP() << "no graphics device for the pad";
  SideBar().collectionView()->setContentOffset(tk::Point());
  Settle();
  m_window->grab();
  ASSERT_NE(Placement().placementView(), nullptr);
  MacSignatureCollectionViewController& sideBar = SideBar();
  ASSERT_NE(sideBar.transformResetButton(), nullptr);
  ASSERT_NE(sideBar.signatureRotationCell(), nullptr);
  EXPECT_FALSE(sideBar.transformResetButton()->isEnabled()) << "the saved signature sits at the default placement";
  EXPECT_NEAR(sideBar.signatureRotationCell()->sliderView()->value(), 0.5, 1e-9);

  // The slider at 0.75 turns the placed signature by pi/8, stored, and Reset comes on.
  ASSERT_TRUE(sideBar.signatureRotationCell()->sliderView()->valueBlock());
  sideBar.signatureRotationCell()->sliderView()->valueBlock()(0.75);
  Settle();
  EXPECT_NEAR(Placement().placementRotation(), std::numbers::pi / 8, 1e-12);
  EXPECT_NEAR(PigmoraAppSettings::sharedInstance().signatureRotation(), std::numbers::pi / 8, 1e-12);
  EXPECT_TRUE(sideBar.transformResetButton()->isEnabled());
  EXPECT_EQ(sideBar.signatureRotationCell()->valueLabel()->text(), "22");

  // Reset, clicked: the default placement, the slider back in the middle, Reset off.
  ClickView(SideBarHost(), *sideBar.transformResetButton());
  Settle();
  EXPECT_EQ(PigmoraAppSettings::sharedInstance().signatureRotation(), 0.0);
  EXPECT_NEAR(Placement().placementRotation(), 0.0, 1e-12);
  EXPECT_FALSE(sideBar.transformResetButton()->isEnabled());
  EXPECT_NEAR(sideBar.signatureRotationCell()->sliderView()->value(), 0.5, 1e-9);

  // The custom swatch opens the colour panel on its colour; a colour picked there arrives opaque and
  // becomes the signature's.
  ColorViewController* chooser = SignatureMode().editor().colorViewController();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(sideBar.signatureColorView(), chooser->view());
  ClickView(SideBarHost(), *chooser->customColorButton());
  ASSERT_TRUE(DeskBridge::colorPanelIsVisible());
  ASSERT_TRUE(picker->change(tk::Color::rgb(0.2, 0.4, 0.6, 0.5)));
  tk::MainQueue::drain();
  Settle();
  double red = 0, green = 0, blue = 0, alpha = 0;
  ASSERT_TRUE(SignatureMode().editor().signatureColor().getRed(&red, &green, &blue, &alpha));
  EXPECT_NEAR(red, 0.2, 1e-3);
  EXPECT_NEAR(green, 0.4, 1e-3);
  EXPECT_NEAR(blue, 0.6, 1e-3);
  EXPECT_EQ(alpha, 1.0);
  // Leaving signature mode puts the colour panel away.
  Click(m_window->toolbar()->item(MenuIdentifiers::kDoneItem));
  Settle();
  EXPECT_FALSE(DeskBridge::colorPanelIsVisible());
  m_commands.reset();
  DeskBridge::resetColorPanelForTesting();
  tk::ColorPickerPresenter::setShared(previousPicker);
}

}  // namespace
}  // namespace editing_testing
