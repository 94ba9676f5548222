#include "app/help/NewsItemView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <limits>

#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Color.h"

namespace {

constexpr double kNewsBadgeWidth = 46.0;
constexpr double kNewsLabelTop = 225.0;
constexpr double kNewsTitleHeight = 22.0;
constexpr double kNewsDescriptionTop = 253.0;
constexpr double kNewsDescriptionHeight = 62.0;
constexpr double kNewsTitleFontSize = 17.0;
constexpr double kNewsDescriptionFontSize = 14.0;
constexpr double kNewsBadgeFontSize = 11.0;
constexpr double kNewsUnlimitedHeight = 1.0e7;

constexpr unsigned kNewsKeepToFoot = tk::AutoresizingMask::FlexibleTopMargin | tk::AutoresizingMask::FlexibleWidth;

tk::LabelPtr MakeNewsLabel(const tk::Rect& frame, double fontSize) {
  tk::LabelPtr label = tk::Label::make(frame);
  label->setFont(AppAppearance::defaultFontOfSize(fontSize));
  label->setTextColor(tk::Color::whiteColor());
  label->setAutoresizingMask(kNewsKeepToFoot);
  return label;
}

}  // namespace

// --- The picture ---

void NewsItemImageView::setContentsRect(const tk::Rect& rect) {
  if (m_contentsRect == rect) return;
  m_contentsRect = rect;
  setNeedsDisplay();
}

tk::Rect NewsItemImageView::pictureRect(const tk::Size& picture, const tk::Rect& contentsRect, const tk::Rect& bounds) {
  const double partWidth = contentsRect.width() * picture.width;
  const double partHeight = contentsRect.height() * picture.height;
  if (partWidth <= 0.0 || partHeight <= 0.0) return tk::Rect();
  const tk::Rect part = tk::ImageView::imageRect(tk::Size(partWidth, partHeight), bounds, tk::ContentMode::ScaleAspectFill);
  const double scale = part.width() / partWidth;
  return tk::Rect(part.origin.x - contentsRect.origin.x * picture.width * scale,
                  part.origin.y - contentsRect.origin.y * picture.height * scale, picture.width * scale,
                  picture.height * scale);
}

void NewsItemImageView::draw(QPainter& painter, const tk::Rect&) {
  const tk::ImagePtr& picture = image();
  if (!picture || picture->isEmpty()) return;
  // The box as it is seen: while the card moves between the list and its sheet, the picture follows
  // the box's animated size rather than its final one.
  const tk::Rect box = layer().presentation().bounds;
  const tk::Rect where = pictureRect(picture->size(), m_contentsRect, box);
  if (where.isEmpty()) return;
  painter.save();
  // Clipped to the rounded box: the picture's own corners follow the layer's.
  const double radius = layer().cornerRadius();
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(box.origin.x, box.origin.y, box.width(), box.height()), radius, radius);
  painter.setClipPath(rounded, Qt::IntersectClip);
  picture->draw(painter, where, nullptr);
  painter.restore();
}

// --- The card ---

NewsItemView::NewsItemView(const tk::Rect& frame) : tk::View(frame) {}

NewsItemView::~NewsItemView() = default;

NewsItemViewPtr NewsItemView::initWithNewsItem(NewsItemPtr item) {
  auto card = std::make_shared<NewsItemView>(tk::Rect(0.0, 0.0, 320.0, 300.0));
  card->initialize();
  card->setNewsItem(std::move(item));
  return card;
}

tk::ViewPtr NewsItemView::buildContent() {
  m_contentView = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0.0, 0.0, kCardWidth, kCardHeight));
  m_contentView->setAdjustsImageWhenHighlighted(false);

  m_imageView = std::make_shared<NewsItemImageView>(tk::Rect(0.0, 0.0, kCardWidth, kImageHeight));
  m_imageView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_imageView->setBackgroundColor(tk::Color::white(1.0, 0.08));
  m_imageView->setUserInteractionEnabled(false);
  m_contentView->addSubview(m_imageView);

  m_itemIsNewLabel = MakeNewsLabel(tk::Rect(0.0, kNewsLabelTop, kNewsBadgeWidth, kNewsTitleHeight), kNewsBadgeFontSize);
  m_itemIsNewLabel->setAutoresizingMask(tk::AutoresizingMask::FlexibleTopMargin);
  m_itemIsNewLabel->setText(QCoreApplication::translate("News", kBadgeText).toStdString());
  m_itemIsNewLabel->setTextAlignment(tk::TextAlignment::Center);
  m_contentView->addSubview(m_itemIsNewLabel);

  m_titleLabel = MakeNewsLabel(tk::Rect(kNewsBadgeWidth + kTitleGapAfterBadge, kNewsLabelTop,
                                        kCardWidth - kNewsBadgeWidth - kTitleGapAfterBadge, kNewsTitleHeight),
                               kNewsTitleFontSize);
  m_contentView->addSubview(m_titleLabel);

  m_descriptionLabel =
      MakeNewsLabel(tk::Rect(0.0, kNewsDescriptionTop, kCardWidth, kNewsDescriptionHeight), kNewsDescriptionFontSize);
  m_descriptionLabel->setNumberOfLines(0);
  m_contentView->addSubview(m_descriptionLabel);

  std::weak_ptr<NewsItemView> card = std::static_pointer_cast<NewsItemView>(sharedAs<tk::View>());
  auto on = [card](void (NewsItemView::*action)()) {
    return [card, action](tk::Control&, const tk::Event*) {
      if (auto shown = card.lock()) ((*shown).*action)();
    };
  };
  m_contentView->addAction(tk::ControlEvents::TouchDown, on(&NewsItemView::contentViewTouchDown));
  m_contentView->addAction(tk::ControlEvents::TouchUpInside, on(&NewsItemView::contentViewTouchUp));
  m_contentView->addAction(tk::ControlEvents::TouchUpOutside | tk::ControlEvents::TouchCancel,
                           on(&NewsItemView::contentViewTouchCancelled));
  return m_contentView;
}

void NewsItemView::loadViewFromNib() {
  const tk::ViewPtr content = buildContent();
  content->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  setFrame(tk::Rect(0.0, 0.0, content->bounds().width(), content->bounds().height()));
  setClipsToBounds(false);
  m_defaultDescriptionLabelSize = m_descriptionLabel->bounds().size;
  addSubview(content);
}

void NewsItemView::initialize() {
  loadViewFromNib();
  setBackgroundColor(tk::Color::clear());
  m_contentView->setBackgroundColor(tk::Color::clear());
  const double radius = m_imageView->bounds().height() / 6.0;
  m_contentView->layer().setCornerRadius(radius);
  m_contentView->setClipsToBounds(false);
  m_imageView->layer().setCornerRadius(radius);
  m_imageView->setContentMode(tk::ContentMode::ScaleAspectFill);
  m_imageView->setClipsToBounds(true);
  for (const tk::LabelPtr& label : {m_titleLabel, m_descriptionLabel, m_itemIsNewLabel}) label->setAlpha(kLabelAlpha);
  m_itemIsNewLabel->layer().setBorderWidth(kBadgeBorderWidth);
  m_itemIsNewLabel->layer().setBorderColor(tk::Color::whiteColor());
  m_itemIsNewLabel->layer().setCornerRadius(m_itemIsNewLabel->bounds().height() / 2.0);
}

void NewsItemView::setNewsItem(NewsItemPtr item) {
  m_newsItem = std::move(item);
  if (!m_newsItem) return;
  m_titleLabel->setText(m_newsItem->title());
  m_descriptionLabel->setText(m_newsItem->shortDescription());
  m_imageView->setImage(m_newsItem->image());
  setNewsItemExpanded(false);
  refreshNewsItemIsNew();
}

void NewsItemView::refreshNewsItemIsNew() {
  const tk::Rect title = m_titleLabel->frame();
  const tk::Rect picture = m_imageView->frame();
  if (m_newsItem && m_newsItem->isNew()) {
    m_itemIsNewLabel->setHidden(false);
    const tk::Rect badge = m_itemIsNewLabel->frame();
    const double x = badge.origin.x + badge.width() + kTitleGapAfterBadge;
    m_titleLabel->setFrame(tk::Rect(x, title.origin.y, picture.origin.x + picture.width() - x, title.height()));
  } else {
    m_titleLabel->setFrame(tk::Rect(picture.origin.x, title.origin.y, picture.width(), title.height()));
    m_itemIsNewLabel->setHidden(true);
  }
}

double NewsItemView::measuredDescriptionHeight() const {
  const double width = m_descriptionLabel->bounds().width();
  return m_descriptionLabel->textRectForBounds(tk::Rect(0.0, 0.0, width, kNewsUnlimitedHeight), 0).height();
}

void NewsItemView::setNewsItemExpanded(bool expanded) {
  m_expanded = expanded;
  if (!m_newsItem)
    m_imageView->setContentsRect(tk::Rect());
  else
    m_imageView->setContentsRect(expanded ? tk::Rect(0.0, 0.0, 1.0, 1.0) : m_newsItem->imageRect());
  tk::Rect text = m_descriptionLabel->frame();
  text.size.height = expanded ? kExpandedTextFactor * measuredDescriptionHeight() : m_defaultDescriptionLabelSize.height;
  m_descriptionLabel->setFrame(text);
}

double NewsItemView::expandedOffset() const {
  return measuredDescriptionHeight() - m_defaultDescriptionLabelSize.height;
}

void NewsItemView::contentViewTouchDown() {
  if (touchDownBlock) touchDownBlock();
}

void NewsItemView::contentViewTouchUp() {
  if (touchUpBlock) touchUpBlock();
}

void NewsItemView::contentViewTouchCancelled() {
  if (touchCanceledBlock) touchCanceledBlock();
}
