#pragma once

// The home screen's round "News" button: it draws its own outline ring, the news icon and the title, and
// carries a small round badge with the number of news items the user has not opened yet (NewsItem).
// The badge is counted when the button is made and whenever refreshIsNewBadge is called (the home screen
// calls it when the news list closes); opening items while the list shows does not change it. Under the
// badge the ring is cut away, so that the badge sits in a gap of the ring. Main thread.

#include <memory>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class NewsButton;
using NewsButtonPtr = std::shared_ptr<NewsButton>;

class NewsButton : public tk::Button {
public:
  static constexpr const char* kTitle = "News";
  static constexpr const char* kIconName = "introNewsButton";
  static constexpr double kTitleFontSize = 16.0;
  static constexpr double kTitleLeftInset = 22.0;
  static constexpr double kOutlineWidth = 0.75;
  static constexpr double kBadgeSide = 24.0;
  static constexpr double kBadgeFontSize = 15.0;
  // The badge straddles the top right corner: its frame starts this far left of the right edge and above
  // the top (single-precision values, as the badge was always placed).
  static constexpr double kBadgeRightOffset = 14.40000057220459;
  static constexpr double kBadgeTopOffset = 9.59999942779541;
  // The icon's, the ring's and the badge's opacity while the button is pressed.
  static constexpr double kHighlightedAlpha = static_cast<double>(0.4f);

  explicit NewsButton(const tk::Rect& frame = tk::Rect());
  ~NewsButton() override;
  static NewsButtonPtr make(const tk::Rect& frame = tk::Rect());

  // Counts the unseen news items again and rebuilds the badge: none (and the whole ring) when every item
  // has been opened.
  void refreshIsNewBadge();

  void setHighlighted(bool highlighted) override;

  // The colour of the ring, the icon, the title and the badge: white by default (the icon then shows in
  // its own colours); another colour draws the icon in that colour, for a light background.
  const tk::Color& contentColor() const { return m_contentColor; }
  void setContentColor(const tk::Color& color);

  const tk::ViewPtr& newsButtonOutlineView() const { return m_outlineView; }
  const tk::ImageViewPtr& newsButtonImageView() const { return m_iconView; }
  // Null while every item has been seen.
  const tk::LabelPtr& isNewBadgeLabel() const { return m_badge; }

private:
  void initialize();

  tk::ViewPtr m_outlineView;
  tk::ImageViewPtr m_iconView;
  tk::LabelPtr m_badge;
  tk::Color m_contentColor = tk::Color::whiteColor();
};
