#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"

#include "platform/toolkit/services/MainQueue.h"

namespace tk::testing {

void RecordingMenuPresenter::showMenu(MenuPtr menu, View* view, const Point& location, Closed closed) {
  dismissMenu();
  m_shown.push_back({menu, view, location, {}});
  if (!menu || view == nullptr) {
    MainQueue::async([closed = std::move(closed)] { complete(nullptr, closed); });
    return;
  }
  m_closed = std::move(closed);
  m_open = true;
}

void RecordingMenuPresenter::showMenuBeside(MenuPtr menu, View* view, const Anchor& anchor, Closed closed) {
  showMenu(std::move(menu), view, Point(anchor.rect.minX(), anchor.rect.maxY()), std::move(closed));
  m_shown.back().anchor = anchor;
}

void RecordingMenuPresenter::dismissMenu() {
  if (!m_open) return;
  m_open = false;
  MainQueue::async([closed = std::move(m_closed)] { complete(nullptr, closed); });
  m_closed = {};
}

bool RecordingMenuPresenter::choose(const std::string& text) {
  if (!m_open) return false;
  MenuElementPtr found;
  for (const MenuElementPtr& element : m_shown.back().menu->leafElements())
    if (element->title() == text || (!text.empty() && menuElementIdentifier(*element) == text)) {
      found = element;
      break;
    }
  if (!found || found->isDisabled() || found->isHidden()) return false;
  m_open = false;
  MainQueue::async([found, closed = std::move(m_closed)] { complete(found, closed); });
  m_closed = {};
  return true;
}

}  // namespace tk::testing
