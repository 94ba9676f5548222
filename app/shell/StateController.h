#pragma once

// The undo and redo stacks of editing states, and the one place through which the editing screen, the
// side bars, the menus and the project code record a change, undo it, redo it, go back to the first
// state or ask for the words describing the next undo or redo. One shared instance for the program;
// tests make their own. Main thread.
//
// Rules: a recording equal to the newest state changes nothing; any new recording empties the redo
// stack; one state is the starting point, not a step, so undo needs two; a redo that would change
// nothing is refused and keeps the redo stack; stateChanged runs after every change of the stacks.
// Without a host (the editing session) every operation is a no-op with a log line.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/EditStateHost.h"
#include "app/shell/State.h"

class StateController {
public:
  using Callback = std::function<void()>;

  StateController() = default;
  StateController(const StateController&) = delete;
  StateController& operator=(const StateController&) = delete;

  static StateController& sharedInstance();

  // The live session states are read from and restored to; not owned.
  EditStateHost* host() const { return m_host; }
  // Another session drops what waits for its turn (it was asked of the session before).
  void setHost(EditStateHost* host) {
    if (host != m_host) m_waiting.clear();
    m_host = host;
  }

  // The undo stack (newest last) and the redo stack (next redo first).
  const std::vector<State>& states() const { return m_states; }
  const std::vector<State>& poppedStates() const { return m_poppedStates; }

  void setStateChanged(Callback callback) { m_stateChanged = std::move(callback); }
  void setStateRestored(Callback callback) { m_stateRestored = std::move(callback); }

  // While set a restore leaves the detail level alone.
  bool ignoreRestoreOfDetailLevel() const { return m_ignoreRestoreOfDetailLevel; }
  void setIgnoreRestoreOfDetailLevel(bool ignore) { m_ignoreRestoreOfDetailLevel = ignore; }

  // Puts a state back without the main thread waiting for the render queue, as an undo does: the redraw
  // is asked once the painting's part of the change is known, then stateRestored is called.
  void restoreState(const State& state);
  // Records the present state. While recordings or a redo are under way (see pushStateAfterRenderQueue)
  // it is recorded after them, as pushStateAfterRenderQueue records.
  void pushState();
  // Records the present state, runs the block, records again (one stateChanged when either recorded;
  // while recordings are under way the two are recorded after them, each with its own stateChanged).
  void pushStateWithStateBlock(const std::function<void()>& block);
  // Records the present state unless it equals the newest, at once (reading the painting's values through
  // the render queue, waiting there); returns whether it did.
  bool pushCurrentState();
  // Records the state as it is now without waiting on the main thread for the render queue: what the
  // session holds on the main thread is taken at once, the painting's values in one block on the render
  // queue (behind every change queued before), and the state is recorded back on the main thread as
  // pushState records, in the order asked. A clear, or another session, meanwhile drops the snapshots
  // still under way (the state they were taken of is no longer the present one).
  //
  // Every change of the history keeps the order in which it was asked: an undo, a redo or a return to
  // the first state asked while recordings are under way waits for them; a redo reads the present state
  // the same way (it is refused when the present already equals it) and whatever is asked after it waits
  // for its answer; a recording asked while an undo or a redo waits is taken when its turn comes. The
  // main thread never waits for the render queue in any of them.
  void pushStateAfterRenderQueue();

  // Undo, redo and the return to the first state put the picture's crop back with the state (State.h).
  // Undo: moves the newest state to the redo stack and restores the one before it.
  void popState();
  // Redo: restores the next redo state unless the present state already equals it.
  void restorePoppedState();
  // Empties the redo stack and goes back to the first recorded state.
  void popStateToFirstState();
  // Empties the undo stack (the redo stack stays) and drops whatever is under way or waiting.
  void clear();
  // Another picture took the place of the one the recorded crops belong to: every state of both stacks
  // (and every snapshot still under way) forgets its crop, and neighbours that differed by it alone
  // become one step (stateChanged runs when a stack held a crop). The picture's own crop is no longer
  // undone or redone.
  void forgetPictureCrops();
  // Whether recordings, a redo or a change of the history are under way or waiting for their turn.
  bool operationsUnderWay() const { return m_underWay > 0 || !m_waiting.empty(); }

  // The present state without waiting on the render queue, as the undo and redo words take it (see
  // presentStateForDescription).
  State presentStateWithoutWaiting() const { return m_host ? presentStateForDescription() : State(); }

  bool empty() const { return m_states.size() < 2; }
  bool poppedStateAvailable() const { return !m_poppedStates.empty(); }
  std::string popStateDescription() const;
  std::string restorePoppedStateDescription() const;

  void stateWasRestored();

  // --- Default state ---
  // A copy of the default state; the first call captures it from the session and applies the first
  // favourite style. Without a host and before any capture: all zeros.
  State defaultState();
  // The default state with the style-specific values of the style.
  State defaultStateForStyle(const std::string& style);
  // With favourite styles: marks the first favourite as the default style and applies its values.
  void updateDefaultStateForFirstFavorite();
  const std::optional<State>& storedDefaultState() const { return m_defaultState; }
  // Forgets the default state, so that the next defaultState takes it again (tests).
  void forgetDefaultStateForTesting() { m_defaultState.reset(); }

private:
  // What an operation waits for before it runs: recordings (an undo, a return to the first state, a
  // recording made at once) or a redo's answer (a recording or a redo, whose reads must come after the
  // redo's restore).
  enum class Wait { Recordings, Redo };
  struct WaitingOperation {
    Wait wait;
    std::function<void()> run;
  };

  void changed();
  // Drops the snapshots under way (see pushStateAfterRenderQueue).
  void supersedePendingSnapshots() { ++m_snapshotGeneration; }
  void recordSnapshot(const State& state);
  // Whether an operation that waits for wait must wait now.
  bool mustWait(Wait wait) const;
  // Runs the operation now, or after what it waits for (in the order asked).
  void runInTurn(Wait wait, std::function<void()> run);
  // Runs the waiting operations whose turn has come.
  void runWaiting();
  // Takes the present state as pushStateAfterRenderQueue does and hands it to taken on the main thread,
  // unless it was dropped meanwhile; redo says whether it is a redo's read.
  void takePresentState(bool redo, std::function<void(const State&)> taken);
  void takeSnapshotNow();
  // Restores the state and the picture's crop it carries.
  void restoreStep(const State& state);
  void popStateNow();
  void redoWithPresentState(const State& present);
  void popStateToFirstStateNow();
  void pushStateWithStateBlockNow(const std::function<void()>& block);
  // The present state as the undo and redo words describe it, without waiting on the render queue: the
  // painting's values are those of the newest recording (every change of them is recorded or restored
  // from one), the rest is read from the session.
  State presentStateForDescription() const;

  EditStateHost* m_host = nullptr;
  std::vector<State> m_states;
  std::vector<State> m_poppedStates;
  std::optional<State> m_defaultState;
  Callback m_stateChanged;
  Callback m_stateRestored;
  bool m_ignoreRestoreOfDetailLevel = false;
  std::uint64_t m_snapshotGeneration = 0;
  // Counts forgetPictureCrops: a snapshot taken before the last one records no crop.
  std::uint64_t m_cropGeneration = 0;
  // The present-state reads under way, and how many of them are a redo's.
  unsigned m_underWay = 0;
  unsigned m_redoUnderWay = 0;
  std::deque<WaitingOperation> m_waiting;
  // Set while a waiting operation runs in its turn.
  unsigned m_runningWaiting = 0;
  // Held by the blocks under way, which do nothing once the controller is gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
