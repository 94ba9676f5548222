#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shaders/color/QVColorAdjustments.h"
#include "shaders/flowfield/CStructureTensorSobel.h"
#include "shaders/flowfield/CVariance.h"
#include "shaders/flowfield/CXDoGInput.h"
#include "shaders/flowfield/CXDoGPass.h"
#include "shaders/flowfield/tests/StageAdjustmentTexts.h"

// Every parameter stage's adjustments, as stored projects and presets see them: the listed names in order,
// the unit value each getter gives at the defaults, the text of a row of unit values and the unit value that
// text reads back as, and the unit value a getter gives after its setter took each value of the row. The
// expected lines were recorded from the stages as they were first written; they must never change.
//
// Set QV_RECORD_STAGE_TEXTS to a file path to write the lines the stages give now.

namespace QV::Shaders {
namespace {

constexpr float kUnitValues[] = {0.0f, 0.1f, 0.25f, 1.0f / 3.0f, 0.5f, 0.615385f, 0.75f, 0.9f, 1.0f};

std::string Number(float value) {
  char buffer[48];
  std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
  return buffer;
}

// The four closures of each name, as an owner's registry keeps them.
struct sRegistry {
  std::map<std::string, ValueDescriptionBlock> describe;
  std::map<std::string, DescriptionValueBlock> value;
  std::map<std::string, GetAdjustmentBlock> get;
  std::map<std::string, SetAdjustmentBlock> set;

  RegisterValueDescriptionBlock Describe() {
    return [this](const std::string& name, const ValueDescriptionBlock& block) { describe[name] = block; };
  }
  RegisterDescriptionValueBlock Value() {
    return [this](const std::string& name, const DescriptionValueBlock& block) { value[name] = block; };
  }
  RegisterGetAdjustmentBlock Get() {
    return [this](const std::string& name, const GetAdjustmentBlock& block) { get[name] = block; };
  }
  RegisterSetAdjustmentBlock Set() {
    return [this](const std::string& name, const SetAdjustmentBlock& block) { set[name] = block; };
  }
};

// The lines of one stage's adjustments, in list order.
void Dump(const std::string& stage, const AdjustmentList& list, sRegistry& registry, std::ostringstream& out) {
  for (const sAdjustmentListEntry& entry : list) {
    const std::string& name = entry.name;
    out << stage << " | " << name << " | group";
    for (const std::string& g : entry.group) out << " " << g;
    out << "\n";
    if (registry.get.count(name) != 0) out << "  default " << Number(registry.get[name]()) << "\n";
    if (registry.describe.count(name) != 0)
      for (float u : kUnitValues) {
        const std::string text = registry.describe[name](u);
        out << "  text " << Number(u) << " \"" << text << "\"";
        if (registry.value.count(name) != 0) out << " -> " << Number(registry.value[name](text));
        out << "\n";
      }
    if (registry.set.count(name) != 0 && registry.get.count(name) != 0) {
      out << "  stored";
      for (float u : kUnitValues) {
        registry.set[name](u);
        out << " " << Number(registry.get[name]());
      }
      out << "\n";
    }
  }
}

template <class Stage>
void DumpStage(const std::string& title, const std::string& prefix, std::ostringstream& out) {
  Stage stage;
  AdjustmentList list;
  sRegistry registry;
  const AdjustmentGroup group{prefix};
  stage.AddAdjustments(list, prefix, group);
  stage.AddValueDescriptionAdjustmentBlocks(registry.Describe(), prefix);
  stage.AddDescriptionValueAdjustmentBlocks(registry.Value(), prefix);
  stage.AddGetAdjustmentBlocks(registry.Get(), prefix);
  stage.AddSetAdjustmentBlocks(registry.Set(), prefix);
  Dump(title, list, registry, out);
}

std::string DumpAll() {
  std::ostringstream out;
  DumpStage<CStructureTensorSobel>("structure tensor", "ST", out);
  DumpStage<CVariance>("variance", "Fine Mask", out);
  DumpStage<CXDoGPass>("xdog pass", "X", out);
  DumpStage<CXDoGPass0>("xdog pass 0", "X0", out);
  DumpStage<CXDoGPass1>("xdog pass 1", "X1", out);
  DumpStage<CXDoGInputHue>("xdog hue", "XI", out);
  DumpStage<CXDoGInputSaturation>("xdog saturation", "XI", out);
  DumpStage<CXDoGInputValue>("xdog value", "XI", out);
  DumpStage<CColorAdjustments>("colour", "CA 1", out);
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(StageAdjustmentTexts, EveryStageKeepsItsNamesTextsAndStoredValues) {
  const std::string now = DumpAll();
  if (const char* path = std::getenv("QV_RECORD_STAGE_TEXTS")) std::ofstream(path) << now;
  const std::vector<std::string> actual = Lines(now);
  const std::vector<std::string> expected = Lines(std::string(Testing::kStageAdjustmentTexts).substr(1));
  ASSERT_GT(expected.size(), 100u);
  for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(actual.size(), expected.size());
}

}  // namespace
}  // namespace QV::Shaders
