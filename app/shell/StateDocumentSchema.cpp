#include "app/shell/StateDocumentSchema.h"

#include <QCborMap>

#include <cmath>

DocumentStateValues StateDocumentSchema::valuesOf(const State& state) {
  DocumentStateValues values;
  const QCborMap fields = state.toCbor().value(QString::fromLatin1(State::kCodingKey)).toMap();
  for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
    values[it.key().toString().toStdString()] = it.value().toDouble();
  return values;
}

std::optional<State> StateDocumentSchema::stateOf(const DocumentStateValues& values) {
  QCborMap fields;
  for (const auto& [name, value] : values) {
    // Whole numbers travel as integers, which the state's unsigned fields require.
    const bool whole = std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15;
    fields.insert(QString::fromStdString(name),
                  whole ? QCborValue(static_cast<qint64>(value)) : QCborValue(value));
  }
  QCborMap outer;
  outer.insert(QString::fromLatin1(State::kCodingKey), fields);
  return State::fromCbor(outer, nullptr);
}

DocumentStateValues StateDocumentSchema::defaultValuesForBrushEditSelection(std::uint32_t brushEditSelection) const {
  const std::string style = State::styleNameForBrushEditSelection(brushEditSelection, m_controller.host());
  State state = style.empty() ? m_controller.defaultState() : m_controller.defaultStateForStyle(style);
  state.brushEditSelection = brushEditSelection;
  return valuesOf(state);
}

std::optional<DocumentStateValues> StateDocumentSchema::valuesOfArchivedState(const QCborValue& archived) const {
  const std::optional<State> state = State::fromCbor(archived, nullptr);
  if (!state) return std::nullopt;
  return valuesOf(*state);
}

bool StateDocumentSchema::valuesEqual(const DocumentStateValues& a, const DocumentStateValues& b) const {
  const std::optional<State> first = stateOf(a);
  const std::optional<State> second = stateOf(b);
  if (!first || !second) return a == b;
  return first->isEqualToState(*second, m_controller.host());
}
