#include "app/controls/StyleDetailView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

StyleDetailView::StyleDetailView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(tk::Color::clear());
  m_ring = tk::View::make(tk::Rect(0, 0, kRingSide, kRingSide));
  m_ring->layer().setCornerRadius(kRingSide / 2.0);
  m_ring->layer().setBorderWidth(2.0);
  m_ring->layer().setBorderColor(m_selectionColor);
  m_ring->setUserInteractionEnabled(false);
  addSubview(m_ring);
  for (int level = 0; level < kLevelCount; ++level) {
    auto button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kButtonSide, kButtonSide));
    button->setTag(level + 1);
    button->setBackgroundColor(tk::Color::rgb(0.153, 0.169, 0.188));
    button->layer().setCornerRadius(kButtonSide / 2.0);
    button->setTitle(std::to_string(level + 1), tk::ControlState::Normal);
    button->setCenter(levelCenter(level, bounds().size));
    button->addAction(tk::ControlEvents::TouchUpInside,
                      [this, level](tk::Control&, const tk::Event*) { setSelected(level, true, true); });
    addSubview(button);
    m_buttons.push_back(button);
  }
  moveRing(0, false);
}

StyleDetailViewPtr StyleDetailView::make(const tk::Rect& frame) { return std::make_shared<StyleDetailView>(frame); }

tk::Point StyleDetailView::levelCenter(int level, const tk::Size& size) {
  // The ends stand just above the bottom edge, so that every button lies within the arc's bounds.
  const tk::Point centre(size.width / 2.0, size.height - kRingSide / 2.0);
  const double radius = std::max(0.0, std::min(size.width / 2.0 - kRingSide / 2.0, size.height - kRingSide) - 4.0);
  const double angle = std::numbers::pi - level * std::numbers::pi / (kLevelCount - 1);
  return {centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle)};
}

tk::Button* StyleDetailView::buttonForLevel(long level) const {
  if (level < 0 || level >= kLevelCount) return nullptr;
  return m_buttons[static_cast<std::size_t>(level)].get();
}

void StyleDetailView::moveRing(long level, bool animated) {
  tk::Button* button = buttonForLevel(level);
  if (!button) return;
  const tk::Point centre = button->center();
  tk::View::animate(animated ? 0.2 : 0.0, [this, centre] { m_ring->setCenter(centre); });
}

void StyleDetailView::setSelected(long level, bool animated, bool raiseBlock) {
  if (!buttonForLevel(level)) {
    CLog::Format("StyleDetailView: no level %li; the selection stays", level);
    return;
  }
  m_selected = level;
  moveRing(level, animated);
  if (raiseBlock) {
    // The block may release the arc.
    if (Block block = m_block) block(level);
  }
}

void StyleDetailView::setSelectionColor(const tk::Color& color) {
  m_selectionColor = color;
  m_ring->layer().setBorderColor(color.resolved(traitCollection()));
}

void StyleDetailView::panningDidStart() { m_dragLevel = m_selected; }

void StyleDetailView::panningDidChange(const tk::Point& point) {
  if (m_dragLevel < 0) return;
  for (long level = 0; level < kLevelCount; ++level) {
    if (buttonForLevel(level)->frame().insetBy(-kDragMargin, -kDragMargin).contains(point) && level != m_dragLevel) {
      m_dragLevel = level;
      moveRing(level, true);
      return;
    }
  }
}

void StyleDetailView::panningDidFinish() {
  if (m_dragLevel < 0) return;
  const long level = m_dragLevel;
  m_dragLevel = -1;
  setSelected(level, true, true);
}
