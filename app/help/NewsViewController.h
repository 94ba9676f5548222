#pragma once

// The news list: a panel the home screen lays over itself when the news button is pressed, one card
// (NewsItemView) per news item in a vertical scrolling list, and a close button that hands control back
// through the dismiss closure (removing the panel is the presenter's job). Pressing a card shrinks it a
// little; releasing it marks the item seen and opens the item sheet (NewsItemViewController), into which
// the card springs; the pressed look lasts at least kMinimumPressDuration. Main thread.
//
// The list is built once, when its view loads. The cards stand in a column of their own width, centred
// in the panel by the scroll view's side insets, and centred vertically by its top inset while they fit;
// on the desktop the window can be resized, so the insets follow the panel's size. The panel stands on a
// dark backdrop (backdropColor) of its own.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/help/NewsItemView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/ScrollView.h"

class NewsItemViewController;
class NewsViewController;
using NewsViewControllerPtr = std::shared_ptr<NewsViewController>;

class NewsViewController : public tk::ViewController {
public:
  static constexpr double kCardGap = 20.0;
  static constexpr double kContentFooter = 80.0;
  static constexpr double kPressedScale = 0.94;
  static constexpr double kPressDuration = 0.2;
  static constexpr double kMinimumPressDuration = 0.1;
  static constexpr double kDimmedButtonAlpha = 0.6;
  static constexpr double kTopInsetExtra = 18.0;

  // What the list and the item sheets stand on: the cards are white on dark, and the desktop's home
  // screen may be light.
  static tk::Color backdropColor();

  NewsViewController();
  ~NewsViewController() override;
  static NewsViewControllerPtr make();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // Installs the card's press closures (which hold the list without owning it).
  void enableAnimationsForNewsItemView(NewsItemView& card);
  // Runs the dismiss closure when one is set; nothing else.
  void dismissTouched();
  // Opens the card's item: the card becomes the selected one, its item is marked seen, its badge goes,
  // and the item sheet is presented from this list with its transition.
  void openNewsItemView(NewsItemView& card);

  const std::function<void()>& dismissBlock() const { return m_dismissBlock; }
  void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }
  const tk::ButtonPtr& dismissButton() const { return m_dismissButton; }
  const tk::ScrollViewPtr& scrollView() const { return m_scrollView; }
  const std::vector<NewsItemViewPtr>& newsItemViews() const { return m_cards; }
  // The card opened last (the transition reads it), or null.
  NewsItemView* selectedNewsItemView() const { return m_selected.lock().get(); }
  // When the current press began, on the toolkit's clock; empty while no press is under way.
  const std::optional<double>& newsItemTouchedTime() const { return m_touchedTime; }
  // The sheet shown, or null.
  const std::shared_ptr<NewsItemViewController>& newsItemViewController() const { return m_sheet; }

  // The list's insets for the panel's present size (the top one from the top and bottom insets given).
  void applyContentInsets(double topSafeAreaInset, double bottomSafeAreaInset);

private:
  std::function<void()> m_dismissBlock;
  tk::ButtonPtr m_dismissButton;
  tk::ScrollViewPtr m_scrollView;
  std::vector<NewsItemViewPtr> m_cards;
  tk::Size m_cardSize;
  std::weak_ptr<NewsItemView> m_selected;
  std::optional<double> m_touchedTime;
  std::shared_ptr<NewsItemViewController> m_sheet;
  tk::Size m_laidOutSize;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
