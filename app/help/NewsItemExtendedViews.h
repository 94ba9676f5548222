#pragma once

// The extension views of the news item sheets: under the expanded card, one view made for its item with
// the item's call to action. The view of an item is found by its class name, "NewsItem" + the item's
// identifier + "View"; an identifier without such a view gets none. Each view lays out its own content
// (its "nib": a rounded bevel panel with a button) at its own size. Main thread.
//
// - NewsItemVarnholdOrvenneView: opens the competition's page in the system's browser.
// - NewsItemScrivelleView: opens the drawing app's store page. The desktop has no store sheet inside
//   the application, so the page opens through the system, as it does where the store's product cannot
//   be shown inside; a second tap while one is being opened does nothing.

#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/View.h"

class NewsItemExtendedView : public tk::View {
public:
  static constexpr double kBevelCornerRadius = 16.0;
  static constexpr double kExtendedViewWidth = 480.0;
  static constexpr double kExtendedViewHeight = 110.0;

  // The class name of an item's extension view.
  static std::string className(const std::string& identifier);
  // The extension view of the item with that identifier, at its own size at the origin; null when the
  // item has none.
  static std::shared_ptr<NewsItemExtendedView> makeForIdentifier(const std::string& identifier);

  explicit NewsItemExtendedView(const tk::Rect& frame = tk::Rect());
  ~NewsItemExtendedView() override;

  const tk::ViewPtr& contentView() const { return m_contentView; }
  const std::vector<tk::ViewPtr>& bevelViews() const { return m_bevelViews; }
  // The call to action.
  const tk::ButtonPtr& actionButton() const { return m_actionButton; }
  // What the button does.
  virtual void actionTouched() = 0;

protected:
  // Builds the content (the panel with the button titled title, and the line under it) and sets it up.
  void initialize(const char* title, const char* line);

private:
  tk::ViewPtr m_contentView;
  std::vector<tk::ViewPtr> m_bevelViews;
  tk::ButtonPtr m_actionButton;
};

class NewsItemVarnholdOrvenneView : public NewsItemExtendedView {
public:
  static QUrl competitionAddress();
  static std::shared_ptr<NewsItemVarnholdOrvenneView> make();
  void orvenneTouched();
  void actionTouched() override { orvenneTouched(); }
};

class NewsItemScrivelleView : public NewsItemExtendedView {
public:
  static QUrl storeAddress();
  static std::shared_ptr<NewsItemScrivelleView> make();
  // Ignored while a page is being opened.
  void scrivelleTouched();
  void actionTouched() override { scrivelleTouched(); }
  bool storeIsPresenting() const { return m_storeIsPresenting; }

private:
  bool m_storeIsPresenting = false;
};
