#include "platform/toolkit/controls/NavigationBar.h"

#include <algorithm>

namespace tk {

namespace {
const Font& itemFont() {
  static const Font font = Font::systemFont(17.0);
  return font;
}
}  // namespace

NavigationBar::NavigationBar(const Rect& frame) : BarView(frame, false) {
  m_titleLabel = Label::make();
  m_titleLabel->setFont(Font::systemFont(17.0, Font::kWeightSemibold));
  m_titleLabel->setTextAlignment(TextAlignment::Center);
}

NavigationBar::~NavigationBar() {
  for (const auto& item : m_items) item->setChangeHandler({});
}

NavigationBarPtr NavigationBar::make(const Rect& frame) { return std::make_shared<NavigationBar>(frame); }

void NavigationBar::watch(const NavigationItemPtr& item) {
  std::weak_ptr<View> weak = sharedAs<View>();
  auto relayout = [weak] {
    if (auto bar = weak.lock()) bar->setNeedsLayout();
  };
  item->setChangeHandler(relayout);
  for (const auto& list : {item->leftBarButtonItems(), item->rightBarButtonItems()})
    for (const auto& button : list) button->setChangeHandler(relayout);
}

void NavigationBar::itemsChanged() {
  for (const auto& item : m_items) watch(item);
  setNeedsLayout();
}

void NavigationBar::setItems(std::vector<NavigationItemPtr> items, bool) {
  std::erase(items, nullptr);
  if (items == m_items) return;
  for (const auto& item : m_items) item->setChangeHandler({});
  m_items = std::move(items);
  itemsChanged();
}

void NavigationBar::pushItem(NavigationItemPtr item, bool) {
  if (!item) return;
  m_items.push_back(std::move(item));
  itemsChanged();
}

NavigationItemPtr NavigationBar::popItem(bool) {
  if (m_items.empty()) return nullptr;
  NavigationItemPtr top = m_items.back();
  auto keep = sharedAs<View>();
  if (m_delegate && !m_delegate->navigationBarShouldPopItem(*this, *top)) return nullptr;
  // The delegate may have changed the items meanwhile.
  auto it = std::find(m_items.begin(), m_items.end(), top);
  if (it == m_items.end()) return nullptr;
  m_items.erase(it);
  top->setChangeHandler({});
  itemsChanged();
  if (m_delegate) m_delegate->navigationBarDidPopItem(*this, *top);
  return top;
}

void NavigationBar::pressBackButton() {
  if (m_items.size() < 2) return;
  popItem(true);
}

void NavigationBar::tintColorDidChange() { m_backButton.reset(); }

void NavigationBar::standardAppearanceDidChange() { setNeedsLayout(); }

void NavigationBar::layoutSubviews() {
  // The old views stay alive until the new ones are placed, so that items keep their buttons.
  const std::vector<ViewPtr> old = std::move(m_placed);
  m_placed.clear();
  for (const auto& view : old) view->removeFromSuperview();
  if (m_backButton) m_backButton->removeFromSuperview();
  m_titleLabel->removeFromSuperview();
  const Rect b = bounds();
  NavigationItem* top = topItem();
  if (!top) return;

  auto place = [&](const ViewPtr& view, double x, bool fromRight) {
    const Size size = view->bounds().size;
    const double left = fromRight ? x - size.width : x;
    view->setFrame(Rect(left, b.midY() - size.height / 2, size.width, size.height));
    addSubview(view);
    m_placed.push_back(view);
  };

  // Left side: the back button, then the left items.
  double left = b.minX() + kEdgeMargin;
  const bool showsBack = backItem() && !top->hidesBackButton() &&
                         (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
  if (showsBack) {
    NavigationItem* back = backItem();
    std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
    if (title.empty()) title = "Back";
    if (!m_backButton || m_backButton->titleForState(ControlState::Normal) != "\u2039 " + title) {
      m_backButton = Button::make(ButtonType::System);
      m_backButton->setTitle("\u2039 " + title, ControlState::Normal);
      m_backButton->setTitleColor(tintColor(), ControlState::Normal);
      m_backButton->setTitleColor(tintColor().withAlpha(0.5), ControlState::Highlighted);
      m_backButton->titleLabel()->setFont(itemFont());
      m_backButton->setContentEdgeInsets(EdgeInsets(0, 4, 0, 6));
      m_backButton->sizeToFit();
      std::weak_ptr<View> weak = sharedAs<View>();
      m_backButton->setAction(ControlEvents::TouchUpInside, [weak](Control&, const Event*) {
        if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->pressBackButton();
      });
    }
    const Size size = m_backButton->bounds().size;
    m_backButton->setFrame(Rect(left, b.midY() - size.height / 2, size.width, size.height));
    addSubview(m_backButton);
    left += size.width + kItemSpacing;
  } else {
    m_backButton.reset();
  }
  if (!showsBack || top->leftItemsSupplementBackButton()) {
    for (const auto& item : top->leftBarButtonItems()) {
      if (item->isSpace()) {
        left += item->isFixedSpace() ? item->width() : 0.0;
        continue;
      }
      if (auto view = item->makeButton(itemFont(), tintColor())) {
        place(view, left, false);
        left += view->bounds().width() + kItemSpacing;
      }
    }
  }
  // Right side, from the right edge inwards.
  double right = b.maxX() - kEdgeMargin;
  for (const auto& item : top->rightBarButtonItems()) {
    if (item->isSpace()) {
      right -= item->isFixedSpace() ? item->width() : 0.0;
      continue;
    }
    if (auto view = item->makeButton(itemFont(), tintColor())) {
      place(view, right, true);
      right -= view->bounds().width() + kItemSpacing;
    }
  }
  // The title, centred on the bar when it fits between the sides, else in the room between them.
  ViewPtr titleView = top->titleView();
  if (!titleView) {
    const BarAppearance appearance = effectiveAppearance();
    const auto& attributes = appearance.titleTextAttributes();
    m_titleLabel->setText(top->title());
    m_titleLabel->setTextColor(attributes.foregroundColor.value_or(Color::label()));
    m_titleLabel->setFont(attributes.font.value_or(Font::systemFont(17.0, Font::kWeightSemibold)));
    const Size fits = m_titleLabel->sizeThatFits(Size(0, 0));
    m_titleLabel->setFrame(Rect(0, 0, fits.width, b.height()));
    titleView = m_titleLabel;
  }
  const double room = std::max(0.0, right - left);
  const double width = std::min(titleView->bounds().width(), room);
  const double height = std::min(titleView->bounds().height(), b.height());
  double x = b.midX() - width / 2;
  x = std::max(left, std::min(x, right - width));
  titleView->setFrame(Rect(x, b.midY() - height / 2, width, height));
  addSubview(titleView);
  if (titleView != m_titleLabel) m_placed.push_back(titleView);
}

}  // namespace tk
