#pragma once

// An activity indicator: spokes around a centre that turn, one spoke a step, while something is under
// way. Main thread.
//
// The spokes turn on the toolkit's clock: a layer animation steps the leading spoke round once every
// kRevolutionDuration seconds, for as long as the indicator animates, so windows keep drawing while it
// runs and tests see it move with the manual clock. The style sets the size (large: 37 points, the
// others 20) and the plain colour (white for the white styles, grey otherwise); a colour of its own
// replaces that. With hidesWhenStopped (the default) a stopped indicator is hidden.

#include <memory>
#include <optional>

#include "platform/toolkit/views/View.h"

namespace tk {

class ActivityIndicatorView;
using ActivityIndicatorViewPtr = std::shared_ptr<ActivityIndicatorView>;

// The toolkit's activity indicator styles.
enum class ActivityIndicatorStyle { LargeWhite = 0, White = 1, Gray = 2, Medium = 100, Large = 101 };

class ActivityIndicatorView : public View {
public:
  static constexpr int kSpokeCount = 8;
  static constexpr double kRevolutionDuration = 0.8;
  // The key of the turning animation on the spokes' layer.
  static constexpr const char* kAnimationKey = "activityIndicatorSpin";

  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::Medium);
  ActivityIndicatorView(const Rect& frame, ActivityIndicatorStyle style);
  ~ActivityIndicatorView() override;
  static ActivityIndicatorViewPtr make(ActivityIndicatorStyle style = ActivityIndicatorStyle::Medium);

  ActivityIndicatorStyle style() const { return m_style; }
  void setStyle(ActivityIndicatorStyle style);
  // None: the style's colour.
  const std::optional<Color>& color() const { return m_color; }
  void setColor(const std::optional<Color>& color);
  Color effectiveColor() const;
  bool hidesWhenStopped() const { return m_hidesWhenStopped; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return m_animating; }
  // The spoke drawn strongest now (0 at the top, counting clockwise), or -1 when stopped.
  int leadingSpoke() const;

  static Size sizeForStyle(ActivityIndicatorStyle style);
  Size sizeThatFits(const Size& size) const override;
  void layoutSubviews() override;

private:
  class SpokesLayer;
  void updateSpokes();

  ActivityIndicatorStyle m_style;
  std::optional<Color> m_color;
  bool m_hidesWhenStopped = true;
  bool m_animating = false;
  std::shared_ptr<SpokesLayer> m_spokes;
};

}  // namespace tk
