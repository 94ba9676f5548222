#pragma once

// A square waiting indicator in the current photo's colours: three discs move between four places
// (left, top, right, bottom of the square) one step every 0.2 s while it animates. Main thread.
//
// Rules:
// - The disc radius is 0.085 × the larger side of the bounds it was made with; each place is a square of
//   twice the radius centred at a quarter of the way in from its side (left (w/4, h/2), top (w/2, h/4),
//   right (3w/4, h/2), bottom (w/2, 3h/4)). Discs and places are fixed when the view is made.
// - At rest the first disc is at the bottom, the second at the left, the third at the right.
// - Each step moves two discs, animated over 0.2 s: the first disc goes between bottom and top and the
//   second between left and right, each every other step, while the third visits all four places in
//   turn. The steps run 0, 1, 2, 3, 4, then 1, 2, 3, 4 again (step 4 repeats step 0).
// - The disc colours are the first three bright colours of the colour analysis current when the view is
//   made (white while there is none); the colour properties are kept but do not recolour the discs.
// - With hidesWhenStopped (the default) the view is hidden until it starts and again once it stops.

#include <memory>

#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/services/Timer.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/View.h"

class PigmoraActivityIndicator;
using PigmoraActivityIndicatorPtr = std::shared_ptr<PigmoraActivityIndicator>;

class PigmoraActivityIndicator : public tk::View {
public:
  static constexpr double kStepInterval = 0.2;

  explicit PigmoraActivityIndicator(const tk::Rect& frame);
  ~PigmoraActivityIndicator() override;
  static PigmoraActivityIndicatorPtr make(const tk::Rect& frame);

  double circleRadius() const { return m_circleRadius; }
  // The next step (0 to 4).
  int animationStep() const { return m_animationStep; }
  bool isAnimating() const { return m_animating; }
  const tk::Rect& leftLocation() const { return m_left; }
  const tk::Rect& topLocation() const { return m_top; }
  const tk::Rect& rightLocation() const { return m_right; }
  const tk::Rect& bottomLocation() const { return m_bottom; }
  const tk::LayerPtr& firstCircle() const { return m_first; }
  const tk::LayerPtr& secondCircle() const { return m_second; }
  const tk::LayerPtr& thirdCircle() const { return m_third; }
  const tk::TimerPtr& timer() const { return m_timer; }

  bool hidesWhenStopped() const { return m_hidesWhenStopped; }
  void setHidesWhenStopped(bool hides) { m_hidesWhenStopped = hides; }
  const tk::Color& color() const { return m_color; }
  void setColor(const tk::Color& color) { m_color = color; }
  const tk::Color& firstColor() const { return m_firstColor; }
  void setFirstColor(const tk::Color& color) { m_firstColor = color; }
  const tk::Color& secondColor() const { return m_secondColor; }
  void setSecondColor(const tk::Color& color) { m_secondColor = color; }
  const tk::Color& thirdColor() const { return m_thirdColor; }
  void setThirdColor(const tk::Color& color) { m_thirdColor = color; }
  const tk::Color& fourthColor() const { return m_fourthColor; }
  void setFourthColor(const tk::Color& color) { m_fourthColor = color; }

  // Shows the view and starts the steps; nothing when already animating.
  void startAnimating();
  // Stops the steps, puts the discs back at rest and (with hidesWhenStopped) hides the view; nothing
  // when not animating.
  void stopAnimating();
  // One step (the timer's action).
  void animateNextStep();

private:
  void placeAtRest();

  double m_circleRadius = 0.0;
  int m_animationStep = 0;
  bool m_animating = false;
  bool m_hidesWhenStopped = true;
  tk::Rect m_left, m_top, m_right, m_bottom;
  tk::LayerPtr m_first, m_second, m_third;
  tk::TimerPtr m_timer;
  tk::Color m_color;
  tk::Color m_firstColor, m_secondColor, m_thirdColor, m_fourthColor;
};
