#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsShapeMorphologyTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// ---- Simple (separable) dilation and erosion

void Simple(IShaderProgram*& slot, int taps, bool bright, bool dilate, bool mask, bool gradient, bool vertical,
            const std::vector<int>& components = {0}, int limit = 8, const std::string& output = "vec4(v)") {
  CShaderPrograms::CreateSimpleDilationErosionShader(slot, taps, bright, dilate, mask, gradient, vertical, components,
                                                     output, limit, EShaderPrecision::Lowp, EShaderPrecision::Highp);
}

class CShaderProgramsSimpleMorphologyText : public ProgramTextTest {};

TEST_F(CShaderProgramsSimpleMorphologyText, OperationMaskAndGradientLines) {
  struct Case {
    int taps;
    bool bright;
    bool dilate;
    bool mask;
    bool gradient;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {3, false, true, true, false, {"    float v = min(min(c0, c1), c2);\n    v = max(v, m);\n"}},
      {3,
       false,
       false,
       true,
       true,
       {"    float v = max(max(c0, c1), c2);\n    v = min(v, m);\n    v = 1.0 + f - v;\n",
        "    float f = texture(img2, vTexture0).r;\n"}},
      {3, true, false, false, true, {"    float v = min(min(c0, c1), c2);\n    v = f - v;\n"}},
      {5, true, true, false, false, {"    float v = max(max(max(max(c0, c1), c2), c3), c4);\n"}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(
        Generate([&](IShaderProgram*& slot) { Simple(slot, c.taps, c.bright, c.dilate, c.mask, c.gradient, true); }),
        nullptr)
        << Fragment();
    for (const char* line : c.lines) EXPECT_TRUE(Contains(Fragment(), line)) << Fragment();
    EXPECT_EQ(Contains(Fragment(), "uniform lowp sampler2D img1;\n"), c.mask);
    EXPECT_EQ(Contains(Fragment(), "uniform lowp sampler2D img2;\n"), c.gradient);
    EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(v);\n"));
  }
  for (int taps : {1, 2, 4, 0}) {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) { Simple(slot, taps, true, true, false, false, false); }), nullptr);
    EXPECT_EQ(log.Count("CreateSimpleDilationErosionShader"), 1) << taps;
  }
  CLogCapture log;
  EXPECT_EQ(Generate([](IShaderProgram*& slot) { Simple(slot, 3, true, true, false, false, false, {}); }), nullptr);
  EXPECT_EQ(log.Count("CreateSimpleDilationErosionShader"), 1);
}

// ---- Structuring elements

TEST(CShaderProgramsShapeMorphology, StructureElements) {
  struct Case {
    EStructureElementShape shape;
    int size;
    int count;
    int centre;
  };
  const Case cases[] = {{EStructureElementShape::Square, 1, 1, 0},   {EStructureElementShape::Square, 3, 9, 4},
                        {EStructureElementShape::Square, 5, 25, 12}, {EStructureElementShape::Disc, 1, 1, 0},
                        {EStructureElementShape::Disc, 3, 5, 2},     {EStructureElementShape::Disc, 5, 13, 6},
                        {EStructureElementShape::Disc, 17, 197, 98}};
  for (const Case& c : cases) {
    // A vector that held another element before: every cell is written again.
    std::vector<bool> mask(400, false);
    int count = -7;
    int centre = -7;
    CShaderPrograms::StructureElementShape(c.shape, c.size, mask, count, centre);
    EXPECT_EQ(count, c.count) << c.size;
    EXPECT_EQ(centre, c.centre) << c.size;
    ASSERT_EQ(mask.size(), static_cast<std::size_t>(c.size * c.size));
    EXPECT_EQ(std::count(mask.begin(), mask.end(), true), c.count);
    // The centre cell is set and is the centre-th set cell.
    const int middle = (c.size / 2) * c.size + c.size / 2;
    EXPECT_TRUE(mask[static_cast<std::size_t>(middle)]);
    EXPECT_EQ(std::count(mask.begin(), mask.begin() + middle, true), c.centre);
  }
  // The plus sign of the disc of size 3.
  std::vector<bool> plus;
  int count = 0;
  int centre = 0;
  CShaderPrograms::StructureElementShape(EStructureElementShape::Disc, 3, plus, count, centre);
  EXPECT_EQ(plus, (std::vector<bool>{false, true, false, true, true, true, false, true, false}));
}

TEST(CShaderProgramsShapeMorphology, SizesWithoutACentreAreRefused) {
  struct Case {
    EStructureElementShape shape;
    int size;
  };
  // An even disc would cover (size + 1)^2 cells of a size^2 mask.
  const Case cases[] = {{EStructureElementShape::Disc, 2},          {EStructureElementShape::Disc, 16},
                        {EStructureElementShape::Square, 4},        {EStructureElementShape::Disc, 0},
                        {EStructureElementShape::Square, -3},       {EStructureElementShape::Disc, 257},
                        {static_cast<EStructureElementShape>(2), 3}};
  for (const Case& c : cases) {
    CLogCapture log;
    std::vector<bool> mask(9, true);
    int count = 5;
    int centre = 5;
    CShaderPrograms::StructureElementShape(c.shape, c.size, mask, count, centre);
    EXPECT_EQ(count, 0) << c.size;
    EXPECT_EQ(centre, -1) << c.size;
    EXPECT_TRUE(mask.empty()) << c.size;
    EXPECT_EQ(log.Count("StructureElementShape"), 1) << c.size;
  }
  // The text functions give nothing for a mask of another size.
  const std::vector<bool> mask(9, true);
  EXPECT_EQ(CShaderPrograms::VertexShaderShapeVaryingTextureSet(4, 4, mask, "c", 8, "vTexture").Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderShapeTextureReading(3, 4, mask, 0, 0, "c", "float", ".r", "vTexture4", 8,
                                                               "vTexture")
                .Text(),
            "");
}

class CShaderProgramsShapeMorphologyText : public ProgramTextTest {};

TEST_F(CShaderProgramsShapeMorphologyText, VaryingLinesDeclareEachOffsetOnce) {
  const std::vector<bool> square(9, true);
  const std::string vertex =
      CShaderPrograms::VertexShaderShapeVaryingTextureSet(3, 3, square, "textureCenter", 9, "vTexture").Text();
  EXPECT_TRUE(Contains(vertex, "    vec2 k = uInvTextureDimensions;\n")) << vertex;
  EXPECT_TRUE(Contains(vertex,
                       "    float row0 = -k.y;\n    float col0 = -k.x;\n    vTexture0 = textureCenter + "
                       "vec2(col0, row0);\n"))
      << vertex;
  EXPECT_TRUE(Contains(vertex, "    vTexture4 = textureCenter;\n"));
  EXPECT_EQ(CountOf(vertex, "float row"), 3);
  EXPECT_EQ(CountOf(vertex, "float col"), 3);
  // Only as many taps as the limit.
  const std::string limited =
      CShaderPrograms::VertexShaderShapeVaryingTextureSet(3, 3, square, "textureCenter", 2, "vTexture").Text();
  EXPECT_EQ(CountOf(limited, " = textureCenter"), 2);

  std::vector<bool> disc;
  int count = 0;
  int centre = 0;
  CShaderPrograms::StructureElementShape(EStructureElementShape::Disc, 17, disc, count, centre);
  const std::string fragment = CShaderPrograms::FragmentShaderShapeTextureReading(17, 17, disc, 0, 0, "c", "float",
                                                                                  ".r", "vTexture14", 14, "vTexture")
                                   .Text();
  EXPECT_TRUE(Contains(fragment, "    float c13 = texture(img0, vTexture13).r;\n    vec2 k = uInvTextureDimensions;\n"))
      << fragment;
  EXPECT_TRUE(Contains(fragment, "    float c98 = texture(img0, vTexture14).r;\n"));
  EXPECT_TRUE(Contains(fragment, "    float row16 = 8.0 * k.y;\n"));
  EXPECT_EQ(CountOf(fragment, " = texture(img0, "), 197);
  // Rows 0 and 1 (1 and 7 cells) travel in the varyings whole; the fragment stage needs rows 2 to 16.
  EXPECT_EQ(CountOf(fragment, "float row"), 15);
}

// ---- Shape programs

void Shape(IShaderProgram*& slot, EStructureElementShape shape, int size, bool bright, bool dilate, int limit,
           bool mask = false, bool gradient = false) {
  CShaderPrograms::CreateShapeDilationErosionShader(slot, shape, size, bright, dilate, mask, gradient, {0}, "vec4(v)",
                                                    limit, EShaderPrecision::Lowp, EShaderPrecision::Highp);
}

TEST_F(CShaderProgramsShapeMorphologyText, VaryingsChunksAndRefusals) {
  ASSERT_NE(Generate([](IShaderProgram*& slot) { Shape(slot, EStructureElementShape::Square, 3, true, true, 9); }),
            nullptr);
  EXPECT_FALSE(Contains(Fragment(), "vec2 k"));
  EXPECT_TRUE(Contains(Fragment(),
                       "    float v = max(max(max(max(max(max(max(max(c0, c1), c2), c3), c4), c5), c6), "
                       "c7), c8);\n"))
      << Fragment();

  // The signature pad's disc with a limit of 15: the centre travels in vTexture14.
  ASSERT_NE(Generate([](IShaderProgram*& slot) { Shape(slot, EStructureElementShape::Disc, 17, false, false, 15); }),
            nullptr);
  EXPECT_TRUE(Contains(Vertex(), "    vTexture14 = textureCenter;\n}\n")) << Vertex();
  EXPECT_TRUE(Contains(Vertex(), "    vTexture13 = textureCenter + vec2("));
  EXPECT_TRUE(Contains(Fragment(), "uniform vec2 uInvTextureDimensions;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float c98 = texture(img0, vTexture14).r;\n"));
  // 197 taps in chunks of 64: one declaration and three continuations.
  EXPECT_EQ(CountOf(Fragment(), "    float v = "), 1);
  EXPECT_EQ(CountOf(Fragment(), "    v = "), 3);
  EXPECT_TRUE(Contains(Fragment(), ", c63);\n    v = max("));
  EXPECT_TRUE(Contains(Fragment(), "v, c192), c193), c194), c195), c196);\n"));

  // Disc of size 3 with a limit of 3: the centre is among the varyings; taps 3 and 4 come from it.
  ASSERT_NE(Generate([](IShaderProgram*& slot) { Shape(slot, EStructureElementShape::Disc, 3, true, true, 3); }),
            nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    float c3 = texture(img0, vTexture2 + vec2(")) << Fragment();
  EXPECT_TRUE(Contains(Vertex(), "    vTexture2 = textureCenter;\n}")) << Vertex();
  EXPECT_EQ(CountOf(Vertex(), "= textureCenter;"), 1);
  EXPECT_FALSE(Contains(Vertex(), "vTexture3"));

  ASSERT_NE(Generate([](IShaderProgram*& slot) { Shape(slot, EStructureElementShape::Square, 1, true, true, 4); }),
            nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    float v = c0;\n")) << Fragment();

  for (int size : {2, 4, 0}) {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) { Shape(slot, EStructureElementShape::Disc, size, true, true, 8); }),
              nullptr);
    EXPECT_EQ(log.Count("CreateShapeDilationErosionShader"), 1) << size;
  }
}

// ---- On the device

class CShaderProgramsMorphologyPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 16;
  static bool InDisc(int dx, int dy, int r) { return dx * dx + dy * dy <= r * r; }
};

TEST_F(CShaderProgramsMorphologyPixels, SeparablePassesGrowAndShrinkADarkShape) {
  // The signature pad's convention: dark strokes on white, red channel.
  const auto strokes = [](int x, int y) {
    const float v = (x >= 5 && x <= 10 && y >= 6 && y <= 9) || (x == 2 && y == 2) ? 0.0f : 1.0f;
    return Rgba{v, 0.5f, 0.5f, 1.0f};
  };
  ITexture2D* image = Texture8(kSize, kSize, strokes);
  ITexture2D* middle = Blank8(kSize, kSize);
  ITexture2D* output = Blank8(kSize, kSize);
  const auto dark = [](int x, int y, int grow) {
    const bool block = x >= 5 - grow && x <= 10 + grow && y >= 6 - grow && y <= 9 + grow;
    const bool dot = grow >= 0 && x >= 2 - grow && x <= 2 + grow && y >= 2 - grow && y <= 2 + grow;
    return block || dot;
  };
  for (int limit : {8, 1}) {
    for (bool dilate : {true, false}) {
      IShaderProgram* vertical = nullptr;
      IShaderProgram* horizontal = nullptr;
      Simple(vertical, 3, false, dilate, false, false, true, {0}, limit);
      Simple(horizontal, 3, false, dilate, false, false, false, {0}, limit);
      ASSERT_TRUE(Keep(vertical) && Keep(horizontal));
      vertical->Uniform1f("uInvTextureDimension", 1.0f / kSize);
      horizontal->Uniform1f("uInvTextureDimension", 1.0f / kSize);
      Draw(vertical, middle, {image});
      Draw(horizontal, output, {middle});
      const std::vector<Rgba> result = Read(output, false);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
          EXPECT_EQ(result[y * kSize + x][0], dark(x, y, dilate ? 1 : -1) ? 0.0f : 1.0f)
              << (dilate ? "dilate" : "erode") << " limit " << limit << " at " << x << ", " << y;
    }
  }
}

TEST_F(CShaderProgramsMorphologyPixels, MaskClampAndGradient) {
  const auto values = [](int x, int) { return Rgba{static_cast<float>(x % 8) / 7.0f, 0, 0, 1}; };
  const auto maskAt = [](int, int y) { return Rgba{static_cast<float>(y % 8) / 7.0f, 0, 0, 1}; };
  ITexture2D* image = Texture8(kSize, kSize, values);
  ITexture2D* mask = Texture8(kSize, kSize, maskAt);
  ITexture2D* output = Blank8(kSize, kSize);
  for (bool bright : {true, false}) {
    for (bool dilate : {true, false}) {
      IShaderProgram* program = nullptr;
      Simple(program, 3, bright, dilate, true, true, false);
      ASSERT_NE(Keep(program), nullptr);
      program->Uniform1f("uInvTextureDimension", 1.0f / kSize);
      // The source of the gradient is the image itself.
      Draw(program, output, {image, mask, image});
      const std::vector<Rgba> result = Read(output, false);
      const bool maximum = bright == dilate;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const auto at = [&](int px) { return Stored8(values(std::clamp(px, 0, kSize - 1), y)[0]); };
          double v = maximum ? std::max({at(x - 1), at(x), at(x + 1)}) : std::min({at(x - 1), at(x), at(x + 1)});
          const double m = Stored8(maskAt(x, y)[0]);
          v = maximum ? std::min(v, m) : std::max(v, m);
          v = bright ? at(x) - v : 1.0 + at(x) - v;
          EXPECT_NEAR(result[y * kSize + x][0], std::clamp(v, 0.0, 1.0), 1.0 / 255.0)
              << bright << dilate << " at " << x << ", " << y;
        }
    }
  }
}

TEST_F(CShaderProgramsMorphologyPixels, DiscsGrowADotAndShrinkASquare) {
  const auto dot = [](int x, int y) { return Rgba{x == 7 && y == 8 ? 1.0f : 0.0f, 0, 0, 1}; };
  const auto square = [](int x, int y) { return Rgba{x >= 3 && x <= 12 && y >= 4 && y <= 11 ? 1.0f : 0.0f, 0, 0, 1}; };
  ITexture2D* dotImage = Texture8(kSize, kSize, dot);
  ITexture2D* squareImage = Texture8(kSize, kSize, square);
  ITexture2D* output = Blank8(kSize, kSize);
  // Limits that hold every tap, that leave the centre out (it is reserved), and that hold almost nothing.
  for (int limit : {16, 4, 1}) {
    for (bool bright : {true, false}) {
      // A dark foreground sees the images inverted.
      const auto pick = [bright](float v) { return bright ? v : 1.0f - v; };
      ITexture2D* dots = bright ? dotImage : Texture8(kSize, kSize, [&](int x, int y) {
        return Rgba{pick(dot(x, y)[0]), 0, 0, 1};
      });
      ITexture2D* squares = bright ? squareImage : Texture8(kSize, kSize, [&](int x, int y) {
        return Rgba{pick(square(x, y)[0]), 0, 0, 1};
      });
      IShaderProgram* grow = nullptr;
      IShaderProgram* shrink = nullptr;
      Shape(grow, EStructureElementShape::Disc, 5, bright, true, limit);
      Shape(shrink, EStructureElementShape::Disc, 5, bright, false, limit);
      ASSERT_TRUE(Keep(grow) && Keep(shrink)) << limit;
      const CVector2<float> texel(1.0f / kSize, 1.0f / kSize);
      grow->Uniform2f("uInvTextureDimensions", texel);
      shrink->Uniform2f("uInvTextureDimensions", texel);

      Draw(grow, output, {dots});
      std::vector<Rgba> result = Read(output, false);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
          EXPECT_EQ(result[y * kSize + x][0], pick(InDisc(x - 7, y - 8, 2) ? 1.0f : 0.0f))
              << "grow, limit " << limit << " bright " << bright << " at " << x << ", " << y;

      // Erosion by a disc of radius 2 keeps the pixels whose whole disc lies in the square.
      Draw(shrink, output, {squares});
      result = Read(output, false);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const bool kept = x >= 5 && x <= 10 && y >= 6 && y <= 9;
          EXPECT_EQ(result[y * kSize + x][0], pick(kept ? 1.0f : 0.0f))
              << "shrink, limit " << limit << " bright " << bright << " at " << x << ", " << y;
        }
    }
  }
}

}  // namespace CShaderProgramsShapeMorphologyTests
}  // namespace QV::Shaders
