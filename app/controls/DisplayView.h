#pragma once

// A transient message box: a black panel with rounded corners holding up to four lines of centred white
// text. Giving it a text sizes the panel to the text (20 points of margin on each side), places it and
// fades it in over 0.2 s; with autoHide it fades out again autoHideDuration seconds after the latest
// text. A null text hides it at once. Main thread.
//
// Placement: every text starts from defaultFrame (the frame the view was built with). Without a
// positioning callback the panel is centred horizontally in its superview and vertically on the home
// frame's centre; with one, the callback runs first (it may move defaultFrame) and the panel stays
// centred on defaultFrame's centre.
//
// Font, panel colour and text colour live on the label and the panel only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class DisplayView;
using DisplayViewPtr = std::shared_ptr<DisplayView>;

class DisplayView : public tk::View {
public:
  static constexpr double kCornerRadius = 12.0;
  static constexpr double kFontSize = 20.0;
  static constexpr int kMaximumLines = 4;
  // The room around the text on each side.
  static constexpr double kMargin = 20.0;
  static constexpr double kFadeDuration = 0.2;
  static constexpr double kDefaultAutoHideDuration = 2.0;

  explicit DisplayView(const tk::Rect& frame = tk::Rect());
  ~DisplayView() override;
  static DisplayViewPtr make(const tk::Rect& frame = tk::Rect());

  // The panel's size around a label of that size: the margin on each side.
  static tk::Size panelSizeForLabelSize(const tk::Size& labelSize);

  // Shows the text, or hides the panel at once (and drops a pending fade-out) for none.
  void setText(const std::optional<std::string>& text);
  void showDisplayView();
  void hideDisplayView();

  const tk::LabelPtr& label() const { return m_label; }
  void setFont(const tk::Font& font);
  void setTextColor(const tk::Color& color);
  // The panel's background.
  void setColor(const tk::Color& color);

  const tk::Rect& defaultFrame() const { return m_defaultFrame; }
  void setDefaultFrame(const tk::Rect& frame) { m_defaultFrame = frame; }
  bool autoHide() const { return m_autoHide; }
  // Also drops a pending automatic fade-out.
  void setAutoHide(bool autoHide);
  double autoHideDuration() const { return m_autoHideDuration; }
  void setAutoHideDuration(double seconds) { m_autoHideDuration = seconds; }
  const std::function<void()>& positioningBlock() const { return m_positioningBlock; }
  void setPositioningBlock(std::function<void()> block) { m_positioningBlock = std::move(block); }

  // Whether an automatic fade-out waits.
  bool isHidePending() const { return m_pendingHide.isPending(); }

private:
  void initialize();
  void fadeTo(double alpha);

  tk::LabelPtr m_label;
  tk::Rect m_defaultFrame;
  bool m_autoHide = false;
  double m_autoHideDuration = kDefaultAutoHideDuration;
  std::function<void()> m_positioningBlock;
  tk::ScheduledEvent m_pendingHide;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
