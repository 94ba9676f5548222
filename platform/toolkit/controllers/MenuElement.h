#pragma once

// What a menu is made of: actions, commands (with or without a key equivalent) and menus. Every element
// has a title, an image and a subtitle; the kinds add what they need. Elements are shared objects; a
// shown menu reads them when it opens and does not follow later changes. Main thread.

#include <memory>
#include <string>

#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class MenuElement;
using MenuElementPtr = std::shared_ptr<MenuElement>;

// The toolkit's attribute bits of actions and commands.
struct MenuElementAttributes {
  static constexpr unsigned Disabled = 1u << 0;
  static constexpr unsigned Destructive = 1u << 1;
  static constexpr unsigned Hidden = 1u << 2;
  static constexpr unsigned KeepsMenuPresented = 1u << 3;
};

// The toolkit's states of actions and commands: a check mark (on) or a dash (mixed) beside the title.
enum class MenuElementState { Off = 0, On = 1, Mixed = 2 };

class MenuElement : public Object {
public:
  ~MenuElement() override;

  const std::string& title() const { return m_title; }
  void setTitle(std::string title) { m_title = std::move(title); }
  const ImagePtr& image() const { return m_image; }
  void setImage(ImagePtr image) { m_image = std::move(image); }
  const std::string& subtitle() const { return m_subtitle; }
  void setSubtitle(std::string subtitle) { m_subtitle = std::move(subtitle); }

  // What a choice of this element does (an action's handler, a command's action). False when nothing ran:
  // no handler, or a disabled or hidden element. Menus do nothing.
  virtual bool perform() { return false; }
  // Whether a menu shows it greyed (disabled) or not at all (hidden). Menus are never either.
  virtual bool isDisabled() const { return false; }
  virtual bool isHidden() const { return false; }

protected:
  MenuElement(std::string title, ImagePtr image);

private:
  std::string m_title;
  ImagePtr m_image;
  std::string m_subtitle;
};

// What actions and commands share (the elements a user chooses): attribute bits, a state and the title
// that lists the element among the keyboard's commands.
class ChoosableMenuElement : public MenuElement {
public:
  unsigned attributes() const { return m_attributes; }
  void setAttributes(unsigned attributes) { m_attributes = attributes; }
  MenuElementState state() const { return m_state; }
  void setState(MenuElementState state) { m_state = state; }
  const std::string& discoverabilityTitle() const { return m_discoverabilityTitle; }
  void setDiscoverabilityTitle(std::string title) { m_discoverabilityTitle = std::move(title); }

  bool isDisabled() const override { return (m_attributes & MenuElementAttributes::Disabled) != 0; }
  bool isHidden() const override { return (m_attributes & MenuElementAttributes::Hidden) != 0; }
  bool isDestructive() const { return (m_attributes & MenuElementAttributes::Destructive) != 0; }

protected:
  using MenuElement::MenuElement;

private:
  unsigned m_attributes = 0;
  MenuElementState m_state = MenuElementState::Off;
  std::string m_discoverabilityTitle;
};

}  // namespace tk
