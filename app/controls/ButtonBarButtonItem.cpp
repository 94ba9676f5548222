#include "app/controls/ButtonBarButtonItem.h"

#include "app/utilities/PositioningUtility.h"

ButtonBarButtonItem::ButtonBarButtonItem(const std::string& title, const tk::Font& font, tk::ImagePtr image, bool border) {
  tk::BarButtonItem::setTitle(title);
  setStyle(tk::BarButtonItemStyle::Plain);
  m_containerView = tk::View::make();
  m_button = tk::Button::make(tk::ButtonType::Custom);
  m_button->setAlpha(kButtonAlpha);
  m_containerView->addSubview(m_button);
  m_button->titleLabel()->setFont(font);
  setButtonTitle(title);
  setButtonImage(std::move(image));
  setBorder(border);
  sizeBarButtonItemToFit();
  setCustomView(m_containerView);
}

ButtonBarButtonItemPtr ButtonBarButtonItem::make(const std::string& title, const tk::Font& font, tk::ImagePtr image,
                                                 bool border) {
  return std::make_shared<ButtonBarButtonItem>(title, font, std::move(image), border);
}

void ButtonBarButtonItem::setButtonTitle(const std::string& title) {
  m_buttonTitle = title;
  m_button->setTitle(m_hasImage ? title + " " : title, tk::ControlState::Normal);
  sizeBarButtonItemToFit();
}

void ButtonBarButtonItem::setButtonImage(tk::ImagePtr image) {
  if (!image) return;
  m_hasImage = true;
  m_button->setImage(std::move(image), tk::ControlState::Normal);
  m_button->imageView()->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_button->setImageEdgeInsets(tk::EdgeInsets{kImageInset, kImageInset, kImageInset, kImageInset});
  m_button->setSemanticContentAttribute(tk::SemanticContentAttribute::ForceRightToLeft);
  // The title takes its space.
  setButtonTitle(m_buttonTitle);
}

void ButtonBarButtonItem::setBorder(bool border) {
  if (!border) return;
  m_button->layer().setBorderWidth(1.0);
  m_button->layer().setBorderColor(tk::Color::white(1.0, kBorderAlpha));
  m_button->layer().setCornerRadius(kBorderCornerRadius);
}

void ButtonBarButtonItem::sizeBarButtonItemToFit() {
  if (!m_containerView) return;  // still being made
  m_button->sizeToFit();
  tk::Rect frame = m_button->frame();
  frame.size.width += kExtraButtonWidth;
  m_button->setFrame(frame);
  m_containerView->setFrame(tk::Rect(0, 0, frame.size.width + kExtraContainerWidth, kContainerHeight));
  PositioningUtility::positionViewAtCenter(m_button.get());
  const tk::Point center = m_button->center();
  m_button->setCenter({center.x, center.y + kButtonDrop});
}

void ButtonBarButtonItem::setTarget(const void* target) {
  m_buttonTarget = target;
  wireActionIfReady();
}

void ButtonBarButtonItem::setAction(Action action) {
  m_buttonAction = std::move(action);
  wireActionIfReady();
}

void ButtonBarButtonItem::wireActionIfReady() {
  if (!m_buttonTarget || !m_buttonAction) return;
  tk::BarButtonItem::setAction(m_buttonAction, m_buttonTarget);
  // A bar may keep the button after the item went.
  std::weak_ptr<tk::Object> weak = weak_from_this();
  m_button->setAction(tk::ControlEvents::TouchUpInside, [this, weak](tk::Control&, const tk::Event*) {
    if (auto alive = weak.lock()) buttonActionRaised();
  });
}

void ButtonBarButtonItem::buttonActionRaised() {
  if (!m_buttonTarget || !m_buttonAction) return;
  // The action may release the item.
  Action action = m_buttonAction;
  action(*this);
}

void ButtonBarButtonItem::setEnabled(bool enabled) {
  tk::BarButtonItem::setEnabled(enabled);
  m_button->setEnabled(enabled);
}

void ButtonBarButtonItem::setMenu(std::shared_ptr<tk::Menu> menu) {
  tk::BarButtonItem::setMenu(menu);
  m_button->setMenu(std::move(menu));
  m_button->setShowsMenuAsPrimaryAction(true);
}
