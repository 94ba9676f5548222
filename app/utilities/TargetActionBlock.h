#pragma once

// A closure standing in for a target and its action: the toolkit calls action(sender) and the wrapper
// calls its closure with the sender. It owns one copy of the closure; an empty closure ignores the call.
//
// The class methods below give controls, bar-button items and display links such a wrapper and keep it
// alive for as long as what it serves: it is that object's associated value (under the wrapper's own
// address for a control, under the default key for an item or a link). The toolkit's actions are
// closures already; the wrapper adds the target identity that lets a control find and replace "the
// block for these events". Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

class TargetActionBlock;
using TargetActionBlockPtr = std::shared_ptr<TargetActionBlock>;

class TargetActionBlock : public tk::Object {
public:
  using Block = std::function<void(tk::Object& sender)>;

  // The action name under which wrappers are added to controls.
  static constexpr const char* kActionName = "action:";

  explicit TargetActionBlock(Block block);
  ~TargetActionBlock() override;
  static TargetActionBlockPtr targetActionBlock(Block block);

  const Block& block() const { return m_block; }
  void action(tk::Object& sender);

  // Replaces the control's block for events: the first wrapper target that has an action for any of
  // the events loses that action (and the control lets it go once it has none left); then a new wrapper
  // is added for the events and kept by the control. Returns the new wrapper. Empty events are refused
  // (a log line, null).
  static TargetActionBlockPtr setBlock(tk::Control& control, Block block, unsigned events);

  // Bar-button items whose action is a new wrapper, kept as the item's default associated value.
  static tk::BarButtonItemPtr barButtonItemWithSystemItem(tk::BarButtonSystemItem item, Block block);
  static tk::BarButtonItemPtr barButtonItemWithImage(tk::ImagePtr image, tk::BarButtonItemStyle style, Block block);
  static tk::BarButtonItemPtr barButtonItemWithTitle(const std::string& title, tk::BarButtonItemStyle style,
                                                     Block block);

  // A display link (not yet added to the run loop) that calls the block with itself on each call; the
  // wrapper is the link's default associated value.
  static tk::DisplayLinkPtr displayLinkWithBlock(Block block);

  // The wrapper a control keeps under target, or null when target is not one of its wrappers.
  static TargetActionBlockPtr wrapperOfControl(tk::Control& control, const void* target);

private:
  // The item's action calls a new wrapper, which the item keeps.
  static tk::BarButtonItemPtr attach(const tk::BarButtonItemPtr& item, Block block);

  Block m_block;
};
