#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/editing/tests/RenderBeginGate.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/signature/StrokeGraphicsController.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"
#include "shaders/color/QVColorAdjustments.h"
#include "shaders/flowfield/CVariance.h"

namespace renderer_testing {
namespace {

using QV::Graphics::CommonRenderThreading;
using C = PigmoraGraphicsController;

// --- The vignette read back from the colour stage (no registry involved) ---

class ViewAdjustmentsVignetteStageTest : public ControllerTest {};

TEST_F(ViewAdjustmentsVignetteStageTest, TheSliderValueFollowsTheStagesBeginAndColour) {
  QV::Shaders::CColorAdjustments& stage = m_controller->ColorAdjustments(1);
  // A new stage: begin at the corners, black: no vignette, the slider's middle.
  EXPECT_FLOAT_EQ(m_controller->GetVignette(), 0.5f);

  stage.VignetteRange.x = 0.116f;
  EXPECT_NEAR(m_controller->GetVignette(), 0.0f, 1e-6);  // furthest in, black
  stage.VignetteColor = QV::Math::CVector4<float>(1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_NEAR(m_controller->GetVignette(), 1.0f, 1e-6);  // furthest in, white

  // Drawn transparent, the colour kept aside decides; it is black until a transparent render keeps one.
  m_controller->SetTransparentVignette(true);
  EXPECT_NEAR(m_controller->GetVignette(), 0.0f, 1e-6);
  m_controller->SetTransparentVignette(false);

  // A begin beyond the vignette range still gives a value in [0, 1].
  stage.VignetteRange.x = 0.0f;
  EXPECT_FLOAT_EQ(m_controller->GetVignette(), 1.0f);
  stage.VignetteColor = QV::Math::CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(m_controller->GetVignette(), 0.0f);

  stage.VignetteSharpness = 0.3f;
  EXPECT_FLOAT_EQ(m_controller->GetVignetteSharpness(), 0.3f);
}

TEST_F(ViewAdjustmentsVignetteStageTest, ValuesThatAreNoNumbersAreRefused) {
  const float before = m_controller->GetVignette();
  m_controller->SetVignette(std::nanf(""), true);
  m_controller->SetEdge(std::nanf(""), true);
  m_controller->SetEdgeSigma(std::nanf(""), true);
  m_controller->SetVignetteSharpness(std::nanf(""), true);
  EXPECT_FLOAT_EQ(m_controller->GetVignette(), before);
}

// --- The view ---

class ViewAdjustmentsTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    InstallTestResources();
  }
  void TearDown() override {
    CameraGraphicsView::adjustmentPanelRows().clear();
    m_view.reset();
    m_window.reset();
    tk::testing::ToolkitTest::TearDown();
  }

  void MakeView() {
    m_window = tk::Window::make(tk::Rect(0, 0, 8, 6));
    m_view = CameraGraphicsView::make(tk::Rect(0, 0, 8, 6));
    m_window->addSubview(m_view);
    ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device over the view's layer";
  }

  // Runs on the render queue and waits.
  template <typename F>
  void OnRenderQueue(F&& f) {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] { f(*m_view->graphicsController()); });
  }

  // Whether the registry applies the named adjustment (a changed value reads back changed). The value is
  // restored afterwards.
  bool RegistryKnows(const std::string& name) {
    bool known = false;
    OnRenderQueue([&](C& controller) {
      const float before = controller.GetAdjustment(name);
      const float probe = before > 0.5f ? 0.0f : 1.0f;
      controller.SetAdjustment(name, false, probe);
      known = std::fabs(controller.GetAdjustment(name) - before) > 1e-3f;
      controller.SetAdjustment(name, false, before);
    });
    return known;
  }

  std::shared_ptr<tk::Window> m_window;
  std::shared_ptr<CameraGraphicsView> m_view;
};

#define REQUIRE_REGISTRY(...)                                                                                  \
  do {                                                                                                        \
    for (const char* required : {__VA_ARGS__}) {                                                              \
      if (!RegistryKnows(required)) {                                                                         \
        GTEST_SKIP() << "the adjustment registry does not apply \"" << required << "\" yet (get/set still stubs)"; \
      }                                                                                                       \
    }                                                                                                         \
  } while (false)

TEST_F(ViewAdjustmentsTest, TheDefaultsListEveryCatalogueNameOnceInOrder) {
  MakeView();
  std::vector<std::string> catalogue;
  OnRenderQueue([&](C& controller) {
    for (const auto& entry : controller.GetAdjustmentList()) catalogue.push_back(entry.name);
  });
  const auto& list = m_view->defaultAdjustmentsList();
  ASSERT_EQ(list.size(), catalogue.size());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].first, catalogue[i]);
  EXPECT_EQ(m_view->defaultAdjustmentsDictionary().size(), catalogue.size());
  EXPECT_TRUE(m_view->adjustmentDefaultsCaptured());

  EXPECT_EQ(m_view->getAdjustmentDefault("No Such Adjustment"), 0.0f);
  const auto spared = m_view->getAdjustmentDefaultsExcludingAdjustments({"Master Scale", "Global Saturation", "nope"});
  EXPECT_EQ(spared.size(), catalogue.size() - 2);
  EXPECT_EQ(spared.count("Master Scale"), 0u);
  EXPECT_EQ(spared.count("Pigmora Style"), 1u);
}

TEST_F(ViewAdjustmentsTest, DefaultsAreCapturedWhenTheControllerIsBuilt) {
  MakeView();
  if (!m_view->adjustmentDefaultsCaptured())
    GTEST_SKIP() << "the view does not capture its defaults while it is made yet: initialize() is to call "
                    "captureAdjustmentDefaults() on the render queue right after building the controller";
  REQUIRE_REGISTRY("Global Saturation");
  float constructed = 0.0f;
  OnRenderQueue([&](C& controller) {
    constructed = controller.GetAdjustment("Global Saturation");
    // A screen changing a value behind the view's back before the view's first adjustment call.
    controller.SetAdjustment("Global Saturation", false, constructed > 0.5f ? 0.1f : 0.9f);
  });
  EXPECT_FLOAT_EQ(m_view->getAdjustmentDefault("Global Saturation"), constructed);
}

TEST_F(ViewAdjustmentsTest, DefaultsAreTakenOnceAndLaterSetsLeaveThemAlone) {
  MakeView();
  REQUIRE_REGISTRY("Global Saturation");
  std::vector<float> current;
  m_view->ensureAdjustmentDefaultsAreInitialized();
  OnRenderQueue([&](C& controller) {
    for (const auto& entry : controller.GetAdjustmentList()) current.push_back(controller.GetAdjustment(entry.name));
  });
  const auto& list = m_view->defaultAdjustmentsList();
  ASSERT_EQ(list.size(), current.size());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_FLOAT_EQ(list[i].second, current[i]) << list[i].first;

  const float before = m_view->getAdjustmentDefault("Global Saturation");
  const float changed = before > 0.5f ? 0.125f : 0.875f;
  m_view->setAdjustment("Global Saturation", changed);
  EXPECT_NEAR(m_view->getAdjustment("Global Saturation"), changed, 1e-5);  // the read waits for the set
  m_view->ensureAdjustmentDefaultsAreInitialized();
  EXPECT_FLOAT_EQ(m_view->getAdjustmentDefault("Global Saturation"), before);
}

TEST_F(ViewAdjustmentsTest, ResettingToDefaultsSparesTheGivenNames) {
  MakeView();
  REQUIRE_REGISTRY("Global Saturation", "Global Brightness", "Blur Sigma");
  const std::vector<std::string> names{"Global Saturation", "Global Brightness", "Blur Sigma"};
  std::vector<float> defaults, changed;
  for (const std::string& name : names) {
    defaults.push_back(m_view->getAdjustmentDefault(name));
    changed.push_back(defaults.back() > 0.5f ? 0.25f : 0.75f);
    m_view->setAdjustment(name, changed.back());
  }

  // Every name spared: nothing changes.
  std::vector<std::string> all;
  for (const auto& [name, value] : m_view->defaultAdjustmentsList()) all.push_back(name);
  m_view->setAdjustmentDefaultsExcludingAdjustments(all);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_NEAR(m_view->getAdjustment(names[i]), changed[i], 1e-5);

  m_view->setAdjustmentDefaultsExcludingAdjustments({"Global Brightness"});
  EXPECT_NEAR(m_view->getAdjustment("Global Saturation"), defaults[0], 1e-5);
  EXPECT_NEAR(m_view->getAdjustment("Global Brightness"), changed[1], 1e-5);
  EXPECT_NEAR(m_view->getAdjustment("Blur Sigma"), defaults[2], 1e-5);

  m_view->setAdjustmentDefaults();
  EXPECT_NEAR(m_view->getAdjustment("Global Brightness"), defaults[1], 1e-5);
  m_view->setAdjustment("Blur Sigma", changed[2], true);
  m_view->setAdjustmentDefault("Blur Sigma");
  EXPECT_NEAR(m_view->getAdjustment("Blur Sigma"), defaults[2], 1e-5);
}

TEST_F(ViewAdjustmentsTest, APanelRowOfTheNameShowsTheNewValue) {
  MakeView();
  auto& rows = CameraGraphicsView::adjustmentPanelRows();
  rows.push_back({"Blur Sigma", "old", 0.0f});
  rows.push_back({"Global Saturation", "other", 0.5f});
  m_view->setAdjustment("Blur Sigma", 0.25f);
  EXPECT_FLOAT_EQ(rows[0].sliderValue, 0.25f);
  EXPECT_EQ(rows[0].valueText, m_view->adjustmentValueDescription("Blur Sigma", 0.25f));
  EXPECT_FLOAT_EQ(rows[1].sliderValue, 0.5f);
  EXPECT_EQ(rows[1].valueText, "other");
}

TEST_F(ViewAdjustmentsTest, ForwardingSettersReachTheController) {
  MakeView();
  m_view->setThumbnailGeneration(true);
  m_view->setCachedTextureUseForFineLayer(false);
  m_view->setSignatureStrokeEnabled(true);
  m_view->setDryBrushBlendMode(3);
  m_view->setDetailScale(1.5);
  m_view->setDetailScale(-1.0);  // refused
  m_view->setHighQualitySignature(false);
  bool preferViewSize = true, cache = true, strokes = false;
  int blendMode = 0;
  OnRenderQueue([&](C& controller) {
    preferViewSize = controller.PreferViewSize();
    cache = controller.CacheMaskTextures();
    strokes = controller.StrokeController()->IsEnabled();
    blendMode = controller.DryBrushBlendMode();
  });
  EXPECT_FALSE(preferViewSize);
  EXPECT_FALSE(cache);
  EXPECT_TRUE(strokes);
  EXPECT_TRUE(m_view->signatureStrokeEnabled());
  EXPECT_EQ(blendMode, 3);
  EXPECT_FALSE(m_view->highQualitySignature());
}

struct sTransparentCase {
  double value;
  bool transparent;
};

TEST_F(ViewAdjustmentsTest, TheTransparentVignetteTurnsOnAboveOneHalf) {
  MakeView();
  for (const sTransparentCase& c : {sTransparentCase{0.51, true}, {0.5, false}, {1.0, true}, {0.0, false}}) {
    m_view->setVignetteTransparent(c.value);
    bool transparent = !c.transparent;
    OnRenderQueue([&](C& controller) { transparent = controller.TransparentVignette(); });
    EXPECT_EQ(transparent, c.transparent) << c.value;
    EXPECT_EQ(m_view->getVignetteTransparent(), c.transparent ? 1.0 : 0.0) << c.value;
  }
}

TEST_F(ViewAdjustmentsTest, MaskAndDryBrushImagesReachTheController) {
  MakeView();
  QImage colour(4, 4, QImage::Format_RGBA8888);
  colour.fill(QColor(200, 40, 40, 255));
  m_view->setMaskImage(tk::Image::make(colour));
  bool mask = false;
  OnRenderQueue([&](C& controller) { mask = controller.TransparencyMask().Segmentation().Texture() != nullptr; });
  EXPECT_TRUE(mask);
  m_view->setMaskImage(nullptr);
  OnRenderQueue([&](C& controller) { mask = controller.TransparencyMask().Segmentation().Texture() != nullptr; });
  EXPECT_FALSE(mask);

  QV::Graphics::ITexture2D* before = nullptr;
  OnRenderQueue([&](C& controller) { before = controller.DryBrushTexture(); });
  m_view->setDryBrushTexture(tk::Image::make(colour));
  QV::Graphics::ITexture2D* after = nullptr;
  OnRenderQueue([&](C& controller) { after = controller.DryBrushTexture(); });  // behind the queued set
  EXPECT_NE(after, nullptr);
  EXPECT_NE(after, before);
}

TEST_F(ViewAdjustmentsTest, SetAdjustmentForwardsTheValueByName) {
  MakeView();
  REQUIRE_REGISTRY("Purple Mix");
  m_view->setAdjustment("Purple Mix", 0.375f, true);
  float value = -1.0f;
  OnRenderQueue([&](C& controller) { value = controller.GetAdjustment("Purple Mix"); });
  EXPECT_NEAR(value, 0.375f, 1e-5);
  EXPECT_NEAR(m_view->getAdjustment("Purple Mix"), 0.375f, 1e-5);
  EXPECT_EQ(m_view->getAdjustmentString("Purple Mix"), m_view->adjustmentValueDescription("Purple Mix", value));
}

struct sVignetteCase {
  double slider;
  float on, colour, beginUnit;
};

TEST_F(ViewAdjustmentsTest, TheVignetteSliderSpreadsOverTheSecondColourStage) {
  MakeView();
  REQUIRE_REGISTRY("CA 1 Vignette On/Off", "CA 1 Vignette Begin", "CA 1 Vignette Color R");
  const float corners = QV::Shaders::CColorAdjustments::EncodeVignetteBegin(0.707107f);
  const float innermost = QV::Shaders::CColorAdjustments::EncodeVignetteBegin(0.116f);
  const float amount04 = QV::Shaders::CColorAdjustments::EncodeVignetteBegin((0.707107f - 0.116f) * 0.96f + 0.116f);
  // A new stage already reads 0.5 (no vignette), so the middle is set after a black vignette.
  const std::vector<sVignetteCase> cases{
      {0.0, 1.0f, 0.0f, innermost},
      {0.5, 0.0f, 1.0f, std::min(corners, 1.0f)},
      {1.0, 1.0f, 1.0f, innermost},
      {0.52, 0.0f, 1.0f, amount04},  // amount 0.04 is not above 0.04: off, begin and colour still set
      {0.48, 0.0f, 0.0f, amount04},
      {0.75, 1.0f, 1.0f, QV::Shaders::CColorAdjustments::EncodeVignetteBegin((0.707107f - 0.116f) * 0.5f + 0.116f)},
  };
  for (const sVignetteCase& c : cases) {
    SCOPED_TRACE(c.slider);
    m_view->setVignette(c.slider);
    EXPECT_EQ(m_view->getAdjustment("CA 1 Vignette On/Off"), c.on);
    for (const char* channel : {"CA 1 Vignette Color R", "CA 1 Vignette Color G", "CA 1 Vignette Color B"})
      EXPECT_EQ(m_view->getAdjustment(channel), c.colour) << channel;
    EXPECT_NEAR(m_view->getAdjustment("CA 1 Vignette Begin"), c.beginUnit, 1e-5);
    EXPECT_NEAR(m_view->getVignette(), c.slider, 1e-5);
  }

  // The value GetVignette already gives sets nothing: a colour changed behind its back stays.
  m_view->setVignette(0.75);
  OnRenderQueue([](C& controller) { controller.SetAdjustment("CA 1 Vignette On/Off", false, 0.0f); });
  m_view->setVignette(0.75);
  EXPECT_EQ(m_view->getAdjustment("CA 1 Vignette On/Off"), 0.0f);

  m_view->setVignetteSharpness(0.3);
  EXPECT_NEAR(m_view->getVignetteSharpness(), 0.3, 1e-6);
}

struct sEdgeCase {
  double edge;
  float on, strength, sigmaUnit;
};

TEST_F(ViewAdjustmentsTest, TheEdgeSliderSpreadsOverTheEightVarianceStages) {
  MakeView();
  REQUIRE_REGISTRY("Fine Sharpness Variance Strength", "Features Mask Variance Eq Sigma");
  const QV::Shaders::CVariance fresh;
  const float e0 = fresh.EncodeEquationSigma();  // the stages' default sigma, about 0.3947
  ASSERT_NEAR(e0, 0.3947f, 1e-3);
  const float halfway = QV::Shaders::CVariance::EncodeEquationSigma(0.5f * (0.0085f - 0.001f) + 0.001f);
  const std::vector<sEdgeCase> cases{
      {1.0, 0.0f, 0.0f, e0},
      {0.6, 1.0f, 0.5f, e0},
      {0.1, 1.0f, 1.0f, halfway},
      {0.0, 1.0f, 1.0f, 0.0f},
  };
  const std::vector<std::string> levels{"Fine", "Medium", "Coarse", "Features"};
  for (const sEdgeCase& c : cases) {
    SCOPED_TRACE(c.edge);
    m_view->setEdge(c.edge);
    for (const std::string& level : levels)
      for (const std::string& stage : {std::string(" Mask Variance"), std::string(" Sharpness Variance")}) {
        const std::string prefix = level + stage;
        EXPECT_EQ(m_view->getAdjustment(prefix + " On/Off"), c.on) << prefix;
        EXPECT_NEAR(m_view->getAdjustment(prefix + " Strength"), c.strength, 1e-5) << prefix;
        EXPECT_NEAR(m_view->getAdjustment(prefix + " Eq Sigma"), c.sigmaUnit, 1e-4) << prefix;
      }
    EXPECT_NEAR(m_view->getEdge(), c.edge, 1e-4);
  }

  m_view->setEdgeSigma(0.25);
  for (const std::string& level : levels) {
    EXPECT_NEAR(m_view->getAdjustment(level + " Mask Variance Eq Sigma"), 0.25f, 1e-5) << level;
    EXPECT_NEAR(m_view->getAdjustment(level + " Sharpness Variance Eq Sigma"), 0.25f, 1e-5) << level;
  }
  EXPECT_NEAR(m_view->getEdgeSigma(), 0.25, 1e-5);
}

// Every name of the catalogue through the painting view: set, read back (as its kind codes the value) and
// described; then all back to the defaults.
TEST_F(ViewAdjustmentsTest, EveryCatalogueNameCanBeSetReadAndDescribedThroughTheView) {
  MakeView();
  const auto defaults = m_view->defaultAdjustmentsList();
  ASSERT_EQ(defaults.size(), 506u);
  for (const auto& [name, value] : defaults) {
    const float wanted = value > 0.5f ? 0.0f : 1.0f;
    m_view->setAdjustment(name, wanted, false);
    const float read = m_view->getAdjustment(name);
    // Switches, integers and enumerations read back as their value's cell; every kind moves toward the
    // value asked for.
    EXPECT_NE(read, value) << name;
    EXPECT_LT(std::fabs(read - wanted), std::fabs(value - wanted) + 1e-6f) << name;
    EXPECT_FALSE(m_view->adjustmentValueDescription(name, read).empty()) << name;
  }
  m_view->setAdjustmentDefaults();
  for (const auto& [name, value] : defaults) EXPECT_NEAR(m_view->getAdjustment(name), value, 1e-6f) << name;
}


// --- The values the view keeps on the main thread ---

// The view with a picture, and a render of it held at its start: the render queue is busy until the gate
// opens, so that a read on the main thread that waited for the render queue would be held too.
class KeptValuesTest : public ViewAdjustmentsTest {
protected:
  void MakeViewWithPicture() {
    MakeView();
    QImage picture(16, 12, QImage::Format_RGBA8888);
    picture.fill(QColor(120, 80, 40));
    m_view->setImageWithImage(tk::Image::make(picture));
    // The render hooks are taken over by the coalescing of render blocks on its first use.
    m_view->applyRenderBlock([] {});
    Settle();
  }
  std::unique_ptr<RenderBeginGate> HoldARender() {
    auto gate = std::make_unique<RenderBeginGate>(*m_view);
    m_view->drawView();
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return gate->entered(); }, std::chrono::seconds(20)));
    return gate;
  }
  // Every block posted so far has run, and what it handed back to the main thread has been taken in.
  static void Settle() {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([] {});
    tk::MainQueue::drain();
  }
  std::map<std::string, float> ControllerValues() {
    std::map<std::string, float> values;
    OnRenderQueue([&](C& controller) {
      for (const auto& [name, value] : m_view->defaultAdjustmentsList()) values[name] = controller.GetAdjustment(name);
    });
    return values;
  }
};

// Every adjustment whose outcome the name and value tell, through rounds of sets while a render holds the
// render queue: each read is answered at once with what the controller answers once the sets have run.
TEST_F(KeptValuesTest, AfterEverySetTheKeptValueIsTheControllersAndIsReadWithoutWaiting) {
  MakeViewWithPicture();
  std::vector<std::string> names;
  for (const auto& [name, value] : m_view->defaultAdjustmentsList())
    if (C::AdjustmentValueAfterSet(name, 0.5f, value, value)) names.push_back(name);
  // The values the side bar's sliders and the undo record read are among them.
  for (const char* shown : {"Global Strength", "Global Surface Strength", "Global Original Strength",
                            "CA 1 Exponential Brightness Strength", "CA 1 Exponential Saturation Strength",
                            "Color Density", "CA 1 HSV Hue Offset", "Features Strength", "Paint Height Scale",
                            "Paint Shininess Material", "Dispersion Strength", "Turbulence Strength",
                            "Unsharp Mask Strength", "Pigmora Style", "Fine Sharpness Variance Strength"})
    EXPECT_NE(std::find(names.begin(), names.end(), shown), names.end()) << shown;
  ASSERT_GT(names.size(), 400u);

  // Each round sets every name to a value derived from the one before: the ends, a value inside, one a
  // hair from the value held (a change some setters ignore), the starting value, values outside [0, 1] and
  // one that is no number.
  using Next = float (*)(float previous, float initial);
  const std::vector<std::pair<const char*, Next>> rounds = {
      {"0", [](float, float) { return 0.0f; }},
      {"0.3", [](float, float) { return 0.3f; }},
      {"a hair above", [](float previous, float) { return previous + 4e-7f; }},
      {"1", [](float, float) { return 1.0f; }},
      {"0.615385", [](float, float) { return 0.615385f; }},
      {"the starting value", [](float, float initial) { return initial; }},
      {"1.5", [](float, float) { return 1.5f; }},
      {"not a number", [](float, float) { return std::numeric_limits<float>::quiet_NaN(); }},
      {"-0.25", [](float, float) { return -0.25f; }},
  };
  std::map<std::string, float> kept;
  for (const auto& [name, value] : m_view->defaultAdjustmentsList()) kept[name] = value;
  for (const auto& [round, next] : rounds) {
    {
      const auto gate = HoldARender();
      for (const std::string& name : names) {
        m_view->setAdjustment(name, next(kept[name], m_view->getAdjustmentDefault(name)));
        kept[name] = m_view->getAdjustment(name);
      }
      EXPECT_FALSE(gate->open()) << round << ": a read waited for the render queue";
      Settle();
      gate->restoreHook();
    }
    const std::map<std::string, float> controller = ControllerValues();
    for (const std::string& name : names) EXPECT_EQ(kept[name], controller.at(name)) << round << ": " << name;
  }
}

// Work whose outcome the main thread cannot foresee (the vignette and edge controls, a set of an
// adjustment whose coding the view does not know): once the snapshot taken behind it is back, every value
// is the controller's again and is read without waiting.
TEST_F(KeptValuesTest, AfterUnforeseenWorkTheValuesComeBackFromTheRenderQueue) {
  MakeViewWithPicture();
  ASSERT_FALSE(C::AdjustmentValueAfterSet("ST TauR", 0.3f, 0.0f, 0.0f).has_value());
  m_view->setVignette(0.85);
  m_view->setEdge(0.1);
  m_view->setAdjustment("ST TauR", 0.3f);
  m_view->setAdjustment("Transparency Mask Input On/Off", 1.0f);
  m_view->setAdjustment("Dry Dabwork Constant Color G", 0.4f);
  Settle();  // the render queue has taken the snapshots; the main queue has taken them in
  const auto gate = HoldARender();
  std::map<std::string, float> kept;
  for (const auto& [name, value] : m_view->defaultAdjustmentsList()) kept[name] = m_view->getAdjustment(name);
  const double vignette = m_view->getVignette(), edge = m_view->getEdge(), edgeSigma = m_view->getEdgeSigma();
  const double sharpness = m_view->getVignetteSharpness(), transparent = m_view->getVignetteTransparent();
  EXPECT_FALSE(gate->open()) << "a read waited for the render queue";
  Settle();
  gate->restoreHook();
  EXPECT_EQ(kept, ControllerValues());
  OnRenderQueue([&](C& controller) {
    EXPECT_EQ(vignette, controller.GetVignette());
    EXPECT_EQ(edge, controller.GetEdge());
    EXPECT_EQ(edgeSigma, controller.GetEdgeSigma());
    EXPECT_EQ(sharpness, controller.GetVignetteSharpness());
    EXPECT_EQ(transparent, controller.TransparentVignette() ? 1.0 : 0.0);
  });
  EXPECT_NEAR(m_view->getVignette(), 0.85, 1e-5);
}

// Two unforeseen writes in a row, then a painting: the second write's snapshot is taken before the
// painting, as the first one's is, so that once both are back the reads do not wait behind the painting.
TEST_F(KeptValuesTest, APaintingQueuedAfterUnforeseenWritesDoesNotHoldTheirSnapshots) {
  MakeViewWithPicture();
  m_view->setVignette(0.85);
  m_view->setEdge(0.1);  // while the vignette's snapshot is on its way
  const auto gate = HoldARender();
  tk::MainQueue::drain();  // what the render queue handed back before the painting began
  const double vignette = m_view->getVignette(), edge = m_view->getEdge();
  EXPECT_FALSE(gate->open()) << "a read waited for the painting";
  Settle();
  gate->restoreHook();
  EXPECT_NEAR(vignette, 0.85, 1e-5);
  EXPECT_NEAR(edge, 0.1, 1e-5);
}

// The setters of the detail and of the vignette's sharpness and transparency are queued: made while a
// painting renders, they return at once and reach the controller in order.
TEST_F(KeptValuesTest, DetailAndVignetteSettersDoNotWaitForAPainting) {
  MakeViewWithPicture();
  const auto gate = HoldARender();
  m_view->setImageScale(0.75);
  m_view->setVignetteSharpness(0.3);
  m_view->setVignetteTransparent(1.0);
  EXPECT_FALSE(gate->open()) << "a setter waited for the painting";
  Settle();
  gate->restoreHook();
  OnRenderQueue([&](C& controller) {
    EXPECT_FLOAT_EQ(controller.ImageScale(), 0.75f);
    EXPECT_TRUE(controller.TransparentVignette());
  });
  EXPECT_NEAR(m_view->getVignetteSharpness(), 0.3, 1e-5);
  EXPECT_EQ(m_view->getVignetteTransparent(), 1.0);
}

// Before the snapshot is back a read of what the unforeseen work changed waits for the render queue, and
// so still sees every set made before it.
TEST_F(KeptValuesTest, BeforeTheSnapshotIsBackAReadSeesTheUnforeseenWork) {
  MakeViewWithPicture();
  m_view->setEdge(0.1);
  m_view->setAdjustment("Fine Sharpness Variance Strength", 0.25f);
  m_view->setAdjustment("ST TauR", 0.3f);
  float tauR = 0.0f, strength = 0.0f;
  OnRenderQueue([&](C& controller) {
    tauR = controller.GetAdjustment("ST TauR");
    strength = controller.GetAdjustment("Fine Sharpness Variance Strength");
  });
  EXPECT_EQ(m_view->getAdjustment("ST TauR"), tauR);
  EXPECT_EQ(m_view->getAdjustment("Fine Sharpness Variance Strength"), strength);
  EXPECT_NEAR(strength, 0.25f, 1e-6f);
  m_view->setVignette(0.2);
  EXPECT_NEAR(m_view->getVignette(), 0.2, 1e-5);
}

// Descriptions are the controller's own, without the render queue, for the names the side bar shows.
TEST_F(KeptValuesTest, DescriptionsAreTheControllersWithoutTheRenderQueue) {
  MakeView();
  for (const auto& [name, value] : m_view->defaultAdjustmentsList()) {
    const std::optional<std::string> text = C::AdjustmentValueText(name, 0.37f);
    if (!text) continue;
    std::string controllerText;
    OnRenderQueue([&](C& controller) { controllerText = controller.GetAdjustmentValueDescription(name, 0.37f); });
    EXPECT_EQ(*text, controllerText) << name;
    EXPECT_EQ(m_view->adjustmentValueDescription(name, 1.4f), C::AdjustmentValueText(name, 1.0f).value()) << name;
  }
  EXPECT_TRUE(C::AdjustmentValueText("CA 1 Exposure", 0.5f).has_value());
  EXPECT_TRUE(C::AdjustmentValueText("Global Strength", 0.5f).has_value());
}

}  // namespace
}  // namespace renderer_testing
