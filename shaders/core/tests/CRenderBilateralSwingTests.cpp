#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using CoreTests::Bind;
using CoreTests::CNoQuad;
using CoreTests::CRecordingProgram;
using CoreTests::CSizedTexture;
using CoreTests::Draw;
using CoreTests::Events;
using CoreTests::Pass;
using CoreTests::Uniform;
using CoreTests::kLinear;
using CoreTests::kNearest;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CMatrix4;
using QV::Math::CVector2;

TEST(CRenderBilateralSwingLevels, AutomaticLevelCount) {
  struct Case {
    double sigma;
    int levels;
  };
  for (const Case& c : {Case{0.5, 3}, Case{1.0, 2}, Case{2.0, 2}, Case{0.01, 30}, Case{0.3, 5}, Case{0.25, 5},
                        Case{1.0 / 28.0, 29}, Case{1.0 / 29.0, 30}, Case{CRender::YangBilateraMinSigmaR(), 30}})
    EXPECT_EQ(CRender::YangBilateralN(c.sigma), c.levels) << c.sigma;
  EXPECT_DOUBLE_EQ(CRender::YangBilateraMinSigmaR(), 1.0 / 51.0);
}

TEST(CRenderBilateralSwingLevels, SigmaNotAboveZeroIsLoggedAndCapped) {
  CLogCapture log;
  EXPECT_EQ(CRender::YangBilateralN(0.0), 30);
  EXPECT_EQ(CRender::YangBilateralN(-1.0), 30);
  EXPECT_EQ(log.Lines().size(), 2u);
}

// The drivers against the recording device: programs in (input), y, x, c (combine), s (swing); textures by name.
class CRenderBilateralSwingTest : public QV::Testing::GLTest {
public:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    for (const char* name : {"in", "y", "x", "c", "s"}) m_programs.push_back(m_device->NamedProgram(name));
    m_in = m_programs[0].get();
    m_y = m_programs[1].get();
    m_x = m_programs[2].get();
    m_c = m_programs[3].get();
    m_device->Name(&m_quad, "quad");
    for (auto& [texture, name] : std::vector<std::pair<CSizedTexture*, const char*>>{
             {&m_input, "input"}, {&m_output, "output"}, {&m_s0, "s0"}, {&m_s1, "s1"}, {&m_s2, "s2"},
             {&m_t0, "t0"}, {&m_t1, "t1"}, {&m_guide, "guide"}, {&m_extra, "extra"}})
      m_device->Name(texture, name);
  }
  void TearDown() override {
    m_programs.clear();
    m_device.reset();
    GLTest::TearDown();
  }
  const Events& Recorded() { return m_device->Recorded(); }
  void Yang(int levels, double sigma, ITexture2D* prepared, const std::vector<ITexture2D*>& targets) {
    CRender::YangBilateral(m_device.get(), m_in, m_y, m_x, m_c, CVector2<float>(0.25f, 0.5f), levels, sigma, &m_quad,
                           &m_input, prepared, targets, m_scratch, &m_output);
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::vector<std::unique_ptr<CRecordingProgram>> m_programs;
  IShaderProgram* m_in = nullptr;
  IShaderProgram* m_y = nullptr;
  IShaderProgram* m_x = nullptr;
  IShaderProgram* m_c = nullptr;
  CNoQuad m_quad;
  CSizedTexture m_input{4, 2};
  CSizedTexture m_output{4, 2};
  CSizedTexture m_s0{4, 2};
  CSizedTexture m_s1{4, 2};
  CSizedTexture m_s2{4, 2};
  CSizedTexture m_t0{4, 2};
  CSizedTexture m_t1{4, 2};
  CSizedTexture m_guide{4, 2};
  CSizedTexture m_extra{2, 1};
  std::vector<ITexture2D*> m_scratch{&m_s0, &m_s1, &m_s2};
};

// One level: "uK" on both level programs and the two passes from source through s2 into target.
Events Level(const std::string& k, const std::string& source, const std::string& target) {
  return {Uniform("y", "uK", k),          Uniform("x", "uK", k),
          Pass("s2"),                     Bind(0, source, kNearest),
          Uniform("y", "uInvTextureDimension", "0.5"), Draw("y"),
          Pass(target),                   Bind(0, "s2", kNearest),
          Uniform("x", "uInvTextureDimension", "0.25"), Draw("x")};
}
Events Combine(const std::string& previous, const std::string& current, const std::string& k) {
  return {Pass("output", false), Bind(0, "input", kNearest), Bind(1, previous, kLinear), Bind(2, current, kLinear),
          Uniform("c", "uK", k), Draw("c")};
}
Events Joined(std::initializer_list<Events> parts) {
  Events all;
  for (const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(CRenderBilateralSwingTest, TwoLevelsSmoothTwiceAndCombineOnce) {
  Yang(2, 0.5, nullptr, {});
  EXPECT_EQ(Recorded(), Joined({Level("0.0", "input", "s0"), Level("1.0", "input", "s1"),
                                Combine("s0", "s1", "0.0 1.0")}));
}

TEST_F(CRenderBilateralSwingTest, OneLevelOnlySmoothsAndLeavesTheOutput) {
  Yang(1, 0.5, nullptr, {});
  EXPECT_EQ(Recorded(), Level("1.0", "input", "s0"));
}

// Three levels through two preparation targets: the level results alternate s1, s0 and each combine reads the
// previous level before the current one.
TEST_F(CRenderBilateralSwingTest, PreparationTargetsFeedTheLevels) {
  Yang(3, 0.5, nullptr, {&m_t0, &m_t1});
  EXPECT_EQ(Recorded(),
            Joined({{Pass("t0"), Bind(0, "input", kNearest), Draw("in"), Pass("t1"), Bind(0, "t0", kNearest),
                     Draw("in")},
                    Level("0.0", "t1", "s0"), Level("0.5", "t1", "s1"), Combine("s0", "s1", "0.0 2.0"),
                    Level("1.0", "t1", "s0"), Combine("s1", "s0", "0.5 2.0")}));
}

// A prepared source is used as it is; -1 takes the count from the range sigma (0.25 gives five levels).
TEST_F(CRenderBilateralSwingTest, PreparedSourceAndAutomaticCount) {
  Yang(-1, 0.25, &m_t1, {&m_t0});
  const Events& events = Recorded();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[3], Bind(0, "t1", kNearest));
  Events combines;
  for (const std::string& line : events)
    if (line.rfind("uniform c", 0) == 0) combines.push_back(line);
  EXPECT_EQ(combines, (Events{Uniform("c", "uK", "0.0 4.0"), Uniform("c", "uK", "0.25 4.0"),
                              Uniform("c", "uK", "0.5 4.0"), Uniform("c", "uK", "0.75 4.0")}));
}

TEST_F(CRenderBilateralSwingTest, BadArgumentsAreRefusedBeforeAnyPass) {
  CLogCapture log;
  Yang(0, 0.5, nullptr, {});
  Yang(-2, 0.5, nullptr, {});
  std::vector<ITexture2D*> two{&m_s0, &m_s1};
  CRender::YangBilateral(m_device.get(), m_in, m_y, m_x, m_c, CVector2<float>(0.25f, 0.5f), 2, 0.5, &m_quad, &m_input,
                         nullptr, {}, two, &m_output);
  IShaderProgram* noCombine = nullptr;
  CRender::YangBilateral(m_device.get(), m_in, m_y, m_x, noCombine, CVector2<float>(0.25f, 0.5f), 2, 0.5, &m_quad,
                         &m_input, nullptr, {}, m_scratch, &m_output);
  IShaderProgram* noInput = nullptr;
  CRender::YangBilateral(m_device.get(), noInput, m_y, m_x, m_c, CVector2<float>(0.25f, 0.5f), 2, 0.5, &m_quad,
                         &m_input, nullptr, {&m_t0}, m_scratch, &m_output);
  CRender::GaussianSwing(m_device.get(), nullptr, 1.0f, &m_quad, CVector2<float>(0.25f, 0.5f), &m_input, nullptr,
                         CRender::NearestTemplate(), CMatrix4<float>(), &m_output);
  CRender::BilateralSwing(m_device.get(), m_programs[4].get(), 1.0f, &m_quad, CVector2<float>(0.25f, 0.5f), &m_input,
                          nullptr, nullptr, CRender::NearestTemplate(), CMatrix4<float>(), &m_output);
  CRender::BilateralSwing(m_device.get(), m_programs[4].get(), 1.0f, &m_quad, CVector2<float>(0.25f, 0.5f), &m_input,
                          &m_output, nullptr, CRender::NearestTemplate(), CMatrix4<float>(), &m_output);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(log.Lines().size(), 8u);
}

TEST_F(CRenderBilateralSwingTest, SwingPassesBindTheirTexturesAndSetTheirUniforms) {
  IShaderProgram* swing = m_programs[4].get();
  const Events uniforms = {Uniform("s", "uModelViewProjectionMatrix", "mat4"),
                           Uniform("s", "uInvTextureDimensions", "0.25 0.5"), Uniform("s", "uExposure", "1.5"),
                           Draw("s")};
  CRender::GaussianSwing(m_device.get(), swing, 1.5f, &m_quad, CVector2<float>(0.25f, 0.5f), &m_input, &m_extra,
                         CRender::NearestTemplate(), CMatrix4<float>(), &m_output);
  EXPECT_EQ(Recorded(), Joined({{Pass("output"), Bind(0, "input", kLinear), Bind(1, "extra", kNearest)}, uniforms}));

  m_device->Recorded().clear();
  CRender::GaussianSwing(m_device.get(), swing, 1.5f, &m_quad, CVector2<float>(0.25f, 0.5f), &m_input, nullptr,
                         CRender::NearestTemplate(), CMatrix4<float>(), &m_output);
  EXPECT_EQ(Recorded(), Joined({{Pass("output"), Bind(0, "input", kLinear)}, uniforms}));

  m_device->Recorded().clear();
  CRender::BilateralSwing(m_device.get(), swing, 1.5f, &m_quad, CVector2<float>(0.25f, 0.5f), &m_input, &m_guide,
                          &m_extra, CRender::NearestTemplate(), CMatrix4<float>(), &m_output);
  EXPECT_EQ(Recorded(), Joined({{Pass("output"), Bind(0, "input", kLinear), Bind(1, "guide", kLinear),
                                 Bind(2, "extra", kNearest)},
                                uniforms}));

  m_device->Recorded().clear();
  CRender::BilateralSwing(m_device.get(), swing, 1.5f, &m_quad, CVector2<float>(0.25f, 0.5f), &m_input, &m_guide,
                          nullptr, CRender::LinearTemplate(), CMatrix4<float>(), &m_output);
  EXPECT_EQ(Recorded(), Joined({{Pass("output"), Bind(0, "input", kLinear), Bind(1, "guide", kLinear)}, uniforms}));
}

}  // namespace
}  // namespace QV::Shaders
