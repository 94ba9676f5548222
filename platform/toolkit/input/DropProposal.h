#pragma once

// What a drop target would do with a drag over it: its operation (the toolkit's values). Cancel and
// Forbidden both refuse the drop; Forbidden says the target would take this kind of data but not now.
// Copy takes a copy, Move asks the source to give its data up (a session that does not allow moving
// copies instead).

#include <string>

namespace tk {

enum class DropOperation { Cancel = 0, Forbidden = 1, Copy = 2, Move = 3 };

class DropProposal {
public:
  explicit DropProposal(DropOperation operation = DropOperation::Cancel) : m_operation(operation) {}

  DropOperation operation() const { return m_operation; }
  // Whether a drop with this proposal is performed.
  bool acceptsDrop() const { return m_operation == DropOperation::Copy || m_operation == DropOperation::Move; }

  static const char* nameOf(DropOperation operation);

private:
  DropOperation m_operation;
};

}  // namespace tk
