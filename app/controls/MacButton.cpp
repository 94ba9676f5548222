#include "app/controls/MacButton.h"

#include "app/controls/MacAppAppearance.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

MacButton::MacButton(const tk::Rect& frame) : tk::Button(tk::ButtonType::Custom, frame) {}

MacButtonPtr MacButton::make(const tk::Rect& frame) { return std::make_shared<MacButton>(frame); }

void MacButton::setEnabled(bool enabled) {
  if (enabled == isEnabled()) return;
  if (enabled) {
    setBackgroundColor(m_enabledBackgroundColor);
    setAlpha(1.0);
  } else {
    setAlpha(kDisabledAlpha);
    m_enabledBackgroundColor = backgroundColor();
    setBackgroundColor(MacAppAppearance::systemButtonColor());
  }
  tk::Button::setEnabled(enabled);
}

void MacButton::setHighlighted(bool highlighted) {
  if (highlighted == isHighlighted()) return;
  if (highlighted) {
    setTitleColor(titleColorForState(tk::ControlState::Normal), tk::ControlState::Highlighted);
    if (!m_highlightView) {
      m_highlightView = tk::View::make(tk::Rect(tk::Point(), bounds().size));
      m_highlightView->layer().setCornerRadius(layer().cornerRadius());
      m_highlightView->setBackgroundColor(tk::Color::label());
      m_highlightView->setUserInteractionEnabled(false);
      m_highlightView->setAlpha(kHighlightAlpha);
    }
    const bool hasImage = imageForState(tk::ControlState::Normal) != nullptr;
    const tk::View* below = hasImage ? static_cast<const tk::View*>(imageView().get())
                                     : static_cast<const tk::View*>(titleLabel().get());
    insertSubviewBelow(m_highlightView, below);
  } else if (m_highlightView) {
    m_highlightView->removeFromSuperview();
  }
  tk::Button::setHighlighted(highlighted);
}

MacButtonView::MacButtonView(const tk::Rect& frame) : MacButton(frame) {
  setBackgroundColor(MacAppAppearance::systemButtonColor());
  setTintColor(tk::Color::label());
  MacAppAppearance::setDefaultButtonShadowAppearance(this);
}

MacButtonViewPtr MacButtonView::make(const tk::Rect& frame) { return std::make_shared<MacButtonView>(frame); }

void MacButtonView::setHighlighted(bool highlighted) { setHighlighted(highlighted, true); }

void MacButtonView::setHighlighted(bool highlighted, bool raiseBlock) {
  if (raiseBlock && highlighted != isHighlighted() && m_buttonBlock) m_buttonBlock(highlighted);
  MacButton::setHighlighted(highlighted);
}

void MacButtonView::traitCollectionDidChange(const tk::TraitCollection& previous) {
  MacButton::traitCollectionDidChange(previous);
  MacAppAppearance::setDefaultButtonShadowAppearance(this);
}
