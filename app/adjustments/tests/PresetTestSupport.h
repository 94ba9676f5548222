#pragma once

// What the preset tests ask of a preset's list: its names, where two lists differ, and how the painting reads
// a sent unit value.

#include <set>
#include <string>
#include <vector>

#include "app/adjustments/PresetLibrary.h"
#include "foundation/CTestAdjustments.h"

namespace dabwork_testing {

using Names = std::vector<std::string>;
using NameSet = std::set<std::string>;

// The names a preset sends, in its order.
inline Names NamesOf(const sPreset& preset) {
  Names names;
  for (const sPresetEntry& entry : preset.entries) names.push_back(entry.name);
  return names;
}

inline NameSet NameSetOf(const sPreset& preset) {
  const Names names = NamesOf(preset);
  return NameSet(names.begin(), names.end());
}

// The names that one of the two sends and the other does not, or that both send with other values.
inline NameSet Differences(const sPreset& a, const sPreset& b) {
  NameSet names;
  for (const sPresetEntry& entry : a.entries)
    if (b.Value(entry.name) != entry.value) names.insert(entry.name);
  for (const sPresetEntry& entry : b.entries)
    if (!a.Value(entry.name)) names.insert(entry.name);
  return names;
}

// An on/off adjustment: read as on above one half.
inline bool IsSwitch(const std::string& name) {
  return name.ends_with(" On/Off") || name == "Original Blend Shader Program Bug";
}
inline bool ReadsOn(float value) { return value > 0.5f; }

// A unit value read as a whole number of [min, max], or as a real number of that range.
inline int WholeNumber(float value, float min, float max) {
  using QV::Foundation::CTestAdjustments;
  return CTestAdjustments::DecodeAdjustmentFloatToInteger(value, CTestAdjustments::Range(min, max));
}
inline float RealNumber(float value, float min, float max) {
  using QV::Foundation::CTestAdjustments;
  return CTestAdjustments::DecodeAdjustmentFloatToFloat(value, CTestAdjustments::Range(min, max));
}

}  // namespace dabwork_testing
