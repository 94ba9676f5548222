#include "platform/toolkit/input/DropInteraction.h"

namespace tk {

bool DropInteractionDelegate::canHandleSession(DropInteraction&, DropSession&) { return true; }
void DropInteractionDelegate::sessionDidEnter(DropInteraction&, DropSession&) {}
DropProposal DropInteractionDelegate::sessionDidUpdate(DropInteraction&, DropSession&) {
  return DropProposal(DropOperation::Cancel);
}
void DropInteractionDelegate::sessionDidExit(DropInteraction&, DropSession&) {}
void DropInteractionDelegate::performDrop(DropInteraction&, DropSession&) {}
void DropInteractionDelegate::sessionDidEnd(DropInteraction&, DropSession&) {}

DropInteraction::DropInteraction(DropInteractionDelegate* delegate) : m_delegate(delegate) {}

DropInteractionPtr DropInteraction::make(DropInteractionDelegate* delegate) {
  return std::make_shared<DropInteraction>(delegate);
}

}  // namespace tk
