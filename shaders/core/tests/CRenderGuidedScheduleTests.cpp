#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace CRenderGuidedScheduleTests {

using CoreTests::CNoQuad;
using CoreTests::CRecordingProgram;
using CoreTests::CSizedTexture;
using CoreTests::Events;
using CoreTests::Pass;
using CoreTests::Bind;
using CoreTests::Draw;
using CoreTests::kLinear;
using CoreTests::kNearest;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

std::string Step(const std::string& program, const std::string& value) {
  return "uniform " + program + " uInvTextureDimension " + value;
}

// The fast and colour forms of the guided filter against the recording device. Image 8 x 4, small image
// 4 x 2 (the pair has the small size for the fast form).
class CRenderGuidedScheduleTest : public QV::Testing::GLTest {
public:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    for (int i = 1; i <= 10; ++i) m_programs.push_back(m_device->NamedProgram("q" + std::to_string(i)));
    m_device->Name(&m_quad, "quad");
    m_device->Name(&m_input, "input");
    m_device->Name(&m_small, "small");
    m_device->Name(&m_output, "output");
    m_device->Name(&m_third, "third");
    m_device->Name(&m_smallThird, "smallThird");
    m_device->Name(&m_pair0, "pair0");
    m_device->Name(&m_pair1, "pair1");
  }
  void TearDown() override {
    m_programs.clear();
    m_device.reset();
    GLTest::TearDown();
  }
  IShaderProgram* Q(int i) { return m_programs[static_cast<std::size_t>(i - 1)].get(); }
  void Fast(ITexture2D* input, ITexture2D* third, ITexture2D* output) {
    CRender::FastGuided(m_device.get(), &m_quad, Q(1), Q(2), Q(3), Q(4), Q(5), Q(6), CVector2<float>(0.25f, 0.5f),
                        m_pair, &m_small, input, third, output);
  }
  void RGB(ITexture2D* input, ITexture2D* output) {
    CRender::GuidedRGB(m_device.get(), &m_quad, Q(1), Q(2), Q(3), Q(4), Q(5), Q(6), Q(7), Q(8), Q(9), Q(10),
                       CVector2<float>(0.125f, 0.25f), m_pair, input, output);
  }
  const Events& Recorded() { return m_device->Recorded(); }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::vector<std::unique_ptr<CRecordingProgram>> m_programs;
  CNoQuad m_quad;
  CSizedTexture m_input{8, 4};
  CSizedTexture m_small{4, 2};
  CSizedTexture m_output{8, 4};
  CSizedTexture m_third{8, 4};
  CSizedTexture m_smallThird{4, 2};
  CSizedTexture m_pair0{4, 2};
  CSizedTexture m_pair1{4, 2};
  ITexture2D* m_pair[2] = {&m_pair0, &m_pair1};
};

Events FastHead() {
  return {Pass("pair1"), Bind(0, "small", kLinear), Draw("q1"),
          Pass("pair0"), Bind(0, "pair1", kLinear), Step("q2", "0.5"), Draw("q2"),
          Pass("pair1"), Bind(0, "pair0", kLinear), Step("q3", "0.25"), Draw("q3"),
          Pass("pair0"), Bind(0, "pair1", kLinear), Step("q4", "0.5"), Draw("q4"),
          Pass("pair1"), Bind(0, "pair0", kLinear), Step("q5", "0.25"), Draw("q5")};
}

TEST_F(CRenderGuidedScheduleTest, FastFormSmoothsSmallAndEnlargesOnce) {
  Fast(&m_input, &m_third, &m_output);
  Events expected = FastHead();
  for (const std::string& line : {Pass("output"), Bind(0, "pair1", kLinear), Bind(1, "input", kNearest),
                                  Bind(2, "third", kNearest), Draw("q6")})
    expected.push_back(line);
  EXPECT_EQ(Recorded(), expected);
}

// In place the last pass neither clears nor binds the input; a third texture of another size is read
// linearly, and so is an input of another size than the output.
TEST_F(CRenderGuidedScheduleTest, FastFormInPlaceAndOtherSizes) {
  Fast(&m_output, &m_smallThird, &m_output);
  Events expected = FastHead();
  for (const std::string& line :
       {Pass("output", false), Bind(0, "pair1", kLinear), Bind(2, "smallThird", kLinear), Draw("q6")})
    expected.push_back(line);
  EXPECT_EQ(Recorded(), expected);

  m_device->Recorded().clear();
  CSizedTexture largeInput{16, 8};
  m_device->Name(&largeInput, "largeInput");
  Fast(&largeInput, nullptr, &m_output);
  const Events& events = Recorded();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 2], Bind(1, "largeInput", kLinear));
  EXPECT_EQ(events.back(), Draw("q6"));
}

// The red run draws with q6 when the output is another texture, q5 in place; green and blue always filter in
// place, with their own programs.
TEST_F(CRenderGuidedScheduleTest, ColourFormRunsThreeChannels) {
  struct Case {
    bool inPlace;
    const char* red;
  };
  for (const Case& c : {Case{false, "q6"}, Case{true, "q5"}}) {
    m_device->Recorded().clear();
    ITexture2D* input = c.inPlace ? static_cast<ITexture2D*>(&m_output) : &m_input;
    RGB(input, &m_output);
    auto run = [](const std::string& in, const std::string& first, const std::string& last, bool inPlace) {
      Events e = {Pass("pair1"), Bind(0, in, kNearest), Draw("q1"),
                  Pass("pair0"), Bind(0, "pair1", kLinear), Step(first, "0.25"), Draw(first),
                  Pass("pair1"), Bind(0, "pair0", kLinear), Step("q3", "0.125"), Draw("q3"),
                  Pass("pair0"), Bind(0, "pair1", kLinear), Step("q4", "0.25"), Draw("q4"),
                  Pass("output", !inPlace), Bind(0, "pair0", kLinear)};
      if (!inPlace) e.push_back(Bind(1, in, kNearest));
      e.push_back(Step(last, "0.125"));
      e.push_back(Draw(last));
      return e;
    };
    Events expected = run(c.inPlace ? "output" : "input", "q2", c.red, c.inPlace);
    for (const Events& more : {run("output", "q7", "q8", true), run("output", "q9", "q10", true)})
      expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(Recorded(), expected) << (c.inPlace ? "in place" : "into another texture");
  }
}

// The forms taking named fields run the schedules of the positional forms.
TEST_F(CRenderGuidedScheduleTest, NamedFieldsRunThePositionalSchedules) {
  Fast(&m_input, &m_third, &m_output);
  const Events fast = Recorded();
  ASSERT_FALSE(fast.empty());
  m_device->Recorded().clear();
  CRender::FastGuided({.device = m_device.get(),
                       .quad = &m_quad,
                       .programs = {.input = Q(1),
                                    .verticalCoefficients = Q(2),
                                    .horizontalCoefficients = Q(3),
                                    .verticalGuided = Q(4),
                                    .horizontalGuided = Q(5)},
                       .apply = Q(6),
                       .inverseSize = CVector2<float>(0.25f, 0.5f),
                       .pair = m_pair,
                       .smallInput = &m_small,
                       .input = &m_input,
                       .third = &m_third,
                       .output = &m_output});
  EXPECT_EQ(Recorded(), fast);

  for (ITexture2D* input : {static_cast<ITexture2D*>(&m_input), static_cast<ITexture2D*>(&m_output)}) {
    m_device->Recorded().clear();
    RGB(input, &m_output);
    const Events positional = Recorded();
    ASSERT_FALSE(positional.empty());
    m_device->Recorded().clear();
    CRender::GuidedRGB({.device = m_device.get(),
                        .quad = &m_quad,
                        .programs = {.input = Q(1),
                                     .redVerticalCoefficients = Q(2),
                                     .horizontalCoefficients = Q(3),
                                     .verticalGuided = Q(4),
                                     .redHorizontalGuidedInPlace = Q(5),
                                     .redHorizontalGuided = Q(6),
                                     .greenVerticalCoefficients = Q(7),
                                     .greenHorizontalGuided = Q(8),
                                     .blueVerticalCoefficients = Q(9),
                                     .blueHorizontalGuided = Q(10)},
                        .inverseSize = CVector2<float>(0.125f, 0.25f),
                        .pair = m_pair,
                        .input = input,
                        .output = &m_output});
    EXPECT_EQ(Recorded(), positional) << (input == &m_output ? "in place" : "into another texture");
  }
}

TEST_F(CRenderGuidedScheduleTest, MissingPiecesAreRefusedBeforeAnyPass) {
  CLogCapture log;
  CRender::FastGuided(m_device.get(), &m_quad, Q(1), Q(2), Q(3), Q(4), Q(5), nullptr, CVector2<float>(0.25f, 0.5f),
                      m_pair, &m_small, &m_input, nullptr, &m_output);
  // Into another texture the red run needs q6.
  CRender::GuidedRGB(m_device.get(), &m_quad, Q(1), Q(2), Q(3), Q(4), Q(5), nullptr, Q(7), Q(8), Q(9), Q(10),
                     CVector2<float>(0.125f, 0.25f), m_pair, &m_input, &m_output);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace CRenderGuidedScheduleTests
}  // namespace QV::Shaders
