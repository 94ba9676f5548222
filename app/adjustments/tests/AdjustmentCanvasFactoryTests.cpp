#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/AdjustmentsFactory.h"
#include "app/adjustments/EmbeddedTexts.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "foundation/CLog.h"

// The canvases: the list, the table of each style's canvas, what laying a canvas sends to the painting, and
// the checks of the canvas files.

namespace {

using CF = AdjustmentCanvasFactory;
using QV::Foundation::CLogCapture;

class CanvasFactoryTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    CF::resetForTesting();
  }
  void TearDown() override {
    CF::resetForTesting();
    RecordingTargetTest::TearDown();
  }
};

TEST_F(CanvasFactoryTest, TheListBeginsWithAutoAndNoneAndOffersTheCanvasesOfTheFiles) {
  CLogCapture log;
  const std::vector<std::string>& types = CF::canvasTypes();
  EXPECT_EQ(log.Count("broken"), 0);
  ASSERT_GE(types.size(), 14u) << "Auto, None and at least twelve canvases";
  EXPECT_EQ(types[0], "Auto");
  EXPECT_EQ(types[1], "None");
  EXPECT_EQ(std::set<std::string>(types.begin(), types.end()).size(), types.size()) << "a name twice";
  for (const char* name : {"Fine Linen", "Coarse Linen", "Cotton Duck", "Burlap", "Hot-Pressed Paper",
                           "Cold-Pressed Paper", "Laid Paper", "Smooth Board", "Wood Panel", "Plaster"})
    EXPECT_NE(std::find(types.begin(), types.end(), name), types.end()) << name;
  EXPECT_TRUE(CF::isAutoCanvas("Auto"));
  EXPECT_FALSE(CF::isAutoCanvas("None"));
  EXPECT_FALSE(CF::isAutoCanvas("Fine Linen"));
}

// Every canvas but "None" has its generated texture, its own ground colour or grain, and values the
// painting can take.
TEST_F(CanvasFactoryTest, EveryCanvasHasItsTextureAndItsValues) {
  std::set<std::string> textures;
  for (const std::string& name : CF::canvasTypes()) {
    if (CF::isAutoCanvas(name)) {
      EXPECT_FALSE(CF::canvasLook(name).has_value());
      continue;
    }
    SCOPED_TRACE(name);
    const auto look = CF::canvasLook(name);
    ASSERT_TRUE(look.has_value());
    if (name == "None") {
      EXPECT_TRUE(look->textureName.empty());
      EXPECT_EQ(CF::textureForCanvas(*look), nullptr);
      continue;
    }
    const tk::ImagePtr texture = CF::textureForCanvas(*look);
    ASSERT_NE(texture, nullptr) << look->textureName;
    EXPECT_EQ(texture->pixels().width(), 512);
    EXPECT_TRUE(textures.insert(look->textureName).second);
    for (double channel : {look->red, look->green, look->blue}) {
      EXPECT_GE(channel, 0.0);
      EXPECT_LE(channel, 1.0);
    }
    EXPECT_GT(look->densityMultiplier, 0.0);
    EXPECT_LE(look->densityMultiplier, 2.0);
    EXPECT_GT(look->heightMultiplier, 0.0);
    EXPECT_LE(look->heightMultiplier, 2.0);
    EXPECT_EQ(look->adjustments.count("Surface Scale"), 1u);
  }
  EXPECT_GE(textures.size(), 12u);
}

TEST_F(CanvasFactoryTest, LayingACanvasSendsItsTextureColourAndScaleAndDefaultsTheRest) {
  CF::setCanvas("Burlap");
  ASSERT_EQ(m_target.canvases.size(), 1u);
  const auto& burlap = m_target.canvases.back();
  ASSERT_NE(burlap.texture, nullptr);
  EXPECT_EQ(burlap.texture, burlap.density) << "the one grey field is texture and density";
  EXPECT_EQ(burlap.texture, tk::Image::named("canvasBurlap.png"));
  EXPECT_NEAR(burlap.red, 0.72, 1e-6);
  EXPECT_NEAR(burlap.green, 0.60, 1e-6);
  EXPECT_NEAR(burlap.blue, 0.42, 1e-6);
  EXPECT_NEAR(burlap.strength, 1.5, 1e-6);
  EXPECT_NEAR(burlap.height, 1.6, 1e-6);
  EXPECT_EQ(burlap.shininess, 0.0) << "not set: its default";
  EXPECT_NEAR(m_target.values["Surface Scale"], 0.16f, 1e-6);

  // Cotton duck sets no colour: the ground goes back to white; "None" takes the texture away and every
  // canvas value back to its default, the scale included.
  CF::setCanvas("Cotton Duck");
  EXPECT_EQ(m_target.canvases.back().red, 1.0);
  EXPECT_EQ(m_target.canvases.back().blue, 1.0);
  m_target.values["Surface Scale"] = 0.9f;
  CF::setCanvas("None");
  const auto& none = m_target.canvases.back();
  EXPECT_EQ(none.texture, nullptr);
  EXPECT_EQ(none.density, nullptr);
  EXPECT_EQ(none.red + none.green + none.blue, 3.0);
  EXPECT_EQ(none.strength, 1.0);
  EXPECT_EQ(none.height, 1.0);
  EXPECT_EQ(m_target.values["Surface Scale"], m_target.defaults["Surface Scale"]);
}

TEST_F(CanvasFactoryTest, LayingACanvasLeavesTheStylesAdjustmentsAlone) {
  m_target.values["A"] = 0.9f;
  m_target.sent.clear();
  CF::setCanvas("Fine Linen");
  EXPECT_FALSE(m_target.resetExcluding.has_value()) << "no reset of the whole painting";
  EXPECT_EQ(m_target.values["A"], 0.9f);
  for (const auto& [name, value] : m_target.sent) EXPECT_TRUE(CF::isCanvasValueName(name)) << name;
}

TEST_F(CanvasFactoryTest, AutoAndUnknownNamesLayNothing) {
  for (const char* name : {"Auto", "Velvet", ""}) {
    SCOPED_TRACE(name);
    CLogCapture log;
    CF::setCanvas(name);
    EXPECT_TRUE(m_target.canvases.empty());
    EXPECT_TRUE(m_target.sent.empty());
    EXPECT_EQ(log.Count("no canvas"), 1);
  }
}

// "Auto" stands for the style's canvas: a family's canvas, or the single style's where the table names one.
TEST_F(CanvasFactoryTest, EachStyleHasItsCanvas) {
  const struct {
    const char* style;
    const char* canvas;
  } cases[] = {
      {"None", "None"},          {"O1", "Fine Linen"},          {"O3", "Coarse Linen"},
      {"W1", "Cold-Pressed Paper"}, {"W6", "Rough Paper"},      {"L1", "Laid Paper"},
      {"L2", "Laid Paper"},      {"S1", "Smooth Board"},        {"G1", "Wood Panel"},
      {"A1", "Plaster"},         {"IX", "Tinted Paper"},        {"I1", "Hot-Pressed Paper"},
      {"E7", "Umber Ground"},    {"not a style", "None"},
  };
  for (const auto& c : cases) EXPECT_EQ(CF::canvasForStyle(c.style), c.canvas) << c.style;
  // Every code of the style menu reaches a canvas of the list.
  const std::vector<std::string>& types = CF::canvasTypes();
  for (const std::string& code : AdjustmentStyleFactory::styleTypes()) {
    if (code.front() == '~') continue;
    const std::string canvas = CF::canvasForStyle(code);
    EXPECT_NE(std::find(types.begin(), types.end(), canvas), types.end()) << code << ": " << canvas;
    if (code != "None") {
      EXPECT_NE(canvas, "None") << code << " paints on no canvas";
    }
  }
}

// The canvas files go through the style presets' reader and its checks, and the table through its own; a
// broken file is refused with its file and line, and the canvases in use stay as they were.
TEST_F(CanvasFactoryTest, BrokenCanvasFilesAndTablesAreRefusedWithWhereTheyBreak) {
  const std::string good = "preset None\nend\npreset \"Test Cloth\"\n\"Canvas Density\" 0.7\nend\n";
  const struct {
    const char* why;
    std::string canvases;
    std::string table;
    const char* error;
  } cases[] = {
      {"a value outside 0 to 1", "preset None\nend\npreset X\n\"Canvas Density\" 1.5\nend\n", "", "t.canvases:4"},
      {"a name no canvas may set", "preset None\nend\npreset X\n\"Global Strength\" 0.5\nend\n", "",
       "\"Global Strength\""},
      {"no None", "preset X\nend\n", "", "\"None\""},
      {"a canvas called Auto", "preset None\nend\npreset Auto\nend\n", "", "\"Auto\""},
      {"a canvas the table names but nobody made", good, "family Oil \"Velvet\"\n", "t.table:1"},
      {"a family the menu lacks", good, "\n# comment\nfamily Oily \"Test Cloth\"\n", "t.table:3"},
      {"a style the menu lacks", good, "style Q9 \"Test Cloth\"\n", "Q9"},
      {"a family given twice", good, "family Oil \"Test Cloth\"\nfamily Oil None\n", "t.table:2"},
      {"a line of another kind", good, "canvas Oil \"Test Cloth\"\n", "t.table:1"},
      {"a style without its canvas", good, "style O1\n", "t.table:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    const sEmbeddedText table{"t.table", c.table};
    EXPECT_FALSE(CF::loadForTesting({{"t.canvases", c.canvases}}, table, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_NE(std::find(CF::canvasTypes().begin(), CF::canvasTypes().end(), "Fine Linen"), CF::canvasTypes().end())
        << "the built-in canvases stay";
  }
  std::string error;
  ASSERT_TRUE(CF::loadForTesting({{"t.canvases", good}}, {"t.table", "family Oil \"Test Cloth\"\n"}, &error)) << error;
  EXPECT_EQ(CF::canvasTypes(), (std::vector<std::string>{"Auto", "None", "Test Cloth"}));
  EXPECT_EQ(CF::canvasForStyle("O2"), "Test Cloth");
  EXPECT_EQ(CF::canvasForStyle("W1"), "None");
  EXPECT_EQ(CF::canvasLook("Test Cloth")->textureName, "canvasTestCloth.png");
  EXPECT_DOUBLE_EQ(CF::canvasLook("Test Cloth")->densityMultiplier, 2.0 * double(0.7f));
}

TEST_F(CanvasFactoryTest, TheCanvasStrengthIsTheSideBarsCanvasSlider) {
  ASSERT_NE(CF::canvasStrengthAdjustment(), nullptr);
  EXPECT_EQ(CF::canvasStrengthAdjustment()->adjustmentName(), "Global Surface Strength");
  EXPECT_EQ(CF::thumbnailKeyForCanvas("None"), "Canvas None") << "apart from the base style's thumbnail";
}

}  // namespace
