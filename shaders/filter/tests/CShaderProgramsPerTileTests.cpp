#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsPerTileTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

using Texel = std::array<std::uint32_t, 4>;

class CShaderProgramsPerTileTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Step(EPerTileOperation operation, bool vertical, const std::vector<int>& components,
                       EShaderDataType dataType = EShaderDataType::UInt) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreatePerTileShader(program, operation, vertical, components, 4, EShaderPrecision::Highp,
                                         EShaderPrecision::Highp, dataType);
    return Keep(program);
  }
  ITexture2D* UploadUInt(int width, int height, const std::vector<Texel>& texels) {
    ITexture2D* texture = Texture(width, height, EPixelFormat::RGBA32UI);
    if (texture != nullptr) m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 4, texels.data());
    return texture;
  }
  std::vector<Texel> ReadUInt(const ITexture2D* texture) {
    std::vector<Texel> texels(static_cast<std::size_t>(texture->Width() * texture->Height()));
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, texture->Width(), texture->Height(), texels.data()));
    return texels;
  }
  // One step with the partner `distance` texels on and the tile ending after texel `end` - 1 along the axis.
  ITexture2D* Run(IShaderProgram* program, const ITexture2D* input, bool vertical, int distance, int end) {
    const float extent = static_cast<float>(vertical ? input->Height() : input->Width());
    program->Uniform1f("uInvTextureDimension", static_cast<float>(distance) / extent);
    program->Uniform1f("uMaxAxisTexCoord", static_cast<float>(end) / extent);
    ITexture2D* output = Texture(input->Width(), input->Height(), EPixelFormat::RGBA32UI);
    Draw(program, {input}, output, CRender::NearestTemplate());
    return output;
  }
  // A column of one value per row in red (green twice it), as a 2-texel-wide image.
  ITexture2D* Column(const std::vector<std::uint32_t>& rows) {
    std::vector<Texel> texels;
    for (std::uint32_t r : rows)
      for (int x = 0; x < 2; ++x) texels.push_back({r, 2 * r, 0, 1});
    return UploadUInt(2, static_cast<int>(rows.size()), texels);
  }
};

struct sWorkedBand {
  EPerTileOperation operation;
  std::vector<std::uint32_t> rows;
  std::vector<std::uint32_t> firstStep;  // the leading rows after the first step
  std::uint32_t result;                  // row 0 after the second step
};

// The worked bands: halving steps reduce the band into its first row.
TEST_F(CShaderProgramsPerTileTest, WorkedBands) {
  const sWorkedBand cases[] = {
      {EPerTileOperation::Sum, {1, 5, 2, 7}, {3, 12}, 15},
      {EPerTileOperation::Maximum, {1, 5, 2, 7}, {2, 7}, 7},
      {EPerTileOperation::Sum, {4, 1, 6}, {10, 1}, 11},
  };
  for (const sWorkedBand& c : cases) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreatePerTileShader(program, c.operation, true, {0, 1, 2, 3}, 4, EShaderPrecision::Highp,
                                         EShaderPrecision::Highp, EShaderDataType::UInt);
    ASSERT_NE(Keep(program), nullptr);
    const int length = static_cast<int>(c.rows.size());
    const int h = (length + 1) / 2;
    ITexture2D* first = Run(program, Column(c.rows), true, h, length);
    const std::vector<Texel> once = ReadUInt(first);
    for (std::size_t y = 0; y < c.firstStep.size(); ++y)
      for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(once[2 * y + x][0], c.firstStep[y]) << length << " row " << y;
        EXPECT_EQ(once[2 * y + x][1], 2 * c.firstStep[y]) << length << " row " << y;
      }
    const std::vector<Texel> twice = ReadUInt(Run(program, first, true, 1, 2));
    EXPECT_EQ(twice[0][0], c.result) << length;
    EXPECT_EQ(twice[1][1], 2 * c.result) << length;
  }
}

// Every texel against the model op(texel, partner or zero), for each operation, both axes, float data too.
TEST_F(CShaderProgramsPerTileTest, OneStepMatchesTheModel) {
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  std::vector<Texel> texels;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      texels.push_back({static_cast<std::uint32_t>((7 * x + 3 * y) % 11 + 1), static_cast<std::uint32_t>(x * y),
                        static_cast<std::uint32_t>(100000 + x), static_cast<std::uint32_t>(y)});
  ITexture2D* input = UploadUInt(kWidth, kHeight, texels);
  const EPerTileOperation operations[] = {EPerTileOperation::Minimum, EPerTileOperation::Maximum,
                                          EPerTileOperation::Sum};
  for (EPerTileOperation operation : operations)
    for (bool vertical : {true, false}) {
      IShaderProgram* program = Step(operation, vertical, {0, 1, 2});
      ASSERT_NE(program, nullptr);
      const int distance = 2;
      const int end = vertical ? 4 : 5;
      const std::vector<Texel> result = ReadUInt(Run(program, input, vertical, distance, end));
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const int px = vertical ? x : x + distance;
          const int py = vertical ? y + distance : y;
          const bool inside = (vertical ? py : px) < end;
          const Texel& a = texels[static_cast<std::size_t>(y * kWidth + x)];
          const Texel& got = result[static_cast<std::size_t>(y * kWidth + x)];
          for (int k = 0; k < 3; ++k) {
            const std::uint32_t b =
                inside ? texels[static_cast<std::size_t>(std::min(py, kHeight - 1) * kWidth + std::min(px, kWidth - 1))][k]
                       : 0u;
            const std::uint32_t expected = operation == EPerTileOperation::Minimum   ? std::min(a[k], b)
                                           : operation == EPerTileOperation::Maximum ? std::max(a[k], b)
                                                                                     : a[k] + b;
            EXPECT_EQ(got[k], expected) << static_cast<int>(operation) << " " << vertical << " (" << x << ", " << y
                                        << ") channel " << k;
          }
          EXPECT_EQ(got[3], 0u) << "alpha is left out and written as zero";
        }
    }

  // Float data: the sum of 8-bit values, a tile of one texel along x keeping its own value.
  IShaderProgram* program = Step(EPerTileOperation::Sum, false, {0, 1, 2, 3}, EShaderDataType::Float);
  ASSERT_NE(program, nullptr);
  const Image row = FilterTests::Bytes(4, 1, [](int x, int) { return Pixel{10 * (x + 1), 20, 30, 40}; });
  program->Uniform1f("uInvTextureDimension", 0.25f);
  program->Uniform1f("uMaxAxisTexCoord", 0.25f);  // a tile of the first texel only
  ITexture2D* output = Blank(4, 1);
  Draw(program, {Upload(row)}, output, CRender::NearestTemplate());
  const Image sums = Read(output);
  EXPECT_EQ(FilterTests::Level(sums.Fetch(0, 0)[0]), 10);
  EXPECT_EQ(FilterTests::Level(sums.Fetch(0, 0)[3]), 40);
}

TEST_F(CShaderProgramsPerTileTest, TextsInitialValuesAndRefusals) {
  IShaderProgram* program = Step(EPerTileOperation::Maximum, false, {0, 1, 2, 3}, EShaderDataType::Int);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(VertexText().find("    vTexture1 = vTexture0 + vec2(uInvTextureDimension, 0.0);\n"), std::string::npos)
      << VertexText();
  EXPECT_NE(FragmentText().find("    ivec4 c1 = int(step(vTexture1.x, uMaxAxisTexCoord)) * texture(img0, vTexture1);\n"),
            std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("    ivec4 v = max(c0, c1);\n    fragColor = v;\n"), std::string::npos);
  ASSERT_NE(UniformValue<float>(program, "uMaxAxisTexCoord"), nullptr);
  EXPECT_EQ(*UniformValue<float>(program, "uMaxAxisTexCoord"), 1.0f);
  EXPECT_EQ(*UniformValue<float>(program, "uInvTextureDimension"), 0.0f);
  ASSERT_NE(Step(EPerTileOperation::Minimum, true, {2, 0, 2}, EShaderDataType::Float), nullptr);
  EXPECT_NE(FragmentText().find("    vec2 v = min(c0, c1);\n    fragColor.ga = vec2(0.0);\n    fragColor.rb = v;\n"),
            std::string::npos)
      << FragmentText();

  CLogCapture log;
  const int asked = ProgramsAsked();
  IShaderProgram* refused = nullptr;
  CShaderPrograms::CreatePerTileShader(refused, static_cast<EPerTileOperation>(3), true, {0}, 4,
                                       EShaderPrecision::Highp, EShaderPrecision::Highp, EShaderDataType::UInt);
  CShaderPrograms::CreatePerTileShader(refused, EPerTileOperation::Sum, true, {-1, 4}, 4, EShaderPrecision::Highp,
                                       EShaderPrecision::Highp, EShaderDataType::UInt);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(log.Count("no program"), 2);
  EXPECT_EQ(ProgramsAsked(), asked);
  IShaderProgram* slot = program;
  CShaderPrograms::CreatePerTileShader(slot, EPerTileOperation::Sum, true, {0}, 4, EShaderPrecision::Highp,
                                       EShaderPrecision::Highp, EShaderDataType::UInt);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
}

}  // namespace CShaderProgramsPerTileTests
}  // namespace QV::Shaders
