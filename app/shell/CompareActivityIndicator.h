#pragma once

// The render-activity indicator the compare button holds: the three-disc activity view
// (PigmoraHorizontalActivityView) in a small toolkit window of its own, drawn over the button's face with
// what lies outside the discs left transparent. Hidden, the discs sit at a tenth of their size and
// transparent; showing, at 0.4 of their size and opaque, pulsing. Each switch animates over
// kTransitionDuration. Pointer input passes through to the button. Main thread.

#include <QWidget>

#include <functional>

#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Window.h"

class CompareActivityIndicator : public QWidget {
public:
  static constexpr double kHiddenScale = 0.1;
  static constexpr double kShowingScale = 0.4;
  static constexpr double kTransitionDuration = 0.2;

  explicit CompareActivityIndicator(QWidget* button);
  ~CompareActivityIndicator() override;

  PigmoraHorizontalActivityView& activityView() const { return *m_activity; }
  tk::Window& window() const { return *m_window; }

  // The discs' colour (the button's tint) and the traits it is resolved with.
  void setColor(const tk::Color& color, const tk::TraitCollection& traits);

  bool showing() const { return m_showing; }
  // Starts the pulse and grows the discs in; the completion runs when that is done.
  void showActivity();
  // Shrinks the discs away, then stops the pulse and runs the completion (not when showActivity() came in the meantime).
  void hideActivity(std::function<void()> completion);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void centreActivityView();

  tk::WindowPtr m_window;
  PigmoraHorizontalActivityViewPtr m_activity;
  tk::DisplayLinkPtr m_ticker;
  bool m_showing = false;
  unsigned m_switches = 0;
};
