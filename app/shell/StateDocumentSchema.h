#pragma once

// The edit state as the project package stores it: the package's schema of plain named values
// (DocumentStateSchema.h) answered by the state controller's State, so that a project holds exactly the
// fields of the edit state, reads an older project's missing fields as the style's defaults, and compares
// two edits by the edit state's own equality (Sheen included). Main thread.

#include <optional>

#include "app/shell/DocumentStateSchema.h"
#include "app/shell/State.h"
#include "app/shell/StateController.h"

class StateDocumentSchema : public DocumentStateSchema {
public:
  // The controller gives the defaults and the editing session (not owned).
  explicit StateDocumentSchema(StateController& controller) : m_controller(controller) {}

  // A state as plain values, and back (null, with a log line, when the values do not fit the state).
  static DocumentStateValues valuesOf(const State& state);
  static std::optional<State> stateOf(const DocumentStateValues& values);

  DocumentStateValues defaultValuesForBrushEditSelection(std::uint32_t brushEditSelection) const override;
  std::optional<DocumentStateValues> valuesOfArchivedState(const QCborValue& archived) const override;
  bool valuesEqual(const DocumentStateValues& a, const DocumentStateValues& b) const override;

private:
  StateController& m_controller;
};
