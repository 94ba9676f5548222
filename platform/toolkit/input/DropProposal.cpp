#include "platform/toolkit/input/DropProposal.h"

namespace tk {

const char* DropProposal::nameOf(DropOperation operation) {
  switch (operation) {
    case DropOperation::Cancel: return "cancel";
    case DropOperation::Forbidden: return "forbidden";
    case DropOperation::Copy: return "copy";
    case DropOperation::Move: return "move";
  }
  return "cancel";
}

}  // namespace tk
