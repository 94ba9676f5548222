#include "app/shell/NotAvailableViewController.h"

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/Font.h"

#include <algorithm>

namespace {
constexpr double kTopMargin = 24.0;
constexpr double kSideMargin = 12.0;
constexpr double kNameHeight = 24.0;
constexpr double kMessageHeight = 20.0;
}  // namespace

NotAvailableViewController::NotAvailableViewController(std::string name) : m_name(std::move(name)) {}

std::shared_ptr<NotAvailableViewController> NotAvailableViewController::make(std::string name) {
  return std::make_shared<NotAvailableViewController>(std::move(name));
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
}

void NotAvailableViewController::viewDidLayoutSubviews() {
  if (!m_nameLabel || !m_messageLabel) return;
  const tk::Rect bounds = view()->bounds();
  const double width = std::max(0.0, bounds.size.width - 2.0 * kSideMargin);
  m_nameLabel->setFrame(tk::Rect(kSideMargin, kTopMargin, width, kNameHeight));
  m_messageLabel->setFrame(tk::Rect(kSideMargin, kTopMargin + kNameHeight, width, kMessageHeight));
}
