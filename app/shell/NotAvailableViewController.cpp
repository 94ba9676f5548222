#include "app/shell/NotAvailableViewController.h"

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/values/Font.h"

#include <algorithm>

namespace {
constexpr double kTopMargin = 24.0;
constexpr double kSideMargin = 12.0;
constexpr double kNameHeight = 24.0;
constexpr double kMessageHeight = 20.0;
constexpr double kDetailGap = 12.0;
}  // namespace

NotAvailableViewController::NotAvailableViewController(std::string name, std::string detail)
    : m_name(std::move(name)), m_detail(std::move(detail)) {}

std::shared_ptr<NotAvailableViewController> NotAvailableViewController::make(std::string name, std::string detail) {
  return std::make_shared<NotAvailableViewController>(std::move(name), std::move(detail));
}

void NotAvailableViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  root.setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);

  m_nameLabel = tk::Label::make();
  m_nameLabel->setText(m_name);
  m_nameLabel->setFont(AppAppearance::defaultFontOfSize(17.0, tk::Font::kWeightSemibold));
  m_nameLabel->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  m_nameLabel->setTextAlignment(tk::TextAlignment::Center);
  root.addSubview(m_nameLabel);

  m_messageLabel = tk::Label::make();
  m_messageLabel->setText(kNotAvailableText);
  m_messageLabel->setFont(AppAppearance::defaultFontOfSize(13.0, tk::Font::kWeightRegular));
  m_messageLabel->setTextColor(MacAppAppearance::defaultSideBarTitleLabelColor());
  m_messageLabel->setTextAlignment(tk::TextAlignment::Center);
  root.addSubview(m_messageLabel);

  if (!m_detail.empty()) {
    m_detailLabel = tk::Label::make();
    m_detailLabel->setText(m_detail);
    m_detailLabel->setFont(AppAppearance::defaultFontOfSize(12.0, tk::Font::kWeightRegular));
    m_detailLabel->setTextColor(MacAppAppearance::defaultSideBarTitleLabelColor());
    m_detailLabel->setTextAlignment(tk::TextAlignment::Center);
    m_detailLabel->setNumberOfLines(0);
    root.addSubview(m_detailLabel);
  }
}

void NotAvailableViewController::viewDidLayoutSubviews() {
  if (!m_nameLabel || !m_messageLabel) return;
  const tk::Rect bounds = view()->bounds();
  const double width = std::max(0.0, bounds.size.width - 2.0 * kSideMargin);
  m_nameLabel->setFrame(tk::Rect(kSideMargin, kTopMargin, width, kNameHeight));
  m_messageLabel->setFrame(tk::Rect(kSideMargin, kTopMargin + kNameHeight, width, kMessageHeight));
  if (m_detailLabel) {
    const double top = kTopMargin + kNameHeight + kMessageHeight + kDetailGap;
    const double height = m_detailLabel->sizeThatFits(tk::Size(width, 0.0)).height;
    m_detailLabel->setFrame(tk::Rect(kSideMargin, top, width, std::min(height, std::max(0.0, bounds.size.height - top))));
  }
}
