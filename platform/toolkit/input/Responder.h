#pragma once

// Objects that receive events. A responder that does not handle an event passes it to its next
// responder (a view's is its superview); the chain ends with the window. Key commands are looked up along
// the same chain.

#include <vector>

#include "platform/toolkit/controllers/KeyCommand.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class Responder : public Object {
public:
  virtual Responder* nextResponder() const { return nullptr; }

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder() { return false; }
  virtual bool resignFirstResponder() { return true; }
  virtual bool isFirstResponder() const { return false; }

  // Each passes the event on to the next responder.
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  virtual void pressesBegan(const PressSet& presses, const Event& event);
  virtual void pressesChanged(const PressSet& presses, const Event& event);
  virtual void pressesEnded(const PressSet& presses, const Event& event);
  virtual void pressesCancelled(const PressSet& presses, const Event& event);
  virtual void scrollWheel(const Event& event);
  virtual void motionBegan(EventSubtype motion, const Event& event);
  virtual void motionEnded(EventSubtype motion, const Event& event);
  virtual void motionCancelled(EventSubtype motion, const Event& event);

  // The key commands this responder offers. A key that goes down runs the first command that matches it
  // on the responder chain from the first responder on; the key then reaches no responder as a press.
  virtual std::vector<KeyCommandPtr> keyCommands() const { return {}; }

  // --- Text input ---
  // A responder that edits text takes the text the keyboard's input method composes (dead keys, compose
  // sequences, other scripts' input) while it is the first responder: insertText with what was committed,
  // setMarkedText with what is still being composed (empty: nothing). A key it answers true for in
  // takesKeyBeforeCommands reaches it as a press even when a key command on its chain matches the key, so
  // that typing and editing are never taken for commands.
  virtual bool acceptsTextInput() const { return false; }
  virtual void insertText(const std::string& text);
  virtual void setMarkedText(const std::string& text);
  virtual bool takesKeyBeforeCommands(const Key& key) const;
  // Where the caret is, in window coordinates (the input method places its window beside it).
  virtual Rect textInputCaretRect() const { return Rect(); }
};

}  // namespace tk
