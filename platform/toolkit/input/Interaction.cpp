#include "platform/toolkit/input/Interaction.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/views/View.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

using List = std::vector<InteractionPtr>;

// The key of a view's interactions among its associated values.
const char kInteractionsKey = 0;

}  // namespace

Interaction::~Interaction() = default;

void Interaction::willMoveToView(View*) {}
void Interaction::didMoveToView(View*) {}

void Interaction::add(View* view, const InteractionPtr& interaction) {
  if (view == nullptr || !interaction) {
    CLog::Line("Interaction: adding needs a view and an interaction");
    return;
  }
  if (interaction->m_view == view) return;
  if (interaction->m_view != nullptr) remove(interaction->m_view, interaction.get());
  interaction->willMoveToView(view);
  List* list = view->associatedValue<List>(&kInteractionsKey);
  if (list == nullptr) {
    view->setAssociatedValue(&kInteractionsKey, List{});
    list = view->associatedValue<List>(&kInteractionsKey);
  }
  list->push_back(interaction);
  interaction->m_view = view;
  interaction->didMoveToView(view);
}

void Interaction::remove(View* view, const Interaction* interaction) {
  if (view == nullptr || interaction == nullptr) return;
  List* list = view->associatedValue<List>(&kInteractionsKey);
  if (list == nullptr) return;
  auto it = std::find_if(list->begin(), list->end(), [interaction](const InteractionPtr& i) { return i.get() == interaction; });
  if (it == list->end()) return;
  InteractionPtr keep = *it;
  keep->willMoveToView(nullptr);
  list = view->associatedValue<List>(&kInteractionsKey);
  it = std::find(list->begin(), list->end(), keep);
  if (it != list->end()) list->erase(it);
  keep->m_view = nullptr;
  keep->didMoveToView(nullptr);
}

std::vector<InteractionPtr> Interaction::of(const View* view) {
  if (view == nullptr) return {};
  const List* list = view->associatedValue<List>(&kInteractionsKey);
  return list == nullptr ? List{} : *list;
}

}  // namespace tk
