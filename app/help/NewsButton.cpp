#include "app/help/NewsButton.h"

#include <QCoreApplication>
#include <QPainterPath>

#include <string>

#include "app/help/NewsItem.h"
#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/layers/ShapeLayer.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"

NewsButton::NewsButton(const tk::Rect& frame) : tk::Button(tk::ButtonType::Custom, frame) {}

NewsButton::~NewsButton() = default;

NewsButtonPtr NewsButton::make(const tk::Rect& frame) {
  auto button = std::make_shared<NewsButton>(frame);
  button->initialize();
  return button;
}

void NewsButton::initialize() {
  m_outlineView = tk::View::make(bounds());
  m_outlineView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_outlineView->layer().setBorderWidth(kOutlineWidth);
  m_outlineView->layer().setBorderColor(m_contentColor);
  m_outlineView->layer().setCornerRadius(bounds().height() / 2.0);
  m_outlineView->setUserInteractionEnabled(false);
  addSubview(m_outlineView);

  m_iconView = tk::ImageView::make(tk::Rect(0.0, -5.0, 44.0, 44.0));
  const tk::ImagePtr icon = tk::Image::named(kIconName);
  m_iconView->setImage(icon ? icon->withRenderingMode(tk::Image::RenderingMode::AlwaysOriginal) : nullptr);
  m_iconView->setUserInteractionEnabled(false);
  addSubview(m_iconView);

  setTitle(QCoreApplication::translate("News", kTitle).toStdString(), tk::ControlState::Normal);
  titleLabel()->setFont(AppAppearance::defaultFontOfSize(kTitleFontSize));
  setTitleEdgeInsets(tk::EdgeInsets(0.0, kTitleLeftInset, 0.0, 0.0));

  refreshIsNewBadge();
}

void NewsButton::refreshIsNewBadge() {
  const std::size_t unseen = NewsItem::unseenNewsItemCount();
  if (m_badge) m_badge->removeFromSuperview();
  m_badge = nullptr;
  if (m_outlineView) m_outlineView->layer().setMask(nullptr);
  if (unseen == 0) return;

  m_badge = tk::Label::make(tk::Rect(bounds().width() - kBadgeRightOffset, -kBadgeTopOffset, kBadgeSide, kBadgeSide));
  m_badge->layer().setCornerRadius(m_badge->bounds().height() / 2.0);
  m_badge->layer().setBorderWidth(kOutlineWidth);
  m_badge->layer().setBorderColor(m_contentColor);
  m_badge->setFont(AppAppearance::defaultFontOfSize(kBadgeFontSize));
  m_badge->setText(std::to_string(unseen));
  m_badge->setTextColor(m_contentColor);
  m_badge->setTextAlignment(tk::TextAlignment::Center);
  m_badge->setBackgroundColor(std::nullopt);
  addSubview(m_badge);

  // The ring shows everywhere but under the badge.
  QPainterPath cut;
  const tk::Rect whole = bounds();
  cut.addRect(QRectF(whole.origin.x, whole.origin.y, whole.width(), whole.height()));
  const tk::Rect badge = m_badge->frame();
  const double radius = m_badge->layer().cornerRadius();
  cut.addRoundedRect(QRectF(badge.origin.x, badge.origin.y, badge.width(), badge.height()), radius, radius);
  cut.setFillRule(Qt::OddEvenFill);
  auto mask = tk::ShapeLayer::make();
  mask->setFrame(m_outlineView->bounds());
  mask->setPath(cut);
  mask->setFillRule(tk::ShapeLayer::FillRule::EvenOdd);
  m_outlineView->layer().setMask(mask);
}

void NewsButton::setContentColor(const tk::Color& color) {
  m_contentColor = color;
  const bool white = color == tk::Color::whiteColor();
  const tk::ImagePtr icon = tk::Image::named(kIconName);
  if (icon)
    m_iconView->setImage(icon->withRenderingMode(white ? tk::Image::RenderingMode::AlwaysOriginal
                                                       : tk::Image::RenderingMode::AlwaysTemplate));
  m_iconView->setTintColor(white ? std::nullopt : std::optional<tk::Color>(color));
  setTitleColor(color, tk::ControlState::Normal);
  setHighlighted(isHighlighted());
  refreshIsNewBadge();
}

void NewsButton::setHighlighted(bool highlighted) {
  tk::Button::setHighlighted(highlighted);
  const double alpha = highlighted ? kHighlightedAlpha : 1.0;
  if (m_iconView) m_iconView->setAlpha(alpha);
  if (m_outlineView) m_outlineView->layer().setBorderColor(m_contentColor.withAlpha(alpha));
  if (m_badge) m_badge->setAlpha(alpha);
}
