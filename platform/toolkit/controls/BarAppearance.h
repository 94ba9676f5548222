#pragma once

// How a navigation bar or a toolbar looks: its background (a colour and an image over it), the shadow
// line under it (above it for a toolbar), and the title's text attributes. A value: bars keep copies in
// their standard, compact and scroll-edge slots; the standard one is drawn (the desktop's windows are
// regular in size and bars are not at a scroll edge), the others are kept.

#include <optional>

#include "platform/toolkit/values/Geometry.h"

#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/values/Image.h"

class QPainter;

namespace tk {
class TraitCollection;
}

namespace tk {

class BarAppearance {
public:
  // The default background: a light translucent material with a shadow line.
  BarAppearance() { configureWithDefaultBackground(); }

  void configureWithDefaultBackground();
  // An opaque system background with a shadow line.
  void configureWithOpaqueBackground();
  // Nothing drawn: no background and no shadow.
  void configureWithTransparentBackground();

  const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
  void setBackgroundColor(const std::optional<Color>& color) { m_backgroundColor = color; }
  const ImagePtr& backgroundImage() const { return m_backgroundImage; }
  void setBackgroundImage(ImagePtr image) { m_backgroundImage = std::move(image); }
  // None or clear: no line.
  const std::optional<Color>& shadowColor() const { return m_shadowColor; }
  void setShadowColor(const std::optional<Color>& color) { m_shadowColor = color; }
  const BarButtonTitleAttributes& titleTextAttributes() const { return m_titleAttributes; }
  void setTitleTextAttributes(const BarButtonTitleAttributes& attributes) { m_titleAttributes = attributes; }

  // What a bar draws: its standard appearance when set, else the bar tint colour (0.85 alpha while
  // translucent), else the default (translucent) or opaque background.
  static BarAppearance effective(const std::optional<BarAppearance>& standard, const std::optional<Color>& barTint,
                                 bool translucent);

  // Draws the background over rect and the one-point shadow line along its bottom (or its top).
  void draw(QPainter& painter, const Rect& rect, bool shadowOnTop, const TraitCollection& traits) const;

private:
  std::optional<Color> m_backgroundColor;
  ImagePtr m_backgroundImage;
  std::optional<Color> m_shadowColor;
  BarButtonTitleAttributes m_titleAttributes;
};

using NavigationBarAppearance = BarAppearance;
using ToolbarAppearance = BarAppearance;

}  // namespace tk
