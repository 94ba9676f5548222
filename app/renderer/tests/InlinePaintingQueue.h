#pragma once

// A painting queue for the tests of the painting view's helpers: waited-for work runs at once over the
// test's controller; posted work is kept until the test runs it, in the order it was posted.

#include <cstddef>
#include <utility>
#include <vector>

#include "app/renderer/PaintingQueue.h"

namespace renderer_testing {

class InlinePaintingQueue final : public PaintingQueue {
public:
  explicit InlinePaintingQueue(PigmoraGraphicsController* controller) : m_controller(controller) {}

  void runAndWait(const Work& work) override {
    ++waits;
    if (m_controller != nullptr) work(*m_controller);
  }
  void post(Work work) override { m_posted.push_back(std::move(work)); }

  std::size_t postedCount() const { return m_posted.size(); }
  // Runs what was posted, oldest first.
  void runPosted() {
    std::vector<Work> posted = std::move(m_posted);
    m_posted.clear();
    for (const Work& work : posted)
      if (m_controller != nullptr) work(*m_controller);
  }

  int waits = 0;

private:
  PigmoraGraphicsController* m_controller;
  std::vector<Work> m_posted;
};

}  // namespace renderer_testing
