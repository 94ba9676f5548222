#pragma once

// The one presenter of the help cards. A screen asks for a help type in one of its views; the presenter
// decides from the shown-once flags of the settings whether the card is still due, dims the key window
// (ViewUtility's dimming overlay), shows the card centred on the asking view with a bouncing scale-in,
// and takes it away when the user taps anywhere on the dimmed window. A chain of types shows its cards
// one after the other on the same dimming; a completion tells the caller when its card is over.
//
// Shown-once: only the ship help (HelpType::Ship) is still due while its flag is unset, and on every
// request while no print store is named (the card then says how to name one, and sets no flag); every
// other type counts as shown, so asking for it calls the completion at once with true and shows nothing. Showing a
// card sets its type's flag and saves the settings, so that the card is not shown again after a restart.
// The Help menu asks with showHelpTypes instead, which shows the cards whether or not they were shown.
//
// The dimming goes with the last card of a chain, and also when a chained card is followed only by
// types that count as shown (no card is left to show on it). While a card shows or goes, further
// requests are refused (completion false, a log line): callers ask for one help at a time.
//
// The presenter's own view is the rounded container of the current card; its colour is the card's
// background colour. Interaction events are ignored from the start of each present or dismiss animation
// to its end. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "app/help/HelpView.h"
#include "platform/toolkit/controllers/ViewController.h"

namespace HelpType {
inline constexpr int Edit = 0;
inline constexpr int Sign = 1;
inline constexpr int Intro = 2;
inline constexpr int Ship = 3;
inline constexpr int New = 4;
inline constexpr int EditAdjust = 5;
inline constexpr int Pan = 6;
inline constexpr int Undo = 7;
inline constexpr int Video = 8;
// No next type in a chain.
inline constexpr int None = 9;
}  // namespace HelpType

class HelpViewController : public tk::ViewController {
public:
  using Completion = std::function<void(bool finished)>;

  static constexpr double kCornerRadius = 8.0;
  static constexpr double kLastFadeDuration = 0.2;

  static HelpViewController& sharedInstance();

  HelpViewController();
  ~HelpViewController() override;

  // One type, without a next one.
  void presentHelpType(int type, tk::View* view, Completion completion = {});
  // One type with the type that follows it in a chain (HelpType::None: the last card).
  void presentHelpType(int type, int nextType, tk::View* view, Completion completion);
  // A chain: each type in turn, each shown after the card before it was tapped away; an empty chain does
  // nothing.
  void presentHelpTypes(const std::vector<int>& types, tk::View* view);
  // The same chain, shown whether or not its types were shown before (the user asked for help).
  void showHelpTypes(const std::vector<int>& types, tk::View* view);

  bool helpTypeHasShown(int type) const;
  // Sets the type's flag and saves the settings; nothing for a type outside 0...8.
  void setHelpTypeHasShown(int type);
  // A new card for the type (the small welcome card on a 3.5-inch display); null outside 0...8.
  static HelpViewPtr helpViewForType(int type);

  // The tap on the dimmed window.
  void dismissHelpView();

  // --- State ---
  int helpType() const { return m_helpType; }
  int nextHelpType() const { return m_nextHelpType; }
  const HelpViewPtr& helpView() const { return m_helpView; }
  tk::View* presentingView() const { return m_presentingView.lock().get(); }
  // A card shows, or is on its way out.
  bool isShowingHelp() const { return m_helpView != nullptr; }

  void viewDidLoad() override;

private:
  void present(int type, int nextType, tk::View* view, Completion completion, bool always);
  void presentChain(std::vector<int> types, tk::View* view, bool always);
  void presentInContainer(const tk::ViewPtr& container);
  // After the card's scale-out: the card leaves, its flag is set and its completion runs.
  void cardWentAway(bool finished);

  int m_helpType = HelpType::None;
  int m_nextHelpType = HelpType::None;
  Completion m_completionBlock;
  std::weak_ptr<tk::View> m_presentingView;
  HelpViewPtr m_helpView;
  bool m_dismissing = false;
};
