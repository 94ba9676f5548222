#pragma once

// A closure standing in for a target whose action also takes the event: the toolkit calls
// action(sender, event) and the wrapper calls its closure with both. It owns one copy of the closure;
// an empty closure ignores the call. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/values/Object.h"

class TargetActionEventBlock;
using TargetActionEventBlockPtr = std::shared_ptr<TargetActionEventBlock>;

class TargetActionEventBlock : public tk::Object {
public:
  // The event is null when code, not a touch, sent the action.
  using Block = std::function<void(tk::Object& sender, const tk::Event* event)>;

  static constexpr const char* kActionName = "action:forEvent:";

  explicit TargetActionEventBlock(Block block);
  ~TargetActionEventBlock() override;
  static TargetActionEventBlockPtr targetActionEventBlock(Block block);

  const Block& block() const { return m_block; }
  void action(tk::Object& sender, const tk::Event* event);

  // Adds the wrapper to the control as a target for events (action kActionName); the control keeps it
  // under the wrapper's address. Empty events are refused (a log line, false).
  bool addToControl(tk::Control& control, unsigned events);

private:
  Block m_block;
};
