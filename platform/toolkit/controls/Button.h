#pragma once

// A button: a control that shows a title and an image over a background image, each chosen by the
// control's state. Main thread.
//
// Values per state (title, styled title, title colour, image, background image) fall back to the normal
// state's when the state has none (PerState); a styled title wins over the plain one. Without a title
// colour of its own, a custom button's title is white and a system button's is its tint (grey when
// disabled). A custom button darkens an image it has no highlighted image for while highlighted
// (adjustsImageWhenHighlighted) and fades one it has no disabled image for while disabled
// (adjustsImageWhenDisabled), background images included; a system button instead dims its title and
// image while highlighted. Template images are drawn in the tint colour.
//
// Layout: the content rectangle is the bounds less contentEdgeInsets. The image and the title sit side
// by side in it (the image first; under a forced right-to-left layout the image goes right of the
// title), placed as a pair by the content alignments; each is placed as if the pair were laid out in
// the content rectangle less its own edge insets (titleEdgeInsets, imageEdgeInsets), so those insets
// move or squeeze one without the other. sizeThatFits is the pair's size plus contentEdgeInsets (the
// title and image insets do not count), at least the background image's size.
//
// A lifted touch inside sends TouchUpInside and PrimaryActionTriggered. With showsMenuAsPrimaryAction,
// a touch going down on an enabled button instead opens its menu, as a desktop drop-down does: the
// button first sends MenuActionTriggered (whose action may install a menu built for this opening), then
// shows its menu (when it has one with something in it) below its bounds through the shared menu
// presenter; the touch sends nothing else.

#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/AttributedString.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

namespace tk {

class Button;
using ButtonPtr = std::shared_ptr<Button>;
class Menu;

enum class ButtonType { Custom = 0, System = 1 };

class Button : public Control {
public:
  explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = Rect());
  ~Button() override;
  static ButtonPtr make(ButtonType type = ButtonType::Custom, const Rect& frame = Rect());

  ButtonType buttonType() const { return m_type; }

  // --- Values per state (none or null: the state's own value is removed) ---
  void setTitle(const std::optional<std::string>& title, unsigned state);
  std::optional<std::string> titleForState(unsigned state) const;
  void setAttributedTitle(const std::optional<AttributedString>& title, unsigned state);
  std::optional<AttributedString> attributedTitleForState(unsigned state) const;
  void setTitleColor(const std::optional<Color>& color, unsigned state);
  Color titleColorForState(unsigned state) const;
  void setImage(ImagePtr image, unsigned state);
  ImagePtr imageForState(unsigned state) const;
  // Resizable images keep their caps and stretch or tile their middle over the bounds.
  void setBackgroundImage(ImagePtr image, unsigned state);
  ImagePtr backgroundImageForState(unsigned state) const;

  // For the current state.
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  std::optional<AttributedString> currentAttributedTitle() const { return attributedTitleForState(state()); }
  Color currentTitleColor() const { return titleColorForState(state()); }
  ImagePtr currentImage() const { return imageForState(state()); }
  ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

  // The subviews that show the title and the image (their content follows the state; their font,
  // line-break mode and content mode may be changed).
  const LabelPtr& titleLabel() const { return m_titleLabel; }
  const ImageViewPtr& imageView() const { return m_imageView; }

  // --- Layout ---
  const EdgeInsets& contentEdgeInsets() const { return m_contentInsets; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& titleEdgeInsets() const { return m_titleInsets; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& imageEdgeInsets() const { return m_imageInsets; }
  void setImageEdgeInsets(const EdgeInsets& insets);
  virtual Rect backgroundRectForBounds(const Rect& bounds) const;
  virtual Rect contentRectForBounds(const Rect& bounds) const;
  virtual Rect titleRectForContentRect(const Rect& contentRect) const;
  virtual Rect imageRectForContentRect(const Rect& contentRect) const;
  Size sizeThatFits(const Size& size) const override;
  void layoutSubviews() override;

  // --- Image adjustments ---
  bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
  void setAdjustsImageWhenHighlighted(bool adjusts);
  bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
  void setAdjustsImageWhenDisabled(bool adjusts);

  // --- Menu ---
  const std::shared_ptr<Menu>& menu() const { return m_menu; }
  void setMenu(std::shared_ptr<Menu> menu) { m_menu = std::move(menu); }
  bool showsMenuAsPrimaryAction() const { return m_showsMenuAsPrimaryAction; }
  void setShowsMenuAsPrimaryAction(bool shows) { m_showsMenuAsPrimaryAction = shows; }

  void draw(QPainter& painter, const Rect& rect) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;

protected:
  unsigned touchUpInsideEvents() const override;
  bool actsOnSingleTaps() const override { return true; }
  void stateDidChange() override;

private:
  enum class Part { Title, Image };
  // Where part lands when the pair is laid out in area.
  Rect pairLayout(const Rect& area, Part part) const;
  Size titleSize() const;
  Size imageSize() const;
  // The current image (or background image) with the state's adjustment applied.
  ImagePtr adjusted(const ImagePtr& image, bool hasOwnImage) const;
  void updateContent();

  ButtonType m_type;
  PerState<std::string> m_titles;
  PerState<AttributedString> m_attributedTitles;
  PerState<Color> m_titleColors;
  PerState<ImagePtr> m_images;
  PerState<ImagePtr> m_backgroundImages;
  LabelPtr m_titleLabel;
  ImageViewPtr m_imageView;
  EdgeInsets m_contentInsets;
  EdgeInsets m_titleInsets;
  EdgeInsets m_imageInsets;
  bool m_adjustsWhenHighlighted = true;
  bool m_adjustsWhenDisabled = true;
  std::shared_ptr<Menu> m_menu;
  bool m_showsMenuAsPrimaryAction = false;
};

}  // namespace tk
