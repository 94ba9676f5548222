// Paths a person takes through a real host widget, with Qt's synthesised input: dragging a file from
// one view to another, copying and pasting a picture with the keyboard, opening and closing a popover,
// and choosing from a button's menu by pointer and by its key equivalent.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/KeyCommand.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/DragInteraction.h"
#include "platform/toolkit/input/DropInteraction.h"
#include "platform/toolkit/input/ItemProvider.h"
#include "platform/toolkit/presentation/PopoverPresentationController.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/TypeIdentifier.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {
namespace {

class EndToEndTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 400, 300));
    root = ViewController::make();
    window->setRootViewController(root);
    host = std::make_unique<WindowHost>(window);
    host->resize(400, 300);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    window->makeKeyWindow();
  }
  void TearDown() override {
    host.reset();
    window.reset();
    ToolkitTest::TearDown();
  }

  WindowPtr window;
  ViewControllerPtr root;
  std::unique_ptr<WindowHost> host;
};

// Offers a file and hears how its drag ended.
class FileSource : public DragInteractionDelegate {
public:
  QUrl file;
  std::string ended;
  std::vector<DragItemPtr> itemsForBeginningSession(DragInteraction&, DragSession&) override {
    return {DragItem::make(ItemProvider::withContentsOfFile(file))};
  }
  void sessionDidEnd(DragInteraction&, DragSession&, DropOperation operation) override {
    ended = DropProposal::nameOf(operation);
  }
};

// Takes JPEG files and reads their bytes.
class FileTarget : public DropInteractionDelegate {
public:
  QByteArray received;
  bool canHandleSession(DropInteraction&, DropSession& session) override {
    return session.hasItemsConformingToTypeIdentifiers({TypeIdentifier::kJPEG});
  }
  DropProposal sessionDidUpdate(DropInteraction&, DropSession&) override { return DropProposal(DropOperation::Copy); }
  void performDrop(DropInteraction&, DropSession& session) override {
    session.items().front()->itemProvider()->loadDataRepresentation(
        TypeIdentifier::kJPEG, [this](const QByteArray& data, const ItemProvider::Error&) { received = data; });
  }
};

TEST_F(EndToEndTest, AFileIsDraggedFromOneViewToAnother) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("harbour.jpg");
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("\xFF\xD8\xFF\xE0 not much of a picture");
  out.close();

  FileSource source;
  source.file = QUrl::fromLocalFile(path);
  FileTarget target;
  auto left = View::make(Rect(0, 0, 200, 300));
  auto right = View::make(Rect(200, 0, 200, 300));
  root->view()->addSubview(left);
  root->view()->addSubview(right);
  Interaction::add(left.get(), DragInteraction::make(&source));
  Interaction::add(right.get(), DropInteraction::make(&target));

  // Press and hold until the drag lifts, carry it across, let go.
  QTest::mousePress(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  advance(DragInteraction::kLiftDelay + 0.05);
  QTest::mouseMove(host.get(), QPoint(180, 150));
  QTest::mouseMove(host.get(), QPoint(300, 150));
  QTest::mouseRelease(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
  ASSERT_TRUE(MainQueue::spinUntil([&] { return !target.received.isEmpty(); }, std::chrono::seconds(5)));
  EXPECT_TRUE(target.received.startsWith("\xFF\xD8\xFF\xE0"));
  EXPECT_EQ(source.ended, "copy");
}

// A picture that copies itself with Ctrl+C, and a place that pastes one with Ctrl+V.
class PictureView : public View {
public:
  using View::View;
  ImagePtr picture;
  bool canBecomeFirstResponder() const override { return true; }
  std::vector<KeyCommandPtr> keyCommands() const override {
    auto self = const_cast<PictureView*>(this);
    return {KeyCommand::make("c", KeyModifierFlags::Command, [self](KeyCommand&) { Pasteboard::general().setImage(self->picture); }, "Copy"),
            KeyCommand::make("v", KeyModifierFlags::Command, [self](KeyCommand&) { self->picture = Pasteboard::general().image(); }, "Paste")};
  }
};

TEST_F(EndToEndTest, APictureIsCopiedAndPastedWithTheKeyboard) {
  QImage pixels(4, 3, QImage::Format_ARGB32);
  pixels.fill(QColor(200, 30, 40));
  auto from = std::make_shared<PictureView>(Rect(0, 0, 200, 300));
  from->picture = Image::make(pixels);
  auto to = std::make_shared<PictureView>(Rect(200, 0, 200, 300));
  root->view()->addSubview(from);
  root->view()->addSubview(to);

  ASSERT_TRUE(from->becomeFirstResponder());
  const int before = Pasteboard::general().changeCount();
  QTest::keyClick(host.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_GT(Pasteboard::general().changeCount(), before);
  ASSERT_TRUE(to->becomeFirstResponder());
  QTest::keyClick(host.get(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_NE(to->picture, nullptr);
  EXPECT_EQ(to->picture->size(), Size(4, 3));
  EXPECT_EQ(to->picture->pixels().pixelColor(1, 1), QColor(200, 30, 40));
}

TEST_F(EndToEndTest, APopoverOpensFromAButtonAndClosesOnAClickOutside) {
  auto button = Button::make(ButtonType::System, Rect(20, 20, 80, 30));
  button->setTitle("Aspect", ControlState::Normal);
  root->view()->addSubview(button);
  auto content = ViewController::make();
  content->setPreferredContentSize(Size(160, 120));
  button->addAction(ControlEvents::TouchUpInside, [&](Control&, const Event*) {
    content->setModalPresentationStyle(ModalPresentationStyle::Popover);
    content->popoverPresentationController()->setSourceView(button.get());
    content->popoverPresentationController()->setSourceRect(button->bounds());
    root->present(content, true);
  });

  QTest::mouseClick(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 35));
  advance(1.0);
  ASSERT_EQ(root->presentedViewController(), content.get());
  // The popover hangs below the button, within the window.
  const Rect shown = content->view()->convertRect(content->view()->bounds(), nullptr);
  EXPECT_GE(shown.minY(), 50.0);
  EXPECT_LE(shown.maxX(), 400.0);

  QTest::mouseClick(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 280));
  advance(1.0);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

// Offers its menu's key commands while it is first responder.
class MenuHolder : public View {
public:
  using View::View;
  std::vector<KeyCommandPtr> commands;
  bool canBecomeFirstResponder() const override { return true; }
  std::vector<KeyCommandPtr> keyCommands() const override { return commands; }
};

TEST_F(EndToEndTest, AButtonsMenuIsChosenByPointerAndByItsKeyEquivalent) {
  std::shared_ptr<MenuPresenter> previous;
  auto presenter = testing::RecordingMenuPresenter::install(&previous);
  std::vector<std::string> done;
  auto duplicate = KeyCommand::make("d", KeyModifierFlags::Command, [&](KeyCommand&) { done.push_back("duplicate"); },
                                    "Duplicate");
  auto remove = Action::make("Delete", nullptr, "delete", [&](Action&) { done.push_back("delete"); });
  auto menu = Menu::make("Signature", {duplicate, remove});
  auto holder = std::make_shared<MenuHolder>(Rect(0, 0, 400, 300));
  holder->commands = {duplicate};
  root->view()->addSubview(holder);
  auto button = Button::make(ButtonType::System, Rect(20, 20, 80, 30));
  button->setMenu(menu);
  button->setShowsMenuAsPrimaryAction(true);
  holder->addSubview(button);

  QTest::mouseClick(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 35));
  ASSERT_EQ(presenter->currentMenu(), menu);
  ASSERT_TRUE(presenter->choose("Delete"));
  MainQueue::drain();
  ASSERT_TRUE(holder->becomeFirstResponder());
  QTest::keyClick(host.get(), Qt::Key_D, Qt::ControlModifier);
  MainQueue::drain();
  EXPECT_EQ(done, (std::vector<std::string>{"delete", "duplicate"}));
  MenuPresenter::setShared(previous);
}

}  // namespace
}  // namespace tk
