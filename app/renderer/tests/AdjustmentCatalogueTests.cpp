#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <unordered_set>

#include "app/adjustments/PresetLibrary.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "shaders/color/QVColorAdjustments.h"
#include "shaders/flowfield/CStructureTensorSobel.h"
#include "shaders/flowfield/CVariance.h"

namespace renderer_testing {
namespace {

using QV::Shaders::AdjustmentGroup;
using QV::Shaders::AdjustmentList;

constexpr std::size_t kBeforeLevels = 22;
constexpr std::size_t kPerLevel = 66;
constexpr std::size_t kAfterLevels = 220;
constexpr std::size_t kColorStage = 55;

class AdjustmentCatalogueTest : public ControllerTest {
protected:
  // The position of a name in the list, or the list's size when it is missing.
  static std::size_t Find(const AdjustmentList& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].name == name) return i;
    return list.size();
  }
};

TEST_F(AdjustmentCatalogueTest, HoldsFiveHundredSixDistinctNamesInItsThreeParts) {
  const AdjustmentList list = m_controller->GetAdjustmentList();
  ASSERT_EQ(list.size(), kBeforeLevels + 4 * kPerLevel + kAfterLevels);
  ASSERT_EQ(list.size(), 506u);
  std::unordered_set<std::string> names;
  for (const auto& entry : list) {
    EXPECT_TRUE(names.insert(entry.name).second) << "twice: " << entry.name;
    EXPECT_GE(entry.group.size(), 1u) << entry.name;
    EXPECT_LE(entry.group.size(), 4u) << entry.name;
  }
  EXPECT_EQ(list.front().name, "Pigmora Style");
  EXPECT_EQ(list.front().group, AdjustmentGroup{"Global"});
  EXPECT_EQ(list.back().name, "CA 1 HSV Hue Offset");
  EXPECT_EQ(list.back().group, AdjustmentGroup{"CA 1"});
}

TEST_F(AdjustmentCatalogueTest, EachLevelBlockHoldsSixtySixNamesInTheTableOrder) {
  const AdjustmentList list = m_controller->GetAdjustmentList();
  ASSERT_EQ(list.size(), 506u);
  const std::array<std::string, 4> levels{"Features", "Fine", "Medium", "Coarse"};
  for (std::size_t l = 0; l < levels.size(); ++l) {
    const std::size_t begin = kBeforeLevels + l * kPerLevel;
    SCOPED_TRACE(levels[l]);
    EXPECT_EQ(list[begin].name, levels[l] + " Mask P");
    EXPECT_EQ(list[begin + kPerLevel - 1].name, levels[l] + " Dry Dabwork Scale");
    for (std::size_t i = begin; i < begin + kPerLevel; ++i) {
      EXPECT_EQ(list[i].group.front(), levels[l]) << list[i].name;
      EXPECT_EQ(list[i].name.rfind(levels[l] + " ", 0), 0u) << list[i].name;
    }
  }
  EXPECT_EQ(list[kBeforeLevels].name, "Features Mask P");  // the 23rd name
  EXPECT_EQ(list[kBeforeLevels + 4 * kPerLevel].name, "Dry Dabwork Global Strength");
  EXPECT_EQ(list[kBeforeLevels - 1].name, "Transparency Mask Combine Submasks On/Off");
}

struct sExample {
  const char* name;
  std::size_t position;  // 0: not checked
  AdjustmentGroup group;
};

TEST_F(AdjustmentCatalogueTest, WorkedExamplesSitInPlaceWithTheirTags) {
  const std::vector<sExample> examples{
      {"Pigmora Style None On/Off", 1, {"Global"}},
      {"Global Original Strength", 3, {"Global"}},
      {"ST Source", 4, {"ST"}},
      {"ST Scale Sobel On/Off", 6, {"ST"}},
      {"ST Scale TauR For Detail Level On/Off", 7, {"ST"}},
      {"ST Scale TauR For Detail Level Mix", 8, {"ST", "Test"}},
      {"ST Relax Noise Scale", 13, {"ST", "Relax"}},
      {"Scaled Input Texture Downsample Index", 14, {"Global", "Size"}},
      {"Features Feature Original Strength", 17, {"Features", "Strength"}},
      {"Fine Mask Variance On/Off", 0, {"Fine", "Mask"}},
      {"Medium Use Mask Sharpness On/Off", 0, {"Medium", "EdgeSharpness", "Mask"}},
      {"Coarse Sharpness Variance Eq Sigma", 0, {"Coarse", "EdgeSharpness"}},
      {"Features Diffusion Dimension Multiplier", 0, {"Features", "Blur", "Morphology"}},
      {"Fine Mask Gradient Dilation/Erosion Iterations", 0, {"Fine", "Morphology", "Mask"}},
      {"Use Coarse Mask On/Off", 0, {"Coarse", "Mask"}},
      {"Original Blend Shader Program Bug", 0, {"Global", "Strength"}},
      {"Mask Dilation/Erosion Then Distort On/Off", 0, {"Global", "Morphology", "Mask", "Distort"}},
      {"Paint Multitexture Height On/Off", 0, {"Paint", "BST"}},
      {"Signature Paint Height Scale", 0, {"Paint"}},
      {"Signature Paint Strength", 0, {"Paint"}},
      {"Global Height Scale", 0, {"Global", "Paint", "Surface", "NormalMap"}},
      {"Paint Shininess", 395, {"Global", "Paint", "Lighting"}},
      {"CA 0 Vignette On/Off", 396, {"CA 0"}},
      {"CA 0 HSV Hue Offset", 450, {"CA 0"}},
      {"CA 1 Vignette On/Off", 451, {"CA 1"}},
  };
  const AdjustmentList list = m_controller->GetAdjustmentList();
  for (const sExample& example : examples) {
    SCOPED_TRACE(example.name);
    const std::size_t at = Find(list, example.name);
    ASSERT_LT(at, list.size());
    if (example.position != 0) {
      EXPECT_EQ(at, example.position);
    }
    EXPECT_EQ(list[at].group, example.group);
  }
}

TEST_F(AdjustmentCatalogueTest, StageEntriesAreTheStagesOwnListsInPlace) {
  const AdjustmentList list = m_controller->GetAdjustmentList();
  ASSERT_EQ(list.size(), 506u);
  auto expectSlice = [&](std::size_t begin, const AdjustmentList& expected) {
    ASSERT_LE(begin + expected.size(), list.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[begin + i], expected[i]) << "at " << begin + i;
  };

  AdjustmentList structureTensor;
  QV::Shaders::CStructureTensorSobel().AddAdjustments(structureTensor, "ST", {"ST"});
  ASSERT_EQ(structureTensor.size(), 3u);
  expectSlice(4, structureTensor);

  const std::array<std::string, 4> levels{"Features", "Fine", "Medium", "Coarse"};
  for (std::size_t l = 0; l < levels.size(); ++l) {
    SCOPED_TRACE(levels[l]);
    const std::size_t begin = kBeforeLevels + l * kPerLevel;
    AdjustmentList mask, sharpness;
    QV::Shaders::CVariance().AddAdjustments(mask, levels[l] + " Mask", {levels[l], "Mask"});
    QV::Shaders::CVariance().AddAdjustments(sharpness, levels[l] + " Sharpness", {levels[l], "EdgeSharpness"});
    ASSERT_EQ(mask.size(), 10u);
    expectSlice(begin + 11, mask);
    expectSlice(begin + 27, sharpness);
    EXPECT_EQ(list[begin + 10].name, levels[l] + " Mask Exponent");
    EXPECT_EQ(list[begin + 21].name, levels[l] + " Sharpness Components");
    EXPECT_EQ(list[begin + 37].name, levels[l] + " Isotropic Gaussian On/Off");
  }

  AdjustmentList color0, color1;
  QV::Shaders::CColorAdjustments::AddAdjustments(color0, "CA 0", {"CA 0"});
  QV::Shaders::CColorAdjustments::AddAdjustments(color1, "CA 1", {"CA 1"});
  ASSERT_EQ(color0.size(), kColorStage);
  expectSlice(list.size() - 2 * kColorStage, color0);
  expectSlice(list.size() - kColorStage, color1);
}

TEST_F(AdjustmentCatalogueTest, EveryCallReturnsANewListWithEqualContents) {
  AdjustmentList first = m_controller->GetAdjustmentList();
  const AdjustmentList second = m_controller->GetAdjustmentList();
  EXPECT_EQ(first, second);
  first.front().name = "changed";
  first.pop_back();
  EXPECT_EQ(m_controller->GetAdjustmentList(), second);
  EXPECT_EQ(second.front().name, "Pigmora Style");
}

// Every name a built-in style preset sends is one the painting knows.
TEST_F(AdjustmentCatalogueTest, BuiltInPresetsNameOnlyAdjustmentsItKnows) {
  std::unordered_set<std::string> names;
  for (const auto& entry : m_controller->GetAdjustmentList()) names.insert(entry.name);
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  ASSERT_FALSE(library.Presets().empty());
  EXPECT_TRUE(library.Validate([&](const std::string& name) { return names.count(name) != 0; }, &error)) << error;
}

}  // namespace
}  // namespace renderer_testing
