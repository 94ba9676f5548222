#include "platform/toolkit/controls/BarButtonItem.h"

#include "foundation/CLog.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

using QV::Foundation::CLog;

BarButtonItem::BarButtonItem() = default;
BarButtonItem::~BarButtonItem() = default;

BarButtonItemPtr BarButtonItem::withTitle(const std::string& title, BarButtonItemStyle style, Action action,
                                          const void* target) {
  auto item = std::make_shared<BarButtonItem>();
  item->m_title = title;
  item->m_style = style;
  item->setAction(std::move(action), target);
  return item;
}

BarButtonItemPtr BarButtonItem::withImage(ImagePtr image, BarButtonItemStyle style, Action action, const void* target) {
  auto item = std::make_shared<BarButtonItem>();
  item->m_image = std::move(image);
  item->m_style = style;
  item->setAction(std::move(action), target);
  return item;
}

BarButtonItemPtr BarButtonItem::withSystemItem(BarButtonSystemItem system, Action action, const void* target) {
  auto item = std::make_shared<BarButtonItem>();
  item->m_systemItem = system;
  switch (system) {
    case BarButtonSystemItem::Done: item->m_title = "Done"; item->m_style = BarButtonItemStyle::Done; break;
    case BarButtonSystemItem::Cancel: item->m_title = "Cancel"; break;
    case BarButtonSystemItem::Edit: item->m_title = "Edit"; break;
    case BarButtonSystemItem::Save: item->m_title = "Save"; item->m_style = BarButtonItemStyle::Done; break;
    case BarButtonSystemItem::Add: item->m_title = "+"; break;
    case BarButtonSystemItem::Action: item->m_title = "Share"; break;
    case BarButtonSystemItem::Close: item->m_title = "\u2715"; break;
    case BarButtonSystemItem::FlexibleSpace:
    case BarButtonSystemItem::FixedSpace: break;
  }
  item->setAction(std::move(action), target);
  return item;
}

BarButtonItemPtr BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->m_customView = std::move(view);
  return item;
}

BarButtonItemPtr BarButtonItem::fixedSpace(double width) {
  auto item = withSystemItem(BarButtonSystemItem::FixedSpace);
  item->setWidth(width);
  return item;
}

BarButtonItemPtr BarButtonItem::flexibleSpace() { return withSystemItem(BarButtonSystemItem::FlexibleSpace); }

void BarButtonItem::changed() {
  m_button.reset();
  if (m_changed) m_changed();
}

void BarButtonItem::setTitle(const std::string& title) {
  if (assignChanged(m_title, title)) changed();
}

void BarButtonItem::setImage(ImagePtr image) {
  if (assignChanged(m_image, std::move(image))) changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
  if (assignChanged(m_style, style)) changed();
}

void BarButtonItem::setWidth(double width) {
  if (!(width >= 0)) {
    CLog::Line("BarButtonItem: a width must not be negative; 0 was taken");
    width = 0.0;
  }
  if (assignChanged(m_width, width)) changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
  if (assignChanged(m_customView, std::move(view))) changed();
}

void BarButtonItem::setEnabled(bool enabled) {
  if (!assignChanged(m_enabled, enabled)) return;
  if (auto button = std::dynamic_pointer_cast<Button>(m_button.lock())) button->setEnabled(enabled);
}

void BarButtonItem::setTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_tintColor, color)) changed();
}

void BarButtonItem::setAction(Action action, const void* target) {
  m_action = std::move(action);
  m_target = target;
}

void BarButtonItem::performAction() {
  if (!m_enabled || !m_action) return;
  auto keep = sharedAs<BarButtonItem>();
  Action action = m_action;
  action(*this);
}

void BarButtonItem::setTitleTextAttributes(const std::optional<BarButtonTitleAttributes>& attributes, unsigned state) {
  m_titleAttributes.set(state, attributes);
  changed();
}

std::optional<BarButtonTitleAttributes> BarButtonItem::titleTextAttributes(unsigned state) const {
  return m_titleAttributes.value(state);
}

View* BarButtonItem::view() const {
  if (m_customView) return m_customView.get();
  return m_button.lock().get();
}

std::shared_ptr<View> BarButtonItem::makeButton(const Font& font, const Color& tint) {
  if (m_customView) return m_customView;
  if (isSpace()) return nullptr;
  if (auto existing = m_button.lock()) return existing;
  auto button = Button::make(ButtonType::System);
  const Color color = m_tintColor.value_or(tint);
  const Font baseFont = m_style == BarButtonItemStyle::Done ? Font::systemFont(font.pointSize(), Font::kWeightSemibold) : font;
  for (unsigned state : {ControlState::Normal, ControlState::Highlighted, ControlState::Disabled}) {
    const auto attributes = titleTextAttributes(state);
    Color stateColor = attributes && attributes->foregroundColor ? *attributes->foregroundColor : color;
    if (state == ControlState::Highlighted && !(attributes && attributes->foregroundColor)) stateColor = color.withAlpha(0.5);
    if (state == ControlState::Disabled && !(attributes && attributes->foregroundColor)) stateColor = Color::gray();
    button->setTitleColor(stateColor, state);
  }
  const auto normal = titleTextAttributes(ControlState::Normal);
  button->titleLabel()->setFont(normal && normal->font ? *normal->font : baseFont);
  if (!m_title.empty()) button->setTitle(m_title, ControlState::Normal);
  if (m_image) button->setImage(m_image, ControlState::Normal);
  button->setTintColor(color);
  button->setEnabled(m_enabled);
  button->setContentEdgeInsets(EdgeInsets(0, 6, 0, 6));
  button->sizeToFit();
  if (m_width > 0) {
    Rect b = button->bounds();
    b.size.width = m_width;
    button->setBounds(b);
  }
  std::weak_ptr<BarButtonItem> weak = std::static_pointer_cast<BarButtonItem>(shared_from_this());
  button->setAction(ControlEvents::TouchUpInside, [weak](Control&, const Event*) {
    if (auto item = weak.lock()) item->performAction();
  });
  m_button = button;
  return button;
}

}  // namespace tk
