// The capture window over a real editor and pad: its layout at its own size and scaled into a narrower
// sheet, the pen widths and the smoothing switch in the Options menu, Save, Undo and Clear following the
// signature, switching the way of signing (placement kept), the bar buttons' closures per way, the
// photograph way through the open-file dialog, and the cropping of a positioned photograph.

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/MacAppAppearance.h"
#include "app/editing/MacSignatureViewController.h"
#include "app/editing/PigmoraEditSignatureModeController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/signature/PigmoraSignatureView.h"
#include "app/signature/SignatureGraphicsController.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/camera/testsupport/FakeCaptureSession.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/presentation/FileDialogPresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"

namespace {

using editing_testing::EditingTest;
using Capture = MacSignatureViewController;
using Type = MacSignatureViewController::SignatureType;

class CaptureWindowTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    SignatureGraphicsController::ForgetLeftStrokes();
    MakeWindow(1000, 600);
    m_dialogs = tk::testing::RecordingFileDialogPresenter::install(&m_previousDialogs);
    m_editor = PigmoraSignatureView::make();
    m_editor->loadViewIfNeeded();
    m_editor->createSignatureGraphicsView();
  }
  void TearDown() override {
    m_capture.reset();
    m_editor.reset();
    tk::MainQueue::drain();
    tk::FileDialogPresenter::setShared(m_previousDialogs);
    SignatureGraphicsView::setDeviceFactoryForTesting(nullptr);
    SignatureGraphicsController::ForgetLeftStrokes();
    EditingTest::TearDown();
  }

  // The window at the size given (its own when none), appeared, with closures that count their runs.
  Capture& show(tk::Size size = Capture::windowSize()) {
    m_capture = Capture::make(m_editor);
    m_capture->cancelBlock = [this] { ++cancels; };
    m_capture->saveBlock = [this] { ++saves; };
    m_capture->undoBlock = [this] { ++undos; };
    m_capture->clearBlock = [this] { ++clears; };
    m_capture->view()->setFrame(tk::Rect(tk::Point(), size));
    m_capture->beginAppearanceTransition(true, false);
    m_window->addSubview(m_capture->view());
    m_capture->endAppearanceTransition();
    m_window->layoutIfNeeded();
    return *m_capture;
  }
  SignatureGraphicsView& pad() { return *m_editor->graphicsView(); }
  bool canSign() const { return m_editor->graphicsView() != nullptr && m_editor->graphicsView()->isSigningAvailable(); }

  void click(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
  void press(const tk::View& view) {
    const tk::Rect bounds = view.bounds();
    click(view.convertPoint(tk::Point(bounds.size.width / 2.0, bounds.size.height / 2.0), nullptr));
  }
  // A zigzag across the pad, as the mouse draws it, then the editing screen's did-sign notification.
  void drawZigzag() {
    auto at = [this](double x, double y) {
      const tk::Size size = pad().bounds().size;
      return pad().convertPoint(tk::Point(size.width * x, size.height * y), nullptr);
    };
    m_window->sendTouch(tk::TouchPhase::Began, at(0.2, 0.6));
    for (int i = 1; i <= 16; ++i) {
      advance(0.02);
      m_window->sendTouch(tk::TouchPhase::Moved, at(0.2 + 0.6 * i / 16.0, i % 2 == 0 ? 0.6 : 0.3));
    }
    advance(0.02);
    m_window->sendTouch(tk::TouchPhase::Ended, at(0.8, 0.6));
    tk::NotificationCenter::defaultCenter().post(PigmoraEditSignatureModeController::kSignatureDidSignNotification);
  }
  std::vector<bool> keepButtonsEnabled() const {
    return {m_capture->saveButton()->isEnabled(), m_capture->undoButton()->isEnabled(),
            m_capture->clearButton()->isEnabled()};
  }
  // The titles of the menu's actions that are marked on, in menu order.
  static std::vector<std::string> marked(const tk::MenuPtr& menu) {
    std::vector<std::string> titles;
    for (const tk::MenuElementPtr& element : menu->leafElements()) {
      auto* action = dynamic_cast<tk::Action*>(element.get());
      if (action != nullptr && action->state() == tk::MenuElementState::On) titles.push_back(action->title());
    }
    return titles;
  }
  static void choose(const tk::MenuPtr& menu, const std::string& title) {
    auto action = std::dynamic_pointer_cast<tk::Action>(menu->findElement(title));
    ASSERT_NE(action, nullptr) << title;
    ASSERT_TRUE(action->handler());
    action->handler()(*action);
  }
  // A white photograph with a thick dark stroke across its middle, written as a PNG; its path.
  std::string writePhoto(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter painter(&photo);
    painter.setPen(QPen(QColor(20, 20, 30), 12));
    painter.drawLine(width / 4, height / 2, width * 3 / 4, height / 2 + 20);
    painter.end();
    const QString path = m_folder.filePath("signature.png");
    photo.save(path);
    return path.toStdString();
  }

  QTemporaryDir m_folder;
  std::shared_ptr<tk::testing::RecordingFileDialogPresenter> m_dialogs;
  std::shared_ptr<tk::FileDialogPresenter> m_previousDialogs;
  std::shared_ptr<PigmoraSignatureView> m_editor;
  std::shared_ptr<Capture> m_capture;
  int cancels = 0, saves = 0, undos = 0, clears = 0;
};

// --- Layout ---

TEST_F(CaptureWindowTest, TheAreaIsRoundedAtItsSizeUnderTheWaysAndTheBarButtonsSitInOrder) {
  Capture& capture = show();
  const tk::Size area = MacAppAppearance::signatureBackgroundViewSize();
  tk::View& background = *capture.signatureBackgroundView();
  EXPECT_EQ(background.bounds().size, area);
  EXPECT_DOUBLE_EQ(background.layer().cornerRadius(), Capture::kCornerRadius);
  EXPECT_TRUE(background.clipsToBounds());
  EXPECT_EQ(m_editor->view()->superview(), &background) << "the editor is lent to the area";
  EXPECT_TRUE(m_editor->toolbar()->isHidden());
  EXPECT_EQ(pad().bounds().size, area);
  ASSERT_EQ(capture.typeSwitchView()->numberOfSegments(), 2);
  EXPECT_EQ(capture.typeSwitchView()->titleForSegment(0), "Mouse");
  EXPECT_EQ(capture.typeSwitchView()->titleForSegment(1), "Photo");
  EXPECT_EQ(capture.typeSwitchView()->selectedSegmentIndex(), 0);
  EXPECT_EQ(capture.descriptionLabel()->text(), Capture::kMouseInstruction);
  EXPECT_EQ(capture.titleLabel()->text(), Capture::kTitle);
  EXPECT_LT(capture.typeSwitchView()->frame().maxY(), capture.descriptionLabel()->frame().minY() + 0.5);
  EXPECT_LT(capture.descriptionLabel()->frame().maxY(), background.frame().minY());

  // Cancel, Undo, Clear from the left, Options then Save at the right, 20 points apart.
  const std::vector<tk::View*> left = {capture.cancelButton().get(), capture.undoButton().get(),
                                       capture.clearButton().get()};
  EXPECT_DOUBLE_EQ(left[0]->frame().minX(), Capture::kMargin);
  for (std::size_t i = 1; i < left.size(); ++i)
    EXPECT_DOUBLE_EQ(left[i]->frame().minX() - left[i - 1]->frame().maxX(), Capture::kBarSpace);
  EXPECT_DOUBLE_EQ(capture.saveButton()->frame().minX() - capture.optionsButton()->frame().maxX(), Capture::kBarSpace);
  EXPECT_DOUBLE_EQ(capture.saveButton()->frame().maxX(), Capture::windowSize().width - Capture::kMargin);
}

TEST_F(CaptureWindowTest, ANarrowerSheetShowsTheWholeWindowScaledDownAndReturnsTheEditorAfterwards) {
  struct Row {
    tk::Size sheet;
    double scale;
  };
  const tk::Size own = Capture::windowSize();
  const std::vector<Row> rows = {
      {own, 1.0},
      {tk::Size(own.width / 2.0, own.height), 0.5},
      {tk::Size(own.width, own.height / 4.0), 0.25},
      {tk::Size(own.width * 1.5, own.height * 1.5), 1.0},
  };
  auto home = tk::View::make(tk::Rect(0, 0, 10, 10));
  home->addSubview(m_editor->view());
  for (const Row& row : rows) {
    Capture& capture = show(row.sheet);
    const tk::Rect shown = capture.contentView()->convertRect(capture.contentView()->bounds(), capture.view().get());
    EXPECT_NEAR(shown.size.width, own.width * row.scale, 1e-6) << row.sheet.width;
    EXPECT_NEAR(shown.size.height, own.height * row.scale, 1e-6) << row.sheet.width;
    EXPECT_NEAR(shown.midX(), row.sheet.width / 2.0, 1e-6);
    EXPECT_NEAR(shown.midY(), row.sheet.height / 2.0, 1e-6);
    EXPECT_EQ(m_editor->view()->superview(), capture.signatureBackgroundView());
    capture.returnEditor();
    EXPECT_EQ(m_editor->view()->superview(), home.get());
    EXPECT_FALSE(m_editor->toolbar()->isHidden());
    capture.view()->removeFromSuperview();
    m_capture.reset();
  }
}

TEST_F(CaptureWindowTest, SegmentsSizeToTheirTitlesOnlyWhenOneIsWiderThanItsShareLessFifteen) {
  Capture& capture = show();
  tk::SegmentedControl& control = *capture.typeSwitchView();
  EXPECT_FALSE(control.apportionsSegmentWidthsByContent()) << "the English titles fit";
  control.setTitle(std::string(40, 'W'), 1);
  capture.adjustLabelFrames();
  EXPECT_TRUE(control.apportionsSegmentWidthsByContent());
}

// --- Pen widths and smoothing ---

TEST_F(CaptureWindowTest, TheFiveWidthsSetThePadAndMoveTheMarkAFreshPadIsBold) {
  Capture& capture = show();
  if (!canSign()) GTEST_SKIP() << "no graphics device for the pad";
  EXPECT_EQ(capture.signatureWidth(), 3);
  EXPECT_EQ(marked(capture.optionsButton()->menu()), (std::vector<std::string>{"Bold", "Smooth Signature"}));

  struct Row {
    const char* title;
    int index;
    double minWidth, maxWidth, pointSize;
  };
  const std::vector<Row> rows = {
      {"Fine", 1, 0.06, 0.14, 0.10},  {"Extra Fine", 0, 0.04, 0.06, 0.06}, {"Broad", 4, 0.16, 0.8, 0.5},
      {"Medium", 2, 0.084, 0.28, 0.20}, {"Bold", 3, 0.002, 0.6, 0.3},
  };
  for (const Row& row : rows) {
    choose(capture.optionsButton()->menu(), row.title);
    EXPECT_FLOAT_EQ(float(pad().minWidth()), float(row.minWidth)) << row.title;
    EXPECT_FLOAT_EQ(float(pad().maxWidth()), float(row.maxWidth)) << row.title;
    EXPECT_FLOAT_EQ(float(pad().pointSize()), float(row.pointSize)) << row.title;
    EXPECT_EQ(capture.signatureWidth(), row.index) << row.title;
    EXPECT_EQ(marked(capture.optionsButton()->menu()).front(), row.title);
  }

  // Values matching no row mark the first width.
  pad().setMaxWidth(0.33);
  EXPECT_EQ(capture.signatureWidth(), std::nullopt);
  EXPECT_EQ(marked(capture.menuForSignatureWidthButtonItem()).front(), "Extra Fine");
  // An index outside the table changes nothing.
  capture.setSignatureWidthAndPointSize(5);
  capture.setSignatureWidthAndPointSize(-1);
  EXPECT_FLOAT_EQ(float(pad().maxWidth()), 0.33f);
}

TEST_F(CaptureWindowTest, TheWidthsAreAnInlineGroupAndSmoothSignatureTurnsTheBlurOnAndOff) {
  Capture& capture = show();
  if (!canSign()) GTEST_SKIP() << "no graphics device for the pad";
  const tk::MenuPtr menu = capture.menuForSignatureWidthButtonItem();
  EXPECT_TRUE(menu->title().empty());
  ASSERT_EQ(menu->children().size(), 2u);
  auto widths = std::dynamic_pointer_cast<tk::Menu>(menu->children()[0]);
  ASSERT_NE(widths, nullptr);
  EXPECT_TRUE(widths->displaysInline());
  EXPECT_EQ(widths->identifier(), Capture::kOptionsTitle);
  EXPECT_EQ(widths->children().size(), 5u);

  const bool before = pad().useGaussianBlur();
  choose(capture.optionsButton()->menu(), Capture::kSmoothTitle);
  EXPECT_EQ(pad().useGaussianBlur(), !before);
  EXPECT_EQ(capture.signatureRefinement(), !before);
  const std::vector<std::string> marks = marked(capture.optionsButton()->menu());
  EXPECT_EQ(std::find(marks.begin(), marks.end(), Capture::kSmoothTitle) != marks.end(), !before);
  choose(capture.optionsButton()->menu(), Capture::kSmoothTitle);
  EXPECT_EQ(pad().useGaussianBlur(), before);
}

// --- Save, Undo and Clear ---

TEST_F(CaptureWindowTest, SaveUndoAndClearFollowTheSignatureThroughTheDidSignNotification) {
  show();
  if (!canSign()) GTEST_SKIP() << "no graphics device for the pad";
  EXPECT_EQ(keepButtonsEnabled(), std::vector<bool>(3, false));
  drawZigzag();
  ASSERT_TRUE(pad().hasSignature());
  EXPECT_EQ(keepButtonsEnabled(), std::vector<bool>(3, true));
  m_editor->clearSignature();
  tk::NotificationCenter::defaultCenter().post(PigmoraEditSignatureModeController::kSignatureDidSignNotification);
  EXPECT_EQ(keepButtonsEnabled(), std::vector<bool>(3, false));
}

TEST_F(CaptureWindowTest, EachBarButtonRunsItsClosureWithTheMouseAndUnsetOnesDoNothing) {
  Capture& capture = show();
  if (!canSign()) GTEST_SKIP() << "no graphics device for the pad";
  drawZigzag();
  press(*capture.undoButton());
  press(*capture.clearButton());
  press(*capture.saveButton());
  press(*capture.cancelButton());
  EXPECT_EQ(std::vector<int>({undos, clears, saves, cancels}), std::vector<int>({1, 1, 1, 1}));
  EXPECT_TRUE(pad().hasSignature()) << "saving with the mouse keeps the strokes";

  capture.undoBlock = nullptr;
  capture.clearBlock = nullptr;
  capture.saveBlock = nullptr;
  capture.cancelBlock = nullptr;
  press(*capture.undoButton());
  press(*capture.clearButton());
  press(*capture.saveButton());
  press(*capture.cancelButton());
  EXPECT_EQ(std::vector<int>({undos, clears, saves, cancels}), std::vector<int>({1, 1, 1, 1}));
}

// --- Ways of signing ---

TEST_F(CaptureWindowTest, SwitchingTheWayClearsTheSignatureKeepsThePlacementAndSetsTheTexts) {
  Capture& capture = show();
  if (!canSign()) GTEST_SKIP() << "no graphics device for the pad";
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  struct Row {
    int segment;
    Type type;
    const char* instruction;
    const char* hint;
    bool photoButton;
  };
  const std::vector<Row> rows = {
      {1, Type::Photo, Capture::kPhotoInstruction, Capture::kPhotoHint, true},
      {0, Type::Mouse, Capture::kMouseInstruction, Capture::kMouseHint, false},
      {1, Type::Photo, Capture::kPhotoInstruction, Capture::kPhotoHint, true},
  };
  for (const Row& row : rows) {
    if (row.type == Type::Mouse) drawZigzag();
    settings.setSignatureRotation(0.25);
    settings.setSignatureScale(1.5);
    settings.setSignatureOffsetX(0.1);
    settings.setSignatureOffsetY(-0.2);
    settings.setSignatureOrigin(3);
    capture.typeSwitchView()->setSelectedSegmentIndex(row.segment);
    capture.typeSwitchViewTouched();
    EXPECT_EQ(capture.signatureType(), row.type);
    EXPECT_FALSE(pad().hasSignature()) << "every switch starts empty";
    EXPECT_DOUBLE_EQ(settings.signatureRotation(), 0.25);
    EXPECT_DOUBLE_EQ(settings.signatureScale(), 1.5);
    EXPECT_DOUBLE_EQ(settings.signatureOffsetX(), 0.1);
    EXPECT_DOUBLE_EQ(settings.signatureOffsetY(), -0.2);
    EXPECT_EQ(settings.signatureOrigin(), 3);
    EXPECT_EQ(capture.descriptionLabel()->text(), row.instruction);
    EXPECT_EQ(m_editor->labelView()->text(), row.hint);
    EXPECT_EQ(capture.photoButton() != nullptr, row.photoButton);
    if (row.photoButton) {
      EXPECT_EQ(capture.photoButton()->superview(), capture.signatureBackgroundView());
      EXPECT_EQ(capture.photoButton()->frame(), capture.signatureBackgroundView()->bounds());
    }
    EXPECT_EQ(keepButtonsEnabled(), std::vector<bool>(3, false));
  }
  // A segment index outside the ways changes nothing.
  capture.typeSwitchView()->setSelectedSegmentIndex(-1);
  capture.typeSwitchViewTouched();
  EXPECT_EQ(capture.signatureType(), Type::Photo);
}

TEST_F(CaptureWindowTest, EveryAppearanceGoesBackToTheMouse) {
  Capture& capture = show();
  capture.setSignatureType(Type::Photo);
  capture.typeSwitchView()->setSelectedSegmentIndex(1);
  capture.beginAppearanceTransition(false, false);
  capture.endAppearanceTransition();
  capture.beginAppearanceTransition(true, false);
  capture.endAppearanceTransition();
  EXPECT_EQ(capture.signatureType(), Type::Mouse);
  EXPECT_EQ(capture.typeSwitchView()->selectedSegmentIndex(), 0);
  EXPECT_EQ(capture.photoButton(), nullptr);
}

TEST_F(CaptureWindowTest, TheWaysThisDesktopCannotFeedAreRefused) {
  Capture& capture = show();
  for (Type type : {Type::Trackpad, Type::Camera}) {
    capture.setSignatureType(type);
    EXPECT_EQ(capture.signatureType(), Type::Mouse);
  }
}

// With a camera connected (the fake one here) the camera way is offered: a press on the area shows the
// camera screen over the window, and the confirmed photo is positioned in the area as a loaded one is.
TEST_F(CaptureWindowTest, WithACameraTheCameraWayPositionsTheConfirmedPhoto) {
  DeviceUtility::setCameraQuery([] { return true; });
  std::shared_ptr<camera::testing::FakeCaptureSession> session;
  Capture::setCameraSessionFactory([&session] {
    session = std::make_shared<camera::testing::FakeCaptureSession>();
    return session;
  });
  Capture& capture = show();
  ASSERT_EQ(capture.typeSwitchView()->numberOfSegments(), 3);
  EXPECT_EQ(capture.typeSwitchView()->titleForSegment(2), "Camera");
  capture.typeSwitchView()->setSelectedSegmentIndex(2);
  capture.typeSwitchViewTouched();
  EXPECT_EQ(capture.signatureType(), Type::Camera);
  EXPECT_EQ(m_editor->labelView()->text(), Capture::kCameraHint);
  ASSERT_NE(capture.cameraButton(), nullptr);

  capture.continueCameraSignature();
  ASSERT_NE(capture.cameraScreen(), nullptr);
  const PigmoraCameraViewControllerPtr screen = capture.cameraScreen();
  EXPECT_EQ(screen->view()->superview(), capture.view().get());
  ASSERT_TRUE(RunUntil([&] { return session && session->isRunning() && session->framesDelivered() > 0; }));
  screen->cameraButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_TRUE(RunUntil([&] { return screen->confirmShowing(); }));
  screen->cameraConfirmButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_TRUE(RunUntil([&] { return capture.cameraScreen() == nullptr; }));
  EXPECT_EQ(screen->view()->superview(), nullptr);
  ASSERT_NE(capture.imageContentView(), nullptr);
  EXPECT_EQ(capture.imageView()->image()->size(), tk::Size(1280, 960));
  EXPECT_EQ(keepButtonsEnabled(), std::vector<bool>(3, true)) << "a taken photo can be kept";
  Capture::setCameraSessionFactory({});
  DeviceUtility::setCameraQuery({});
}

TEST_F(CaptureWindowTest, LeavingTheCameraScreenKeepsTheAreaWaiting) {
  DeviceUtility::setCameraQuery([] { return true; });
  Capture::setCameraSessionFactory([] { return std::make_shared<camera::testing::FakeCaptureSession>(); });
  Capture& capture = show();
  capture.setSignatureType(Type::Camera);
  capture.continueCameraSignature();
  ASSERT_NE(capture.cameraScreen(), nullptr);
  capture.cameraScreen()->dismissButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_TRUE(RunUntil([&] { return capture.cameraScreen() == nullptr; }));
  EXPECT_EQ(capture.imageContentView(), nullptr);
  EXPECT_NE(capture.cameraButton(), nullptr);
  EXPECT_EQ(capture.signatureType(), Type::Camera);
  Capture::setCameraSessionFactory({});
  DeviceUtility::setCameraQuery({});
}

TEST_F(CaptureWindowTest, APadThatCannotSignKeepsSayingSoInEveryWayAndKeepsNothing) {
  SignatureGraphicsView::setDeviceFactoryForTesting([](QV::Graphics::CommonRenderLayer&) { return nullptr; });
  m_editor = PigmoraSignatureView::make();
  m_editor->loadViewIfNeeded();
  m_editor->createSignatureGraphicsView();
  ASSERT_FALSE(pad().isSigningAvailable());
  Capture& capture = show();
  for (Type type : {Type::Mouse, Type::Photo, Type::Mouse}) {
    capture.setSignatureType(type);
    EXPECT_EQ(m_editor->labelView()->text(), PigmoraSignatureView::kNotAvailableText);
    EXPECT_EQ(keepButtonsEnabled(), std::vector<bool>(3, false));
  }
  EXPECT_EQ(capture.signatureWidth(), 3) << "the pad's defaults stand";
  capture.setSignatureWidthAndPointSize(1);
  capture.setSignatureGraphicsImage(nullptr);
  EXPECT_FALSE(m_editor->containsSignature());
}

// --- The photograph ---

TEST_F(CaptureWindowTest, APickedPhotographIsPositionedAndSaveMakesItsVisiblePartTheSignatureImage) {
  Capture& capture = show();
  if (!canSign()) GTEST_SKIP() << "no graphics device for the pad";
  ASSERT_TRUE(m_folder.isValid());
  const std::string path = writePhoto(1200, 600);
  capture.typeSwitchView()->setSelectedSegmentIndex(1);
  capture.typeSwitchViewTouched();
  ASSERT_NE(capture.photoButton(), nullptr);

  // A press on the area asks for a picture file.
  m_window->sendTouch(tk::TouchPhase::Began, capture.photoButton()->convertPoint(tk::Point(400, 100), nullptr));
  ASSERT_EQ(m_dialogs->waiting(), 1u);
  m_window->sendTouch(tk::TouchPhase::Ended, capture.photoButton()->convertPoint(tk::Point(400, 100), nullptr));
  ASSERT_TRUE(m_dialogs->answer({path}));
  tk::MainQueue::drain();
  advance(1.0);
  m_window->layoutIfNeeded();
  ASSERT_NE(capture.imageContentView(), nullptr);
  EXPECT_EQ(capture.imageContentView()->superview(), capture.signatureBackgroundView());
  EXPECT_EQ(capture.imageView()->image()->size(), tk::Size(1200, 600));
  EXPECT_EQ(m_editor->labelView()->text(), "");
  EXPECT_EQ(keepButtonsEnabled(), std::vector<bool>(3, true)) << "a shown photograph can be kept";
  // The extraction found the stroke, and the view zoomed in on it: less than the whole photograph shows.
  const tk::Rect ink = pad().lastSignatureImageFromImageContentRect();
  EXPECT_GT(ink.size.width, 400.0);
  EXPECT_LT(ink.size.height, 200.0);
  const tk::ImagePtr visible = capture.croppedImage();
  ASSERT_NE(visible, nullptr);
  EXPECT_LE(visible->size().width, Capture::kMaximumPhotoSide);
  EXPECT_LE(visible->size().height, Capture::kMaximumPhotoSide);

  press(*capture.saveButton());
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(m_editor->containsSignature());
  EXPECT_TRUE(m_editor->useSignatureImage());
  EXPECT_TRUE(m_editor->signatureImage().has_value());
}

TEST_F(CaptureWindowTest, UndoAndClearWithAPhotographStartThatWayAfreshWithoutTheClosures) {
  Capture& capture = show();
  if (!canSign()) GTEST_SKIP() << "no graphics device for the pad";
  ASSERT_TRUE(m_folder.isValid());
  const std::string path = writePhoto(800, 400);
  for (MacButton* button : {capture.undoButton().get(), capture.clearButton().get()}) {
    capture.setSignatureType(Type::Photo);
    capture.photoChosen(path);
    advance(1.0);
    ASSERT_NE(capture.imageContentView(), nullptr);
    press(*button);
    EXPECT_EQ(capture.imageContentView(), nullptr);
    EXPECT_EQ(m_editor->labelView()->text(), Capture::kPhotoHint);
    EXPECT_NE(capture.photoButton(), nullptr);
    EXPECT_EQ(capture.signatureType(), Type::Photo);
  }
  EXPECT_EQ(undos + clears, 0);
}

TEST_F(CaptureWindowTest, AFileThatIsNoPictureOrACancelledDialogLeavesTheAreaWaiting) {
  Capture& capture = show();
  ASSERT_TRUE(m_folder.isValid());
  const QString text = m_folder.filePath("notes.png");
  {
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }
  capture.setSignatureType(Type::Photo);
  capture.continuePhotoSignature();
  ASSERT_TRUE(m_dialogs->answer({text.toStdString()}));
  tk::MainQueue::drain();
  EXPECT_EQ(capture.imageContentView(), nullptr);
  capture.continuePhotoSignature();
  ASSERT_TRUE(m_dialogs->answer({}));
  tk::MainQueue::drain();
  EXPECT_EQ(capture.imageContentView(), nullptr);
  EXPECT_NE(capture.photoButton(), nullptr);
  EXPECT_EQ(keepButtonsEnabled(), std::vector<bool>(3, false));
  capture.setSignatureImage(nullptr);
  EXPECT_EQ(capture.imageContentView(), nullptr);
}

TEST_F(CaptureWindowTest, ACropIsCutToThePhotographAndFittedIntoEightHundredPoints) {
  QImage pixels(2000, 1000, QImage::Format_RGB32);
  pixels.fill(Qt::white);
  const tk::ImagePtr photo = tk::Image::make(pixels);
  struct Row {
    tk::Rect crop;
    tk::Size expected;
  };
  const std::vector<Row> rows = {
      {tk::Rect(0, 0, 2000, 1000), tk::Size(800, 400)},
      {tk::Rect(100, 100, 400, 800), tk::Size(400, 800)},
      {tk::Rect(1000, 0, 1600, 500), tk::Size(800, 400)},
  };
  for (const Row& row : rows) {
    const tk::ImagePtr cropped = Capture::croppedImageForImage(photo, row.crop);
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->size(), row.expected) << row.crop.origin.x << "," << row.crop.origin.y;
  }
  EXPECT_EQ(Capture::croppedImageForImage(nullptr, tk::Rect(0, 0, 10, 10)), nullptr);
  EXPECT_EQ(Capture::croppedImageForImage(photo, tk::Rect(3000, 3000, 10, 10)), nullptr);
  EXPECT_EQ(Capture::resizedImageForImage(nullptr), nullptr);
}

}  // namespace

namespace {

// The trackpad way over a stand-in for the bridge's capture that records what the window asks of it.
class TrackpadCaptureWindowTest : public CaptureWindowTest {
protected:
  struct Begin {
    const tk::Window* window;
    tk::Rect rect;
    DeskBridge::TrackpadBlock block;
  };
  void SetUp() override {
    CaptureWindowTest::SetUp();
    DeskBridge::setTrackpadListenerForTesting(
        [this](const tk::Window* window, const tk::Rect& rect, DeskBridge::TrackpadBlock block) {
          begins.push_back({window, rect, std::move(block)});
        },
        [this] { ++finishes; });
  }
  void TearDown() override {
    CaptureWindowTest::TearDown();
    DeskBridge::setTrackpadListenerForTesting({}, {});
  }
  // The trackpad way chosen in the control, and the area clicked.
  Capture& startTrackpad() {
    Capture& capture = show();
    capture.typeSwitchView()->setSelectedSegmentIndex(1);
    capture.typeSwitchViewTouched();
    if (capture.trackpadButton()) press(*capture.trackpadButton());
    return capture;
  }
  void report(std::size_t capture, double x, double y, int state, double time, bool finished = false) {
    ASSERT_LT(capture, begins.size());
    begins[capture].block(tk::Point(x, y), x == 0 && y == 0 ? tk::Size() : tk::Size(800, 206), state, time, finished);
  }

  std::vector<Begin> begins;
  int finishes = 0;
};

TEST_F(TrackpadCaptureWindowTest, TheTrackpadWayIsOfferedWhileTheBridgeCanCapture) {
  Capture& capture = show();
  ASSERT_GE(capture.typeSwitchView()->numberOfSegments(), 3);
  EXPECT_EQ(capture.typeSwitchView()->titleForSegment(1), "Trackpad");
  EXPECT_EQ(capture.typeSwitchView()->titleForSegment(2), "Photo");
  capture.typeSwitchView()->setSelectedSegmentIndex(1);
  capture.typeSwitchViewTouched();
  EXPECT_EQ(capture.signatureType(), Type::Trackpad);
  EXPECT_EQ(capture.descriptionLabel()->text(), Capture::kTrackpadInstruction);
  EXPECT_EQ(m_editor->labelView()->text(), Capture::kTrackpadHint);
  ASSERT_NE(capture.trackpadButton(), nullptr);
  EXPECT_EQ(capture.trackpadButton()->frame(), capture.signatureBackgroundView()->bounds());
  EXPECT_FALSE(capture.trackpadCaptureIsActive());
}

// A click marks the area and starts the capture a tenth of a second later over the area's rectangle in
// the window; the reports draw on the pad; the last one makes the area wait for a click again.
TEST_F(TrackpadCaptureWindowTest, AClickStartsTheCaptureWhoseReportsDrawOnThePad) {
  if (!canSign()) GTEST_SKIP() << "no pad device";
  Capture& capture = startTrackpad();
  EXPECT_EQ(capture.descriptionLabel()->text(), Capture::kTrackpadListeningInstruction);
  EXPECT_EQ(m_editor->labelView()->text(), Capture::kTrackpadListeningHint);
  EXPECT_EQ(capture.trackpadButton()->layer().borderWidth(), Capture::kTrackpadBorderWidth);
  EXPECT_TRUE(capture.trackpadCaptureIsActive());
  EXPECT_TRUE(begins.empty());
  advance(Capture::kTrackpadStartDelay);
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(begins[0].window, m_window.get());
  const tk::View& area = *capture.signatureBackgroundView();
  EXPECT_EQ(begins[0].rect, area.convertRect(area.bounds(), nullptr));
  // A second click while the capture listens starts no other.
  press(*capture.trackpadButton());
  advance(Capture::kTrackpadStartDelay);
  EXPECT_EQ(begins.size(), 1u);

  EXPECT_FALSE(pad().hasSignature());
  report(0, 0.2, 0.5, 1, 10.0);
  for (int i = 1; i <= 8; ++i) report(0, 0.2 + 0.07 * i, i % 2 == 0 ? 0.5 : 0.3, 2, 10.0 + 0.02 * i);
  report(0, 0, 0, 3, 10.2);
  EXPECT_TRUE(pad().hasSignature());
  report(0, 0, 0, 3, 10.3, true);
  EXPECT_FALSE(capture.trackpadCaptureIsActive());
  EXPECT_EQ(finishes, 0) << "a finished capture is not finished again";
  ASSERT_NE(capture.trackpadButton(), nullptr);
  EXPECT_EQ(capture.trackpadButton()->layer().borderWidth(), 0.0);
  EXPECT_EQ(capture.descriptionLabel()->text(), Capture::kTrackpadInstruction);
  EXPECT_EQ(m_editor->labelView()->text(), Capture::kTrackpadHint);
  EXPECT_TRUE(pad().hasSignature()) << "the signature stays";
  // The area waits for the next click.
  press(*capture.trackpadButton());
  advance(Capture::kTrackpadStartDelay);
  EXPECT_EQ(begins.size(), 2u);
}

// Leaving the way, or the window going away, stops the capture; its later reports are dropped.
TEST_F(TrackpadCaptureWindowTest, LeavingTheWayStopsTheCaptureAndDropsItsReports) {
  struct Case {
    const char* name;
    std::function<void(Capture&)> leave;
  };
  const Case cases[] = {
      {"another way", [](Capture& c) { c.setSignatureType(Type::Mouse); }},
      {"window disappears",
       [](Capture& c) {
         c.beginAppearanceTransition(false, false);
         c.endAppearanceTransition();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begins.clear();
    finishes = 0;
    Capture& capture = startTrackpad();
    advance(Capture::kTrackpadStartDelay);
    ASSERT_EQ(begins.size(), 1u);
    c.leave(capture);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(capture.trackpadCaptureIsActive());
    report(0, 0.5, 0.5, 1, 1.0);
    report(0, 0.6, 0.5, 2, 1.1);
    report(0, 0, 0, 3, 1.2, true);
    EXPECT_FALSE(canSign() && pad().hasSignature());
    EXPECT_EQ(capture.trackpadButton() != nullptr, capture.signatureType() == Type::Trackpad);
  }
}

// A way chosen before the capture started: it never starts.
TEST_F(TrackpadCaptureWindowTest, AStartThatIsStillWaitingIsCancelled) {
  Capture& capture = startTrackpad();
  capture.setSignatureType(Type::Mouse);
  advance(Capture::kTrackpadStartDelay);
  EXPECT_TRUE(begins.empty());
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(capture.trackpadButton(), nullptr);
}

}  // namespace
