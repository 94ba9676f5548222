#pragma once

// How a helper of the painting view reaches the painting controller: on the render queue, with the view's
// device current there. The view gives its own (CameraGraphicsView); a test gives one that runs the work
// at once on its own thread over a controller of its own.

#include <functional>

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
};
