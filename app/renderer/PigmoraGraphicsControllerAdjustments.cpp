// The painting controller's adjustment registry: get and set by name, and a unit value's text and back.
//
// Every adjustment of the controller itself is one row of the rule table below, in the rule form the
// parameter stages use too (shaders/core/CAdjustmentRules.h): its name ("%@" standing for a mask level's
// name), the kind of its coding, its range, whether an unchanged value is ignored, the member it stores
// into, and what a change does (program slots to retire, a uniform to update, or a special operation).
// The four name-to-closure tables are made from these rows on first use, and the parameter stages
// (structure tensor, the two variance stages of each level, the two colour-adjustment stages) add their
// own closures under their prefixes.

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraFlowFieldPrograms.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraColorPrograms.h"
#include "app/renderer/PigmoraSmoothingPrograms.h"
#include "app/renderer/PigmoraLayerPrograms.h"
#include "app/renderer/PigmoraSurfacePrograms.h"
#include "app/renderer/PigmoraMaskPrograms.h"
#include "app/renderer/PigmoraPaintingStages.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "foundation/CTestAdjustments.h"
#include "shaders/core/CAdjustmentRules.h"
#include "shaders/core/QVShaderAdjustments.h"

using QV::Foundation::CTestAdjustments;
using QV::Shaders::CAdjustmentCoding;
using QV::Shaders::CEnumerationLabels;

const std::array<CVector2<float>, PigmoraGraphicsController::kRangeCount> PigmoraGraphicsController::s_ranges = [] {
  std::array<CVector2<float>, kRangeCount> r{};
  auto set = [&r](int index, float min, float max) { r[static_cast<std::size_t>(index)] = CVector2<float>(min, max); };
  set(kRange0To1, 0.0f, 1.0f);
  set(kRange0To2, 0.0f, 2.0f);
  set(kRange0To4, 0.0f, 4.0f);
  set(kRange0To8, 0.0f, 8.0f);
  set(kRange0To16, 0.0f, 16.0f);
  set(kRange0To32, 0.0f, 32.0f);
  set(kRange0To70, 0.0f, 70.0f);
  set(kRange0To100, 0.0f, 100.0f);
  set(kRange0To800, 0.0f, 800.0f);
  set(kRange01To1, 0.1f, 1.0f);
  set(kRange01To2, 0.1f, 2.0f);
  set(kRange01To4, 0.1f, 4.0f);
  set(kRange01To20, 0.1f, 20.0f);
  set(kRange001To01, 0.01f, 0.1f);
  set(kRange001To025, 0.01f, 0.25f);
  set(kRange02To15, 0.2f, 1.5f);
  set(kRange04To2, 0.4f, 2.0f);
  set(kRange05To3, 0.5f, 3.0f);
  set(kRange1To3, 1.0f, 3.0f);
  set(kRange1To4, 1.0f, 4.0f);
  set(kRange1To8, 1.0f, 8.0f);
  set(kRange1To16, 1.0f, 16.0f);
  set(kRangeMinus1To1, -1.0f, 1.0f);
  // Inverted: unit value 0 is 1, unit value 1 is -1.
  set(kRangeLightDirection, 1.0f, -1.0f);
  // Per level: Fine, Medium, Coarse, Features.
  const float flowFieldIndexMin[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const float lineIntegralMax[4] = {8.0f, 8.0f, 16.0f, 8.0f};
  for (int level = 0; level < 4; ++level) {
    set(kRangeFlowFieldIndexFine + level, flowFieldIndexMin[level], 4.0f);
    set(kRangeLineIntegralIterationsFine + level, 0.0f, lineIntegralMax[level]);
    set(kRangeDiffusionLineIntegralIterationsFine + level, 0.0f, 16.0f);
    set(kRangeDiffusionDimensionMultiplierFine + level, 1.0f, 4.0f);
  }
  set(kRangeVignette, 0.116f, 0.707107f);
  set(kRangeVignetteSharpness, 0.0f, 1.0f);
  return r;
}();

namespace {

using Range = CTestAdjustments::Range;

CTestAdjustments::Pairs MakePairs(const std::vector<const char*>& names) {
  CTestAdjustments::Pairs pairs;
  for (std::size_t i = 0; i < names.size(); ++i) pairs.emplace_back(names[i], static_cast<int>(i));
  return pairs;
}

// The pairs of a texture list.
template <std::size_t N>
CTestAdjustments::Pairs MakeTexturePairs(const std::array<const char*, N>& names) {
  return MakePairs(std::vector<const char*>(names.begin(), names.end()));
}

// "%f": six decimals, independent of the locale.
std::string PlainNumber(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

// A unit value as its six-decimal text gives it back. Values are kept in documents and presets as that
// text, so two values with the same text are the same value: a preset's "0.615385" and the default it
// writes down (0.61538464) store the same member, whichever of them came first.
float UnitValueOnTextGrid(float unitValue) {
  return static_cast<float>(std::round(static_cast<double>(unitValue) * 1e6) / 1e6);
}

}  // namespace

float PigmoraGraphicsController::BrushTextureIndexToUnitValue(int index) {
  return CTestAdjustments::EncodeAdjustmentIntegerToFloat(index, Range(0.0f, 8.0f));
}

float PigmoraGraphicsController::TurbulenceTextureIndexToUnitValue(int index) {
  return CTestAdjustments::EncodeAdjustmentIntegerToFloat(index, Range(0.0f, 2.0f));
}

// The rule table and the operations that read it. A friend of the controller, so that the rows can name the
// members they store into.
struct PigmoraAdjustmentRegistry {
  using C = PigmoraGraphicsController;

  // The named value sets: enumerators in value order, and the two texture lists.
  enum class ELabels : int {
    kNone,
    kStyle,
    kFeaturesType,
    kSharpnessComponents,
    kLayerBlend,
    kThreeToneMapping,
    kRenderPosition,
    kSubTilesAlphaMethod,
    kSubTilesScaleMethod,
    kSubTilesMixMethod,
    kTurbulenceTextures,
    kBrushTextures,
    kCount
  };

  // Built once, on first use (a thread-safe static), and kept until the process ends.
  static const CEnumerationLabels& Labels(ELabels which) {
    static const std::vector<CEnumerationLabels> tables = [] {
      std::vector<CEnumerationLabels> t;
      t.emplace_back(MakePairs({"None"}));  // kNone: never used
      t.emplace_back(MakePairs({"Pigmora", "ColorGraphicsController Render Pre-Layer", "None"}));
      t.emplace_back(MakePairs({"Eyes And Mouth", "Face"}));
      t.emplace_back(MakePairs({"A", "RGB", "RGBA"}));
      t.emplace_back(MakePairs(
          {"None",    "Linear Dodge", "Linear Burn", "Lighten",    "Darken",      "Linear Light", "Screen",
           "Overlay", "Soft Light",   "Color Dodge", "Color Burn", "Vivid Light", "Pin Light",    "Hard Mix",
           "Reflect", "Multiply",     "Average",     "Difference", "Negation",    "Exclusion",    "Hard Light",
           "Glow",    "Phoenix",      "Hue",         "Saturation", "Color",       "Luminosity"}));
      t.emplace_back(MakePairs({"Saturaion and Value", "Value", "Gray"}));
      t.emplace_back(MakePairs({"Pre-Layer", "Post-Layer", "All"}));
      t.emplace_back(MakePairs({"Method 0", "Method 1", "Method 2", "Method 3"}));
      t.emplace_back(MakePairs({"None", "EV Add", "EV Min", "EV Min Mult"}));
      t.emplace_back(MakePairs({"Baseline", "Bilinear", "Inverse Distance Weighting"}));
      t.emplace_back(MakeTexturePairs(kTurbulenceTextureNames));
      t.emplace_back(MakeTexturePairs(kBrushTextureNames));
      return t;
    }();
    return tables[static_cast<std::size_t>(which)];
  }

  // Built on first use, a table of the labels of one value set.
  template <ELabels Which>
  static const CEnumerationLabels& LabelsOf() {
    return Labels(Which);
  }

  // What a change retires: program families (a per-level rule only the level's entries); and the uniform
  // it sets: one float, the decoded value, on the family's entry (the level's entry for a per-level rule).
  using Owner = C;
  using Programs = std::vector<EProgramSlot>;
  struct sUniform {
    const char* name = nullptr;
    EProgramSlot slot = EProgramSlot::Reserved;
  };
  using sRule = QV::Shaders::sAdjustmentRule<C, Programs, sUniform>;
  using Rule = sRule;
  using sMember = QV::Shaders::sAdjustmentMember<C>;
  using RuleForm = QV::Shaders::CAdjustmentRules<PigmoraAdjustmentRegistry>;

  static bool PerLevel(const sRule& rule) { return std::string_view(rule.name).find("%@") != std::string_view::npos; }

  // --- Effects ---
  static void RetireRule(C& c, const sRule& rule, int level) {
    const bool perLevel = PerLevel(rule);
    for (EProgramSlot family : rule.retire) {
      const int size = PigmoraShaderSets::FamilySize(family);
      const int perEntry = perLevel ? size / C::kMaskLevelCount : size;
      const int first = perLevel ? level * perEntry : 0;
      for (int i = first; i < first + perEntry; ++i) c.m_shaderSets.DeleteShaderProgram(&c.m_shaderSets.Slot(family, i));
    }
    c.m_shaderSets.ShaderProgramsChanged();
  }

  // The rule form's reactions.
  static void RetirePrograms(C& c, const sRule& rule, int level) {
    if (!rule.retire.empty()) RetireRule(c, rule, level);
  }
  static void SetUniform(C& c, const sRule& rule, int level, float decoded) {
    if (rule.uniform.name != nullptr)
      c.m_shaderSets.Slot(rule.uniform.slot, PerLevel(rule) ? level : 0).Uniform1f(rule.uniform.name, decoded);
  }
  static void Changed(C&) {}

  static void SetSharpnessStrengths(C& c, CVector2<float> pair) {
    C::MaskPrograms::sParameters& masks = c.m_maskPrograms->Parameters();
    CVector2<float>& stored = masks.saturationAndValueStrength;
    if (pair.x == stored.x && pair.y == stored.y) return;
    stored = pair;
    if (masks.toneMappingPerComponent) return;
    for (int level = 0; level < C::kMaskLevelCount; ++level)
      if (masks.threeToneMappingMethods == 0 && masks.sharpnessComponents[static_cast<std::size_t>(level)] != 0)
        c.m_shaderSets.Slot(EProgramSlot::Sharpness, level).Uniform2f("uSaturationAndValueStrengths", pair);
  }

  static void SetDryBrushComponent(C& c, int component, float u) {
    CVector3<float> color = c.m_dryBrushConstantColor;
    float& stored = component == 0 ? color.x : component == 1 ? color.y : color.z;
    if (stored == u) return;
    stored = u;
    c.SetDryBrushConstantColor(color);
  }

  static void LightDirectionChanged(C& c, int) {
    CVector3<float> direction = c.m_surfacePrograms->Parameters().lightDirection;
    direction.Normalize();  // a zero direction stays zero
    c.m_shaderSets.Slot(EProgramSlot::PaintLighting).Uniform4f("uLightDirection", CVector4<float>(direction, 0.0f));
  }

  static void DarkenBrightenChanged(C& c, int level) {
    const CVector2<float>& pair = c.m_maskPrograms->Parameters().darkenBrighten[static_cast<std::size_t>(level)];
    c.m_shaderSets.Slot(EProgramSlot::Sharpness, level).Uniform2f("uDarkenBrightenStrength", pair);
  }

  static void LayerPaintHeightScaleChanged(C& c, int) {
    const auto& s = c.m_surfacePrograms->Parameters().layerPaintHeightScale;
    c.m_shaderSets.Slot(EProgramSlot::NormalMap)
        .Uniform4f("uLayerPaintHeightScale", CVector4<float>(s[0], s[1], s[2], s[3]));
  }

  static void SurfaceConstantColorSwitchChanged(C& c, int) {
    const C::SurfacePrograms::sParameters& surface = c.m_surfacePrograms->Parameters();
    const CVector4<float> color(
        surface.useSurfaceConstantColor ? surface.surfaceConstantColor : c.m_dryBrushConstantColor, 0.0f);
    for (int i = 0; i < 3; ++i) c.m_shaderSets.Slot(EProgramSlot::DryDabwork, i).Uniform4f("uConstantColor", color);
  }

  static void PaintOnLayersOnlyChanged(C& c, int) {
    for (int level = 0; level < C::kMaskLevelCount; ++level)
      c.m_shaderSets.Slot(EProgramSlot::LayerBlend, level).Uniform1f("uStrengthOffset", c.LayerStrengthOffset());
  }

  // --- The rules ---
  static const std::vector<sRule>& Rules();

  // --- The setter's starting value ---
  // A real or unit member's starting value, its exact coding, and the unit value that writes it down (its
  // six-decimal text). Only for rules that ignore an unchanged value.
  static QV::Shaders::sAdjustmentStart StartOf(C& c, const sRule& rule, int level) {
    // A rule that stores every value as it comes has nothing to keep.
    if (rule.test == QV::Shaders::EAdjustmentTest::kNone ||
        (rule.kind != QV::Shaders::EAdjustmentKind::kReal && rule.kind != QV::Shaders::EAdjustmentKind::kUnit) ||
        rule.member.real == nullptr)
      return {};
    const float member = *rule.member.real(c, level);
    const float exact = RuleForm::CodingOf(rule, level).Encode(member);
    return {member, exact, UnitValueOnTextGrid(exact)};
  }
  // An unchanged value is one that would store the member as it is; any other replaces it, however close.
  // What a member holds, and so what is painted, depends only on the value set last, never on the values
  // set before it: a member kept because a new value was "close enough" would keep the earlier style's
  // rounding, and the programs built from it. The text of the starting value stores the starting value.

  // Calls add(name, rule, level) for every row, per-level rows once for each level of s_maskLevels.
  template <typename Add>
  static void ForEachRule(Add&& add) {
    for (const sRule& rule : Rules()) {
      if (!PerLevel(rule)) {
        add(std::string(rule.name), rule, 0);
        continue;
      }
      for (std::size_t i = 0; i < C::s_maskLevels.size(); ++i)
        add(QV::Shaders::AdjustmentName(rule.name, C::s_maskLevels[i]), rule, kMaskLevelIndex[i]);
    }
  }

  // Calls visit(stage, prefix) for every parameter stage: the structure tensor, each level's mask variance
  // and sharpness variance, and the two colour-adjustment stages.
  template <typename Visit>
  static void ForEachStage(C& c, Visit&& visit) {
    visit(c.m_flowFieldPrograms->StructureTensor(), std::string("ST"));
    for (std::size_t i = 0; i < C::s_maskLevels.size(); ++i) {
      const auto level = static_cast<std::size_t>(kMaskLevelIndex[i]);
      visit(c.m_maskLevels[level].variance, QV::Shaders::AdjustmentName("%@ Mask", C::s_maskLevels[i]));
      visit(c.m_maskPrograms->SharpnessVariance(kMaskLevelIndex[i]),
            QV::Shaders::AdjustmentName("%@ Sharpness", C::s_maskLevels[i]));
    }
    visit(c.m_colorAdjustments[0], std::string("CA 0"));
    visit(c.m_colorAdjustments[1], std::string("CA 1"));
  }

  // The registration callback that keeps a stage's closures in a table (it copies them).
  template <typename Table>
  static auto KeepIn(Table& table) {
    return [&table](const std::string& name, const auto& block) { table[name] = block; };
  }

  static void BuildGet(C& c) {
    auto& table = c.m_getBlocks.emplace();
    ForEachRule([&](const std::string& name, const sRule& rule, int level) {
      table[name] = [&c, &rule, level] { return RuleForm::Get(c, rule, level); };
    });
    ForEachStage(c, [&](auto& stage, const std::string& prefix) {
      stage.AddGetAdjustmentBlocks(KeepIn(table), prefix);
    });
  }

  static void BuildSet(C& c) {
    auto& table = c.m_setBlocks.emplace();
    ForEachRule([&](const std::string& name, const sRule& rule, int level) {
      table[name] = [&c, &rule, level, start = StartOf(c, rule, level)](float u) {
        RuleForm::Set(c, rule, level, u, start);
      };
    });
    ForEachStage(c, [&](auto& stage, const std::string& prefix) {
      stage.AddSetAdjustmentBlocks(KeepIn(table), prefix);
    });
  }

  static void BuildValueDescription(C& c) {
    auto& table = c.m_valueDescriptionBlocks.emplace();
    ForEachRule([&](const std::string& name, const sRule& rule, int level) {
      if (RuleForm::HasText(rule)) table[name] = [&rule, level](float u) { return RuleForm::Describe(rule, level, u); };
    });
    ForEachStage(c, [&](auto& stage, const std::string& prefix) {
      stage.AddValueDescriptionAdjustmentBlocks(KeepIn(table), prefix);
    });
  }

  // The controller's values without a controller: what a set leaves GetAdjustment answering, and the text
  // of a value, for the rows and for the stages whose rules do not depend on the controller. Built once.
  using AfterSet = std::function<std::optional<float>(float unitValue, float current, float initial)>;
  static const std::map<std::string, AfterSet>& AfterSetTable() {
    static const std::map<std::string, AfterSet> table = [] {
      std::map<std::string, AfterSet> t;
      ForEachRule([&](const std::string& name, const sRule& rule, int level) {
        // A rule that keeps its starting value exactly (StartOf) answers the initial value for its text.
        const bool keepsStart = rule.test != QV::Shaders::EAdjustmentTest::kNone &&
                                (rule.kind == QV::Shaders::EAdjustmentKind::kReal ||
                                 rule.kind == QV::Shaders::EAdjustmentKind::kUnit) &&
                                rule.member.real != nullptr;
        t[name] = [&rule, level, keepsStart](float u, float current, float initial) -> std::optional<float> {
          if (keepsStart && rule.set == nullptr && u == UnitValueOnTextGrid(initial)) return initial;
          return RuleForm::ValueAfterSet(rule, level, u, current);
        };
      });
      const auto keep = [&t](const std::string& name, const QV::Shaders::ValueAfterSetBlock& block) {
        t[name] = [block](float u, float current, float) { return block(u, current); };
      };
      for (const char* level : C::s_maskLevels) {
        QV::Shaders::CVariance::AddValueAfterSetAdjustmentBlocks(keep, std::string(level) + " Mask");
        QV::Shaders::CVariance::AddValueAfterSetAdjustmentBlocks(keep, std::string(level) + " Sharpness");
      }
      QV::Shaders::CColorAdjustments::AddValueAfterSetAdjustmentBlocks(keep, "CA 0");
      QV::Shaders::CColorAdjustments::AddValueAfterSetAdjustmentBlocks(keep, "CA 1");
      return t;
    }();
    return table;
  }

  static const std::map<std::string, QV::Shaders::ValueDescriptionBlock>& TextTable() {
    static const std::map<std::string, QV::Shaders::ValueDescriptionBlock> table = [] {
      std::map<std::string, QV::Shaders::ValueDescriptionBlock> t;
      ForEachRule([&](const std::string& name, const sRule& rule, int level) {
        if (RuleForm::HasText(rule)) t[name] = [&rule, level](float u) { return RuleForm::Describe(rule, level, u); };
      });
      QV::Shaders::CColorAdjustments::AddValueDescriptionAdjustmentBlocks(KeepIn(t), "CA 0");
      QV::Shaders::CColorAdjustments::AddValueDescriptionAdjustmentBlocks(KeepIn(t), "CA 1");
      return t;
    }();
    return table;
  }

  static void BuildDescriptionValue(C& c) {
    auto& table = c.m_descriptionValueBlocks.emplace();
    ForEachRule([&](const std::string& name, const sRule& rule, int level) {
      if (RuleForm::HasText(rule))
        table[name] = [&rule, level](const std::string& text) { return RuleForm::Value(rule, level, text); };
    });
    ForEachStage(c, [&](auto& stage, const std::string& prefix) {
      stage.AddDescriptionValueAdjustmentBlocks(KeepIn(table), prefix);
    });
  }
};

// Member accessors of the rows: a float, int or bool member; `l` is the level index.
#define QV_REAL(expr) sMember{.real = [](C& c, [[maybe_unused]] int l) -> float* { return &(c.expr); }}
#define QV_WHOLE(expr) sMember{.whole = [](C& c, [[maybe_unused]] int l) -> int* { return &(c.expr); }}
#define QV_FLAG(expr) sMember{.flag = [](C& c, [[maybe_unused]] int l) -> bool* { return &(c.expr); }}
#define QV_RANGE(index) &C::s_ranges[static_cast<std::size_t>(C::index)]
#define QV_LEVEL(expr) m_maskLevels[static_cast<std::size_t>(l)].expr
#define QV_AT(array) array[static_cast<std::size_t>(l)]
// Parameters the program sets hold.
#define QV_FLOWS(expr) m_flowFieldPrograms->Parameters().expr
#define QV_MASKS(expr) m_maskPrograms->Parameters().expr
#define QV_SURFACE(expr) m_surfacePrograms->Parameters().expr
#define QV_LAYERS(expr) m_layerPrograms->Parameters().expr
#define QV_SMOOTHING(expr) m_smoothingPrograms->Parameters().expr
#define QV_COLOURS(expr) m_colorPrograms->Parameters().expr
// Parameters the stages hold.
#define QV_LAYERING(expr) m_layersStage->Parameters().expr
#define QV_RELIEF(expr) m_reliefStage->Parameters().expr

const std::vector<PigmoraAdjustmentRegistry::sRule>& PigmoraAdjustmentRegistry::Rules() {
  using K = QV::Shaders::EAdjustmentKind;
  using S = EProgramSlot;
  using T = QV::Shaders::EAdjustmentTest;
  static const std::vector<sRule> rules{
      {.name = "Pigmora Style", .kind = K::kLabels, .member = QV_WHOLE(m_styleMode),
       .labels = LabelsOf<ELabels::kStyle>},
      {.name = "Pigmora Style None On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_styleNone)},
      {.name = "Master Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To4), .test = T::kExact,
       .member = QV_REAL(m_masterScale)},
      {.name = "Global Original Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To1), .test = T::kExact,
       .member = QV_REAL(m_globalOriginalStrength)},
      {.name = "ST Scale TauR For Detail Level On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(m_stScaleTauRForDetailLevel)},
      {.name = "ST Scale TauR For Detail Level Mix", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(m_stScaleTauRForDetailLevelMix)},
      {.name = "ST Scale TauR For Flow Field Rendering On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(m_stScaleTauRForFlowFieldRendering)},
      {.name = "ST Smooth On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_stSmooth)},
      {.name = "ST Perturbation Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To2), .test = T::kExact,
       .member = QV_REAL(QV_FLOWS(perturbationStrength)), .retire = {S::FlowFieldPerturbation}},
      {.name = "ST Relax Perturbation Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To8), .test = T::kExact,
       .member = QV_REAL(QV_FLOWS(relaxPerturbationStrength)), .retire = {S::RelaxPerturbation}},
      {.name = "ST Relax Noise Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To20), .test = T::kExact,
       .member = QV_REAL(m_stRelaxNoiseScale)},
      {.name = "Scaled Input Texture Downsample Index", .kind = K::kReal, .range = QV_RANGE(kRange0To4),
       .test = T::kExact, .member = QV_REAL(QV_SMOOTHING(downsampleIndex)), .retire = {S::DownsampleSmoothing}},
      {.name = "Features Type", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_LAYERING(featuresType)),
       .labels = LabelsOf<ELabels::kFeaturesType>},
      {.name = "Features Feature Original On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LAYERING(featureOriginal))},
      {.name = "Features Feature Original Strength", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(QV_LAYERING(featureOriginalStrength))},
      {.name = "Transparency Mask Input On/Off", .kind = K::kSwitch,
       .set = [](C& c, int, float u) { c.m_transparencyMask.Input().SetEnabled(u > 0.5f); },
       .get = [](C& c, int) { return c.m_transparencyMask.Input().Switch() ? 1.0f : 0.0f; }},
      {.name = "Transparency Mask Segmentation On/Off", .kind = K::kSwitch,
       .set = [](C& c, int, float u) { c.m_transparencyMask.Segmentation().SetEnabled(u > 0.5f); },
       .get = [](C& c, int) { return c.m_transparencyMask.Segmentation().Switch() ? 1.0f : 0.0f; }},
      {.name = "Transparency Mask Surface Transparent On/Off", .kind = K::kSwitch,
       .set = [](C& c, int, float u) { c.m_transparencyMask.SetSurfaceTransparent(u > 0.5f); },
       .get = [](C& c, int) { return c.m_transparencyMask.SurfaceTransparentSwitch() ? 1.0f : 0.0f; }},
      {.name = "Transparency Mask Combine Submasks On/Off", .kind = K::kSwitch,
       .set = [](C& c, int, float u) { c.m_transparencyMask.SetCombineSubmasks(u > 0.5f); },
       .get = [](C& c, int) { return c.m_transparencyMask.CombineSubmasks() ? 1.0f : 0.0f; }},
      // Mask of a level.
      {.name = "%@ Mask P", .kind = K::kReal, .range = QV_RANGE(kRange0To70), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(maskP)), .retire = {S::MaskXDoG}},
      {.name = "%@ Mask Phi", .kind = K::kReal, .range = QV_RANGE(kRange001To01), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(maskPhi)), .retire = {S::MaskXDoG}},
      {.name = "%@ Mask Epsilon", .kind = K::kReal, .range = QV_RANGE(kRange0To100), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(maskEpsilon)), .retire = {S::MaskXDoG}},
      {.name = "%@ Mask Saturation On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_LEVEL(maskSaturation)), .retire = {S::MaskXDoG}},
      {.name = "%@ Mask Saturation Exponent", .kind = K::kReal, .range = QV_RANGE(kRange0To2), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(maskSaturationExponent)), .retire = {S::MaskXDoG},
       .when = [](const C& c, int l) { return c.QV_LEVEL(maskSaturation); }},
      {.name = "%@ Mask Hue On/Off", .kind = K::kSwitch, .test = T::kExact, .member = QV_FLAG(QV_LEVEL(maskHue)),
       .retire = {S::MaskXDoG}},
      {.name = "%@ Mask Hue Exponent", .kind = K::kReal, .range = QV_RANGE(kRange0To2), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(maskHueExponent)), .retire = {S::MaskXDoG},
       .when = [](const C& c, int l) { return c.QV_LEVEL(maskHue); }},
      {.name = "%@ Mask Scale", .kind = K::kReal, .range = QV_RANGE(kRange02To15), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(maskScale)), .retire = {S::MaskXDoG}},
      {.name = "%@ Mask Render Only On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LEVEL(renderMaskOnly))},
      {.name = "%@ Mask Invert On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LEVEL(maskInvert))},
      {.name = "%@ Mask Exponent", .kind = K::kReal, .range = QV_RANGE(kRange1To4), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(maskExponent)), .uniform = {"uExponent", S::LayerBlend}},
      // Sharpening of a level.
      {.name = "%@ Sharpness Components", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_MASKS(QV_AT(sharpnessComponents))), .labels = LabelsOf<ELabels::kSharpnessComponents>,
       .retire = {S::Sharpness}},
      {.name = "%@ Sharpness", .kind = K::kReal, .range = QV_RANGE(kRange0To800), .test = T::kExact,
       .member = QV_REAL(QV_MASKS(QV_AT(sharpness))), .retire = {S::Sharpness}},
      {.name = "%@ Use Mask Sharpness On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_MASKS(QV_AT(useMaskSharpness))), .retire = {S::Sharpness}},
      {.name = "%@ Mask Sharpness", .kind = K::kReal, .range = QV_RANGE(kRange0To800), .test = T::kExact,
       .member = QV_REAL(QV_MASKS(QV_AT(maskSharpness))), .retire = {S::Sharpness},
       .when = [](const C& c, int l) { return c.QV_MASKS(QV_AT(useMaskSharpness)); }},
      {.name = "%@ Sharpness Darken Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To4), .test = T::kExact,
       .member = QV_REAL(QV_MASKS(QV_AT(darkenBrighten)).x), .after = DarkenBrightenChanged},
      {.name = "%@ Sharpness Brighten Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To4), .test = T::kExact,
       .member = QV_REAL(QV_MASKS(QV_AT(darkenBrighten)).y), .after = DarkenBrightenChanged},
      // Smoothing, layer and colour of a level.
      {.name = "%@ Isotropic Gaussian On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LEVEL(isotropicGaussian))},
      {.name = "%@ Isotropic Gaussian Sigma", .kind = K::kReal, .range = QV_RANGE(kRange04To2), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(isotropicGaussianSigma)), .retire = {S::LevelSmoothing, S::LevelMaskSmoothing}},
      {.name = "%@ Layer Blend", .kind = K::kLabels, .test = T::kExact, .member = QV_WHOLE(QV_LEVEL(layerBlend)),
       .labels = LabelsOf<ELabels::kLayerBlend>, .retire = {S::LayerBlend}},
      {.name = "%@ Hue", .kind = K::kUnit, .test = T::kExact, .member = QV_REAL(QV_LEVEL(hsv).x),
       .uniform = {"uHue", S::LevelColor}},
      {.name = "%@ Saturation", .kind = K::kReal, .range = QV_RANGE(kRangeMinus1To1), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(hsv).y), .uniform = {"uSaturation", S::LevelColor}},
      {.name = "%@ Value", .kind = K::kReal, .range = QV_RANGE(kRangeMinus1To1), .test = T::kExact,
       .member = QV_REAL(QV_LEVEL(hsv).z), .uniform = {"uValue", S::LevelColor}},
      // Flow field, distortion, stipple and line integrals of a level.
      {.name = "%@ Flow Field Index", .kind = K::kInteger, .range = QV_RANGE(kRangeFlowFieldIndexFine),
       .perLevelRange = true, .member = QV_WHOLE(QV_LEVEL(flowFieldIndex))},
      {.name = "%@ Distort Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To8),
       .member = QV_REAL(QV_LEVEL(distortStrength))},
      {.name = "%@ Distort Iterations", .kind = K::kInteger, .range = QV_RANGE(kRange0To16),
       .member = QV_WHOLE(QV_LEVEL(distortIterations))},
      {.name = "%@ Distort Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To4),
       .member = QV_REAL(QV_LEVEL(distortScale))},
      {.name = "%@ Distort Dimension Multiplier", .kind = K::kWholeFloat, .range = QV_RANGE(kRange1To4),
       .member = QV_REAL(QV_LEVEL(distortDimensionMultiplier))},
      {.name = "%@ Relax Perturb Flow Field On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(QV_LEVEL(relaxPerturbFlowField))},
      {.name = "%@ Perturb Flow Field On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LEVEL(perturbFlowField))},
      {.name = "%@ Stipple On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LEVEL(stipple))},
      {.name = "%@ Uniform Stipple On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LEVEL(uniformStipple))},
      {.name = "%@ Uniform Stipple Strength", .kind = K::kUnit, .member = QV_REAL(QV_LEVEL(uniformStippleStrength))},
      {.name = "%@ Uniform Stipple Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To1),
       .member = QV_REAL(QV_LEVEL(uniformStippleScale))},
      {.name = "%@ Line Integral Iterations", .kind = K::kInteger, .range = QV_RANGE(kRangeLineIntegralIterationsFine),
       .perLevelRange = true, .member = QV_WHOLE(QV_LEVEL(lineIntegralIterations))},
      {.name = "%@ Hatched On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LEVEL(hatched))},
      {.name = "%@ Non-Hatched Nearest Filtering On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(QV_LEVEL(nonHatchedNearestFiltering))},
      {.name = "%@ Diffusion Line Integral Iterations", .kind = K::kInteger,
       .range = QV_RANGE(kRangeDiffusionLineIntegralIterationsFine), .perLevelRange = true,
       .member = QV_WHOLE(QV_LEVEL(diffusionLineIntegralIterations))},
      {.name = "%@ Diffusion Dimension Multiplier", .kind = K::kInteger,
       .range = QV_RANGE(kRangeDiffusionDimensionMultiplierFine), .perLevelRange = true,
       .member = QV_WHOLE(QV_LEVEL(diffusionDimensionMultiplier))},
      {.name = "%@ Dilation/Erosion Iterations", .kind = K::kInteger, .range = QV_RANGE(kRange0To16),
       .member = QV_WHOLE(QV_LEVEL(dilationErosionIterations))},
      {.name = "%@ Mask Flow Field Dilation On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(QV_LEVEL(maskFlowFieldDilation))},
      {.name = "%@ Mask Flow Field Dilation/Erosion Iterations", .kind = K::kInteger, .range = QV_RANGE(kRange0To16),
       .member = QV_WHOLE(QV_LEVEL(maskFlowFieldDilationIterations))},
      {.name = "%@ Mask Gradient Dilation On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(QV_LEVEL(maskGradientDilation))},
      {.name = "%@ Mask Gradient Dilation/Erosion Iterations", .kind = K::kInteger, .range = QV_RANGE(kRange0To16),
       .member = QV_WHOLE(QV_LEVEL(maskGradientDilationIterations))},
      {.name = "%@ Dry Dabwork Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To2),
       .member = QV_REAL(QV_AT(m_dryBrushStrength))},
      {.name = "%@ Dry Dabwork Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To4),
       .member = QV_REAL(QV_AT(m_dryBrushScale))},
      // Global settings.
      {.name = "Dry Dabwork Global Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To1),
       .member = QV_REAL(m_dryBrushGlobalStrength)},
      {.name = "Use Coarse Mask On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_LAYERING(useCoarseMask))},
      {.name = "Clamp Bug On/Off", .kind = K::kSwitch, .test = T::kExact, .member = QV_FLAG(QV_MASKS(clampBug)),
       .retire = {S::Sharpness}, .when = [](const C& c, int) { return !c.QV_MASKS(toneMappingPerComponent); }},
      {.name = "Fix Sub-tile Center Bug On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_SURFACE(fixSubTileCenterBug)),
       .retire = {S::Turbulence, S::DryDabwork, S::HeightMap, S::HeightMapSecond}},
      {.name = "Tone Mapping Per Component On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_MASKS(toneMappingPerComponent)), .retire = {S::Sharpness}},
      {.name = "Tone Mapping Non Per Component Method On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_MASKS(toneMappingNonPerComponentMethod)), .retire = {S::Sharpness}},
      {.name = "Three Tone Mapping Methods", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_MASKS(threeToneMappingMethods)), .labels = LabelsOf<ELabels::kThreeToneMapping>,
       .retire = {S::Sharpness}},
      {.name = "Blur Sigma", .kind = K::kReal, .range = QV_RANGE(kRange0To2), .test = T::kExact,
       .member = QV_REAL(QV_SMOOTHING(blurSigma)), .retire = {S::Blur}},
      {.name = "Unsharp Mask Sigma", .kind = K::kReal, .range = QV_RANGE(kRange01To4), .test = T::kExact,
       .member = QV_REAL(QV_MASKS(unsharpMaskSigma)), .retire = {S::UnsharpMaskSecond}},
      {.name = "Unsharp Mask Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To4), .test = T::kExact,
       .member = QV_REAL(QV_MASKS(unsharpMaskStrength)), .uniform = {"uAmount", S::UnsharpMaskSecond}},
      {.name = "Sharpness Sigma", .kind = K::kReal, .range = QV_RANGE(kRange01To2), .test = T::kExact,
       .member = QV_REAL(QV_MASKS(sharpnessSigma)), .retire = {S::Sharpness}},
      {.name = "Sharpness K", .kind = K::kReal, .range = QV_RANGE(kRange1To3), .test = T::kExact,
       .member = QV_REAL(QV_MASKS(sharpnessK)), .retire = {S::Sharpness}},
      {.name = "Sharpness Saturation Strength", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(QV_MASKS(saturationAndValueStrength).x),
       .set = [](C& c, int, float u) {
         SetSharpnessStrengths(c, CVector2<float>(u, c.QV_MASKS(saturationAndValueStrength).y));
       }},
      {.name = "Sharpness Value Strength", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(QV_MASKS(saturationAndValueStrength).y),
       .set = [](C& c, int, float u) {
         SetSharpnessStrengths(c, CVector2<float>(c.QV_MASKS(saturationAndValueStrength).x, u));
       }},
      // Layer strengths: stored, then the effective strengths follow.
      {.name = "Global Strength", .kind = K::kUnit, .member = QV_REAL(m_globalStrength),
       .after = [](C& c, int) { c.UpdateDerivedStrengths(); }},
      {.name = "Features Strength", .kind = K::kUnit, .member = QV_REAL(m_featuresStrength),
       .after = [](C& c, int) { c.UpdateDerivedStrengths(); }},
      {.name = "Fine Minimum Strength", .kind = K::kUnit, .member = QV_REAL(m_fineMinimumStrength),
       .after = [](C& c, int) { c.UpdateDerivedStrengths(); }},
      {.name = "Fine Strength", .kind = K::kUnit, .member = QV_REAL(m_fineStrength),
       .after = [](C& c, int) { c.UpdateDerivedStrengths(); }},
      {.name = "Fine Maximum Strength", .kind = K::kUnit, .member = QV_REAL(m_fineMaximumStrength),
       .after = [](C& c, int) { c.UpdateDerivedStrengths(); }},
      {.name = "Medium Strength", .kind = K::kUnit, .member = QV_REAL(m_mediumStrength),
       .after = [](C& c, int) { c.UpdateDerivedStrengths(); }},
      {.name = "Coarse Strength", .kind = K::kUnit, .member = QV_REAL(m_coarseStrength),
       .after = [](C& c, int) { c.UpdateDerivedStrengths(); }},
      {.name = "Features Original Strength", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(m_maskLevels[C::kFeatures].originalStrength)},
      {.name = "Fine Original Strength", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(m_maskLevels[C::kFine].originalStrength)},
      {.name = "Medium Original Strength", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(m_maskLevels[C::kMedium].originalStrength)},
      {.name = "Coarse Original Strength", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(m_maskLevels[C::kCoarse].originalStrength)},
      {.name = "Original Blend Shader Program Bug", .kind = K::kSwitch,
       .member = QV_FLAG(m_originalBlendShaderProgramBug)},
      // Surface.
      {.name = "Surface Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To2),
       .member = QV_REAL(m_surfaceStrength),
       .set = [](C& c, int, float u) {
         c.SetCanvasStrength(CAdjustmentCoding::DecodeFloat(u, C::s_ranges[C::kRange0To2]),
                             c.m_globalSurfaceStrength, c.m_surfaceStrengthMultiplier);
       },
       .setStoresDecoded = true},
      {.name = "Global Surface Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To1),
       .member = QV_REAL(m_globalSurfaceStrength),
       .set = [](C& c, int, float u) {
         c.SetCanvasStrength(c.m_surfaceStrength, CAdjustmentCoding::DecodeFloat(u, C::s_ranges[C::kRange0To1]),
                             c.m_surfaceStrengthMultiplier);
       },
       .setStoresDecoded = true},
      {.name = "Surface Use For Normal Map On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_surfaceUseForNormalMap)},
      {.name = "Surface Height Scale", .kind = K::kReal, .range = QV_RANGE(kRange0To2),
       .member = QV_REAL(m_surfaceHeightScale)},
      {.name = "Surface Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To4), .member = QV_REAL(m_surfaceScale)},
      {.name = "Use Surface Constant Color On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_SURFACE(useSurfaceConstantColor)), .after = SurfaceConstantColorSwitchChanged},
      {.name = "Surface Constant Color Strength", .kind = K::kReal, .range = QV_RANGE(kRange0To1),
       .member = QV_REAL(QV_LAYERS(surfaceConstantColorStrength)), .uniform = {"uStrength", S::SurfaceConstantColor}},
      {.name = "Surface Initialize With Original On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(QV_LAYERING(surfaceInitializeWithOriginal))},
      {.name = "Color Density", .kind = K::kReal, .range = QV_RANGE(kRange0To2),
       .member = QV_REAL(QV_LAYERS(colorDensity)), .uniform = {"uColorDensity", S::ColorDensity}},
      {.name = "Distort Texture Format", .kind = K::kInteger, .range = QV_RANGE(kRange0To2), .test = T::kExact,
       .member = QV_WHOLE(QV_SMOOTHING(distortTextureFormat)), .retire = {S::ImagePerturbation},
       .text = QV::Shaders::EAdjustmentText::kNone},
      {.name = "Medium Scaled Image Index", .kind = K::kInteger, .range = QV_RANGE(kRange0To4),
       .member = QV_WHOLE(m_mediumScaledImageIndex)},
      {.name = "Coarse Scaled Image Index", .kind = K::kInteger, .range = QV_RANGE(kRange0To4),
       .member = QV_WHOLE(m_coarseScaledImageIndex)},
      {.name = "Flow Field Dilation/Erosion On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_flowFieldDilationErosion)},
      {.name = "Flow Field Dilation/Erosion Pass Thru Mask On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_SMOOTHING(dilationErosionPassThruMask)), .retire = {S::FlowFieldDilationErosion}},
      {.name = "Mask Dilation/Erosion Then Distort On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(m_maskDilationErosionThenDistort)},
      {.name = "Full Erosion On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_fullErosion)},
      {.name = "Purple On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_purple)},
      {.name = "Purple Cutoff", .kind = K::kReal, .range = QV_RANGE(kRange001To025), .test = T::kExact,
       .member = QV_REAL(QV_COLOURS(purpleCutoff)), .retire = {S::Purple}},
      {.name = "Purple Mix", .kind = K::kReal, .range = QV_RANGE(kRange0To1), .test = T::kExact,
       .member = QV_REAL(QV_COLOURS(purpleMix)), .retire = {S::Purple}},
      {.name = "Quantize On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_quantize)},
      {.name = "Quantization Levels", .kind = K::kInteger, .range = QV_RANGE(kRange1To16),
       .member = QV_WHOLE(m_quantizationLevels)},
      {.name = "Normal Map Line Integral Iterations", .kind = K::kInteger, .range = QV_RANGE(kRange0To8),
       .member = QV_WHOLE(m_normalMapLineIntegralIterations)},
      {.name = "Medium Normal Map Flow Field Index", .kind = K::kInteger, .range = QV_RANGE(kRange0To4),
       .member = QV_WHOLE(QV_RELIEF(mediumNormalMapFlowFieldIndex))},
      {.name = "Coarse Normal Map Flow Field Index", .kind = K::kInteger, .range = QV_RANGE(kRange1To4),
       .member = QV_WHOLE(QV_RELIEF(coarseNormalMapFlowFieldIndex))},
      {.name = "Use Strength For Coarse Normal Map On/Off", .kind = K::kSwitch,
       .member = QV_FLAG(QV_RELIEF(useStrengthForCoarseNormalMap))},
      {.name = "Fine Add To Normal Map On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_RELIEF(addToNormalMap[0]))},
      {.name = "Medium Add To Normal Map On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_RELIEF(addToNormalMap[1]))},
      {.name = "Coarse Add To Normal Map On/Off", .kind = K::kSwitch, .member = QV_FLAG(QV_RELIEF(addToNormalMap[2]))},
      // Paint lighting.
      {.name = "Paint Light Direction X", .kind = K::kReal, .range = QV_RANGE(kRangeLightDirection),
       .member = QV_REAL(QV_SURFACE(lightDirection).x), .after = LightDirectionChanged},
      {.name = "Paint Light Direction Y", .kind = K::kReal, .range = QV_RANGE(kRangeLightDirection),
       .member = QV_REAL(QV_SURFACE(lightDirection).y), .after = LightDirectionChanged},
      {.name = "Paint Light Direction Z", .kind = K::kUnit, .member = QV_REAL(QV_SURFACE(lightDirection).z),
       .after = LightDirectionChanged},
      {.name = "Paint Ambient Light", .kind = K::kUnit, .member = QV_REAL(QV_SURFACE(ambientLight)),
       .uniform = {"uAmbientLight", S::PaintLighting}},
      {.name = "Paint Diffuse Light", .kind = K::kReal, .range = QV_RANGE(kRange01To2),
       .member = QV_REAL(QV_SURFACE(diffuseLight)), .uniform = {"uDiffuseLight", S::PaintLighting}},
      {.name = "Paint Shininess Material", .kind = K::kUnit, .member = QV_REAL(QV_SURFACE(shininessMaterial)),
       .uniform = {"uShininessMaterial", S::PaintLighting}},
      {.name = "Paint Shininess", .kind = K::kReal, .range = QV_RANGE(kRange0To32), .member = QV_REAL(QV_SURFACE(shininess)),
       .uniform = {"uShininess", S::PaintLighting}},
      // Dry brush.
      {.name = "Dry Dabwork Constant Color R", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(m_dryBrushConstantColor.x), .set = [](C& c, int, float u) { SetDryBrushComponent(c, 0, u); }},
      {.name = "Dry Dabwork Constant Color G", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(m_dryBrushConstantColor.y), .set = [](C& c, int, float u) { SetDryBrushComponent(c, 1, u); }},
      {.name = "Dry Dabwork Constant Color B", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(m_dryBrushConstantColor.z), .set = [](C& c, int, float u) { SetDryBrushComponent(c, 2, u); }},
      {.name = "Dry Dabwork Sub-tiles Alpha Method", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_SURFACE(dryBrushSubTiles.alphaMethod)), .labels = LabelsOf<ELabels::kSubTilesAlphaMethod>,
       .retire = {S::DryDabwork}},
      {.name = "Dry Dabwork Sub-tiles Alpha Exponent", .kind = K::kReal, .range = QV_RANGE(kRange05To3),
       .test = T::kExact, .member = QV_REAL(QV_SURFACE(dryBrushSubTiles.alphaExponent)), .retire = {S::DryDabwork}},
      {.name = "Dry Dabwork Sub-tiles Num", .kind = K::kInteger, .range = QV_RANGE(kRange1To8), .test = T::kExact,
       .member = QV_WHOLE(QV_SURFACE(dryBrushSubTiles.count)), .retire = {S::DryDabwork}},
      {.name = "Dry Dabwork Sub-tiles Scale Method", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_SURFACE(dryBrushSubTiles.scaleMethod)), .labels = LabelsOf<ELabels::kSubTilesScaleMethod>,
       .retire = {S::DryDabwork}},
      // Dispersion and turbulence.
      {.name = "Dispersion Strength", .kind = K::kUnit, .member = QV_REAL(m_dispersionStrength)},
      {.name = "Dispersion Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To4),
       .member = QV_REAL(m_dispersionScale)},
      {.name = "Turbulence Strength", .kind = K::kUnit, .member = QV_REAL(QV_LAYERS(turbulenceStrength))},
      {.name = "Turbulence Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To4),
       .member = QV_REAL(m_turbulenceScale)},
      {.name = "Turbulence Use Flow Field On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_turbulenceUseFlowField)},
      {.name = "Turbulence Multitexture On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_turbulenceMultitexture)},
      {.name = "Turbulence Texture ID 0", .kind = K::kLabels, .member = QV_WHOLE(m_turbulenceTextureId[0]),
       .labels = LabelsOf<ELabels::kTurbulenceTextures>},
      {.name = "Turbulence Texture ID 1", .kind = K::kLabels, .member = QV_WHOLE(m_turbulenceTextureId[1]),
       .labels = LabelsOf<ELabels::kTurbulenceTextures>},
      {.name = "Turbulence Sub-tiles Alpha Method", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_LAYERS(turbulenceSubTiles).alphaMethod), .labels = LabelsOf<ELabels::kSubTilesAlphaMethod>,
       .retire = {S::Turbulence}},
      {.name = "Turbulence Sub-tiles Alpha Exponent", .kind = K::kReal, .range = QV_RANGE(kRange05To3),
       .test = T::kExact, .member = QV_REAL(QV_LAYERS(turbulenceSubTiles).alphaExponent), .retire = {S::Turbulence}},
      {.name = "Turbulence Sub-tiles Num", .kind = K::kInteger, .range = QV_RANGE(kRange1To8), .test = T::kExact,
       .member = QV_WHOLE(QV_LAYERS(turbulenceSubTiles).count), .retire = {S::Turbulence}},
      {.name = "Turbulence Sub-tiles Scale Method", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_LAYERS(turbulenceSubTiles).scaleMethod), .labels = LabelsOf<ELabels::kSubTilesScaleMethod>,
       .retire = {S::Turbulence}},
      // Paint.
      {.name = "Paint Enable On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_paintEnabled)},
      {.name = "Paint Impasto On/Off", .kind = K::kSwitch, .test = T::kExact, .member = QV_FLAG(QV_SURFACE(impasto)),
       .retire = {S::NormalMap}},
      {.name = "Paint Impasto Covers Surface On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_SURFACE(impastoCoversSurface)), .retire = {S::NormalMap}},
      {.name = "Paint Height Scale", .kind = K::kReal, .range = QV_RANGE(kRange0To2),
       .member = QV_REAL(QV_RELIEF(paintHeightScale))},
      {.name = "Fine Layer Paint Height Scale", .kind = K::kReal, .range = QV_RANGE(kRange0To4), .test = T::kExact,
       .member = QV_REAL(QV_SURFACE(layerPaintHeightScale)[0]), .after = LayerPaintHeightScaleChanged},
      {.name = "Medium Layer Paint Height Scale", .kind = K::kReal, .range = QV_RANGE(kRange0To4), .test = T::kExact,
       .member = QV_REAL(QV_SURFACE(layerPaintHeightScale)[1]), .after = LayerPaintHeightScaleChanged},
      {.name = "Coarse Layer Paint Height Scale", .kind = K::kReal, .range = QV_RANGE(kRange0To4), .test = T::kExact,
       .member = QV_REAL(QV_SURFACE(layerPaintHeightScale)[2]), .after = LayerPaintHeightScaleChanged},
      {.name = "Signature Paint Height Scale", .kind = K::kReal, .range = QV_RANGE(kRange0To4), .test = T::kExact,
       .member = QV_REAL(QV_SURFACE(layerPaintHeightScale)[3]), .after = LayerPaintHeightScaleChanged},
      {.name = "Fine Layer Paint Strength", .kind = K::kUnit, .member = QV_REAL(QV_RELIEF(layerPaintStrength[0]))},
      {.name = "Medium Layer Paint Strength", .kind = K::kUnit, .member = QV_REAL(QV_RELIEF(layerPaintStrength[1]))},
      {.name = "Coarse Layer Paint Strength", .kind = K::kUnit, .member = QV_REAL(QV_RELIEF(layerPaintStrength[2]))},
      {.name = "Signature Paint Strength", .kind = K::kUnit, .member = QV_REAL(QV_RELIEF(layerPaintStrength[3]))},
      {.name = "Paint Multitexture Height On/Off", .kind = K::kSwitch, .member = QV_FLAG(m_paintMultitextureHeight)},
      {.name = "Paint Dabwork Texture ID 0", .kind = K::kLabels, .member = QV_WHOLE(m_paintDabworkTextureId[0]),
       .labels = LabelsOf<ELabels::kBrushTextures>},
      {.name = "Paint Dabwork Texture ID 1", .kind = K::kLabels, .member = QV_WHOLE(m_paintDabworkTextureId[1]),
       .labels = LabelsOf<ELabels::kBrushTextures>},
      {.name = "Paint Sub-tiles Mix Method", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_SURFACE(paintSubTiles).mixMethod), .labels = LabelsOf<ELabels::kSubTilesMixMethod>,
       .retire = {S::HeightMap, S::HeightMapSecond}},
      {.name = "Paint Sub-tiles Alpha Method", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_SURFACE(paintSubTiles).alphaMethod), .labels = LabelsOf<ELabels::kSubTilesAlphaMethod>,
       .retire = {S::HeightMap, S::HeightMapSecond}},
      {.name = "Paint Sub-tiles Alpha Exponent", .kind = K::kReal, .range = QV_RANGE(kRange05To3), .test = T::kExact,
       .member = QV_REAL(QV_SURFACE(paintSubTiles).alphaExponent), .retire = {S::HeightMap, S::HeightMapSecond}},
      {.name = "Paint Sub-tiles Num", .kind = K::kInteger, .range = QV_RANGE(kRange1To8), .test = T::kExact,
       .member = QV_WHOLE(QV_SURFACE(paintSubTiles).count), .retire = {S::HeightMap, S::HeightMapSecond}},
      {.name = "Paint Sub-tiles Scale Method", .kind = K::kLabels, .test = T::kExact,
       .member = QV_WHOLE(QV_SURFACE(paintSubTiles).scaleMethod), .labels = LabelsOf<ELabels::kSubTilesScaleMethod>,
       .retire = {S::HeightMap, S::HeightMapSecond}},
      {.name = "Paint Dabwork Scale", .kind = K::kReal, .range = QV_RANGE(kRange01To4),
       .member = QV_REAL(m_paintDabworkScale)},
      {.name = "Paint On Layers Only On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_LAYERS(paintOnLayersOnly)), .after = PaintOnLayersOnlyChanged},
      {.name = "Paint On Layers Only Exponent", .kind = K::kReal, .range = QV_RANGE(kRange0To1), .test = T::kExact,
       .member = QV_REAL(QV_LAYERS(paintOnLayersOnlyExponent)), .retire = {S::SurfaceConstantColor}},
      {.name = "Paint On Layers Only Shininess Cutoff", .kind = K::kUnit, .test = T::kExact,
       .member = QV_REAL(QV_SURFACE(shininessCutoff)), .retire = {S::PaintLighting}},
      {.name = "Global Height Scale", .kind = K::kReal, .range = QV_RANGE(kRange0To2),
       .member = QV_REAL(QV_SURFACE(globalHeightScale)), .uniform = {"uGlobalHeightScale", S::NormalMap}},
      // Global colour.
      {.name = "Global Exponential Saturation On/Off", .kind = K::kSwitch, .test = T::kExact,
       .member = QV_FLAG(QV_COLOURS(globalExponentialSaturation)), .retire = {S::GlobalColor}},
      {.name = "Global Saturation", .kind = K::kReal, .range = QV_RANGE(kRange0To2), .test = T::kExact,
       .member = QV_REAL(QV_COLOURS(globalSaturation)), .retire = {S::GlobalColor}},
      {.name = "Global Brightness", .kind = K::kReal, .range = QV_RANGE(kRange0To2), .test = T::kExact,
       .member = QV_REAL(QV_COLOURS(globalBrightness)), .retire = {S::GlobalColor}},
      {.name = "Global Vibrancy", .kind = K::kReal, .range = QV_RANGE(kRangeMinus1To1), .test = T::kExact,
       .member = QV_REAL(QV_COLOURS(globalVibrancy)), .retire = {S::GlobalColor}},
      {.name = "Color Graphics Controller Render Position", .kind = K::kLabels,
       .member = QV_WHOLE(m_colorGraphicsControllerRenderPosition), .labels = LabelsOf<ELabels::kRenderPosition>},
  };
  return rules;
}

#undef QV_REAL
#undef QV_WHOLE
#undef QV_FLAG
#undef QV_RANGE
#undef QV_LEVEL
#undef QV_AT
#undef QV_FLOWS
#undef QV_MASKS
#undef QV_SURFACE
#undef QV_LAYERS
#undef QV_SMOOTHING
#undef QV_COLOURS
#undef QV_LAYERING
#undef QV_RELIEF

float PigmoraGraphicsController::GetAdjustment(const std::string& name) {
  if (!m_getBlocks) PigmoraAdjustmentRegistry::BuildGet(*this);
  const auto found = m_getBlocks->find(name);
  return found == m_getBlocks->end() ? 0.0f : found->second();
}

void PigmoraGraphicsController::BuildAdjustmentSetters() {
  if (!m_setBlocks) PigmoraAdjustmentRegistry::BuildSet(*this);
}

void PigmoraGraphicsController::SetAdjustment(const std::string& name, bool reconstruct, float value) {
  if (!std::isfinite(value)) {
    CLog::Format("PigmoraGraphicsController::SetAdjustment: \"%s\" ignores a value that is not a finite number",
                 name.c_str());
  } else {
    const float unitValue = UnitValueOnTextGrid(CTestAdjustments::ClampAdjustmentValue(value));
    if (!m_setBlocks) PigmoraAdjustmentRegistry::BuildSet(*this);
    const auto found = m_setBlocks->find(name);
    if (found != m_setBlocks->end()) found->second(unitValue);
    if (AdjustmentActsAtFineScale(name)) m_fineScaleChangePending = true;
  }
  if (reconstruct) m_needsUpdate = true;
}

bool PigmoraGraphicsController::AdjustmentActsAtFineScale(const std::string& name) {
  // The sharpening's overshoots and the lighting's highlights come from detail a few working pixels
  // across, which a reduced copy of the cached painting and its normal map has averaged away.
  return name == "Unsharp Mask Strength" || name == "Paint Shininess Material";
}

bool PigmoraGraphicsController::AdjustmentActsOnFinish(const std::string& name) {
  // Each acts in a stage after the result cache: sharpening, colour density, global colour, the colour
  // adjustment stages, and the lighting's shininess.
  static const std::set<std::string> finish = {
      "CA 1 Effect Strength",     "CA 1 Exponential Brightness Strength", "CA 1 Luminance Contrast Strength",
      "CA 1 Exponential Saturation Strength", "Color Density", "CA 1 Vibrancy Strength", "CA 1 Exposure",
      "CA 1 Shadows Strength",    "CA 1 Highlights Strength", "CA 1 Temperature", "CA 1 HSV Hue Offset",
      "Paint Shininess Material", "Unsharp Mask Strength",    "Global Saturation"};
  return finish.count(name) != 0;
}

std::string PigmoraGraphicsController::GetAdjustmentValueDescription(const std::string& name, float value) {
  const float unitValue = CTestAdjustments::ClampAdjustmentValue(value);
  if (!m_valueDescriptionBlocks) PigmoraAdjustmentRegistry::BuildValueDescription(*this);
  const auto found = m_valueDescriptionBlocks->find(name);
  return found == m_valueDescriptionBlocks->end() ? PlainNumber(unitValue) : found->second(unitValue);
}

std::optional<float> PigmoraGraphicsController::AdjustmentValueAfterSet(const std::string& name, float value,
                                                                       float current, float initial) {
  // SetAdjustment ignores a value that is not a number.
  if (!std::isfinite(value)) return current;
  const auto& table = PigmoraAdjustmentRegistry::AfterSetTable();
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second(UnitValueOnTextGrid(CTestAdjustments::ClampAdjustmentValue(value)), current, initial);
}

std::optional<std::string> PigmoraGraphicsController::AdjustmentValueText(const std::string& name, float value) {
  const auto& table = PigmoraAdjustmentRegistry::TextTable();
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second(CTestAdjustments::ClampAdjustmentValue(value));
}

float PigmoraGraphicsController::GetAdjustmentDescriptionValue(const std::string& name, const std::string& text) {
  if (!m_descriptionValueBlocks) PigmoraAdjustmentRegistry::BuildDescriptionValue(*this);
  const auto found = m_descriptionValueBlocks->find(name);
  return found == m_descriptionValueBlocks->end() ? 0.0f : found->second(text);
}

std::vector<std::string> PigmoraGraphicsController::AdjustmentTableNames(EAdjustmentTable table) {
  const auto keys = [](const auto& map) {
    std::vector<std::string> names;
    names.reserve(map.size());
    for (const auto& entry : map) names.push_back(entry.first);
    return names;
  };
  switch (table) {
    case EAdjustmentTable::kGet:
      if (!m_getBlocks) PigmoraAdjustmentRegistry::BuildGet(*this);
      return keys(*m_getBlocks);
    case EAdjustmentTable::kSet:
      if (!m_setBlocks) PigmoraAdjustmentRegistry::BuildSet(*this);
      return keys(*m_setBlocks);
    case EAdjustmentTable::kValueText:
      if (!m_valueDescriptionBlocks) PigmoraAdjustmentRegistry::BuildValueDescription(*this);
      return keys(*m_valueDescriptionBlocks);
    case EAdjustmentTable::kTextValue:
      if (!m_descriptionValueBlocks) PigmoraAdjustmentRegistry::BuildDescriptionValue(*this);
      return keys(*m_descriptionValueBlocks);
  }
  return {};
}
