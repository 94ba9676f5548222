#include "platform/toolkit/services/DisplayLink.h"

#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

namespace {
constexpr double kRate = DesktopFacts::kDisplayRefreshRate;

double frameTime(long long frame) { return static_cast<double>(frame) / kRate; }

// The first refresh strictly after now.
long long nextFrame() { return static_cast<long long>(std::floor(Clock::shared().now() * kRate + 1e-9)) + 1; }
}  // namespace

DisplayLink::DisplayLink(Action action) : m_action(std::move(action)) {}

DisplayLink::~DisplayLink() = default;

DisplayLinkPtr DisplayLink::make(Action action) { return std::make_shared<DisplayLink>(std::move(action)); }

double DisplayLink::duration() const { return 1.0 / kRate; }

void DisplayLink::add(RunLoopMode) {
  if (!m_valid || m_added) return;
  if (!sharedAs<DisplayLink>()) {
    QV::Foundation::CLog::Line("DisplayLink: only a link made with make() can be added to the run loop");
    return;
  }
  m_added = true;
  if (!m_paused) armFrom(nextFrame());
}

void DisplayLink::armFrom(long long frame) {
  DisplayLinkPtr self = sharedAs<DisplayLink>();
  m_event.schedule(frameTime(frame), [self, frame] { self->onFrame(frame); });
}

void DisplayLink::onFrame(long long frame) {
  m_event.fired();
  if (!m_valid || !m_added || m_paused) return;
  DisplayLinkPtr self = sharedAs<DisplayLink>();
  long long next = frame + m_frameInterval;
  // A main thread that fell behind skips the refreshes it missed.
  const long long earliest = nextFrame();
  if (next < earliest) next = earliest;
  m_timestamp = frameTime(frame);
  m_targetTimestamp = frameTime(next);
  armFrom(next);
  const Action action = m_action;
  if (action) action(*this);
}

void DisplayLink::invalidate() {
  if (!m_valid) return;
  m_valid = false;
  m_added = false;
  Action action = std::move(m_action);
  m_action = nullptr;
  m_event.cancel();
}

void DisplayLink::setFrameInterval(int interval) {
  if (interval < 1) interval = 1;
  if (assignChanged(m_frameInterval, interval) && m_added && !m_paused) armFrom(nextFrame());
}

void DisplayLink::setPaused(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  if (!m_added) return;
  if (paused)
    m_event.cancel();
  else
    armFrom(nextFrame());
}

}  // namespace tk
