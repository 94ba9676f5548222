#pragma once

// A toolbar item of the desktop window whose content is a real button: the title, an optional picture to
// the right of it, an optional faint rounded border and an optional drop-down menu. The button sits in
// a container 44 points high and 6 points wider than the button, which is 14 points wider than its
// fitted size, 3 points below the container's middle; it is drawn at alpha 0.725.
//
// Target and action are set separately, and the button acts only once both are there: a click then
// calls the action with the item. Enabling the item enables the button; a menu makes the button open it
// as its primary action. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/values/Font.h"

class ButtonBarButtonItem;
using ButtonBarButtonItemPtr = std::shared_ptr<ButtonBarButtonItem>;

class ButtonBarButtonItem : public tk::BarButtonItem {
public:
  static constexpr double kButtonAlpha = 0.725;
  static constexpr double kExtraButtonWidth = 14.0;
  static constexpr double kExtraContainerWidth = 6.0;
  static constexpr double kContainerHeight = 44.0;
  static constexpr double kButtonDrop = 3.0;
  static constexpr double kImageInset = 2.0;
  static constexpr double kBorderAlpha = 0.1;
  static constexpr double kBorderCornerRadius = 8.0;

  ButtonBarButtonItem(const std::string& title, const tk::Font& font, tk::ImagePtr image, bool border);
  static ButtonBarButtonItemPtr make(const std::string& title, const tk::Font& font, tk::ImagePtr image = {},
                                     bool border = false);

  bool hasImage() const { return m_hasImage; }
  const std::string& buttonTitle() const { return m_buttonTitle; }
  // With a picture the button shows the title followed by one space.
  void setButtonTitle(const std::string& title);
  void setTitle(const std::string& title) { setButtonTitle(title); }
  // Null does nothing; otherwise the picture stands right of the title, aspect fit, inset by 2 points.
  void setButtonImage(tk::ImagePtr image);
  // True gives the button a 1-point white border at alpha 0.1 and corner radius 8; false changes nothing.
  void setBorder(bool border);
  void sizeBarButtonItemToFit();

  const void* buttonTarget() const { return m_buttonTarget; }
  void setTarget(const void* target);
  void setAction(Action action);
  // The action with the item, when both a target and an action are set.
  void buttonActionRaised();

  void setEnabled(bool enabled);
  const std::shared_ptr<tk::Menu>& menu() const { return m_button->menu(); }
  void setMenu(std::shared_ptr<tk::Menu> menu);

  const tk::ViewPtr& containerView() const { return m_containerView; }
  const tk::ButtonPtr& button() const { return m_button; }

private:
  void wireActionIfReady();

  bool m_hasImage = false;
  std::string m_buttonTitle;
  tk::ViewPtr m_containerView;
  tk::ButtonPtr m_button;
  const void* m_buttonTarget = nullptr;
  Action m_buttonAction;
};
