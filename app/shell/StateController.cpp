#include "app/shell/StateController.h"

#include <algorithm>
#include <utility>

#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"

using QV::Foundation::CLog;

StateController& StateController::sharedInstance() {
  static StateController controller;
  return controller;
}

void StateController::changed() {
  if (m_stateChanged) m_stateChanged();
}

void StateController::restoreState(const State& state) {
  // The main thread does not wait for the render queue: the redraw is asked once the painting's part of
  // the change is known.
  EditStateHost* const host = m_host;
  std::weak_ptr<bool> alive = m_alive;
  state.restoreWithoutWaiting(*host, m_ignoreRestoreOfDetailLevel, true,
                              [this, alive, host](unsigned flags, bool screenRenders) {
                                if (alive.expired() || m_host != host) return;
                                if (!screenRenders) State::queueRedraw(*host, flags);
                                stateWasRestored();
                              });
}

void StateController::restoreStep(const State& state) {
  // Taken first: the crop, when it changes, puts the picture in place anew, which records the present
  // state; with the state already put back that recording equals it.
  const std::optional<PictureCrop> crop = state.pictureCrop;
  EditStateHost* const host = m_host;
  restoreState(state);
  if (host->pictureCrop() != crop) host->showPictureCrop(crop);
}

void StateController::forgetPictureCrops() {
  ++m_cropGeneration;
  const auto cropped = [](const std::vector<State>& stack) {
    return std::any_of(stack.begin(), stack.end(), [](const State& state) { return state.pictureCrop.has_value(); });
  };
  if (!cropped(m_states) && !cropped(m_poppedStates)) return;
  for (std::vector<State>* stack : {&m_states, &m_poppedStates}) {
    // Steps that differed by their crop alone are one step now.
    std::vector<State> kept;
    kept.reserve(stack->size());
    for (State& state : *stack) {
      state.pictureCrop.reset();
      if (!kept.empty() && kept.back().isSameStep(state, m_host)) continue;
      kept.push_back(std::move(state));
    }
    *stack = std::move(kept);
  }
  changed();
}

void StateController::stateWasRestored() {
  if (m_stateRestored) m_stateRestored();
}

bool StateController::mustWait(Wait wait) const {
  // The operation whose turn has come goes before those waiting behind it.
  if (!m_waiting.empty() && m_runningWaiting == 0) return true;
  return wait == Wait::Recordings ? m_underWay > 0 : m_redoUnderWay > 0;
}

void StateController::runInTurn(Wait wait, std::function<void()> run) {
  if (!mustWait(wait)) {
    run();
    return;
  }
  m_waiting.push_back({wait, std::move(run)});
}

void StateController::runWaiting() {
  while (!m_waiting.empty()) {
    const Wait wait = m_waiting.front().wait;
    if (wait == Wait::Recordings ? m_underWay > 0 : m_redoUnderWay > 0) return;
    std::function<void()> run = std::move(m_waiting.front().run);
    m_waiting.pop_front();
    ++m_runningWaiting;
    run();
    --m_runningWaiting;
  }
}

bool StateController::pushCurrentState() {
  if (!m_host) {
    CLog::Line("StateController: no editing session to record");
    return false;
  }
  supersedePendingSnapshots();
  State state = State::currentState(m_host);
  if (!m_states.empty() && m_states.back().isSameStep(state, m_host)) return false;
  m_poppedStates.clear();
  m_states.push_back(state);
  return true;
}

void StateController::recordSnapshot(const State& state) {
  if (!m_states.empty() && m_states.back().isSameStep(state, m_host)) return;
  m_poppedStates.clear();
  m_states.push_back(state);
  changed();
}

void StateController::takePresentState(bool redo, std::function<void(const State&)> taken) {
  EditStateHost* const host = m_host;
  // What the session holds on the main thread is taken now, the painting's values on the render queue.
  auto snapshot = std::make_shared<State>(State::currentStateWithoutAdjustments(*host));
  std::vector<std::pair<StateAdjustment, std::function<double()>>> painting;
  for (StateAdjustment adjustment : State::snapshotAdjustmentOrder()) {
    if (std::function<double()> reader = host->renderQueueAdjustmentReader(adjustment)) {
      painting.emplace_back(adjustment, std::move(reader));
    } else {
      snapshot->setAdjustmentField(adjustment, host->adjustmentValue(adjustment));
    }
  }
  // A session that keeps nothing on the render queue is read at once, unless earlier reads are still under
  // way (this one may not overtake them).
  if (painting.empty() && m_underWay == 0) {
    taken(*snapshot);
    return;
  }
  const std::uint64_t generation = m_snapshotGeneration;
  const std::uint64_t cropGeneration = m_cropGeneration;
  std::weak_ptr<bool> alive = m_alive;
  ++m_underWay;
  if (redo) ++m_redoUnderWay;
  auto& threading = QV::Graphics::CommonRenderThreading::sharedInstance();
  threading.executeBlock([this, alive, host, generation, cropGeneration, redo, snapshot, painting = std::move(painting),
                          taken = std::move(taken), &threading]() mutable {
    for (const auto& [adjustment, reader] : painting) snapshot->setAdjustmentField(adjustment, reader());
    threading.executeBlockOnMainThread([this, alive, host, generation, cropGeneration, redo, snapshot,
                                        taken = std::move(taken)] {
      if (alive.expired()) return;
      --m_underWay;
      if (redo) --m_redoUnderWay;
      // The crop taken belonged to a picture that has gone meanwhile.
      if (cropGeneration != m_cropGeneration) snapshot->pictureCrop.reset();
      // Another session, or a clear meanwhile: this snapshot is no longer the present.
      if (m_host == host && generation == m_snapshotGeneration) taken(*snapshot);
      runWaiting();
    });
  });
}

void StateController::takeSnapshotNow() {
  if (!m_host) {
    CLog::Line("StateController: no editing session to record");
    return;
  }
  takePresentState(false, [this](const State& state) { recordSnapshot(state); });
}

void StateController::pushStateAfterRenderQueue() {
  if (!m_host) {
    CLog::Line("StateController: no editing session to record");
    return;
  }
  runInTurn(Wait::Redo, [this] { takeSnapshotNow(); });
}

void StateController::pushState() {
  if (!m_host) {
    CLog::Line("StateController: no editing session to record");
    return;
  }
  // Behind recordings under way, this one is one of them: it may not overtake them.
  if (mustWait(Wait::Recordings)) {
    pushStateAfterRenderQueue();
    return;
  }
  if (pushCurrentState()) changed();
}

void StateController::pushStateWithStateBlockNow(const std::function<void()>& block) {
  if (mustWait(Wait::Recordings)) {
    // Both recordings go behind those under way, the block's change between them.
    pushStateAfterRenderQueue();
    block();
    pushStateAfterRenderQueue();
    return;
  }
  const bool before = pushCurrentState();
  block();
  const bool after = pushCurrentState();
  if (before || after) changed();
}

void StateController::pushStateWithStateBlock(const std::function<void()>& block) {
  if (!block) {
    CLog::Line("StateController: no change to record around");
    return;
  }
  if ((!m_waiting.empty() && m_runningWaiting == 0) || m_redoUnderWay > 0) {
    // An undo or a redo comes first; the change waits with its recordings.
    runInTurn(Wait::Redo, [this, block] { pushStateWithStateBlockNow(block); });
    return;
  }
  pushStateWithStateBlockNow(block);
}

void StateController::popStateNow() {
  if (empty() || !m_host) return;
  supersedePendingSnapshots();
  m_poppedStates.insert(m_poppedStates.begin(), m_states.back());
  m_states.pop_back();
  restoreStep(m_states.back());
  changed();
}

void StateController::popState() {
  if (!m_host) return;
  runInTurn(Wait::Recordings, [this] { popStateNow(); });
}

void StateController::redoWithPresentState(const State& present) {
  if (m_poppedStates.empty() || !m_host) return;
  const State next = m_poppedStates.front();
  if (next.isSameStep(present, m_host)) return;
  supersedePendingSnapshots();
  // Off the redo stack before the restore: a crop put back takes the picture anew, whose recording must
  // find the stacks as they end up.
  m_poppedStates.erase(m_poppedStates.begin());
  m_states.push_back(next);
  restoreStep(next);
  changed();
}

void StateController::restorePoppedState() {
  if (!m_host) return;
  runInTurn(Wait::Redo, [this] {
    if (m_poppedStates.empty() || !m_host) return;
    takePresentState(true, [this](const State& present) { redoWithPresentState(present); });
  });
}

void StateController::popStateToFirstStateNow() {
  m_poppedStates.clear();
  supersedePendingSnapshots();
  if (empty() || !m_host) return;
  m_states.resize(1);
  restoreStep(m_states.front());
  changed();
}

void StateController::popStateToFirstState() {
  runInTurn(Wait::Recordings, [this] { popStateToFirstStateNow(); });
}

void StateController::clear() {
  supersedePendingSnapshots();
  m_waiting.clear();
  m_states.clear();
  changed();
}

State StateController::presentStateForDescription() const {
  if (m_states.empty()) return State::currentState(m_host);
  State present = State::currentStateWithoutAdjustments(*m_host);
  for (StateAdjustment adjustment : State::snapshotAdjustmentOrder()) {
    const bool painting = static_cast<bool>(m_host->renderQueueAdjustmentReader(adjustment));
    present.setAdjustmentField(adjustment, painting ? double(m_states.back().adjustmentField(adjustment))
                                                    : m_host->adjustmentValue(adjustment));
  }
  return present;
}

std::string StateController::popStateDescription() const {
  if (empty() || !m_host) return {};
  return presentStateForDescription().stateDescriptionFromState(m_states[m_states.size() - 2]);
}

std::string StateController::restorePoppedStateDescription() const {
  if (m_poppedStates.empty() || !m_host) return {};
  return presentStateForDescription().stateDescriptionFromState(m_poppedStates.front());
}

State StateController::defaultState() {
  if (!m_defaultState) {
    if (!m_host) {
      CLog::Line("StateController: no editing session to take the default state from");
      return State();
    }
    m_defaultState = State::currentState(m_host);
    updateDefaultStateForFirstFavorite();
  }
  return *m_defaultState;
}

State StateController::defaultStateForStyle(const std::string& style) {
  State state = defaultState();
  State::applyStyleSpecificAdjustmentsForStyle(style, state);
  return state;
}

void StateController::updateDefaultStateForFirstFavorite() {
  if (!m_defaultState || !m_host) return;
  const auto favorites = m_host->favoriteStyleNames();
  if (favorites.empty()) return;
  m_defaultState->brushEditSelection = State::kFirstFavoriteMarker;
  State::applyStyleSpecificAdjustmentsForStyle(favorites.front(), *m_defaultState);
}
