#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace CRenderMorphologyTests {

using CoreTests::CNoQuad;
using CoreTests::CRecordingProgram;
using CoreTests::CSizedTexture;
using CoreTests::Events;
using CoreTests::Pass;
using CoreTests::Uniform;
using CoreTests::Draw;
using QV::Foundation::CLogCapture;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::ETextureMinMagFilter;
using QV::Graphics::ETextureMipFilter;
using QV::Graphics::ETextureWrap;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

TEST(CRenderMorphology, JumpFloodPassCounts) {
  struct sCase {
    int width, height;
    float distance;
    int passes;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const sCase cases[] = {
      {512, 256, 100.0f, 6}, {512, 256, 1000.0f, 9}, {512, 256, 1.0f, 0},  {512, 256, 0.5f, 0},    {512, 256, 2.5f, 1},
      {512, 256, 2.0f, 1},   {512, 256, 4.0f, 2},    {512, 256, 3.99f, 2}, {256, 512, 1e30f, 9},   {512, 256, inf, 9},
      {512, 256, 0.0f, 0},   {512, 256, -3.0f, 0},   {512, 256, -inf, 0},  {512, 256, nan, 0},     {0, 0, 100.0f, 0},
      {1, 1, 100.0f, 0},     {3, 2, 100.0f, 1},      {-8, -8, 100.0f, 0},  {1 << 30, 1, 3e9f, 30},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CRender::JumpFloodAlgorithmNumberOfPasses(c.width, c.height, c.distance), c.passes)
        << c.width << " x " << c.height << ", " << c.distance;
}

std::string Bind(const std::string& texture, int key, int unit = 0) {
  return "bind " + std::to_string(unit) + " " + texture + " key " + std::to_string(key) + " type 1";
}

// The drivers against the recording device: their schedules of passes, binds, uniforms and draws.
class CRenderMorphologyTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    for (const char* name : {"p", "q", "r", "s"}) m_programs.push_back(m_device->NamedProgram(name));
    m_device->Name(&m_quad, "quad");
    m_device->Name(&m_a, "a");
    m_device->Name(&m_b, "b");
    m_device->Name(&m_seeds, "seeds");
  }
  void TearDown() override {
    m_programs.clear();
    m_device.reset();
    GLTest::TearDown();
  }

  IShaderProgram* P(int i) { return m_programs[i].get(); }
  Events& Recorded() { return m_device->Recorded(); }

  // The two passes of a separable operation on texture a with scratch b.
  Events Separable(const std::string& first, const std::string& second) {
    return {Pass("b"), Bind("a", 0), Uniform(first, "uInvTextureDimension", "0.125"),   Draw(first),
            Pass("a"), Bind("b", 0), Uniform(second, "uInvTextureDimension", "0.0625"), Draw(second)};
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::vector<std::unique_ptr<CRecordingProgram>> m_programs;
  CNoQuad m_quad;
  CSizedTexture m_a{16, 8};
  CSizedTexture m_b{16, 8};
  CSizedTexture m_seeds{16, 8};
  const CVector2<float> m_inverse{0.0625f, 0.125f};
};

TEST_F(CRenderMorphologyTest, JumpFloodHalvesItsOffset) {
  for (bool asFloat : {false, true}) {
    Recorded().clear();
    ITexture2D* pair[2] = {&m_a, &m_b};
    int current = 0;
    // Distance 5 over 16 texels: two passes, offsets 2 and 1 texels.
    (asFloat ? CRender::JumpFloodAlgorithmFloat : CRender::JumpFloodAlgorithmRGB)(m_device.get(), P(0), m_inverse, 5.0f,
                                                                                  &m_quad, pair, current);
    EXPECT_EQ(current, 0);  // an even number of passes ends where it began
    EXPECT_EQ(Recorded(), (Events{Uniform("p", "uTextureDimensions", "16.0 8.0"), Pass("a"), Bind("b", 0),
                                  Uniform("p", "uInvTextureDimensions", "0.125 0.25"), Draw("p"), Pass("b"),
                                  Bind("a", 0), Uniform("p", "uInvTextureDimensions", "0.0625 0.125"), Draw("p")}));
  }
  // Distance 2.5: one pass of one texel, from index 1.
  Recorded().clear();
  ITexture2D* pair[2] = {&m_a, &m_b};
  int current = 1;
  CRender::JumpFloodAlgorithmRGB(m_device.get(), P(0), m_inverse, 2.5f, &m_quad, pair, current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(Recorded(), (Events{Uniform("p", "uTextureDimensions", "16.0 8.0"), Pass("b"), Bind("a", 0),
                                Uniform("p", "uInvTextureDimensions", "0.0625 0.125"), Draw("p")}));
  // No distance: no pass (only the size is set).
  for (float distance : {0.0f, -1.0f, std::nanf("")}) {
    Recorded().clear();
    CRender::JumpFloodAlgorithmRGB(m_device.get(), P(0), m_inverse, distance, &m_quad, pair, current);
    EXPECT_EQ(Recorded(), (Events{Uniform("p", "uTextureDimensions", "16.0 8.0")})) << distance;
  }
}

TEST_F(CRenderMorphologyTest, DistanceFieldVoronoiAndDrawing) {
  CRender::DistanceField(m_device.get(), P(0), CVector2<float>(16.0f, 8.0f), 3, &m_quad, &m_a, &m_b);
  EXPECT_EQ(Recorded(), (Events{Pass("b"), Bind("a", 0), Uniform("p", "uTextureDimensions", "16.0 8.0"), Draw("p")}));

  Recorded().clear();
  const CTextureTemplate repeat(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest, ETextureMipFilter::None,
                                ETextureWrap::Repeat, ETextureWrap::Repeat);
  CRender::UsingDistanceField(m_device.get(), P(1), &m_quad, &m_b, repeat, &m_a);
  EXPECT_EQ(Recorded(), (Events{Pass("a"), Bind("b", 640), Draw("q")}));

  Recorded().clear();
  ITexture2D* pair[2] = {&m_a, &m_b};
  int current = 0;
  CRender::Voronoi(m_device.get(), P(2), CVector2<float>(16.0f, 8.0f), m_inverse, 7, &m_quad, &m_seeds, pair, current);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(Recorded(),
            (Events{Pass("a"), Bind("b", 5), Bind("seeds", 5, 1), Uniform("r", "uTextureDimensions", "16.0 8.0"),
                    Uniform("r", "uInvTextureDimensions", "0.0625 0.125"), Draw("r")}));
}

TEST_F(CRenderMorphologyTest, DilationErosionOpeningClosing) {
  CRender::Dilation(m_device.get(), &m_quad, P(0), P(1), &m_a, m_inverse, &m_b);
  EXPECT_EQ(Recorded(), Separable("p", "q"));
  Recorded().clear();
  CRender::Erosion(m_device.get(), &m_quad, P(2), P(3), &m_a, m_inverse, &m_b);
  EXPECT_EQ(Recorded(), Separable("r", "s"));

  // Programs p, q dilate and r, s erode.
  const auto repeated = [this](std::initializer_list<std::pair<const char*, const char*>> steps) {
    Events all;
    for (const auto& [first, second] : steps) {
      const Events one = Separable(first, second);
      all.insert(all.end(), one.begin(), one.end());
    }
    return all;
  };
  Recorded().clear();
  CRender::Opening(m_device.get(), 2, &m_quad, P(0), P(1), P(2), P(3), &m_a, m_inverse, &m_b);
  EXPECT_EQ(Recorded(), repeated({{"r", "s"}, {"r", "s"}, {"p", "q"}, {"p", "q"}}));
  Recorded().clear();
  CRender::Closing(m_device.get(), 1, &m_quad, P(0), P(1), P(2), P(3), &m_a, m_inverse, &m_b);
  EXPECT_EQ(Recorded(), repeated({{"p", "q"}, {"r", "s"}}));
  Recorded().clear();
  for (int count : {0, -3}) {
    CRender::Opening(m_device.get(), count, &m_quad, P(0), P(1), P(2), P(3), &m_a, m_inverse, &m_b);
    CRender::Closing(m_device.get(), count, &m_quad, P(0), P(1), P(2), P(3), &m_a, m_inverse, &m_b);
  }
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(CRenderMorphologyTest, ZhangThinningTwoSubiterations) {
  CRender::ZhangLineThinning(m_device.get(), &m_quad, P(0), &m_a, m_inverse, &m_b);
  EXPECT_EQ(Recorded(), (Events{Pass("b"), Bind("a", 0), Uniform("p", "uInvTextureDimensions", "0.0625 0.125"),
                                Uniform("p", "uSubiteration", "0.0"), Draw("p"), Pass("a"), Bind("b", 0),
                                Uniform("p", "uInvTextureDimensions", "0.0625 0.125"),
                                Uniform("p", "uSubiteration", "1.0"), Draw("p")}));
}

TEST_F(CRenderMorphologyTest, RefusesWhatCannotBeDrawn) {
  CLogCapture log;
  ITexture2D* pair[2] = {&m_a, &m_b};
  ITexture2D* same[2] = {&m_a, &m_a};
  ITexture2D* half[2] = {&m_a, nullptr};
  int current = 0;
  int wrong = 2;
  CRender::JumpFloodAlgorithmRGB(m_device.get(), nullptr, m_inverse, 8.0f, &m_quad, pair, current);
  CRender::JumpFloodAlgorithmRGB(m_device.get(), P(0), m_inverse, 8.0f, &m_quad, pair, wrong);
  CRender::JumpFloodAlgorithmFloat(m_device.get(), P(0), m_inverse, 8.0f, &m_quad, same, current);
  CRender::JumpFloodAlgorithmFloat(m_device.get(), P(0), m_inverse, 8.0f, &m_quad, half, current);
  CRender::JumpFloodAlgorithmFloat(m_device.get(), P(0), m_inverse, 8.0f, &m_quad, nullptr, current);
  CRender::Voronoi(m_device.get(), P(0), m_inverse, m_inverse, 0, &m_quad, nullptr, pair, current);
  CRender::Dilation(m_device.get(), &m_quad, P(0), P(1), &m_a, m_inverse, &m_a);
  CRender::Erosion(nullptr, &m_quad, P(0), P(1), &m_a, m_inverse, &m_b);
  CRender::Opening(m_device.get(), 1, &m_quad, P(0), nullptr, P(2), P(3), &m_a, m_inverse, &m_b);
  CRender::ZhangLineThinning(m_device.get(), nullptr, P(0), &m_a, m_inverse, &m_b);
  CRender::DistanceField(m_device.get(), P(0), m_inverse, 0, &m_quad, &m_a, &m_a);
  CRender::UsingDistanceField(m_device.get(), P(0), &m_quad, nullptr, CRender::NearestTemplate(), &m_a);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(current, 0);
  EXPECT_EQ(wrong, 2);
  EXPECT_EQ(log.Lines().size(), 12u);
}

// ---- On the device, over tiny RGBA8 images

using Pixel = std::array<int, 4>;

class CRenderMorphologyPixelTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device.reset(QV::Graphics::IDevice::Create(QV::Graphics::IDevice::EDeviceType::OpenGL));
    ASSERT_NE(m_device, nullptr);
    static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    m_corners = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
    m_quad = m_device->CreateVertexArrayObject();
    ASSERT_NE(m_quad, nullptr);
    ASSERT_TRUE(
        m_quad->AddAttribute(m_corners, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float), nullptr, 0));
  }
  void TearDown() override {
    if (m_device) {
      for (IShaderProgram* program : m_programs) m_device->Delete(program);
      for (ITexture2D* texture : m_textures) m_device->Delete(texture);
      if (m_quad != nullptr) m_device->Delete(m_quad);
      if (m_corners != nullptr) m_device->Delete(m_corners);
      m_device.reset();
    }
    GLTest::TearDown();
  }

  template <typename F>
  ITexture2D* Texture(int width, int height, F pixel) {
    ITexture2D* texture = m_device->Texture()->CreateTexture2D(width, height, QV::Graphics::EPixelFormat::RGBA8, false,
                                                               QV::Graphics::EStorageMode::Private);
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr) return nullptr;
    m_textures.push_back(texture);
    std::vector<std::uint8_t> data;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int value : pixel(x, y)) data.push_back(static_cast<std::uint8_t>(value));
    m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, data.data());
    return texture;
  }

  Pixel Read(const ITexture2D* texture, int x, int y) {
    std::uint8_t rgba[4] = {};
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, x, y, 1, 1, rgba));
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  // A program over the unit quad with vTexture0 at the texel centres, the uniforms declared and main's body.
  IShaderProgram* Program(const std::string& uniforms, const std::string& body) {
    CShaderSource vertex;
    CShaderSource fragment;
    auto& v = *vertex.m_source;
    v.Header() << CShaderPrograms::VertexShaderHeader(EShaderPrecision::Highp, true);
    v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\n";
    v.In() << CShaderPrograms::VertexShaderInputQualifier(0, "vec2", "vaPosition");
    v.Out() << CShaderPrograms::ShaderVaryingTextureDefinition(1, true, false, 8);
    v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
             << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n}\n";
    auto& f = *fragment.m_source;
    f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float,
                                                        "Morphology", 0);
    f.Uniforms() << "uniform sampler2D img0;\n" << uniforms;
    f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(1, true, true, 8);
    f.Main() << "\nvoid main()\n{\n" << body << "}\n";
    IShaderProgram* program = nullptr;
    EXPECT_TRUE(CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "Morphology"));
    if (program != nullptr) m_programs.push_back(program);
    return program;
  }

  // The extreme of three texels along one direction: dilation with max, erosion with min.
  IShaderProgram* Extreme(const char* op, bool vertical) {
    const std::string d = vertical ? "vec2(0.0, uInvTextureDimension)" : "vec2(uInvTextureDimension, 0.0)";
    return Program("uniform float uInvTextureDimension;\n",
                   std::string("    vec2 d = ") + d + ";\n    fragColor = " + op + "(" + op + "(" +
                       CShaderPrograms::TextureCall(0) + "vTexture0 - d), " + CShaderPrograms::TextureCall(0) +
                       "vTexture0)), " + CShaderPrograms::TextureCall(0) + "vTexture0 + d));\n");
  }

  std::unique_ptr<QV::Graphics::IDevice> m_device;
  QV::Graphics::IVertexBuffer* m_corners = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::vector<IShaderProgram*> m_programs;
  std::vector<ITexture2D*> m_textures;
};

constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};

// One white texel in a 7 x 5 mask: dilation grows it to 3 x 3 (the scratch holding the vertical step),
// erosion shrinks it back, opening removes it, closing keeps it.
TEST_F(CRenderMorphologyPixelTest, DilationErosionOnATinyMask) {
  const auto dot = [](int x, int y) { return x == 3 && y == 2 ? kWhite : kBlack; };
  ITexture2D* mask = Texture(7, 5, dot);
  ITexture2D* scratch = Texture(7, 5, dot);
  const CVector2<float> inverse(1.0f / 7.0f, 1.0f / 5.0f);
  IShaderProgram* dilateY = Extreme("max", true);
  IShaderProgram* dilateX = Extreme("max", false);
  IShaderProgram* erodeY = Extreme("min", true);
  IShaderProgram* erodeX = Extreme("min", false);
  ASSERT_TRUE(dilateY && dilateX && erodeY && erodeX);

  const auto expectMask = [&](const ITexture2D* texture, auto inside, const char* what) {
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(Read(texture, x, y), inside(x, y) ? kWhite : kBlack) << what << " " << x << ", " << y;
  };
  CRender::Dilation(m_device.get(), m_quad, dilateY, dilateX, mask, inverse, scratch);
  expectMask(
      mask, [](int x, int y) { return std::abs(x - 3) <= 1 && std::abs(y - 2) <= 1; }, "dilated");
  expectMask(
      scratch, [](int x, int y) { return x == 3 && std::abs(y - 2) <= 1; }, "vertical step");
  CRender::Erosion(m_device.get(), m_quad, erodeY, erodeX, mask, inverse, scratch);
  expectMask(
      mask, [](int x, int y) { return x == 3 && y == 2; }, "eroded");

  CRender::Closing(m_device.get(), 1, m_quad, dilateY, dilateX, erodeY, erodeX, mask, inverse, scratch);
  expectMask(
      mask, [](int x, int y) { return x == 3 && y == 2; }, "closed");
  CRender::Opening(m_device.get(), 1, m_quad, dilateY, dilateX, erodeY, erodeX, mask, inverse, scratch);
  expectMask(
      mask, [](int, int) { return false; }, "opened");
}

// Jump flooding with a nearest-seed program: every texel of an 8 x 8 image ends with the nearer of two seeds.
// Texels carry a seed's position in red and green (x * 16, y * 16) and whether they have one in blue.
TEST_F(CRenderMorphologyPixelTest, JumpFloodFindsTheNearestSeed) {
  const int seeds[2][2] = {{1, 1}, {6, 5}};
  const auto seed = [&](int x, int y) {
    for (const auto& s : seeds)
      if (s[0] == x && s[1] == y) return Pixel{16 * x, 16 * y, 255, 255};
    return Pixel{0, 0, 0, 255};
  };
  ITexture2D* pair[2] = {Texture(8, 8, seed), Texture(8, 8, seed)};
  IShaderProgram* flood = Program("uniform vec2 uInvTextureDimensions;\n",
                                  "    vec2 here = gl_FragCoord.xy - 0.5;\n"
                                  "    vec4 best = vec4(0.0, 0.0, 0.0, 1.0);\n"
                                  "    float bestDistance = 1.0e9;\n"
                                  "    for (int j = -1; j <= 1; ++j)\n"
                                  "        for (int i = -1; i <= 1; ++i)\n"
                                  "        {\n"
                                  "            vec4 c = " +
                                      CShaderPrograms::TextureCall(0) +
                                      "vTexture0 + vec2(i, j) * uInvTextureDimensions);\n"
                                      "            float d = distance(floor(c.rg * 255.0 / 16.0 + 0.5), here);\n"
                                      "            if (c.b > 0.5 && d < bestDistance)\n"
                                      "            {\n"
                                      "                best = c;\n"
                                      "                bestDistance = d;\n"
                                      "            }\n"
                                      "        }\n"
                                      "    fragColor = best;\n");
  ASSERT_NE(flood, nullptr);
  int current = 0;
  // 8 texels: three passes, offsets 4, 2 and 1; the result is left in pair[1 - current].
  CRender::JumpFloodAlgorithmRGB(m_device.get(), flood, CVector2<float>(0.125f, 0.125f), 8.0f, m_quad, pair, current);
  EXPECT_EQ(current, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const auto d2 = [x, y](const int* s) { return (x - s[0]) * (x - s[0]) + (y - s[1]) * (y - s[1]); };
      const int* nearest = d2(seeds[0]) < d2(seeds[1]) ? seeds[0] : seeds[1];
      EXPECT_EQ(Read(pair[1 - current], x, y), (Pixel{16 * nearest[0], 16 * nearest[1], 255, 255})) << x << ", " << y;
    }
}

}  // namespace CRenderMorphologyTests
}  // namespace QV::Shaders
