#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/testsupport/ShaderImageTest.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace CRenderBasicPassesPixelTests {

using QV::Graphics::EDataType;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using QV::Graphics::IVertexBuffer;
using QV::Math::CVector2;

using Pixel = std::array<int, 4>;

// The drivers on the real device over tiny RGBA8 images: textures, the unit-square quad, and programs made
// by the generators or from the kernel-sampling pieces.
class CRenderBasicPassesPixelTest : public QV::Testing::ShaderImageTest {
protected:
  ITexture2D* Blank(int width, int height) {
    return Texture(width, height, [](int, int) { return Pixel{0, 0, 0, 0}; });
  }

  Pixel Read(const ITexture2D* texture, int x, int y) {
    std::uint8_t rgba[4] = {};
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, x, y, 1, 1, rgba));
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  IShaderProgram* PassThru(const std::vector<int>& components, const std::string& expression,
                           bool textureMatrix = false) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreatePassThruShader(program, components, expression, textureMatrix, 8, EShaderPrecision::Lowp,
                                          true, EShaderPrecision::Highp, EShaderDataType::Float);
    EXPECT_NE(program, nullptr);
    if (program != nullptr) m_programs.push_back(program);
    return program;
  }

  // A kernel program of n taps along one direction whose result is tap `pick`; no offsets means unit offsets.
  IShaderProgram* Pick(int n, int pick, int limit, bool vertical, const std::vector<double>& offsets) {
    CShaderSource vertex;
    CShaderSource fragment;
    auto& v = *vertex.m_source;
    v.Header() << CShaderPrograms::VertexShaderHeader(EShaderPrecision::Highp, true);
    v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform float uInvTextureDimension;\n";
    v.In() << CShaderPrograms::VertexShaderInputQualifier(0, "vec2", "vaPosition");
    v.Out() << CShaderPrograms::ShaderVaryingTextureDefinition(n, true, false, limit);
    v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
             << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
             << (offsets.empty() ? CShaderPrograms::VertexShaderVaryingTextureSet(n, vertical, limit, "vTexture")
                                 : CShaderPrograms::VertexShaderVaryingTextureSet(n, offsets, vertical, "vTexture0",
                                                                                  limit, "vTexture"))
             << "}\n";
    auto& f = *fragment.m_source;
    f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float,
                                                        "Pick", 0);
    f.Uniforms() << "uniform lowp sampler2D img0;\n"
                 << CShaderPrograms::ShaderVaryingTextureDefinitionUniform(n, false, limit);
    f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(n, true, true, limit);
    f.Main() << "\nvoid main()\n{\n    vec4 c0 = texture(img0, vTexture0);\n"
             << (offsets.empty()
                     ? CShaderPrograms::FragmentShaderTextureReading(n, 0, "c", vertical, "vec4", "", limit, "vTexture")
                     : CShaderPrograms::FragmentShaderTextureReading(n, offsets, 0, "c", vertical, "vec4", "", limit,
                                                                     "vTexture"))
             << "    fragColor = c" << pick << ";\n}\n";
    IShaderProgram* program = nullptr;
    EXPECT_TRUE(CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "Pick"));
    if (program != nullptr) m_programs.push_back(program);
    return program;
  }

};

// Texel (x, y) of the test images: x in red, y in green, distinct at every texel.
Pixel Coordinates(int x, int y) { return Pixel{16 * x + 8, 16 * y + 8, 100, 255}; }

TEST_F(CRenderBasicPassesPixelTest, PassThruCopiesAndSelectsComponents) {
  ITexture2D* input = Texture(4, 2, Coordinates);
  ITexture2D* output = Blank(4, 2);
  CRender::PassThru(m_device.get(), PassThru({0, 1, 2, 3}, "v"), m_quad, input, output);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Read(output, x, y), Coordinates(x, y)) << x << ", " << y;

  // Through the texture matrix, which starts as the identity.
  CRender::PassThru(m_device.get(), PassThru({0, 1, 2, 3}, "v.bgra", true), m_quad, input, output);
  EXPECT_EQ(Read(output, 1, 0), (Pixel{100, 8, 24, 255}));

  // Green alone, written to red.
  CRender::PassThru(m_device.get(), PassThru({1}, "vec4(v, 0.0, 0.0, 1.0)"), m_quad, input, output);
  EXPECT_EQ(Read(output, 3, 1), (Pixel{24, 0, 0, 255}));
}

TEST_F(CRenderBasicPassesPixelTest, KernelTapsLandOnTheirTexels) {
  const int n = 7;
  const std::vector<double> integerOffsets = {3.0, 2.0, 1.0, 1.0, 2.0, 3.0};
  ITexture2D* input = Texture(8, 8, Coordinates);
  ITexture2D* intermediate = Blank(8, 8);
  ITexture2D* output = Blank(8, 8);
  for (int limit : {1, 2, 3, 4, 8}) {
    for (bool explicitOffsets : {false, true}) {
      const std::vector<double>& offsets = explicitOffsets ? integerOffsets : std::vector<double>();
      for (int tap = 0; tap < n; ++tap) {
        // Tap 2q - 1 lies q texels below or left, tap 2q q texels above or right.
        const int q = (tap + 1) / 2;
        const int d = tap == 0 ? 0 : tap % 2 == 1 ? -q : q;
        CRender::TwoPass(m_device.get(), Pick(n, tap, limit, true, offsets), Pick(n, tap, limit, false, offsets),
                         CVector2<float>(0.125f, 0.125f), true, m_quad, input, intermediate, output,
                         CRender::NearestTemplate());
        for (int y : {0, 3, 7})
          for (int x : {0, 4, 7})
            EXPECT_EQ(Read(output, x, y), Coordinates(std::clamp(x + d, 0, 7), std::clamp(y + d, 0, 7)))
                << "tap " << tap << ", limit " << limit << (explicitOffsets ? ", explicit" : "") << " at " << x << ", "
                << y;
      }
    }
  }
}

TEST_F(CRenderBasicPassesPixelTest, TwoPassInPlaceAndTheSecondClear) {
  ITexture2D* image = Texture(8, 8, Coordinates);
  ITexture2D* intermediate = Blank(8, 8);
  // In place: one texel right and one up, through the intermediate.
  CRender::TwoPass(m_device.get(), Pick(3, 2, 8, true, {}), Pick(3, 2, 8, false, {}), CVector2<float>(0.125f, 0.125f),
                   true, m_quad, image, intermediate, image, CRender::NearestTemplate());
  EXPECT_EQ(Read(image, 2, 5), Coordinates(3, 6));
  EXPECT_EQ(Read(image, 7, 7), Coordinates(7, 7));

  // The second program writes red only: without the clear the other channels keep what was there.
  const auto fill = [](int, int) { return Pixel{10, 20, 30, 40}; };
  QV::Graphics::sColorMask redOnly;
  redOnly.Set({0}, true);
  IShaderProgram* copyRed = PassThru({0, 1, 2, 3}, "v");
  copyRed->ColorMask(redOnly);
  ITexture2D* input = Texture(4, 4, Coordinates);
  ITexture2D* scratch = Blank(4, 4);
  for (bool clear : {false, true}) {
    ITexture2D* output = Texture(4, 4, fill);
    CRender::TwoPass(m_device.get(), PassThru({0, 1, 2, 3}, "v"), copyRed, CVector2<float>(0.25f, 0.25f), clear, m_quad,
                     input, scratch, output, CRender::NearestTemplate());
    EXPECT_EQ(Read(output, 1, 2), clear ? (Pixel{24, 0, 0, 0}) : (Pixel{24, 20, 30, 40})) << clear;
  }
}

TEST_F(CRenderBasicPassesPixelTest, GaussianDownsampleSamplesLinearly) {
  ITexture2D* input = Texture(8, 8, Coordinates);
  ITexture2D* intermediate = Blank(8, 4);
  ITexture2D* output = Blank(4, 4);
  CRender::GaussianDownsample(m_device.get(), Pick(1, 0, 8, true, {}), Pick(1, 0, 8, false, {}), m_quad, input,
                              intermediate, CVector2<float>(0.125f, 0.125f), output);
  // Each output texel centre lies between two input texels in each direction: their mean.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const Pixel p = Read(output, x, y);
      EXPECT_NEAR(p[0], 32 * x + 16, 1) << x << ", " << y;
      EXPECT_NEAR(p[1], 32 * y + 16, 1) << x << ", " << y;
    }
}

TEST_F(CRenderBasicPassesPixelTest, FramebufferFetchEmulationWritesBackIntoTheTarget) {
  ITexture2D* target = Texture(4, 2, Coordinates);
  ITexture2D* scratch = Blank(4, 2);
  CRender::ShaderFramebufferFetchEmulation(m_device.get(), PassThru({0, 1, 2, 3}, "vec4(1.0 - v.rgb, v.a)"),
                                           PassThru({0, 1, 2, 3}, "v"), m_quad, target, CRender::NearestTemplate(),
                                           scratch);
  const Pixel original = Coordinates(2, 1);
  EXPECT_EQ(Read(target, 2, 1), (Pixel{255 - original[0], 255 - original[1], 255 - original[2], 255}));
}

}  // namespace CRenderBasicPassesPixelTests
}  // namespace QV::Shaders
