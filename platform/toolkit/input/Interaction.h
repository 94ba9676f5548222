#pragma once

// An interaction: behaviour attached to a view as a whole (dragging from it, dropping on it), kept by
// the view for as long as it is attached. A view may have several; each belongs to one view at a time,
// and adding it to another view moves it. Main thread.
//
// The view keeps its interactions as one of its associated values (Object), so any view can have them.

#include <memory>
#include <vector>

#include "platform/toolkit/values/Object.h"

namespace tk {

class View;
class Interaction;
using InteractionPtr = std::shared_ptr<Interaction>;

class Interaction : public Object {
public:
  ~Interaction() override;

  // The view it is attached to, or null.
  View* view() const { return m_view; }

  // A null interaction or view is refused with a log line.
  static void add(View* view, const InteractionPtr& interaction);
  static void remove(View* view, const Interaction* interaction);
  // The view's interactions, in the order added.
  static std::vector<InteractionPtr> of(const View* view);
  // The first of the view's interactions of class T, or null.
  template <class T>
  static std::shared_ptr<T> first(const View* view) {
    for (const InteractionPtr& interaction : of(view))
      if (auto found = std::dynamic_pointer_cast<T>(interaction)) return found;
    return nullptr;
  }

protected:
  // Around attaching to a view (newView) and detaching (null).
  virtual void willMoveToView(View* newView);
  virtual void didMoveToView(View* view);

private:
  View* m_view = nullptr;
};

}  // namespace tk
