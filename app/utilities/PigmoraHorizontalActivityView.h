#pragma once

// The waiting indicator drawn from the current photo's colours: three discs in a row that pulse one
// after another while work runs. It also serves as a three-part progress bar (each disc a third, filled
// from the left in a brighter shade of its colour), and it can end by merging into one disc that
// confirms success with a check mark. The painting view shows it while it renders, full-screen
// transitions carry it, and the shell shows it in its window. Main thread.
//
// Rules:
// - Made hidden; it shows itself when it starts animating. stopAnimating leaves it visible with small
//   discs; taking it out of its superview while it animates stops it.
// - The disc side is (width − 8) / 3 of the frame it was made with, fixed then; the discs sit 2 points
//   apart, vertically centred. Their colours are the first three bright colours of the current colour
//   analysis (white while there is none).
// - The pulse is a layer animation of each disc under kCircleAnimationKey: from a scale of 0.6 to 0.8
//   and back within 0.4 s, once every 0.9 s, the discs 0.3 s apart.
// - sharedInstance is the most recently made view, not owned; it goes null when that view goes.
//
// The check mark is the resource image "cameraConfirm.png"; where the resources carry no such image a
// white tick of the same size is drawn in its place.

#include <array>
#include <functional>
#include <memory>

#include "platform/toolkit/views/View.h"

class PigmoraHorizontalActivityView;
using PigmoraHorizontalActivityViewPtr = std::shared_ptr<PigmoraHorizontalActivityView>;

class PigmoraHorizontalActivityView : public tk::View {
public:
  using Completion = std::function<void(bool finished)>;

  static constexpr const char* kCircleAnimationKey = "kCircleAnimation";
  static constexpr const char* kConfirmImageName = "cameraConfirm.png";
  // The frame activityView makes.
  static constexpr double kDefaultWidth = 100.0;
  static constexpr double kDefaultHeight = 60.0;
  static constexpr double kConfirmSide = 44.0;

  explicit PigmoraHorizontalActivityView(const tk::Rect& frame);
  ~PigmoraHorizontalActivityView() override;
  static PigmoraHorizontalActivityViewPtr make(const tk::Rect& frame);
  // A new view of 100 × 60 points at the origin.
  static PigmoraHorizontalActivityViewPtr activityView();
  // The most recently made view, or null.
  static PigmoraHorizontalActivityView* sharedInstance();

  double circleRadius() const { return m_circleSide; }
  bool isAnimating() const { return m_animating; }
  const tk::ViewPtr& firstCircle() const { return m_circles[0]; }
  const tk::ViewPtr& secondCircle() const { return m_circles[1]; }
  const tk::ViewPtr& thirdCircle() const { return m_circles[2]; }

  // The background of all three discs.
  void setCustomColor(const tk::Color& color);

  // Pulsing; nothing when already animating.
  void startAnimating();
  // The discs settle to a scale of 0.6 over 0.2 s; nothing when not animating.
  void stopAnimating();

  // Fills the discs as thirds of a bar for p in (0, 1]; anything else changes nothing. The value is not
  // kept: each call fills up to its own value, leaving fills beyond it as they were.
  void setProgress(double progress);

  // One-disc mode: shown, all discs at the middle one's place, scaled to nothing and transparent;
  // nothing when already animating.
  void startAnimatingToOneCircle();
  // After delay seconds, animateToOneCircle with the completion; nothing (the completion is never
  // called) when not animating.
  void stopAnimatingAndTransitionToOneCircle(double delay, Completion completion);
  // The merge: over 0.2 s the discs meet at the middle at twice their size and a third of their alpha;
  // the check mark fades in over 0.2 s, fades out from 0.8 s after the merge and goes; from 1.0 s after
  // the merge the discs shrink away over 0.2 s, and then the completion gets true.
  void animateToOneCircle(Completion completion);

  // The check mark while it shows, else null.
  tk::View* confirmView() const { return m_confirm.get(); }
  // A disc's fill of setProgress, or null before its first use.
  tk::View* progressFill(int circle) const;

  void willMoveToSuperview(tk::View* newSuperview) override;

private:
  std::weak_ptr<PigmoraHorizontalActivityView> weakSelf();
  void fillCircle(int circle, double fraction);

  double m_circleSide = 0.0;
  bool m_animating = false;
  std::array<tk::ViewPtr, 3> m_circles;
  std::array<tk::ViewPtr, 3> m_fills;
  tk::ViewPtr m_confirm;
};
