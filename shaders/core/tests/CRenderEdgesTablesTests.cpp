#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CWhiteBalance.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace CRenderEdgesTablesTests {

using CoreTests::Bind;
using CoreTests::CNoQuad;
using CoreTests::CRecordingProgram;
using CoreTests::CSizedTexture;
using CoreTests::Draw;
using CoreTests::Events;
using CoreTests::Number;
using CoreTests::Pass;
using CoreTests::Scissor;
using CoreTests::Uniform;
using CoreTests::kLinear;
using CoreTests::kNearest;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

Events Filtered(const Events& events, const std::string& prefix) {
  Events kept;
  for (const std::string& line : events)
    if (line.rfind(prefix, 0) == 0) kept.push_back(line);
  return kept;
}

// The edge, table and per-tile drivers against the recording device. Programs p1 ... p7, textures by name.
class CRenderEdgesTablesTest : public QV::Testing::GLTest {
public:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    for (int i = 1; i <= 7; ++i) m_programs.push_back(m_device->NamedProgram("p" + std::to_string(i)));
    m_device->Name(&m_quad, "quad");
    for (auto& [texture, name] : std::vector<std::pair<CSizedTexture*, const char*>>{
             {&m_input, "input"}, {&m_output, "output"}, {&m_pair0, "pair0"}, {&m_pair1, "pair1"}, {&m_a, "A"},
             {&m_b, "B"}, {&m_c, "C"}, {&m_d, "D"}})
      m_device->Name(texture, name);
  }
  void TearDown() override {
    m_programs.clear();
    m_device.reset();
    GLTest::TearDown();
  }
  IShaderProgram* P(int i) { return m_programs[static_cast<std::size_t>(i - 1)].get(); }
  const Events& Recorded() { return m_device->Recorded(); }
  void Canny(bool smooth, int iterations, ITexture2D* input) {
    CRender::CannyEdgeDetection(m_device.get(), P(1), P(2), P(3), P(4), P(5), P(6), smooth,
                                CVector2<float>(0.125f, 0.25f), CVector2<float>(0.1f, 0.3f), iterations, &m_quad,
                                m_pair, input, &m_output);
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::vector<std::unique_ptr<CRecordingProgram>> m_programs;
  CNoQuad m_quad;
  CSizedTexture m_input{8, 4};
  CSizedTexture m_output{8, 4};
  CSizedTexture m_pair0{8, 4};
  CSizedTexture m_pair1{8, 4};
  CSizedTexture m_a{8, 8};
  CSizedTexture m_b{8, 8};
  CSizedTexture m_c{8, 8};
  CSizedTexture m_d{8, 8};
  std::vector<ITexture2D*> m_pair{&m_pair0, &m_pair1};
};

Events CannyHysteresisUniforms() {
  return {Uniform("p5", "uInvTextureDimensions", "0.125 0.25"), Uniform("p6", "uInvTextureDimensions", "0.125 0.25")};
}

TEST_F(CRenderEdgesTablesTest, CannySmoothsThenAlternatesHysteresisIntoTheOutput) {
  Canny(true, 3, &m_input);
  Events expected = {Pass("pair0"), Bind(0, "input", kLinear), Uniform("p1", "uInvTextureDimension", "0.25"),
                     Draw("p1"),
                     Pass("pair1"), Bind(0, "pair0", kLinear), Uniform("p2", "uInvTextureDimension", "0.125"),
                     Draw("p2"),
                     Pass("pair0"), Bind(0, "pair1", kNearest), Uniform("p3", "uInvTextureDimensions", "0.125 0.25"),
                     Draw("p3"),
                     Pass("pair1"), Bind(0, "pair0", kLinear), Uniform("p4", "uInvTextureDimensions", "0.125 0.25"),
                     Uniform("p4", "uDoubleThreshold", "0.1 0.3"), Draw("p4")};
  for (const Events& more : {CannyHysteresisUniforms(),
                             Events{Pass("pair0"), Bind(0, "pair1", kNearest), Draw("p5"),
                                    Pass("pair1"), Bind(0, "pair0", kNearest), Draw("p5"),
                                    Pass("output"), Bind(0, "pair1", kNearest), Draw("p6")}})
    expected.insert(expected.end(), more.begin(), more.end());
  EXPECT_EQ(Recorded(), expected);
}

// When the input is pair[0] the first target is pair[1]; one iteration draws the last hysteresis straight from
// the suppression result.
TEST_F(CRenderEdgesTablesTest, CannyOnPairZeroWithOneIteration) {
  Canny(false, 1, &m_pair0);
  Events expected = {Pass("pair1"), Bind(0, "pair0", kNearest), Uniform("p3", "uInvTextureDimensions", "0.125 0.25"),
                     Draw("p3"),
                     Pass("pair0"), Bind(0, "pair1", kLinear), Uniform("p4", "uInvTextureDimensions", "0.125 0.25"),
                     Uniform("p4", "uDoubleThreshold", "0.1 0.3"), Draw("p4")};
  for (const Events& more : {CannyHysteresisUniforms(),
                             Events{Pass("output"), Bind(0, "pair0", kNearest), Draw("p6")}})
    expected.insert(expected.end(), more.begin(), more.end());
  EXPECT_EQ(Recorded(), expected);
}

// A gradient source of another size than the pair is read linearly; without hysteresis the output is left alone
// and the suppressed edges stay in pair[1 - c].
TEST_F(CRenderEdgesTablesTest, CannyWithoutHysteresisLeavesTheOutput) {
  CSizedTexture large{16, 8};
  m_device->Name(&large, "large");
  Canny(false, 0, &large);
  const Events& events = Recorded();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[1], Bind(0, "large", kLinear));
  EXPECT_EQ(Filtered(events, "pass"), (Events{Pass("pair0"), Pass("pair1")}));
  EXPECT_EQ(events.back(), Uniform("p6", "uInvTextureDimensions", "0.125 0.25"));
}

TEST_F(CRenderEdgesTablesTest, SummedAreaTableDoublesItsOffsetsAndEndsInB) {
  CSizedTexture input{4, 3};
  m_device->Name(&input, "in");
  CRender::SummedAreaTable(m_device.get(), P(1), P(2), &m_quad, &input, &m_a, &m_b);
  const Events expected = {
      Pass("A"), Bind(0, "in", kNearest), Uniform("p1", "uInvTextureDimension", Number(1.0f / 3.0f)), Draw("p1"),
      Pass("B"), Bind(0, "A", kNearest), Uniform("p1", "uInvTextureDimension", Number(2.0f / 3.0f)), Draw("p1"),
      Pass("A"), Bind(0, "B", kNearest), Uniform("p2", "uInvTextureDimension", "0.25"), Draw("p2"),
      Pass("B"), Bind(0, "A", kNearest), Uniform("p2", "uInvTextureDimension", "0.5"), Draw("p2")};
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(CRenderEdgesTablesTest, SummedAreaTablePassCountFollowsTheLargerSide) {
  struct Case {
    int width, height, passesPerAxis;
  };
  for (const Case& c : {Case{1, 1, 0}, Case{512, 300, 9}, Case{2, 1, 1}, Case{3, 9, 4}}) {
    m_device->Recorded().clear();
    CSizedTexture input{c.width, c.height};
    CRender::SummedAreaTable(m_device.get(), P(1), P(2), &m_quad, &input, &m_a, &m_b);
    const Events draws = Filtered(Recorded(), "draw");
    EXPECT_EQ(draws.size(), static_cast<std::size_t>(2 * c.passesPerAxis)) << c.width << " x " << c.height;
    EXPECT_EQ(Filtered(draws, "draw p1").size(), static_cast<std::size_t>(c.passesPerAxis));
    if (c.passesPerAxis > 0) {
      EXPECT_EQ(Filtered(Recorded(), "pass").back(), Pass("B"));
      EXPECT_EQ(Filtered(Recorded(), "uniform p2").back(),
                Uniform("p2", "uInvTextureDimension",
                        Number(static_cast<float>(1 << (c.passesPerAxis - 1)) / static_cast<float>(c.width))));
    }
  }
}

// One 8 x 8 tile: the vertical folds halve to 4, 2 and 1 rows, each copied back; the horizontal folds halve
// the first row to 4, 2 and 1 texels, without a copy after the last. Each fold is limited to the rows or
// texels still in play.
TEST_F(CRenderEdgesTablesTest, PerTileFoldsOneTileInLogarithmicSteps) {
  CRender::PerTile(m_device.get(), 8, P(1), P(2), P(3), &m_quad, &m_c, &m_a, &m_b);
  Events expected = {Pass("A"), Bind(0, "C", kNearest), Draw("p1"), Pass("B"), Bind(0, "C", kNearest), Draw("p1")};
  auto fold = [&expected](const std::string& program, int x, int y, int w, int h, const std::string& step,
                          const std::string& limit, bool copyBack) {
    for (const std::string& line :
         {Pass("B", false), Scissor(x, y, w, h), Bind(0, "A", kNearest), Uniform(program, "uInvTextureDimension", step),
          Uniform(program, "uMaxAxisTexCoord", limit), Draw(program)})
      expected.push_back(line);
    if (!copyBack) return;
    for (const std::string& line : {Pass("A", false), Scissor(x, y, w, h), Bind(0, "B", kNearest), Draw("p1")})
      expected.push_back(line);
  };
  fold("p2", 0, 0, 8, 4, "0.5", "1.0", true);
  fold("p2", 0, 0, 8, 2, "0.25", "0.5", true);
  fold("p2", 0, 0, 8, 1, "0.125", "0.25", true);
  fold("p3", 0, 0, 4, 1, "0.5", "1.0", true);
  fold("p3", 0, 0, 2, 1, "0.25", "0.5", true);
  fold("p3", 0, 0, 1, 1, "0.125", "0.25", false);
  EXPECT_EQ(Recorded(), expected);
  // The scissor stays at the last tile's rectangle.
  EXPECT_EQ(m_device->ScissorRect(), QV::Math::CIVector4<int>(0, 0, 1, 1));
}

// A last band or column shorter than the tile folds with its own length; an input that is B is copied once.
TEST_F(CRenderEdgesTablesTest, PerTileShortBandsFoldWithTheirOwnLength) {
  CSizedTexture input{13, 5};
  CSizedTexture a{13, 5};
  m_device->Name(&a, "a");
  m_device->Name(&input, "in");
  CRender::PerTile(m_device.get(), 8, P(1), P(2), P(3), &m_quad, &input, &a, &input);
  const Events& events = Recorded();
  EXPECT_EQ(Filtered(events, "draw p1").size(), 1u + 3u + 2u + 2u);
  EXPECT_EQ(Filtered(events, "uniform p2 uInvTextureDimension"),
            (Events{Uniform("p2", "uInvTextureDimension", "0.6"), Uniform("p2", "uInvTextureDimension", "0.4"),
                    Uniform("p2", "uInvTextureDimension", "0.2")}));
  EXPECT_EQ(Filtered(events, "uniform p3"),
            (Events{Uniform("p3", "uInvTextureDimension", Number(4.0f / 13.0f)),
                    Uniform("p3", "uMaxAxisTexCoord", Number(8.0f / 13.0f)),
                    Uniform("p3", "uInvTextureDimension", Number(2.0f / 13.0f)),
                    Uniform("p3", "uMaxAxisTexCoord", Number(4.0f / 13.0f)),
                    Uniform("p3", "uInvTextureDimension", Number(1.0f / 13.0f)),
                    Uniform("p3", "uMaxAxisTexCoord", Number(2.0f / 13.0f)),
                    Uniform("p3", "uInvTextureDimension", Number(3.0f / 13.0f)),
                    Uniform("p3", "uMaxAxisTexCoord", "1.0"),
                    Uniform("p3", "uInvTextureDimension", Number(2.0f / 13.0f)),
                    Uniform("p3", "uMaxAxisTexCoord", Number(11.0f / 13.0f)),
                    Uniform("p3", "uInvTextureDimension", Number(1.0f / 13.0f)),
                    Uniform("p3", "uMaxAxisTexCoord", Number(10.0f / 13.0f))}));
  EXPECT_EQ(Filtered(events, "scissor"),
            (Events{Scissor(0, 0, 13, 3), Scissor(0, 0, 13, 3), Scissor(0, 0, 13, 2), Scissor(0, 0, 13, 2),
                    Scissor(0, 0, 13, 1), Scissor(0, 0, 13, 1), Scissor(0, 0, 4, 1), Scissor(0, 0, 4, 1),
                    Scissor(0, 0, 2, 1), Scissor(0, 0, 2, 1), Scissor(0, 0, 1, 1), Scissor(8, 0, 3, 1),
                    Scissor(8, 0, 3, 1), Scissor(8, 0, 2, 1), Scissor(8, 0, 2, 1), Scissor(8, 0, 1, 1)}));
}

// Two bands of rows: the second band starts at the tile edge.
TEST_F(CRenderEdgesTablesTest, PerTileWalksEveryBand) {
  CSizedTexture input{2, 6};
  CRender::PerTile(m_device.get(), 4, P(1), P(2), P(3), &m_quad, &input, &m_a, &m_b);
  EXPECT_EQ(Filtered(Recorded(), "uniform p2 uMaxAxisTexCoord"),
            (Events{Uniform("p2", "uMaxAxisTexCoord", Number(4.0f / 6.0f)),
                    Uniform("p2", "uMaxAxisTexCoord", Number(2.0f / 6.0f)), Uniform("p2", "uMaxAxisTexCoord", "1.0")}));
  EXPECT_EQ(Filtered(Recorded(), "scissor"),
            (Events{Scissor(0, 0, 2, 2), Scissor(0, 0, 2, 2), Scissor(0, 0, 2, 1), Scissor(0, 0, 2, 1),
                    Scissor(0, 4, 2, 1), Scissor(0, 4, 2, 1), Scissor(0, 0, 1, 1), Scissor(0, 4, 1, 1)}));
}

// The forms taking named fields run the schedules of the positional forms.
TEST_F(CRenderEdgesTablesTest, NamedFieldsRunThePositionalSchedules) {
  Canny(true, 3, &m_pair0);
  const Events canny = Recorded();
  ASSERT_FALSE(canny.empty());
  m_device->Recorded().clear();
  CRender::CannyEdgeDetection({.device = m_device.get(),
                               .programs = {.smoothY = P(1),
                                            .smoothX = P(2),
                                            .gradient = P(3),
                                            .suppression = P(4),
                                            .hysteresis = P(5),
                                            .lastHysteresis = P(6)},
                               .smooth = true,
                               .inverseSize = CVector2<float>(0.125f, 0.25f),
                               .doubleThreshold = CVector2<float>(0.1f, 0.3f),
                               .iterations = 3,
                               .quad = &m_quad,
                               .pair = m_pair,
                               .input = &m_pair0,
                               .output = &m_output});
  EXPECT_EQ(Recorded(), canny);

  CSizedTexture source{40, 30};
  CSizedTexture scaled{20, 15};
  m_device->Name(&source, "source");
  m_device->Name(&scaled, "scaled");
  m_device->Recorded().clear();
  CRender::LSRSWhiteBalance(m_device.get(), true, 0.5f, P(1), P(2), P(3), P(4), P(5), P(6), P(7), &m_quad, &source,
                            &scaled, &m_a, &m_c, &m_d, &m_output);
  const Events whiteBalance = Recorded();
  ASSERT_FALSE(whiteBalance.empty());
  m_device->Recorded().clear();
  CRender::LSRSWhiteBalance({.device = m_device.get(),
                             .smallTiles = true,
                             .scale = 0.5f,
                             .programs = {.scaleProgram = P(1),
                                          .copy = P(2),
                                          .firstVerticalFold = P(3),
                                          .firstHorizontalFold = P(4),
                                          .secondVerticalFold = P(5),
                                          .secondHorizontalFold = P(6),
                                          .final = P(7)},
                             .quad = &m_quad,
                             .source = &source,
                             .scaled = &scaled,
                             .a = &m_a,
                             .firstResult = &m_c,
                             .secondResult = &m_d,
                             .output = &m_output});
  EXPECT_EQ(Recorded(), whiteBalance);
}

TEST_F(CRenderEdgesTablesTest, WhiteBalanceScalesReducesTwiceAndCombines) {
  CSizedTexture source{40, 30};
  CSizedTexture scaled{20, 15};
  m_device->Name(&source, "source");
  m_device->Name(&scaled, "scaled");
  const int tile = QV::Foundation::CWhiteBalance::LSRSTileDimension(true, 40, 30);
  CRender::LSRSWhiteBalance(m_device.get(), true, 0.5f, P(1), P(2), P(3), P(4), P(5), P(6), P(7), &m_quad, &source,
                            &scaled, &m_a, &m_c, &m_d, &m_output);
  const Events& events = Recorded();
  ASSERT_GE(events.size(), 8u);
  EXPECT_EQ(Events(events.begin(), events.begin() + 4),
            (Events{Pass("scaled"), Bind(0, "source", kNearest), Uniform("p1", "uScale", "0.5"), Draw("p1")}));
  EXPECT_EQ(Events(events.end() - 6, events.end()),
            (Events{Pass("output", false), Bind(0, "C", kNearest), Bind(1, "D", kNearest),
                    Uniform("p7", "uTileDimension", std::to_string(tile)), Uniform("p7", "uInvScale", "2.0"),
                    Draw("p7")}));
  // Each reduction copies the scaled image into A and into its result first.
  const Events passes = Filtered(events, "pass");
  EXPECT_EQ(passes[1], Pass("A"));
  EXPECT_EQ(passes[2], Pass("C"));
  EXPECT_FALSE(Filtered(events, "draw p3").empty());
  EXPECT_FALSE(Filtered(events, "draw p6").empty());
  // The first reduction is done before the second begins.
  const auto lastFirst = std::find(events.rbegin(), events.rend(), Draw("p4"));
  const auto firstSecond = std::find(events.begin(), events.end(), Draw("p5"));
  EXPECT_LT(std::distance(events.begin(), lastFirst.base()), std::distance(events.begin(), firstSecond));
}

// Without a source the scaled texture is used as it is, and its size sets the tile.
TEST_F(CRenderEdgesTablesTest, WhiteBalanceWithoutSourceUsesTheScaledTexture) {
  CSizedTexture scaled{100, 60};
  m_device->Name(&scaled, "scaled");
  const int tile = QV::Foundation::CWhiteBalance::LSRSTileDimension(false, 100, 60);
  CRender::LSRSWhiteBalance(m_device.get(), false, 2.0f, nullptr, P(2), P(3), P(4), P(5), P(6), P(7), &m_quad,
                            nullptr, &scaled, &m_a, &m_c, &m_d, &m_output);
  const Events& events = Recorded();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], Pass("A"));
  EXPECT_EQ(events[1], Bind(0, "scaled", kNearest));
  EXPECT_EQ(Filtered(events, "uniform p7"),
            (Events{Uniform("p7", "uTileDimension", std::to_string(tile)), Uniform("p7", "uInvScale", "0.5")}));
}

TEST_F(CRenderEdgesTablesTest, StructureGridAlternatesAndEndsInTheResult) {
  CRender::StructureGrid(m_device.get(), P(1), nullptr, P(3), P(4), 7, 2, &m_quad, CVector2<float>(0.125f, 0.25f),
                         &m_c, &m_a, &m_b);
  auto iteration = [](const std::string& target, const std::string& source, const std::string& program) {
    return Events{Pass(target, false), Bind(0, source, kLinear), Bind(1, "C", kLinear), Draw(program)};
  };
  Events expected = {Pass("A"), Draw("p1"), Uniform("p3", "uInvTextureDimensions", "0.125 0.25")};
  for (const Events& more : {iteration("B", "A", "p3"), iteration("A", "B", "p3"),
                             Events{Uniform("p4", "uInvTextureDimensions", "0.125 0.25")}, iteration("B", "A", "p4"),
                             iteration("A", "B", "p4")})
    expected.insert(expected.end(), more.begin(), more.end());
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(CRenderEdgesTablesTest, BadArgumentsAreRefusedBeforeAnyPass) {
  CLogCapture log;
  std::vector<ITexture2D*> single{&m_pair0};
  CRender::CannyEdgeDetection(m_device.get(), P(1), P(2), P(3), P(4), P(5), P(6), true, CVector2<float>(0.1f, 0.1f),
                              CVector2<float>(0.1f, 0.3f), 2, &m_quad, single, &m_input, &m_output);
  CRender::CannyEdgeDetection(m_device.get(), nullptr, P(2), P(3), P(4), P(5), P(6), true,
                              CVector2<float>(0.1f, 0.1f), CVector2<float>(0.1f, 0.3f), 2, &m_quad, m_pair, &m_input,
                              &m_output);
  // Two iterations end by reading pair[c], here pair1.
  CRender::CannyEdgeDetection(m_device.get(), P(1), P(2), P(3), P(4), P(5), P(6), false, CVector2<float>(0.1f, 0.1f),
                              CVector2<float>(0.1f, 0.3f), 2, &m_quad, m_pair, &m_pair0, &m_pair1);
  CRender::SummedAreaTable(m_device.get(), P(1), P(2), &m_quad, &m_a, &m_a, &m_b);
  CRender::PerTile(m_device.get(), 0, P(1), P(2), P(3), &m_quad, &m_c, &m_a, &m_b);
  CRender::PerTile(m_device.get(), 4, P(1), nullptr, P(3), &m_quad, &m_c, &m_a, &m_b);
  CRender::LSRSWhiteBalance(m_device.get(), true, 0.0f, P(1), P(2), P(3), P(4), P(5), P(6), P(7), &m_quad, &m_c,
                            &m_d, &m_a, &m_b, &m_input, &m_output);
  CRender::LSRSWhiteBalance(m_device.get(), true, 1.0f, P(1), P(2), P(3), P(4), nullptr, P(6), P(7), &m_quad, &m_c,
                            &m_d, &m_a, &m_b, &m_input, &m_output);
  CRender::StructureGrid(m_device.get(), P(1), nullptr, P(3), P(4), 0, 2, &m_quad, CVector2<float>(0.1f, 0.1f), &m_c,
                         &m_a, &m_a);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(log.Lines().size(), 9u);
}

}  // namespace CRenderEdgesTablesTests
}  // namespace QV::Shaders
