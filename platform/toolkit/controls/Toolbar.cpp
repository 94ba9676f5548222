#include "platform/toolkit/controls/Toolbar.h"

#include <algorithm>

namespace tk {

Toolbar::Toolbar(const Rect& frame) : BarView(frame, true) {}
Toolbar::~Toolbar() = default;
ToolbarPtr Toolbar::make(const Rect& frame) { return std::make_shared<Toolbar>(frame); }

void Toolbar::setItems(std::vector<BarButtonItemPtr> items, bool) {
  std::erase(items, nullptr);
  if (items == m_items) return;
  for (const auto& item : m_items) item->setChangeHandler({});
  m_items = std::move(items);
  for (const auto& item : m_items) {
    std::weak_ptr<View> weak = sharedAs<View>();
    item->setChangeHandler([weak] {
      if (auto bar = weak.lock()) bar->setNeedsLayout();
    });
  }
  setNeedsLayout();
}

void Toolbar::tintColorDidChange() {
  for (const auto& view : m_placed) view->removeFromSuperview();
  m_placed.clear();
}

std::vector<Rect> Toolbar::itemFrames() const {
  const Rect b = bounds();
  const Font font = Font::systemFont(17.0);
  std::vector<double> widths;
  double fixed = 0.0;
  int flexible = 0;
  for (const auto& item : m_items) {
    double w = 0.0;
    if (item->isFlexibleSpace()) {
      ++flexible;
    } else if (item->isFixedSpace()) {
      w = item->width();
    } else {
      auto view = const_cast<BarButtonItem&>(*item).makeButton(font, tintColor());
      w = view ? view->bounds().width() : 0.0;
    }
    widths.push_back(w);
    fixed += w;
  }
  const std::size_t gaps = m_items.empty() ? 0 : m_items.size() - 1;
  const double free = b.width() - 2 * kEdgeMargin - fixed - kItemSpacing * static_cast<double>(gaps);
  const double share = flexible > 0 ? std::max(0.0, free) / flexible : 0.0;
  std::vector<Rect> frames;
  double x = b.minX() + kEdgeMargin;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const double w = m_items[i]->isFlexibleSpace() ? share : widths[i];
    frames.emplace_back(x, b.minY(), w, b.height());
    x += w + kItemSpacing;
  }
  return frames;
}

void Toolbar::layoutSubviews() {
  // The old views stay alive until the new ones are placed, so that items keep their buttons.
  const std::vector<ViewPtr> old = std::move(m_placed);
  m_placed.clear();
  for (const auto& view : old) view->removeFromSuperview();
  const std::vector<Rect> frames = itemFrames();
  const Font font = Font::systemFont(17.0);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->isSpace()) continue;
    auto view = m_items[i]->makeButton(font, tintColor());
    if (!view) continue;
    const Rect slot = frames[i];
    const Size size = view->bounds().size;
    view->setFrame(Rect(slot.minX(), slot.midY() - size.height / 2, slot.width(), size.height));
    addSubview(view);
    m_placed.push_back(view);
  }
}

}  // namespace tk
