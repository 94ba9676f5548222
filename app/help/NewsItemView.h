#pragma once

// The card of one news item: a rounded picture, the headline, a short text and a "NEW" badge while the
// item is unseen. The news list shows it collapsed (a band of the picture, the text cut to its first
// lines); the item sheet shows it expanded (the whole picture, the whole text, running below the card,
// which does not clip); the transition between the two moves a third card. The card's body is a button
// whose touch down, touch up inside and touch up outside or cancel run the three press closures.
//
// The card's layout is its own (the "nib", buildContent): kCardWidth by kCardHeight points, the picture
// over the top, the badge and the headline under it, the text at the foot; the picture grows with the
// card and the labels keep to its foot. Main thread.

#include <functional>
#include <memory>

#include "app/help/NewsItem.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

// A picture shown through a contents rectangle: the part of the picture the rectangle selects (in unit
// coordinates of the picture) fills the view as aspect fill does; an empty rectangle shows nothing.
class NewsItemImageView : public tk::ImageView {
public:
  explicit NewsItemImageView(const tk::Rect& frame = tk::Rect()) : tk::ImageView(frame) {}
  const tk::Rect& contentsRect() const { return m_contentsRect; }
  void setContentsRect(const tk::Rect& rect);
  void draw(QPainter& painter, const tk::Rect& rect) override;
  // Where the whole picture lands within bounds so that its part rect fills them (aspect fill).
  static tk::Rect pictureRect(const tk::Size& picture, const tk::Rect& contentsRect, const tk::Rect& bounds);

private:
  tk::Rect m_contentsRect{0.0, 0.0, 1.0, 1.0};
};

class NewsItemView;
using NewsItemViewPtr = std::shared_ptr<NewsItemView>;

class NewsItemView : public tk::View {
public:
  using Block = std::function<void()>;

  static constexpr double kCardWidth = 320.0;
  static constexpr double kCardHeight = 325.0;
  static constexpr double kImageHeight = 213.0;
  static constexpr double kLabelAlpha = 0.6;
  static constexpr double kBadgeBorderWidth = 1.0;
  static constexpr double kTitleGapAfterBadge = 14.0;
  // An expanded text is this much taller than it measures (a single-precision 1.1).
  static constexpr double kExpandedTextFactor = static_cast<double>(1.1f);
  static constexpr const char* kBadgeText = "NEW";

  explicit NewsItemView(const tk::Rect& frame = tk::Rect());
  ~NewsItemView() override;
  // A collapsed card of the item at the card's own size.
  static NewsItemViewPtr initWithNewsItem(NewsItemPtr item);

  const NewsItemPtr& newsItem() const { return m_newsItem; }
  // Shows the item (a null item changes nothing shown), collapsed, with its badge refreshed.
  void setNewsItem(NewsItemPtr item);

  bool newsItemExpanded() const { return m_expanded; }
  // At once, animated only inside an animation block: the picture's band or whole picture, the text's
  // height measured or the collapsed one.
  void setNewsItemExpanded(bool expanded);
  // How much taller the text is expanded than collapsed (without the factor).
  double expandedOffset() const;
  // Shows the badge while the item is new, the headline starting after it; hides it otherwise, the
  // headline as wide as the picture.
  void refreshNewsItemIsNew();

  Block touchUpBlock, touchDownBlock, touchCanceledBlock;
  void contentViewTouchDown();
  void contentViewTouchUp();
  void contentViewTouchCancelled();

  const tk::ButtonPtr& contentView() const { return m_contentView; }
  const std::shared_ptr<NewsItemImageView>& imageView() const { return m_imageView; }
  const tk::LabelPtr& titleLabel() const { return m_titleLabel; }
  const tk::LabelPtr& descriptionLabel() const { return m_descriptionLabel; }
  const tk::LabelPtr& itemIsNewLabel() const { return m_itemIsNewLabel; }
  const tk::Size& defaultDescriptionLabelSize() const { return m_defaultDescriptionLabelSize; }

private:
  void initialize();
  void loadViewFromNib();
  tk::ViewPtr buildContent();
  double measuredDescriptionHeight() const;

  NewsItemPtr m_newsItem;
  bool m_expanded = false;
  tk::ButtonPtr m_contentView;
  std::shared_ptr<NewsItemImageView> m_imageView;
  tk::LabelPtr m_titleLabel;
  tk::LabelPtr m_descriptionLabel;
  tk::LabelPtr m_itemIsNewLabel;
  tk::Size m_defaultDescriptionLabelSize;
};
