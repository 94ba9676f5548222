#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

#include "platform/toolkit/input/DragInteraction.h"
#include "platform/toolkit/input/DropInteraction.h"
#include "platform/toolkit/input/DropRouter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/TypeIdentifier.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {
namespace {

using namespace std::chrono_literals;

// A drag source that offers one string (or nothing) and writes down what it is told.
class SourceDelegate : public DragInteractionDelegate {
public:
  explicit SourceDelegate(std::vector<std::string>* log) : m_log(log) {}
  std::vector<DragItemPtr> itemsForBeginningSession(DragInteraction&, DragSession& session) override {
    m_log->push_back("source items");
    lifted = session.locationInView(nullptr);
    if (text.empty()) return {};
    auto item = DragItem::make(ItemProvider::withString(text));
    item->setLocalObject(std::string("local ") + text);
    return {item};
  }
  TargetedDragPreviewPtr previewForLiftingItem(DragInteraction&, DragItem&, DragSession&) override {
    m_log->push_back("source preview");
    return nullptr;
  }
  bool sessionAllowsMoveOperation(DragInteraction&, DragSession&) override { return allowsMove; }
  void sessionWillBegin(DragInteraction&, DragSession&) override { m_log->push_back("source will begin"); }
  void sessionDidMove(DragInteraction&, DragSession&) override { ++moves; }
  void sessionDidEnd(DragInteraction&, DragSession&, DropOperation operation) override {
    m_log->push_back(std::string("source end ") + DropProposal::nameOf(operation));
  }

  std::string text = "Mohnfeld";
  bool allowsMove = true;
  int moves = 0;
  Point lifted;

private:
  std::vector<std::string>* m_log;
};

// A drop target whose answers a test sets; it loads strings and images when dropped on.
class TargetDelegate : public DropInteractionDelegate {
public:
  TargetDelegate(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
  bool canHandleSession(DropInteraction&, DropSession&) override {
    note("can handle");
    return canHandle;
  }
  void sessionDidEnter(DropInteraction&, DropSession&) override { note("enter"); }
  DropProposal sessionDidUpdate(DropInteraction& interaction, DropSession& session) override {
    if (m_log->empty() || m_log->back() != m_name + " update") note("update");
    lastLocation = session.locationInView(interaction.view());
    return DropProposal(operation);
  }
  void sessionDidExit(DropInteraction&, DropSession&) override { note("exit"); }
  void performDrop(DropInteraction&, DropSession& session) override {
    note("perform");
    local = session.localDragSession() != nullptr;
    // A load may finish after the test that asked for it (the delegate is gone by then).
    std::weak_ptr<bool> alive = m_alive;
    session.loadObjects(ItemProvider::stringReading(), [this, alive](const std::vector<std::any>& objects) {
      if (!alive.lock()) return;
      for (const std::any& object : objects) strings.push_back(std::any_cast<std::string>(object));
      loaded = true;
    });
    session.loadObjects(ItemProvider::imageReading(), [this, alive](const std::vector<std::any>& objects) {
      if (!alive.lock()) return;
      for (const std::any& object : objects) images.push_back(std::any_cast<ImagePtr>(object));
      imagesLoaded = true;
    });
  }
  void sessionDidEnd(DropInteraction&, DropSession&) override { note("end"); }
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

  bool canHandle = true;
  DropOperation operation = DropOperation::Copy;
  Point lastLocation;
  bool local = false;
  bool loaded = false, imagesLoaded = false;
  std::vector<std::string> strings;
  std::vector<ImagePtr> images;

private:
  void note(const std::string& what) { m_log->push_back(m_name + " " + what); }
  std::string m_name;
  std::vector<std::string>* m_log;
};

class DragDropTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 400, 300));
    window->makeKeyAndVisible();
    source = View::make(Rect(10, 10, 100, 100));
    target = View::make(Rect(200, 10, 150, 150));
    inner = View::make(Rect(10, 10, 50, 50));
    window->addSubview(source);
    window->addSubview(target);
    target->addSubview(inner);
    drag = DragInteraction::make(&sourceDelegate);
    Interaction::add(source.get(), drag);
    drop = DropInteraction::make(&targetDelegate);
    Interaction::add(target.get(), drop);
  }
  void TearDown() override {
    window.reset();
    ToolkitTest::TearDown();
  }

  // Presses on the source, waits for the lift, moves in steps to to and lifts there.
  void dragTo(const Point& to, bool lift = true) {
    const Point from(50, 50);
    window->sendTouch(TouchPhase::Began, from);
    advance(DragInteraction::kLiftDelay + 0.05);
    for (int step = 1; step <= 4; ++step)
      window->sendTouch(TouchPhase::Moved, from + (to - from) * (step / 4.0));
    if (lift) window->sendTouch(TouchPhase::Ended, to);
  }

  std::vector<std::string> log;
  SourceDelegate sourceDelegate{&log};
  TargetDelegate targetDelegate{"target", &log};
  WindowPtr window;
  ViewPtr source, target, inner;
  DragInteractionPtr drag;
  DropInteractionPtr drop;
};

TEST_F(DragDropTest, ALongPressLiftsAndTheDropLoadsTheItemOnTheTarget) {
  dragTo(Point(260, 80), false);
  ASSERT_TRUE(drag->session());
  ASSERT_NE(drag->previewView(), nullptr);
  EXPECT_EQ(drag->previewView()->superview(), window.get());
  EXPECT_EQ(drag->previewView()->bounds().size, source->bounds().size);
  // The preview keeps its offset from the pointer: lifted at the source's centre (60, 60), moved by
  // (210, 30).
  EXPECT_EQ(drag->previewView()->center(), Point(270, 90));
  EXPECT_EQ(targetDelegate.lastLocation, Point(60, 70));
  EXPECT_GT(sourceDelegate.moves, 0);
  window->sendTouch(TouchPhase::Ended, Point(260, 80));

  const std::vector<std::string> expected = {
      "source items",   "source preview", "source will begin", "target can handle", "target enter",
      "target update",  "target perform", "source end copy",   "target end"};
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(targetDelegate.local);
  EXPECT_EQ(sourceDelegate.lifted, Point(50, 50));
  EXPECT_FALSE(drag->session());
  EXPECT_EQ(drag->previewView(), nullptr);
  EXPECT_EQ(window->subviews().size(), 2u) << "the preview is gone";
  // The data arrives later.
  EXPECT_FALSE(targetDelegate.loaded);
  ASSERT_TRUE(MainQueue::spinUntil([&] { return targetDelegate.loaded && targetDelegate.imagesLoaded; }, 5000ms));
  EXPECT_EQ(targetDelegate.strings, std::vector<std::string>{"Mohnfeld"});
  EXPECT_TRUE(targetDelegate.images.empty());
}

TEST_F(DragDropTest, TheProposalDecidesWhetherTheDropHappens) {
  struct Case {
    DropOperation proposed;
    bool allowsMove;
    bool performed;
    const char* sourceEnd;
  };
  const Case cases[] = {
      {DropOperation::Copy, true, true, "source end copy"},
      {DropOperation::Move, true, true, "source end move"},
      {DropOperation::Move, false, true, "source end copy"},
      {DropOperation::Cancel, true, false, "source end cancel"},
      {DropOperation::Forbidden, true, false, "source end forbidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DropProposal::nameOf(c.proposed));
    log.clear();
    targetDelegate.operation = c.proposed;
    sourceDelegate.allowsMove = c.allowsMove;
    dragTo(Point(260, 80));
    MainQueue::drain();
    const bool performed = std::find(log.begin(), log.end(), "target perform") != log.end();
    const bool exited = std::find(log.begin(), log.end(), "target exit") != log.end();
    EXPECT_EQ(performed, c.performed);
    EXPECT_EQ(exited, !c.performed) << "a target that does not take the drop exits";
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], c.sourceEnd);
    EXPECT_EQ(log.back(), "target end");
  }
}

TEST_F(DragDropTest, ATargetThatCannotHandleTheSessionPassesItToItsSuperview) {
  TargetDelegate innerDelegate("inner", &log);
  innerDelegate.canHandle = false;
  Interaction::add(inner.get(), DropInteraction::make(&innerDelegate));
  dragTo(Point(230, 40), false);  // over the inner view
  window->sendTouch(TouchPhase::Moved, Point(300, 120));  // over the target only
  window->sendTouch(TouchPhase::Moved, Point(235, 45));   // back over the inner view
  window->sendTouch(TouchPhase::Ended, Point(235, 45));
  MainQueue::drain();
  // The inner view is asked once per session, and never entered.
  EXPECT_EQ(std::count(log.begin(), log.end(), "inner can handle"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "inner enter"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "target perform"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "inner end"), 0);
}

TEST_F(DragDropTest, LeavingATargetExitsAndCancellingEndsTheSession) {
  dragTo(Point(260, 80), false);
  window->sendTouch(TouchPhase::Moved, Point(150, 250));  // over no target
  EXPECT_EQ(log.back(), "target exit");
  EXPECT_EQ(window->dropRouter().target(), nullptr);
  window->sendTouch(TouchPhase::Moved, Point(260, 80));
  EXPECT_EQ(log.back(), "target update");
  EXPECT_EQ(std::count(log.begin(), log.end(), "target can handle"), 1);
  window->cancelAllTouches();
  const std::vector<std::string> tail(log.end() - 3, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"target exit", "source end cancel", "target end"}));
  EXPECT_EQ(window->subviews().size(), 2u);
}

TEST_F(DragDropTest, ASourceWithNothingToDragLiftsNothing) {
  sourceDelegate.text.clear();
  dragTo(Point(260, 80));
  MainQueue::drain();
  EXPECT_EQ(log, std::vector<std::string>{"source items"});
  EXPECT_FALSE(drag->session());
  EXPECT_EQ(window->subviews().size(), 2u);
}

TEST_F(DragDropTest, AShortPressDoesNotLiftAndADisabledInteractionNeverDoes) {
  window->sendTouch(TouchPhase::Began, Point(50, 50));
  advance(DragInteraction::kLiftDelay / 2);
  window->sendTouch(TouchPhase::Ended, Point(50, 50));
  drag->setEnabled(false);
  dragTo(Point(260, 80));
  EXPECT_TRUE(log.empty());
  drag->setEnabled(true);
  Interaction::remove(source.get(), drag.get());
  EXPECT_EQ(drag->view(), nullptr);
  EXPECT_TRUE(source->gestureRecognizers().empty());
  dragTo(Point(260, 80));
  EXPECT_TRUE(log.empty());
}

TEST_F(DragDropTest, ADragThatLeavesTheWindowIsHandedToTheDesktop) {
  DragSessionPtr handed;
  std::function<void(DropOperation)> finish;
  window->dropRouter().setExternalDragHandler([&](const DragSessionPtr& session, std::function<void(DropOperation)> done) {
    handed = session;
    finish = std::move(done);
  });
  dragTo(Point(260, 80), false);
  window->sendTouch(TouchPhase::Moved, Point(450, 80));  // out of the window
  ASSERT_TRUE(handed);
  EXPECT_EQ(log.back(), "target end") << "the window's targets are done with it";
  EXPECT_TRUE(drag->previewView()->isHidden());
  std::unique_ptr<QMimeData> mime(handed->mimeData());
  EXPECT_EQ(mime->text(), "Mohnfeld");
  EXPECT_FALSE(handed->previewImage().isNull());
  // Moves and the lift after the hand-off belong to the desktop's drag.
  window->sendTouch(TouchPhase::Moved, Point(260, 80));
  EXPECT_EQ(log.back(), "target end");
  finish(DropOperation::Copy);
  EXPECT_EQ(log.back(), "source end copy");
  window->sendTouch(TouchPhase::Ended, Point(450, 80));
  EXPECT_EQ(log.back(), "source end copy");
}

// --- From other applications, through the host ---

class HostDropTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 300, 200));
    target = View::make(Rect(100, 50, 100, 100));
    window->addSubview(target);
    Interaction::add(target.get(), DropInteraction::make(&delegate));
    host = std::make_unique<WindowHost>(window);
    host->resize(300, 200);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  void TearDown() override {
    host.reset();
    ToolkitTest::TearDown();
  }

  // Sends Qt's enter, a move and the drop (or a leave) for mime at point.
  Qt::DropAction dropAt(const QMimeData& mime, const QPoint& point, bool leave = false) {
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &enter);
    QDragMoveEvent move(point + QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &move);
    if (leave) {
      QDragLeaveEvent left;
      QApplication::sendEvent(host.get(), &left);
      return Qt::IgnoreAction;
    }
    QDropEvent dropped(QPointF(point + QPoint(1, 1)), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &dropped);
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
  }

  std::vector<std::string> log;
  TargetDelegate delegate{"target", &log};
  WindowPtr window;
  ViewPtr target;
  std::unique_ptr<WindowHost> host;
  QTemporaryDir folder;
};

TEST_F(HostDropTest, AFileFromOutsideArrivesAsAFileItem) {
  const QString path = folder.filePath("Seerosen.png");
  QImage pixels(7, 5, QImage::Format_ARGB32);
  pixels.fill(Qt::green);
  ASSERT_TRUE(pixels.save(path, "PNG"));
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});

  std::optional<std::string> name;
  bool conforms = false;
  QUrl inPlace;
  struct FileDelegate : TargetDelegate {
    using TargetDelegate::TargetDelegate;
    std::function<void(DropSession&)> onPerform;
    void performDrop(DropInteraction& i, DropSession& s) override {
      TargetDelegate::performDrop(i, s);
      onPerform(s);
    }
  } fileDelegate("file", &log);
  fileDelegate.onPerform = [&](DropSession& session) {
    ASSERT_EQ(session.items().size(), 1u);
    const ItemProviderPtr& provider = session.items().front()->itemProvider();
    name = provider->suggestedName();
    conforms = session.hasItemsConformingToTypeIdentifiers({TypeIdentifier::kImage});
    EXPECT_EQ(session.localDragSession(), nullptr);
    provider->loadInPlaceFileRepresentation(TypeIdentifier::kPNG, [&](const QUrl& url, bool, const ItemProvider::Error&) { inPlace = url; });
  };
  Interaction::add(target.get(), DropInteraction::make(&fileDelegate));
  Interaction::remove(target.get(), Interaction::first<DropInteraction>(target.get()).get());

  EXPECT_EQ(dropAt(mime, QPoint(150, 100)), Qt::CopyAction);
  EXPECT_EQ(log.front(), "file can handle");
  EXPECT_EQ(name, std::string("Seerosen.png"));
  EXPECT_TRUE(conforms);
  ASSERT_TRUE(MainQueue::spinUntil([&] { return fileDelegate.imagesLoaded && !inPlace.isEmpty(); }, 5000ms));
  EXPECT_EQ(inPlace, QUrl::fromLocalFile(path));
  ASSERT_EQ(fileDelegate.images.size(), 1u);
  EXPECT_EQ(fileDelegate.images.front()->pixels().size(), QSize(7, 5));
}

TEST_F(HostDropTest, AnImageFromOutsideLoadsAsAnImage) {
  QMimeData mime;
  QImage pixels(9, 4, QImage::Format_ARGB32);
  pixels.fill(Qt::red);
  mime.setImageData(pixels);
  EXPECT_EQ(dropAt(mime, QPoint(150, 100)), Qt::CopyAction);
  const std::vector<std::string> expected = {"target can handle", "target enter", "target update", "target perform", "target end"};
  EXPECT_EQ(log, expected);
  ASSERT_TRUE(MainQueue::spinUntil([&] { return delegate.imagesLoaded && delegate.loaded; }, 5000ms));
  ASSERT_EQ(delegate.images.size(), 1u);
  EXPECT_EQ(delegate.images.front()->pixels().size(), QSize(9, 4));
  EXPECT_TRUE(delegate.strings.empty());
}

TEST_F(HostDropTest, TheHostAnswersQtWithTheProposalAndLeavingExits) {
  QMimeData mime;
  mime.setText("Sternennacht");
  delegate.operation = DropOperation::Forbidden;
  EXPECT_EQ(dropAt(mime, QPoint(150, 100)), Qt::IgnoreAction);
  EXPECT_EQ(std::count(log.begin(), log.end(), "target perform"), 0);
  log.clear();
  delegate.operation = DropOperation::Copy;
  dropAt(mime, QPoint(150, 100), true);
  const std::vector<std::string> expected = {"target can handle", "target enter", "target update", "target exit", "target end"};
  EXPECT_EQ(log, expected);
  // Outside any target nothing is taken.
  log.clear();
  EXPECT_EQ(dropAt(mime, QPoint(20, 20)), Qt::IgnoreAction);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace tk
