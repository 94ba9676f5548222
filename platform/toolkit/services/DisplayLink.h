#pragma once

// A display link: calls its action once every frameInterval refreshes of the display, in step with the
// refresh grid of the toolkit's clock (frames at whole multiples of 1/60 s). Once added to the run loop
// it is kept alive until invalidated. The desktop has no tracking run-loop mode, so the default and
// the common modes behave alike. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class DisplayLink;
using DisplayLinkPtr = std::shared_ptr<DisplayLink>;

class DisplayLink : public Object {
public:
  using Action = std::function<void(DisplayLink&)>;
  enum class RunLoopMode { Default, Common };

  explicit DisplayLink(Action action);
  ~DisplayLink() override;
  static DisplayLinkPtr make(Action action);

  // Starts the calls at the next refresh. Adding twice, or adding an invalidated link, does nothing.
  void add(RunLoopMode mode = RunLoopMode::Default);
  // Stops the calls for good and lets the run loop release the link.
  void invalidate();
  bool isValid() const { return m_valid; }
  bool isAdded() const { return m_added; }

  // Values below 1 are taken as 1.
  void setFrameInterval(int interval);
  int frameInterval() const { return m_frameInterval; }
  // A paused link keeps its place on the run loop but is not called.
  void setPaused(bool paused);
  bool isPaused() const { return m_paused; }

  // The refresh the current call belongs to, the refresh of the next call, and one refresh period.
  double timestamp() const { return m_timestamp; }
  double targetTimestamp() const { return m_targetTimestamp; }
  double duration() const;

private:
  void armFrom(long long frame);
  void onFrame(long long frame);

  Action m_action;
  int m_frameInterval = 1;
  bool m_valid = true;
  bool m_added = false;
  bool m_paused = false;
  double m_timestamp = 0.0;
  double m_targetTimestamp = 0.0;
  ScheduledEvent m_event;
};

}  // namespace tk
