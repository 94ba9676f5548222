#pragma once

// The registrars of a parameter stage written once over a table of its adjustments: each entry names the
// adjustment's format, whether it is published, its static description and value coders (none for a
// switch) and the stage's getter and setter; a switch without a getter of its own is read from its flag.
// A stage builds its table (from its enable record, where it has one) and hands the registrars' work to
// it, so the order of the names is written in one place per stage.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CTestAdjustments.h"
#include "shaders/core/QVShaderAdjustments.h"

namespace QV::Shaders {

// The change tests of the setters. Each refuses a unit value that is not finite (with a log line naming
// the adjustment's setter), returns false when the value does not change, and otherwise stores the new
// value and returns true.
inline bool StageUnitValueAccepted(float unitValue, const char* setter) {
  if (CAdjustmentCoding::IsUnitValue(unitValue)) return true;
  QV::Foundation::CLog::Format("%s: a unit value that is not finite was refused", setter);
  return false;
}
inline bool StageChangeFloat(float& stored, float unitValue, const CAdjustmentCoding::Range& range,
                             const char* setter) {
  if (!StageUnitValueAccepted(unitValue, setter)) return false;
  if (!QV::Foundation::CTestAdjustments::AdjustmentValuesDifferent(CAdjustmentCoding::EncodeFloat(stored, range),
                                                                   unitValue))
    return false;
  stored = CAdjustmentCoding::DecodeFloat(unitValue, range);
  return true;
}
// A setting stored as its unit value.
inline bool StageChangeUnit(float& stored, float unitValue, const char* setter) {
  if (!StageUnitValueAccepted(unitValue, setter)) return false;
  if (!QV::Foundation::CTestAdjustments::AdjustmentValuesDifferent(stored, unitValue)) return false;
  stored = unitValue;
  return true;
}
inline bool StageChangeSwitch(bool& stored, float unitValue, const char* setter) {
  if (!StageUnitValueAccepted(unitValue, setter)) return false;
  const bool on = CAdjustmentCoding::DecodeSwitch(unitValue);
  if (on == stored) return false;
  stored = on;
  return true;
}
// An integer setting 0 ... maximum (an enumeration's or a count's); the decoded value is capped.
template <typename T>
bool StageChangeInteger(T& stored, float unitValue, int maximum, const char* setter) {
  if (!StageUnitValueAccepted(unitValue, setter)) return false;
  const T value = static_cast<T>(CAdjustmentCoding::DecodeCount(unitValue, maximum));
  if (value == stored) return false;
  stored = value;
  return true;
}

template <class Stage>
class CStageAdjustmentTable {
public:
  struct sEntry {
    const char* format;
    bool enabled;
    std::string (*description)(float unitValue);  // null for a switch
    float (*value)(std::string_view text);          // null for a switch
    float (Stage::*get)() const;  // null for a switch read from its flag
    void (Stage::*set)(float unitValue);
    bool Stage::*flag = nullptr;
  };

  std::vector<sEntry> entries;

  void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const {
    list.reserve(list.size() + entries.size());
    for (const sEntry& entry : entries)
      if (entry.enabled) list.push_back({AdjustmentName(entry.format, prefix), group});
  }
  void AddValueDescriptionBlocks(const RegisterValueDescriptionBlock& registerBlock, const std::string& prefix) const {
    for (const sEntry& entry : entries)
      if (entry.enabled && entry.description != nullptr)
        registerBlock(AdjustmentName(entry.format, prefix), ValueDescriptionBlock(entry.description));
  }
  void AddDescriptionValueBlocks(const RegisterDescriptionValueBlock& registerBlock, const std::string& prefix) const {
    for (const sEntry& entry : entries)
      if (entry.enabled && entry.value != nullptr) {
        float (*value)(std::string_view) = entry.value;
        registerBlock(AdjustmentName(entry.format, prefix), [value](const std::string& text) { return value(text); });
      }
  }
  void AddGetBlocks(const Stage& stage, const RegisterGetAdjustmentBlock& registerBlock,
                    const std::string& prefix) const {
    for (const sEntry& entry : entries)
      if (entry.enabled && entry.get != nullptr) {
        float (Stage::*get)() const = entry.get;
        registerBlock(AdjustmentName(entry.format, prefix), [&stage, get] { return (stage.*get)(); });
      } else if (entry.enabled) {
        bool Stage::*flag = entry.flag;
        registerBlock(AdjustmentName(entry.format, prefix),
                      [&stage, flag] { return CAdjustmentCoding::EncodeSwitch(stage.*flag); });
      }
  }
  void AddSetBlocks(Stage& stage, const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) const {
    for (const sEntry& entry : entries)
      if (entry.enabled) {
        void (Stage::*set)(float) = entry.set;
        registerBlock(AdjustmentName(entry.format, prefix), [&stage, set](float unit) { (stage.*set)(unit); });
      }
  }
};

}  // namespace QV::Shaders
