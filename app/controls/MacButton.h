#pragma once

// The desktop's button: a custom button that greys out when disabled (alpha 0.6 on the system button
// colour, keeping its own background for when it is enabled again) and, while highlighted, lays a faint
// wash of the label colour under its title or image. MacButtonView is the press-and-hold kind: its block
// hears each press and each release once (the compare button that shows the unpainted picture while
// pressed). Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "platform/toolkit/controls/Button.h"

class MacButton;
class MacButtonView;
using MacButtonPtr = std::shared_ptr<MacButton>;
using MacButtonViewPtr = std::shared_ptr<MacButtonView>;

class MacButton : public tk::Button {
public:
  static constexpr double kDisabledAlpha = 0.6;
  static constexpr double kHighlightAlpha = 0.1;

  explicit MacButton(const tk::Rect& frame = tk::Rect());
  static MacButtonPtr make(const tk::Rect& frame = tk::Rect());

  // The wash shown while highlighted (made on the first highlight, kept afterwards), or null.
  const tk::ViewPtr& highlightView() const { return m_highlightView; }
  // The background saved by the last disabling.
  const std::optional<tk::Color>& enabledBackgroundColor() const { return m_enabledBackgroundColor; }

  // Returns early when the state does not change.
  void setEnabled(bool enabled) override;
  void setHighlighted(bool highlighted) override;

private:
  tk::ViewPtr m_highlightView;
  std::optional<tk::Color> m_enabledBackgroundColor;
};

class MacButtonView : public MacButton {
public:
  using ButtonBlock = std::function<void(bool highlighted)>;

  // The system button colour, the label colour as tint, and the desktop's drop shadow.
  explicit MacButtonView(const tk::Rect& frame = tk::Rect());
  static MacButtonViewPtr make(const tk::Rect& frame = tk::Rect());

  const ButtonBlock& buttonBlock() const { return m_buttonBlock; }
  void setButtonBlock(ButtonBlock block) { m_buttonBlock = std::move(block); }

  // The same as setHighlighted(highlighted, true).
  void setHighlighted(bool highlighted) override;
  // With raise, a change of the highlighted state is told to the block first.
  void setHighlighted(bool highlighted, bool raiseBlock);

  // The shadow's colour is fixed when applied: a new style applies it again.
  void traitCollectionDidChange(const tk::TraitCollection& previous) override;

private:
  ButtonBlock m_buttonBlock;
};
