#pragma once

// What the project package needs of the edit state, and nothing more: the state travels inside a project
// as plain named numbers (one entry per property of the edit state, keyed by the property's name), and
// this interface says which names exist and what each is worth by default for a painting style. The
// edit state's own class implements it; the package never sees that class.
//
// Reading a package starts from the defaults for the stored style (the "brushEditSelection" entry) and
// lays the stored entries over them, so an entry that an older package lacks keeps the style's default;
// an entry whose name is not among the defaults is refused.
//
// Packages saved by version 4.0 hold the edit state in its own coding instead (a map with the single entry
// "State"); the edit state's class reads that coding here.

#include <QCborValue>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The edit state as plain values: property name to value.
using DocumentStateValues = std::map<std::string, double>;

class DocumentStateSchema {
public:
  virtual ~DocumentStateSchema() = default;

  // Every property of the edit state with its default for the style that the selection stands for.
  virtual DocumentStateValues defaultValuesForBrushEditSelection(std::uint32_t brushEditSelection) const = 0;
  // The values of an edit state stored in its own coding (the 4.0 layout); empty when it is not one.
  virtual std::optional<DocumentStateValues> valuesOfArchivedState(const QCborValue& archived) const = 0;
  // Whether two states are the same edit (the edit state's own equality).
  virtual bool valuesEqual(const DocumentStateValues& a, const DocumentStateValues& b) const { return a == b; }
};
