#pragma once

// The ground of the painting renderer's tests.
//
// ControllerTest: a headless OpenGL context current on the test's thread with a layer-less device over
// it, the generated textures as the image resources, and no render queue: the controller's work runs
// inline, as it would on the render queue.
//
// PaintingViewTest: the painting view filling a window of its own, the way the application paints a photo.
//
// Test photos are tiny images of four coloured quadrants, so that position and orientation can be read
// from a few pixels of a result.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "graphics/IVertexArray.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CUniform.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class CameraGraphicsView;
namespace tk {
class Window;
}

namespace renderer_testing {

// The quadrant colours, top-left, top-right, bottom-left, bottom-right (RGBA).
struct sRGBA {
  int r, g, b, a;
};
inline constexpr sRGBA kTopLeft{255, 0, 0, 255};
inline constexpr sRGBA kTopRight{0, 255, 0, 255};
inline constexpr sRGBA kBottomLeft{0, 0, 255, 255};
inline constexpr sRGBA kBottomRight{255, 255, 255, 255};

// width x height RGBA pixels in four quadrants of the colours above.
QV::Foundation::CImage QuadrantPhoto(int width, int height);
// An opaque photo with something for every level of a painting: a smooth diagonal colour gradient, soft
// discs of saturated colour, a band of fine stripes and a band of grain.
QV::Foundation::CImage LayeredPhoto(int width, int height);
// The mean absolute difference of two RGBA images of one size, 0...255, over the pixels and the red, green
// and blue channels.
double MeanRgbDifference(const QV::Foundation::CImage& a, const QV::Foundation::CImage& b);
// The colour at (x, y) of an RGBA image, compared within tolerance.
::testing::AssertionResult PixelNear(const QV::Foundation::CImage& image, int x, int y, sRGBA expected,
                                     int tolerance = 3);
// Whether the image shows the quadrants upright: the colour of each quadrant near its centre.
::testing::AssertionResult ShowsQuadrants(const QV::Foundation::CImage& image, sRGBA topLeft, sRGBA topRight,
                                          sRGBA bottomLeft, sRGBA bottomRight);

// The value last set on a uniform of a program of the OpenGL device, or null when the program has no such
// uniform of that type.
template <typename T>
const T* PendingUniform(QV::Graphics::IShaderProgram* program, const std::string& name) {
  const auto* gl = dynamic_cast<const QV::Graphics::CShaderProgram*>(program);
  if (gl == nullptr) return nullptr;
  const auto* uniform = dynamic_cast<const QV::Graphics::CUniformValue<T>*>(gl->FindUniform(name));
  return uniform == nullptr ? nullptr : &uniform->Pending();
}

// Makes the generated textures the image resources of the process (once).
void InstallTestResources();

// The photo painted by the view in the style at size pixels; an empty image when nothing was painted.
QV::Foundation::CImage PaintedImage(CameraGraphicsView& view, const tk::ImagePtr& photo, const std::string& style,
                                    tk::Size size);

// A test name for a style code parameter: letters and digits kept, anything else an underscore.
std::string StyleTestName(const ::testing::TestParamInfo<std::string>& info);

class ControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Hands an RGBA photo to the controller as the painting view does (time 0, layout 1, no trim).
  void SetPhoto(const QV::Foundation::CImage& photo, int orientation = 0, int displayP3 = 0);

  std::unique_ptr<QV::Graphics::CEGLHeadlessContext> m_context;
  QV::Graphics::IDevice* m_device = nullptr;
  PigmoraGraphicsController* m_controller = nullptr;
};

// ControllerTest for tests that draw programs themselves: a unit quad of their own, and the programs and
// textures they make, deleted when the test ends.
class DrawingControllerTest : public ControllerTest {
protected:
  // One texel's red, green, blue and alpha bytes.
  using Texel = std::array<int, 4>;

  void SetUp() override;
  void TearDown() override;

  // An RGBA8 texture of width x height from texels in memory order (texture row 0 first); deleted when the
  // test ends.
  QV::Graphics::ITexture2D* Texture(int width, int height, const std::vector<Texel>& texels);
  // The texture's texels in memory order (row 0 first).
  std::vector<Texel> Read(const QV::Graphics::ITexture2D* texture);

  QV::Graphics::IVertexBuffer* m_corners = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::vector<QV::Graphics::IShaderProgram*> m_programs;
  std::vector<QV::Graphics::ITexture2D*> m_textures;
};

// ToolkitTest with the painting view filling a window of the fixture's size (points), made after the
// generated textures are installed and the adjustment factories have forgotten earlier tests (no adjustment
// target, no texture handed over). The view and window go before the toolkit is torn down.
class PaintingViewTest : public tk::testing::ToolkitTest {
protected:
  PaintingViewTest(double width, double height) : m_size(width, height) {}

  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<tk::Window> m_window;
  std::shared_ptr<CameraGraphicsView> m_view;

private:
  tk::Size m_size;
};

}  // namespace renderer_testing
