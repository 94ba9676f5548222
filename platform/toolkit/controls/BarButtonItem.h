#pragma once

// A bar-button item: what a navigation bar or a toolbar shows as one button (a title or an image, in
// the plain or done style), a system item, a fixed or flexible space, or a custom view. Main thread.
//
// Action: a closure called with the item when its button is pressed, optionally under a target identity
// (any object's address, never dereferenced) so that a screen can tell its items apart. A disabled item
// shows its button disabled. Title attributes per control state (colour and font) fall back to the
// normal state's, then to the bar's tint and the bar's font (done items are bold).
//
// Spaces: a fixed space takes its width (0: the bar's default gap); flexible spaces share what the other
// items leave. System items the screens use: done, cancel, the spaces, add, action (share) and
// close; done and cancel show their localized word.
//
// A bar makes the item's button (or takes its custom view) when it lays its items out; view() answers
// it then, so that a popover can be anchored to the item. The menu is kept for the menus of the bar.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class BarButtonItem;
class Menu;
class View;
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// The toolkit's system items (those the screens use).
enum class BarButtonSystemItem {
  Done = 0, Cancel = 1, Edit = 2, Save = 3, Add = 4, FlexibleSpace = 5, FixedSpace = 6, Action = 9, Close = 24
};

// The text attributes of a title in one state.
struct BarButtonTitleAttributes {
  std::optional<Color> foregroundColor;
  std::optional<Font> font;
};

class BarButtonItem : public Object {
public:
  using Action = std::function<void(BarButtonItem& item)>;

  BarButtonItem();
  ~BarButtonItem() override;
  static BarButtonItemPtr withTitle(const std::string& title, BarButtonItemStyle style, Action action = {},
                                    const void* target = nullptr);
  static BarButtonItemPtr withImage(ImagePtr image, BarButtonItemStyle style, Action action = {},
                                    const void* target = nullptr);
  static BarButtonItemPtr withSystemItem(BarButtonSystemItem item, Action action = {}, const void* target = nullptr);
  static BarButtonItemPtr withCustomView(std::shared_ptr<View> view);
  static BarButtonItemPtr fixedSpace(double width);
  static BarButtonItemPtr flexibleSpace();

  // --- Content ---
  const std::string& title() const { return m_title; }
  void setTitle(const std::string& title);
  const ImagePtr& image() const { return m_image; }
  void setImage(ImagePtr image);
  BarButtonItemStyle style() const { return m_style; }
  void setStyle(BarButtonItemStyle style);
  // None for items made with a title, an image or a custom view.
  const std::optional<BarButtonSystemItem>& systemItem() const { return m_systemItem; }
  bool isFixedSpace() const { return m_systemItem == BarButtonSystemItem::FixedSpace; }
  bool isFlexibleSpace() const { return m_systemItem == BarButtonSystemItem::FlexibleSpace; }
  bool isSpace() const { return isFixedSpace() || isFlexibleSpace(); }
  double width() const { return m_width; }
  // Negative widths are taken as 0, with a log line.
  void setWidth(double width);
  const std::shared_ptr<View>& customView() const { return m_customView; }
  void setCustomView(std::shared_ptr<View> view);

  // --- Behaviour ---
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled);
  const std::optional<Color>& tintColor() const { return m_tintColor; }
  void setTintColor(const std::optional<Color>& color);
  void setAction(Action action, const void* target = nullptr);
  const void* target() const { return m_target; }
  bool hasAction() const { return static_cast<bool>(m_action); }
  // What pressing the item's button does.
  void performAction();
  int tag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }
  const std::shared_ptr<Menu>& menu() const { return m_menu; }
  void setMenu(std::shared_ptr<Menu> menu) { m_menu = std::move(menu); }

  // --- Title attributes per control state ---
  void setTitleTextAttributes(const std::optional<BarButtonTitleAttributes>& attributes, unsigned state);
  // The state's own attributes, or the normal state's, or none.
  std::optional<BarButtonTitleAttributes> titleTextAttributes(unsigned state) const;

  // --- The bar's side ---
  // The view a bar shows for the item (its button, or its custom view), or null before a bar laid it out.
  View* view() const;
  // Made by a bar (kept until the item changes): the button showing the item in font and tint colour.
  std::shared_ptr<View> makeButton(const Font& font, const Color& tint);
  // Told by the item when its look changed, so that the bar lays its items out again.
  void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
  void changed();

  std::string m_title;
  ImagePtr m_image;
  BarButtonItemStyle m_style = BarButtonItemStyle::Plain;
  std::optional<BarButtonSystemItem> m_systemItem;
  double m_width = 0.0;
  std::shared_ptr<View> m_customView;
  bool m_enabled = true;
  std::optional<Color> m_tintColor;
  Action m_action;
  const void* m_target = nullptr;
  int m_tag = 0;
  std::shared_ptr<Menu> m_menu;
  PerState<BarButtonTitleAttributes> m_titleAttributes;
  std::weak_ptr<View> m_button;
  std::function<void()> m_changed;
};

}  // namespace tk
