#include "app/help/NewsItemExtendedViews.h"

#include <QCoreApplication>

#include <functional>
#include <map>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/ApplicationUtility.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Label.h"

namespace {

constexpr double kNewsBevelMargin = 0.0;
constexpr double kNewsBevelHeight = 64.0;
constexpr double kNewsLineTop = 76.0;
constexpr double kNewsLineHeight = 20.0;

std::string NewsText(const char* key) { return QCoreApplication::translate("News", key).toStdString(); }

}  // namespace

std::string NewsItemExtendedView::className(const std::string& identifier) { return "NewsItem" + identifier + "View"; }

std::shared_ptr<NewsItemExtendedView> NewsItemExtendedView::makeForIdentifier(const std::string& identifier) {
  using Maker = std::function<std::shared_ptr<NewsItemExtendedView>()>;
  static const std::map<std::string, Maker> classes{
      {"NewsItemVarnholdOrvenneView", [] { return NewsItemVarnholdOrvenneView::make(); }},
      {"NewsItemScrivelleView", [] { return NewsItemScrivelleView::make(); }},
  };
  const auto it = classes.find(className(identifier));
  return it == classes.end() ? nullptr : it->second();
}

NewsItemExtendedView::NewsItemExtendedView(const tk::Rect& frame) : tk::View(frame) {}

NewsItemExtendedView::~NewsItemExtendedView() = default;

void NewsItemExtendedView::initialize(const char* title, const char* line) {
  // The content, at its own size.
  m_contentView = tk::View::make(tk::Rect(0.0, 0.0, kExtendedViewWidth, kExtendedViewHeight));
  auto bevel = tk::View::make(
      tk::Rect(kNewsBevelMargin, 0.0, kExtendedViewWidth - 2.0 * kNewsBevelMargin, kNewsBevelHeight));
  bevel->setBackgroundColor(tk::Color::white(1.0, 0.14));
  bevel->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  m_contentView->addSubview(bevel);
  m_bevelViews.push_back(bevel);
  m_actionButton = tk::Button::make(tk::ButtonType::Custom, bevel->bounds());
  m_actionButton->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  m_actionButton->setTitle(NewsText(title), tk::ControlState::Normal);
  m_actionButton->setTitleColor(tk::Color::whiteColor(), tk::ControlState::Normal);
  m_actionButton->setTitleColor(tk::Color::white(1.0, 0.4), tk::ControlState::Highlighted);
  m_actionButton->titleLabel()->setFont(AppAppearance::defaultFontOfSize(18.0));
  std::weak_ptr<NewsItemExtendedView> self = std::static_pointer_cast<NewsItemExtendedView>(sharedAs<tk::View>());
  m_actionButton->addAction(tk::ControlEvents::TouchUpInside, [self](tk::Control&, const tk::Event*) {
    if (auto view = self.lock()) view->actionTouched();
  });
  bevel->addSubview(m_actionButton);
  auto under = tk::Label::make(tk::Rect(0.0, kNewsLineTop, kExtendedViewWidth, kNewsLineHeight));
  under->setText(NewsText(line));
  under->setFont(AppAppearance::defaultFontOfSize(13.0));
  under->setTextColor(tk::Color::white(1.0, 0.6));
  under->setTextAlignment(tk::TextAlignment::Center);
  under->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  m_contentView->addSubview(under);

  // As a view loaded from its nib: the content's size, flexible, at the origin.
  m_contentView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  setFrame(tk::Rect(0.0, 0.0, m_contentView->bounds().width(), m_contentView->bounds().height()));
  addSubview(m_contentView);

  setBackgroundColor(tk::Color::clear());
  m_contentView->setBackgroundColor(tk::Color::clear());
  m_contentView->setClipsToBounds(true);
  for (const tk::ViewPtr& view : m_bevelViews) view->layer().setCornerRadius(kBevelCornerRadius);
}

// --- The competition ---

QUrl NewsItemVarnholdOrvenneView::competitionAddress() {
  return QUrl(QStringLiteral("https://www.quorvane.com/dabwork/orvenne-competition"));
}

std::shared_ptr<NewsItemVarnholdOrvenneView> NewsItemVarnholdOrvenneView::make() {
  auto view = std::make_shared<NewsItemVarnholdOrvenneView>();
  view->initialize("See the Competition", "Opens the competition's page in your browser.");
  return view;
}

void NewsItemVarnholdOrvenneView::orvenneTouched() { ApplicationUtility::openURL(competitionAddress()); }

// --- The drawing app ---

QUrl NewsItemScrivelleView::storeAddress() { return QUrl(QStringLiteral("https://www.quorvane.com/scrivelle")); }

std::shared_ptr<NewsItemScrivelleView> NewsItemScrivelleView::make() {
  auto view = std::make_shared<NewsItemScrivelleView>();
  view->initialize("Get Scrivelle", "Opens the Scrivelle page of the app store in your browser.");
  return view;
}

void NewsItemScrivelleView::scrivelleTouched() {
  if (m_storeIsPresenting) return;
  m_storeIsPresenting = true;
  ApplicationUtility::openURL(storeAddress());
  // The page is on its way once the platform has taken the address; a tap after that opens it again.
  std::weak_ptr<NewsItemScrivelleView> self = std::static_pointer_cast<NewsItemScrivelleView>(sharedAs<tk::View>());
  tk::MainQueue::async([self] {
    if (auto view = self.lock()) view->m_storeIsPresenting = false;
  });
}
