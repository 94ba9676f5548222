#pragma once

// How a helper of the painting view reaches the painting controller: on the render queue, with the view's
// device current there. The view gives its own (CameraGraphicsView); a test gives one that runs the work
// at once on its own thread over a controller of its own.

#include <functional>
#include <utility>

class PigmoraGraphicsController;

class PaintingQueue {
public:
  using Work = std::function<void(PigmoraGraphicsController&)>;

  virtual ~PaintingQueue() = default;
  // Runs the work with the controller and returns once it has run; without a controller it does not run.
  virtual void runAndWait(const Work& work) = 0;
  // Posts the work behind everything posted or waited for before it, and returns at once; without a
  // controller when its turn comes it does not run.
  virtual void post(Work work) = 0;

  // What reader (a callable or member function taking the controller) gives, run and waited for; fallback
  // without a controller.
  template <typename Value, typename Reader>
  Value read(Value fallback, Reader&& reader) {
    runAndWait([&](PigmoraGraphicsController& controller) { fallback = std::invoke(reader, controller); });
    return fallback;
  }
};
