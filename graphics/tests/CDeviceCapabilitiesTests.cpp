#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "graphics/CAllocatedTexturesStatistics.h"
#include "graphics/ITexture.h"
#include "graphics/gl/CDeviceCapabilities.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace {

class CDeviceCapabilitiesGLTest : public QV::Testing::GLTest {};

TEST(CDeviceCapabilities, ExtensionMatchesWholeWordsOnly) {
  struct sCase {
    const char* name;
    const char* list;
    bool expected;
  };
  const sCase cases[] = {
      {"GL_EXT_texture_storage", " GL_EXT_texture_storage_x GL_EXT_texture_storage", true},
      {"GL_EXT_texture_storage", " GL_EXT_texture_storage_x", false},
      {"GL_EXT_texture_storage", "GL_EXT_texture_storage", true},
      {"GL_EXT_texture_storage", " GL_EXT_texture_storage GL_ARB_sync", true},
      {"GL_EXT_texture_storage", " XGL_EXT_texture_storage", false},
      {"GL_ARB_sync", "", false},
      {"", "", true},
      {"", " GL_ARB_sync", true},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CDeviceCapabilities::ExtensionExists(c.name, c.list), c.expected)
        << "\"" << c.name << "\" in \"" << c.list << "\"";
}

TEST(CDeviceCapabilities, RendererIsUpperCasedAndIntelInAnyCaseSetsTheSamplingFlag) {
  struct sCase {
    const char* renderer;
    const char* upper;
    bool bug;
  };
  const sCase cases[] = {
      {"Mesa Intel(R) UHD Graphics 620", "MESA INTEL(R) UHD GRAPHICS 620", true},
      {"inTeL hd", "INTEL HD", true},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "LLVMPIPE (LLVM 15.0.6, 256 BITS)", false},
      {"", "", false},
  };
  for (const sCase& c : cases) {
    CDeviceCapabilities capabilities;
    capabilities.SetRenderer(c.renderer);
    EXPECT_EQ(capabilities.Renderer(), c.upper);
    EXPECT_EQ(capabilities.TextureSamplingPerformanceBug(), c.bug) << c.renderer;
  }
}

TEST(CDeviceCapabilities, MaxMagnitudeIsTwoToTheExponent) {
  EXPECT_EQ(CDeviceCapabilities::MaxMagnitude(127), std::ldexp(1.0f, 127));
  EXPECT_NEAR(CDeviceCapabilities::MaxMagnitude(127), 1.7014118e38f, 1e31f);
  EXPECT_EQ(CDeviceCapabilities::MaxMagnitude(15), 32768.0f);
  EXPECT_EQ(CDeviceCapabilities::MaxMagnitude(0), 1.0f);
  // Beyond float: the largest finite float, never infinity.
  EXPECT_EQ(CDeviceCapabilities::MaxMagnitude(128), std::numeric_limits<float>::max());
}

TEST(CDeviceCapabilities, BeforeSetEverythingIsEmpty) {
  CDeviceCapabilities capabilities;
  EXPECT_TRUE(capabilities.Renderer().empty());
  EXPECT_EQ(capabilities.AliasedPointSizeRange().x, 1.0f);
  EXPECT_EQ(capabilities.AliasedPointSizeRange().y, 1.0f);
  EXPECT_EQ(capabilities.MaxTextureSize(), 0);
  EXPECT_EQ(capabilities.CombinedTextureUnits(), 0);
  EXPECT_FALSE(capabilities.TextureFloat());
  EXPECT_FALSE(capabilities.FragmentShaderHighpSupport());
  EXPECT_EQ(capabilities.HighPMaxMagnitude(), 0.0f);
}

TEST_F(CDeviceCapabilitiesGLTest, CapabilitiesAreReadFromTheContext) {
  CDeviceCapabilities capabilities;
  capabilities.Set();
  EXPECT_TRUE(NoGLError());

  std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  for (char& c : renderer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(capabilities.Renderer(), renderer);

  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  EXPECT_EQ(capabilities.MaxTextureSize(), value);
  EXPECT_GE(value, 1024);
  glGetIntegerv(GL_MAX_VERTEX_OUTPUT_COMPONENTS, &value);
  EXPECT_EQ(capabilities.MaxVaryingElements(), value - 4);
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
  EXPECT_EQ(capabilities.CombinedTextureUnits(), value);
  EXPECT_GE(value, 16);
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
  EXPECT_EQ(capabilities.MaxVertexAttributes(), value);

  EXPECT_TRUE(capabilities.TextureHalfFloat());
  EXPECT_TRUE(capabilities.TextureFloat());
  EXPECT_TRUE(capabilities.ColorBufferHalfFloat());
  EXPECT_TRUE(capabilities.TextureRG());
  EXPECT_TRUE(capabilities.TextureHalfFloatLinear());
  EXPECT_TRUE(capabilities.ReadFormatBGRA());
  EXPECT_EQ(capabilities.TextureStorage(), epoxy_has_gl_extension("GL_ARB_texture_storage") ||
                                               epoxy_has_gl_extension("GL_EXT_texture_storage"));
  EXPECT_EQ(capabilities.ShaderFramebufferFetch(), epoxy_has_gl_extension("GL_EXT_shader_framebuffer_fetch"));

  // Desktop floats are IEEE singles in every precision.
  EXPECT_TRUE(capabilities.FragmentShaderHighpSupport());
  EXPECT_EQ(capabilities.HighPMaxMagnitude(), std::ldexp(1.0f, 127));
  EXPECT_GT(capabilities.MediumPMaxMagnitude(), 0.0f);
  EXPECT_GT(capabilities.LowPMaxMagnitude(), 0.0f);
  EXPECT_EQ(capabilities.AliasedPointSizeRange().x, 1.0f);
}

// A texture of a given size for the registry; it never touches OpenGL.
class CFakeTexture final : public ITexture2D {
public:
  CFakeTexture(int width, int height, int bytesPerPixel) : m_size(width, height), m_bytesPerPixel(bytesPerPixel) {}
  const QV::Math::CIVector2<int>& Dimensions() const override { return m_size; }
  int Width() const override { return m_size.x; }
  int Height() const override { return m_size.y; }
  EPixelFormat PixelFormat() const override { return EPixelFormat::RGBA8; }
  int BytesPerPixel() const override { return m_bytesPerPixel; }
  bool Cached() const override { return false; }

private:
  QV::Math::CIVector2<int> m_size;
  int m_bytesPerPixel;
};

TEST(CAllocatedTexturesStatistics, AddingTwiceAndRemovingOnceLeavesItEmpty) {
  CFakeTexture texture(2, 2, 4);
  CAllocatedTexturesStatistics statistics;
  statistics.Add(&texture);
  statistics.Add(&texture);
  EXPECT_EQ(statistics.Count(), 1u);
  statistics.Remove(&texture);
  EXPECT_EQ(statistics.Count(), 0u);
  statistics.Remove(&texture);
  EXPECT_EQ(statistics.Count(), 0u);
  // The registration counted once; registering it again after removal counts again.
  EXPECT_EQ(statistics.Registrations(), 1u);
  statistics.Add(&texture);
  EXPECT_EQ(statistics.Registrations(), 2u);
}

TEST(CAllocatedTexturesStatistics, EmptyReportIsOnlyTheSummary) {
  CAllocatedTexturesStatistics statistics;
  std::ostringstream out;
  statistics.Statistics("x", true, out);
  EXPECT_EQ(out.str(),
            "***** AllocatedTexturesStatistics x ****)\n"
            "    num allocated textures(0) total bytes(0) total mb(0.000000)\n");
}

TEST(CAllocatedTexturesStatistics, DetailsListTexturesLargestFirst) {
  CFakeTexture small(4, 2, 1);     // 8 bytes
  CFakeTexture large(512, 512, 4);  // 1 MiB
  CAllocatedTexturesStatistics statistics;
  statistics.Add(&small);
  statistics.Add(&large);
  std::ostringstream out;
  statistics.Statistics("frame", true, out);
  const std::string text = out.str();
  EXPECT_NE(text.find("num allocated textures(2) total bytes(1048584) total mb(1.000008)\n"), std::string::npos)
      << text;
  const auto largeLine = text.find("          0: texture2D(");
  const auto smallLine = text.find("          1: texture2D(");
  ASSERT_NE(largeLine, std::string::npos) << text;
  ASSERT_NE(smallLine, std::string::npos) << text;
  EXPECT_NE(text.find("dimensions( 512  512) bytesPerPixel(4) bytes(   1048576) mb(1.000000)\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("dimensions(   4    2) bytesPerPixel(1) bytes(         8) mb(0.000008)\n"), std::string::npos)
      << text;
  EXPECT_LT(text.find("bytes(   1048576)"), text.find("bytes(         8)"));

  std::ostringstream summaryOnly;
  statistics.Statistics("frame", false, summaryOnly);
  EXPECT_EQ(summaryOnly.str().find("texture2D("), std::string::npos);
}

}  // namespace
}  // namespace QV::Graphics
