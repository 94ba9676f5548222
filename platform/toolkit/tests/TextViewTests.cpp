#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "platform/toolkit/controls/TextView.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace text_view_testing {
namespace {

using tk::Key;
using tk::KeyModifierFlags;
using tk::Point;
using tk::Rect;
using tk::TextView;

// A view that offers key commands to the text view inside it, and notes the presses that reach it.
class CommandView : public tk::View {
public:
  explicit CommandView(const Rect& frame) : View(frame) {}
  std::vector<tk::KeyCommandPtr> keyCommands() const override { return commands; }
  void pressesBegan(const tk::PressSet& presses, const tk::Event&) override {
    reached.push_back(presses.front()->key().charactersIgnoringModifiers);
  }
  std::vector<tk::KeyCommandPtr> commands;
  std::vector<std::string> reached;
};

class TextViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = tk::Window::make(Rect(0, 0, 400, 300));
    window->setHidden(false);
    holder = std::make_shared<CommandView>(Rect(0, 0, 400, 300));
    window->addSubview(holder);
    text = TextView::make(Rect(20, 20, 200, 150));
    holder->addSubview(text);
  }

  // A key going down and up, as the desktop reports it.
  void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& typed = {}) {
    const Key pressed = tk::WindowHost::keyFromQt(qtKey, modifiers, typed);
    window->sendKey(tk::PressPhase::Began, pressed);
    window->sendKey(tk::PressPhase::Ended, pressed);
  }
  void type(const QString& letters) {
    for (const QChar c : letters) key(c.toUpper().unicode(), Qt::NoModifier, QString(c));
  }
  // A click in the text view's coordinates; clicks far apart in time do not count up.
  void click(const Point& at, unsigned flags = 0) {
    const Point inWindow = text->convertPoint(at, nullptr);
    window->sendTouch(tk::TouchPhase::Began, inWindow, 0, flags);
    window->sendTouch(tk::TouchPhase::Ended, inWindow, 0, flags);
  }

  tk::WindowPtr window;
  std::shared_ptr<CommandView> holder;
  tk::TextViewPtr text;
};

TEST_F(TextViewTest, AClickMakesItTheFirstResponderAndKeysType) {
  EXPECT_FALSE(text->isFirstResponder());
  click(Point(10, 10));
  EXPECT_TRUE(text->isFirstResponder());
  type("Hello");
  key(Qt::Key_Space, Qt::NoModifier, " ");
  type("you");
  EXPECT_EQ(text->text(), "Hello you");
  EXPECT_EQ(text->selectedRange(), (TextView::Range{9, 0}));
  EXPECT_TRUE(holder->reached.empty()) << "typed keys stay in the text view";
}

TEST_F(TextViewTest, TypingIsTheTextViewsEvenWhereAKeyCommandMatches) {
  int commands = 0;
  holder->commands = {tk::KeyCommand::make("h", 0, [&](tk::KeyCommand&) { ++commands; }, "Hide"),
                      tk::KeyCommand::make(tk::KeyInput::LeftArrow, 0, [&](tk::KeyCommand&) { ++commands; }, "Back"),
                      tk::KeyCommand::make("s", KeyModifierFlags::Command, [&](tk::KeyCommand&) { ++commands; }, "Save")};
  ASSERT_TRUE(text->becomeFirstResponder());
  type("hh");
  key(Qt::Key_Left);
  EXPECT_EQ(text->text(), "hh");
  EXPECT_EQ(text->selectedRange(), (TextView::Range{1, 0}));
  EXPECT_EQ(commands, 0);
  // A shortcut the text view does not answer still reaches its command.
  key(Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)));
  EXPECT_EQ(commands, 1);
  EXPECT_EQ(text->text(), "hh");
  // Keys it does not take go up the chain.
  key(Qt::Key_Tab, Qt::NoModifier, "\t");
  key(Qt::Key_PageDown);
  EXPECT_EQ(holder->reached, (std::vector<std::string>{"\t", tk::KeyInput::PageDown}));
  EXPECT_EQ(text->text(), "hh");
}

TEST_F(TextViewTest, BackspaceDeleteArrowsHomeAndEnd) {
  ASSERT_TRUE(text->becomeFirstResponder());
  type("abcd");
  key(Qt::Key_Backspace);
  EXPECT_EQ(text->text(), "abc");
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  key(Qt::Key_Delete);
  EXPECT_EQ(text->text(), "ac");
  EXPECT_EQ(text->selectedRange(), (TextView::Range{1, 0}));
  key(Qt::Key_Home);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{0, 0}));
  key(Qt::Key_Backspace);  // nothing before the start
  EXPECT_EQ(text->text(), "ac");
  key(Qt::Key_End);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{2, 0}));
  key(Qt::Key_Delete);  // nothing after the end
  EXPECT_EQ(text->text(), "ac");
  key(Qt::Key_Right);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{2, 0}));
}

TEST_F(TextViewTest, ShiftWithTheArrowsSelectsAndTypingReplacesTheSelection) {
  ASSERT_TRUE(text->becomeFirstResponder());
  type("paint");
  key(Qt::Key_Left, Qt::ShiftModifier);
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{3, 2}));
  EXPECT_FALSE(text->isCaretVisible()) << "no caret over a selection";
  type("ce");
  EXPECT_EQ(text->text(), "paice");
  key(Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{0, 5}));
  // An arrow without Shift ends the selection at its side.
  key(Qt::Key_Right);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{5, 0}));
}

TEST_F(TextViewTest, ReturnStartsALineAndUpAndDownMoveBetweenLines) {
  ASSERT_TRUE(text->becomeFirstResponder());
  type("abc");
  key(Qt::Key_Return, Qt::NoModifier, "\r");
  type("defg");
  EXPECT_EQ(text->text(), "abc\ndefg");
  key(Qt::Key_Up);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{3, 0})) << "the end of the shorter line above";
  key(Qt::Key_Down);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{8, 0})) << "back to the column it came from";
  key(Qt::Key_Home);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{4, 0}));
  key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{0, 4}));
}

TEST_F(TextViewTest, LongTextWrapsAtWordsAndScrollsToTheCaret) {
  ASSERT_TRUE(text->becomeFirstResponder());
  const double lineHeight = text->caretRect().height();
  type("one two three four five six seven eight nine ten");
  EXPECT_GT(text->caretRect().minY(), 20.0 + lineHeight) << "the text runs over several lines";
  EXPECT_LE(text->caretRect().maxX(), 200.0);
  for (int i = 0; i < 12; ++i) key(Qt::Key_Return, Qt::NoModifier, "\r");
  type("end");
  const Rect caret = text->caretRect();
  EXPECT_GT(text->contentOffsetY(), 0.0);
  EXPECT_LE(caret.maxY(), 150.0 + 0.5) << "the caret stays in sight";
  EXPECT_GE(caret.minY(), 0.0);
}

TEST_F(TextViewTest, ClicksPlaceTheCaretShiftClickAndDragSelectDoubleClickSelectsAWord) {
  text->setText("brush and canvas");
  click(Point(4.0 + 1.0, 12.0));
  EXPECT_EQ(text->selectedRange(), (TextView::Range{0, 0}));
  advance(1.0);
  // Shift-click at the end selects from the caret.
  click(Point(195.0, 12.0), KeyModifierFlags::Shift);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{0, 16}));
  advance(1.0);
  // Dragging from the start to the far right selects everything between.
  const Point start = text->convertPoint(Point(5.0, 12.0), nullptr);
  window->sendTouch(tk::TouchPhase::Began, start);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{0, 0}));
  window->sendTouch(tk::TouchPhase::Moved, text->convertPoint(Point(195.0, 12.0), nullptr));
  window->sendTouch(tk::TouchPhase::Ended, text->convertPoint(Point(195.0, 12.0), nullptr));
  EXPECT_EQ(text->selectedRange(), (TextView::Range{0, 16}));
  advance(1.0);
  // Two quick clicks on "canvas" select that word.
  const int canvasAt = 10;
  text->setSelectedRange({canvasAt + 2, 0});
  const Point inCanvas(text->caretRect().minX(), 12.0);
  click(inCanvas);
  click(inCanvas);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{canvasAt, 6}));
}

TEST_F(TextViewTest, CtrlShortcutsUseTheClipboardAndUndo) {
  ASSERT_TRUE(text->becomeFirstResponder());
  type("oil");
  key(Qt::Key_A, Qt::ControlModifier, QString(QChar(0x01)));
  EXPECT_EQ(text->selectedRange(), (TextView::Range{0, 3}));
  key(Qt::Key_C, Qt::ControlModifier, QString(QChar(0x03)));
  EXPECT_EQ(tk::Pasteboard::general().string().value_or(""), "oil");
  key(Qt::Key_X, Qt::ControlModifier, QString(QChar(0x18)));
  EXPECT_EQ(text->text(), "");
  key(Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
  key(Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
  EXPECT_EQ(text->text(), "oiloil");
  key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1a)));
  EXPECT_EQ(text->text(), "oil");
  key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1a)));
  key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1a)));
  EXPECT_EQ(text->text(), "oil") << "the typing was one edit, undone before the cut";
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x1a)));
  EXPECT_EQ(text->text(), "");
  EXPECT_TRUE(holder->reached.empty());
}

TEST_F(TextViewTest, TheCaretBlinksOnTheClockAndShowsAfterEveryEdit) {
  EXPECT_FALSE(text->isCaretVisible()) << "no caret before it is the first responder";
  ASSERT_TRUE(text->becomeFirstResponder());
  EXPECT_TRUE(text->isCaretVisible());
  advance(TextView::kCaretBlinkInterval);
  EXPECT_FALSE(text->isCaretVisible());
  advance(TextView::kCaretBlinkInterval);
  EXPECT_TRUE(text->isCaretVisible());
  advance(TextView::kCaretBlinkInterval);
  EXPECT_FALSE(text->isCaretVisible());
  type("a");
  EXPECT_TRUE(text->isCaretVisible());
  advance(TextView::kCaretBlinkInterval * 0.9);
  EXPECT_TRUE(text->isCaretVisible()) << "a whole interval after the edit";
  advance(TextView::kCaretBlinkInterval * 0.2);
  EXPECT_FALSE(text->isCaretVisible());
  ASSERT_TRUE(text->resignFirstResponder());
  advance(TextView::kCaretBlinkInterval * 3);
  EXPECT_FALSE(text->isCaretVisible());
  type("b");
  EXPECT_EQ(text->text(), "a") << "keys no longer reach it";
}

TEST_F(TextViewTest, TheCaretAndThePlaceholderAreDrawn) {
  text->setPlaceholder("Say something");
  const QImage empty = window->renderToImage();
  int grey = 0;
  for (int x = 24; x < 200; ++x)
    for (int y = 24; y < 50; ++y)
      if (tk::testing::pixelAt(empty, x, y).lightness() < 230) ++grey;
  EXPECT_GT(grey, 20) << "the placeholder shows";
  ASSERT_TRUE(text->becomeFirstResponder());
  const Rect caret = text->convertRect(text->caretRect(), nullptr);
  const QImage withCaret = window->renderToImage();
  const QColor at = tk::testing::pixelAt(withCaret, caret.minX() + 1.0, caret.midY());
  EXPECT_GT(at.blue(), at.red() + 60) << "the caret is drawn in blue";
  advance(TextView::kCaretBlinkInterval);
  const QColor off = tk::testing::pixelAt(window->renderToImage(), caret.minX() + 1.0, caret.midY());
  EXPECT_LT(off.blue() - off.red(), 60) << "and blinks off";
}

TEST_F(TextViewTest, TextChangesAreToldAndNeverSplitACharacter) {
  int changes = 0;
  text->setTextDidChangeHandler([&] { ++changes; });
  text->setText("a\xF0\x9F\x8E\xA8");  // a and the artist's palette (two UTF-16 units)
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(text->length(), 3);
  ASSERT_TRUE(text->becomeFirstResponder());
  key(Qt::Key_Left);
  EXPECT_EQ(text->selectedRange(), (TextView::Range{1, 0}));
  key(Qt::Key_Delete);
  EXPECT_EQ(text->text(), "a");
  EXPECT_EQ(changes, 2);
  text->setSelectedRange({5, 9});
  EXPECT_EQ(text->selectedRange(), (TextView::Range{1, 0}));
}

// --- Through the desktop's widget ---

class TextViewHostTest : public TextViewTest {
protected:
  void SetUp() override {
    TextViewTest::SetUp();
    frame = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    host = new tk::WindowHost(window, frame.get());
    layout->addWidget(host);
    // A menu shortcut of the desktop window, on a plain letter and on Delete.
    menuAction = new QAction(QStringLiteral("Mark"), frame.get());
    menuAction->setShortcuts({QKeySequence(Qt::Key_M), QKeySequence(Qt::Key_Delete)});
    menuAction->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(menuAction, &QAction::triggered, [this] { ++menuTriggered; });
    frame->addAction(menuAction);
    frame->resize(400, 300);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QApplication::setActiveWindow(frame.get());
    host->setFocus();
    window->makeKeyWindow();
  }
  void TearDown() override {
    frame.reset();
    TextViewTest::TearDown();
  }

  std::unique_ptr<QWidget> frame;
  tk::WindowHost* host = nullptr;
  QAction* menuAction = nullptr;
  int menuTriggered = 0;
};

TEST_F(TextViewHostTest, MenuShortcutsDoNotEatTypedLettersWhileTheTextViewHasTheKeyboard) {
  QKeyEvent plainM(QEvent::ShortcutOverride, Qt::Key_M, Qt::NoModifier, "m");
  QApplication::sendEvent(host, &plainM);
  EXPECT_FALSE(plainM.isAccepted()) << "no text view has the keyboard: the shortcut may act";
  QTest::keyClick(host, Qt::Key_M, Qt::NoModifier);
  EXPECT_EQ(menuTriggered, 1);
  ASSERT_TRUE(text->becomeFirstResponder());
  QKeyEvent typedM(QEvent::ShortcutOverride, Qt::Key_M, Qt::NoModifier, "m");
  QApplication::sendEvent(host, &typedM);
  EXPECT_TRUE(typedM.isAccepted());
  QKeyEvent save(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)));
  QApplication::sendEvent(host, &save);
  EXPECT_FALSE(save.isAccepted()) << "other shortcuts still reach the menus";

  QTest::keyClick(host, Qt::Key_M, Qt::NoModifier);
  QTest::keyClick(host, Qt::Key_Delete, Qt::NoModifier);
  QTest::keyClick(host, Qt::Key_M, Qt::NoModifier);
  EXPECT_EQ(text->text(), "mm");
  EXPECT_EQ(menuTriggered, 1) << "typing reached the text view, not the menu";
}

TEST_F(TextViewHostTest, TheInputMethodComposesAndCommitsText) {
  EXPECT_FALSE(host->inputMethodQuery(Qt::ImEnabled).toBool());
  ASSERT_TRUE(text->becomeFirstResponder());
  EXPECT_TRUE(host->inputMethodQuery(Qt::ImEnabled).toBool());
  type("caf");
  // A dead acute accent: composing, then the e commits the accented letter.
  QInputMethodEvent composing(QString::fromUtf8("\xC2\xB4"), {});
  QApplication::sendEvent(host, &composing);
  EXPECT_EQ(text->markedText(), "\xC2\xB4");
  EXPECT_EQ(text->text(), "caf") << "what is composed is not yet text";
  QInputMethodEvent committed;
  committed.setCommitString(QString::fromUtf8("\xC3\xA9"));
  QApplication::sendEvent(host, &committed);
  EXPECT_EQ(text->markedText(), "");
  EXPECT_EQ(text->text(), "caf\xC3\xA9");
  const QRectF caret = host->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
  EXPECT_NEAR(caret.left(), text->convertRect(text->caretRect(), nullptr).minX(), 0.01);
  EXPECT_GT(caret.left(), 20.0);
}

}  // namespace
}  // namespace text_view_testing
