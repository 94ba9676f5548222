#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <string>

#include "foundation/CLog.h"
#include "platform/toolkit/services/Cursor.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {
namespace {

using QV::Foundation::CLogCapture;
using Shape = Cursor::Shape;

class CursorTest : public tk::testing::ToolkitTest {
protected:
  void TearDown() override {
    Cursor::stopObserving(this);
    while (Cursor::isHidden()) Cursor::unhide();
    Cursor::arrow().set();
    ToolkitTest::TearDown();
  }
};

TEST_F(CursorTest, NamesMapToQtShapes) {
  struct Case {
    const char* name;
    Shape shape;
    Qt::CursorShape qt;
  };
  const Case cases[] = {
      {"arrow", Shape::Arrow, Qt::ArrowCursor},
      {"arrowCursor", Shape::Arrow, Qt::ArrowCursor},
      {"pointingHand", Shape::PointingHand, Qt::PointingHandCursor},
      {"openHandCursor", Shape::OpenHand, Qt::OpenHandCursor},
      {"closedHand", Shape::ClosedHand, Qt::ClosedHandCursor},
      {"crosshair", Shape::Crosshair, Qt::CrossCursor},
      {"iBeam", Shape::IBeam, Qt::IBeamCursor},
      {"resizeLeft", Shape::ResizeLeft, Qt::SizeHorCursor},
      {"resizeRight", Shape::ResizeRight, Qt::SizeHorCursor},
      {"resizeLeftRight", Shape::ResizeLeftRight, Qt::SizeHorCursor},
      {"resizeEastWest", Shape::ResizeLeftRight, Qt::SizeHorCursor},
      {"resizeUp", Shape::ResizeUp, Qt::SizeVerCursor},
      {"resizeDown", Shape::ResizeDown, Qt::SizeVerCursor},
      {"resizeUpDown", Shape::ResizeUpDown, Qt::SizeVerCursor},
      {"resizeNorthSouth", Shape::ResizeUpDown, Qt::SizeVerCursor},
      {"resizeNorthWestSouthEast", Shape::ResizeNorthWestSouthEast, Qt::SizeFDiagCursor},
      {"resizeNorthEastSouthWest", Shape::ResizeNorthEastSouthWest, Qt::SizeBDiagCursor},
      {"resizeAll", Shape::ResizeAll, Qt::SizeAllCursor},
      {"notAllowed", Shape::NotAllowed, Qt::ForbiddenCursor},
      {"dragCopy", Shape::DragCopy, Qt::DragCopyCursor},
      {"dragLink", Shape::DragLink, Qt::DragLinkCursor},
      {"busy", Shape::Busy, Qt::BusyCursor},
  };
  CLogCapture log;
  for (const Case& c : cases) {
    const Cursor cursor = Cursor::named(c.name);
    EXPECT_EQ(cursor.shape(), c.shape) << c.name;
    EXPECT_EQ(cursor.qtShape(), c.qt) << c.name;
    EXPECT_EQ(cursor.toQt().shape(), c.qt) << c.name;
  }
  EXPECT_TRUE(log.Lines().empty());

  for (const char* unknown : {"", "Cursor", "spinningWheel", "ArrowCursor"}) {
    EXPECT_EQ(Cursor::named(unknown).shape(), Shape::Arrow) << unknown;
  }
  EXPECT_EQ(log.Count("the arrow is used"), 4);
}

TEST_F(CursorTest, ImageCursorsKeepTheirScaleAndHotSpot) {
  // A 16-point drawn cursor: a 22.627-point square at twice the pixels, tip in the middle.
  QImage pixels(45, 45, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::black);
  const ImagePtr image = Image::make(pixels, 2.0);
  const Cursor cursor = Cursor::fromImage(image, Point(11.314, 11.314));
  EXPECT_EQ(cursor.shape(), Shape::Image);
  EXPECT_EQ(cursor.qtShape(), Qt::BitmapCursor);
  EXPECT_EQ(cursor.hotSpot(), Point(11.314, 11.314));
  const QCursor qt = cursor.toQt();
  EXPECT_EQ(qt.shape(), Qt::BitmapCursor);
  EXPECT_EQ(qt.hotSpot(), QPoint(11, 11));
  EXPECT_EQ(qt.pixmap().size(), QSize(45, 45));
  EXPECT_DOUBLE_EQ(qt.pixmap().devicePixelRatio(), 2.0);

  CLogCapture log;
  EXPECT_EQ(Cursor::fromImage(nullptr, Point()).shape(), Shape::Arrow);
  EXPECT_EQ(Cursor::fromImage(Image::make(QImage()), Point()).shape(), Shape::Arrow);
  EXPECT_EQ(log.Count("needs an image"), 2);
  const Cursor outside = Cursor::fromImage(image, Point(-3, 40));
  EXPECT_EQ(outside.hotSpot(), Point(0, 22.5));
  EXPECT_EQ(log.Count("outside"), 1);
}

TEST_F(CursorTest, TheCurrentCursorIsSharedAndReportedOnChange) {
  int changes = 0;
  Cursor::observe(this, [&] { ++changes; });
  EXPECT_EQ(Cursor::current().shape(), Shape::Arrow);
  Cursor::named("closedHand").set();
  EXPECT_EQ(Cursor::current().shape(), Shape::ClosedHand);
  EXPECT_EQ(changes, 1);
  Cursor::named("closedHand").set();  // already current
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Cursor::currentQt().shape(), Qt::ClosedHandCursor);

  // Hides and unhides pair up; only the first hide and the last unhide change what shows.
  Cursor::hide();
  Cursor::hide();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(Cursor::currentQt().shape(), Qt::BlankCursor);
  Cursor::unhide();
  EXPECT_TRUE(Cursor::isHidden());
  Cursor::unhide();
  EXPECT_FALSE(Cursor::isHidden());
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(Cursor::current().shape(), Shape::ClosedHand);  // hiding kept the cursor
  CLogCapture log;
  Cursor::unhide();
  EXPECT_EQ(log.Count("not hidden"), 1);
  EXPECT_FALSE(Cursor::isHidden());

  Cursor::stopObserving(this);
  Cursor::arrow().set();
  EXPECT_EQ(changes, 3);
}

TEST_F(CursorTest, AWindowHostShowsTheCurrentCursor) {
  Cursor::named("openHand").set();
  {
    WindowHost host(nullptr);
    EXPECT_EQ(host.cursor().shape(), Qt::OpenHandCursor);
    Cursor::named("resizeNorthWestSouthEast").set();
    EXPECT_EQ(host.cursor().shape(), Qt::SizeFDiagCursor);
    Cursor::hide();
    EXPECT_EQ(host.cursor().shape(), Qt::BlankCursor);
    Cursor::unhide();
  }
  // A host that is gone is no longer told.
  Cursor::named("iBeam").set();
  EXPECT_EQ(Cursor::current().shape(), Shape::IBeam);
}

}  // namespace
}  // namespace tk
