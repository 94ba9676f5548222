#pragma once

// The round on/off toggle of the settings screen: a thin white ring with a white disc inside it while
// on; off shrinks the disc to nothing. A touch lifted inside flips the state (animated) and tells
// changedBlock; a change made in code is not told. A new switch is off. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/View.h"

class SwitchView;
using SwitchViewPtr = std::shared_ptr<SwitchView>;

class SwitchView : public tk::View {
public:
  using ChangedBlock = std::function<void(bool on)>;

  static constexpr double kDiscInset = 4.0;
  static constexpr double kAnimationDuration = 0.2;
  static constexpr double kOffScale = 0.01;

  explicit SwitchView(const tk::Rect& frame = tk::Rect());
  static SwitchViewPtr make(const tk::Rect& frame = tk::Rect());

  bool isOn() const { return m_on; }
  void setOn(bool on) { setOn(on, false); }
  // On: the disc at its full size and opaque; off: scaled to a hundredth and clear (over 0.2 s when animated).
  void setOn(bool on, bool animated);

  const ChangedBlock& changedBlock() const { return m_changedBlock; }
  void setChangedBlock(ChangedBlock block) { m_changedBlock = std::move(block); }

  const tk::ViewPtr& onView() const { return m_onView; }
  const tk::ButtonPtr& button() const { return m_button; }

private:
  void initialize();
  void switchTouched();

  tk::ViewPtr m_onView;
  tk::ButtonPtr m_button;
  bool m_on = false;
  ChangedBlock m_changedBlock;
};
