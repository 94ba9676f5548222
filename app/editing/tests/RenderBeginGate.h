#pragma once

// Holds the painting's next renders at their start until the test opens the gate. A main thread that waits
// for a held render can never open it: the render goes on by itself after a while and the gate notes that
// it was held too long, so that such a test fails rather than hangs.
//
// The view's render hooks are taken over by the coalescing of render blocks on its first use: use the view
// once (applyRenderBlock) while nothing renders before making a gate, so that the gate's hook stays in place.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/renderer/CameraGraphicsView.h"

class RenderBeginGate {
public:
  explicit RenderBeginGate(CameraGraphicsView& painting)
      : m_painting(painting), m_previousHook(painting.graphicsWillBeginRender), m_state(std::make_shared<sState>()) {
    painting.graphicsWillBeginRender = [state = m_state, previous = m_previousHook] {
      if (previous) previous();
      std::unique_lock lock(state->mutex);
      state->entered = true;
      state->changed.notify_all();
      if (!state->changed.wait_for(lock, std::chrono::seconds(5), [&] { return state->open; }))
        state->heldTooLong = true;
    };
  }
  ~RenderBeginGate() { open(); }
  RenderBeginGate(const RenderBeginGate&) = delete;
  RenderBeginGate& operator=(const RenderBeginGate&) = delete;

  // True once a held render has begun.
  bool entered() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->entered;
  }
  // Lets the held renders go; returns whether one was held until it went on by itself.
  bool open() {
    bool heldTooLong;
    {
      std::lock_guard lock(m_state->mutex);
      heldTooLong = m_state->heldTooLong;
      m_state->open = true;
    }
    m_state->changed.notify_all();
    return heldTooLong;
  }
  // Puts back the hook the view had before (call once the renders have settled).
  void restoreHook() { m_painting.graphicsWillBeginRender = m_previousHook; }

private:
  struct sState {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    bool heldTooLong = false;
  };
  CameraGraphicsView& m_painting;
  const CameraGraphicsView::Block m_previousHook;
  std::shared_ptr<sState> m_state;
};
