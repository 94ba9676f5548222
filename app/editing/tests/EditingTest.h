#pragma once

// The ground of the editing screens' tests: the toolkit's test ground (an offscreen Qt application, the
// manual clock at zero, an empty main queue), the utilities' shared records forgotten before and after
// each test, the settings over a file of the test's own, and a key window to cover.

#include <QImage>

#include <functional>
#include <memory>
#include <numbers>

#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/Window.h"

class EditingScreenAdapter;
class MacSelectionCollectionViewController;
class MainWindow;
class QWidget;
namespace tk {
class View;
}

namespace editing_testing {

// Pi, for the turns of the crop and the signature.
inline constexpr double kPi = std::numbers::pi;

// A picture of four coloured quadrants: red top left, green top right, blue bottom left, white bottom
// right, so that placement can be read from a few pixels.
tk::ImagePtr QuadrantImage(int width, int height);

class EditingTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A key window of the size, white, shown.
  void MakeWindow(double width, double height);
  // Lets every posted render finish: the render queue's blocks and the side bar's thumbnail under way, then
  // what they left on the main queue.
  static void SettleRendering();
  // Lets the intake's transition, the renders and the fades run out: four turns of the render queue and
  // half a second of the clock, then the render queue once more.
  void Settle();
  // Runs the clock, the render queue and the main queue until done answers true (false when it never
  // did, after 400 turns). Workers off the main thread get a little real time each turn.
  bool RunUntil(const std::function<bool()>& done);
  // The generated textures as the image resources (once).
  static void InstallTestResources();
  // The desktop main window around the editing screens, of the size and shown; adapter is its editing
  // screen's adapter.
  static std::unique_ptr<MainWindow> MakeEditingWindow(int width, int height, EditingScreenAdapter*& adapter);
  // The adapter's finished painting at full size, as export asks for it (null when it never came).
  QImage FullSizePainting(EditingScreenAdapter& adapter);

  // The mean difference per channel (0...255) between two pictures; 256 when their sizes differ.
  static double MeanDifference(const QImage& a, const QImage& b);
  // The position in a selection list of an item to choose instead of the selected one: the first of the
  // family after the selected item's (past the next heading), or, in a list without headings, the next one.
  static std::size_t AnotherSelection(const MacSelectionCollectionViewController& list);
  // A mouse button pressed and released at the point of the host (its own coordinates, which are its
  // window's), moved there in steps on the toolkit's clock when to differs from from.
  void MouseDrag(QWidget* host, const tk::Point& from, const tk::Point& to, Qt::MouseButton button = Qt::LeftButton);
  // The centre of a view in its window's coordinates.
  static tk::Point CentreInWindow(const tk::View& view);

  tk::WindowPtr m_window;
};

}  // namespace editing_testing
