#pragma once

// A menu presenter for tests: it writes down every menu shown (with its view and location) and shows
// nothing; a test then chooses an element by title or identifier, or dismisses the menu. As with the
// real presenter, the chosen element is performed, and the closure told, on the next main-queue turn.
// install() makes a new one the shared presenter; the fixture puts the previous one back.

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/presentation/MenuPresenter.h"
#include "platform/toolkit/testsupport/RecordingPresenter.h"

namespace tk::testing {

class RecordingMenuPresenter : public RecordingPresenter<RecordingMenuPresenter, MenuPresenter> {
public:
  struct Shown {
    MenuPtr menu;
    View* view = nullptr;
    Point location;
    // For a menu shown beside a rect (showMenuBeside); location is then the rect's bottom left.
    Anchor anchor;
  };

  void showMenu(MenuPtr menu, View* view, const Point& location, Closed closed = {}) override;
  void showMenuBeside(MenuPtr menu, View* view, const Anchor& anchor, Closed closed = {}) override;
  bool isShowingMenu() const override { return m_open; }
  void dismissMenu() override;

  const std::vector<Shown>& shown() const { return m_shown; }
  // The menu that shows now, or null.
  MenuPtr currentMenu() const { return m_open ? m_shown.back().menu : nullptr; }
  // Chooses the first element (depth first) with the title or identifier, as a click would: false when
  // no menu shows or there is no such enabled, visible element that is not a menu.
  bool choose(const std::string& titleOrIdentifier);

private:
  std::vector<Shown> m_shown;
  Closed m_closed;
  bool m_open = false;
};

}  // namespace tk::testing
