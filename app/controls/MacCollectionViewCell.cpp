#include "app/controls/MacCollectionViewCell.h"

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/FlexibleSize.h"
#include "app/utilities/PositioningUtility.h"
#include "platform/toolkit/controllers/Action.h"

// --- MacCollectionViewCell ---

MacCollectionViewCell::MacCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  m_label = tk::Label::make(bounds());
  m_label->setTextColor(MacAppAppearance::defaultSideBarTitleLabelColor());
  m_label->setAutoresizingMask(kFlexibleSize);
  m_label->setTextAlignment(tk::TextAlignment::Left);
  m_label->setFont(defaultCollectionCellFont());
  addSubview(m_label);
  setBackgroundColor(tk::Color::clear());
}

tk::Font MacCollectionViewCell::defaultCollectionCellFont() {
  return AppAppearance::defaultFontOfSize(17.0, tk::Font::kWeightSemibold);
}

void MacCollectionViewCell::setShowLine(bool show) {
  if (show == showLine()) return;
  if (show) {
    const tk::Size size = bounds().size;
    m_lineView = tk::View::make(tk::Rect(0.0, 0.75 * size.height, size.width, MacAppAppearance::sideBarSeperatorHeight()));
    m_lineView->setAutoresizingMask(tk::AutoresizingMask::None);
    m_lineView->setBackgroundColor(MacAppAppearance::sideBarSeperatorColor());
    addSubview(m_lineView);
  } else {
    m_lineView->removeFromSuperview();
    m_lineView = nullptr;
  }
}

void MacCollectionViewCell::setText(const std::string& text) {
  m_label->setText(text);
  setNeedsLayout();
}

void MacCollectionViewCell::setCellView(const tk::ViewPtr& view) {
  if (!view) return;
  view->setFrame(bounds());
  addSubview(view);
}

void MacCollectionViewCell::layoutSubviews() {
  tk::CollectionViewCell::layoutSubviews();
  if (m_lineView && m_label->text().empty()) {
    m_lineView->setCenter(tk::Point(bounds().size.width / 2.0, bounds().size.height / 2.0));
  }
}

void MacCollectionViewCell::prepareForReuse() {
  tk::CollectionViewCell::prepareForReuse();
  setShowLine(false);
}

// --- MacButtonCollectionViewCell ---

MacButtonCollectionViewCell::MacButtonCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  m_button = MacButton::make(
      tk::Rect(0.0, 0.0, MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarButtonHeight()));
  MacAppAppearance::setDefaultButtonAppearance(m_button.get());
  addSubview(m_button);
  setBackgroundColor(tk::Color::clear());
}

void MacButtonCollectionViewCell::setButtonText(const std::string& title, ButtonBlock block) {
  m_button->setTitle(title, tk::ControlState::Normal);
  if (m_blockAction != 0) m_button->removeAction(m_blockAction);
  m_blockAction = 0;
  if (block) {
    m_blockAction = m_button->addAction(tk::ControlEvents::TouchUpInside,
                                        [block = std::move(block)](tk::Control&, const tk::Event*) { block(); });
  }
}

void MacButtonCollectionViewCell::setUseSmallButton(bool small) {
  if (!small) return;
  m_button->setFrame(
      tk::Rect(0.0, 0.0, MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSmallButtonHeight()));
}

void MacButtonCollectionViewCell::setButtonColor(const tk::Color& color) {
  MacAppAppearance::setDefaultButtonAppearance(m_button.get(), color);
}

void MacButtonCollectionViewCell::setEnabled(bool enabled) { m_button->setEnabled(enabled); }

bool MacButtonCollectionViewCell::hasTitle() const {
  const auto title = m_button->titleForState(tk::ControlState::Normal);
  return title && !title->empty();
}

void MacButtonCollectionViewCell::layoutSubviews() {
  tk::CollectionViewCell::layoutSubviews();
  PositioningUtility::positionViewAtCenter(m_button.get());
}

void MacButtonCollectionViewCell::traitCollectionDidChange(const tk::TraitCollection& previous) {
  tk::CollectionViewCell::traitCollectionDidChange(previous);
  MacAppAppearance::setDefaultButtonAppearance(m_button.get(),
                                               m_button->backgroundColor().value_or(MacAppAppearance::systemButtonColor()));
}

// --- MacDropDownButtonCollectionViewCell ---

MacDropDownButtonCollectionViewCell::MacDropDownButtonCollectionViewCell(const tk::Rect& frame)
    : MacButtonCollectionViewCell(frame) {
  PositioningUtility::positionViewAtCenter(m_button.get());
}

void MacDropDownButtonCollectionViewCell::setButtonText(const std::string& title, MenuBlock menuBlock) {
  m_button->setTitle(title, tk::ControlState::Normal);
  if (m_menuAction != 0) m_button->removeAction(m_menuAction);
  m_menuAction = 0;
  m_button->setMenu(tk::Menu::make());
  m_button->setShowsMenuAsPrimaryAction(true);
  if (!menuBlock) return;
  // The menu is asked for every time it is about to open, so it always shows the present state.
  auto action = tk::Action::make(std::string());
  std::weak_ptr<MacButton> weakButton = m_button;
  m_menuAction = m_button->addAction(tk::ControlEvents::MenuActionTriggered,
                                     [weakButton, action, menuBlock = std::move(menuBlock)](tk::Control&, const tk::Event*) {
                                       auto button = weakButton.lock();
                                       if (!button) return;
                                       tk::MenuPtr menu = menuBlock(action.get());
                                       button->setMenu(menu ? menu : tk::Menu::make());
                                     });
}

void MacDropDownButtonCollectionViewCell::setUseSmallButton(bool small) {
  if (!small) return;
  MacButtonCollectionViewCell::setUseSmallButton(true);
  PositioningUtility::positionViewAtCenter(m_button.get());
}

void MacDropDownButtonCollectionViewCell::prepareForReuse() {
  MacButtonCollectionViewCell::prepareForReuse();
  m_button->setTransform(tk::AffineTransform());
  m_button->setFrame(
      tk::Rect(0.0, 0.0, MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarButtonHeight()));
}

// --- ExpandableCollectionViewCell ---

ExpandableCollectionViewCell::ExpandableCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  setBackgroundColor(tk::Color::clear());
  m_label = tk::Label::make(bounds());
  m_label->setText(kText);
  addSubview(m_label);
}
