#pragma once

// A closure standing in for an alert's delegate: it hears which button of the alert was chosen, by
// index. It owns one copy of the closure; an empty closure ignores the call.
//
// The toolkit's alerts run a handler per action. setBlock makes a wrapper the alert's delegate: the
// wrapper is the alert's default associated value, and the buttons added with addButton report their
// index (their place among the alert's actions when chosen) to whatever wrapper the alert holds then.
// As with every toolkit alert, the report arrives on a main-queue turn after the alert has gone.
// Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controllers/AlertAction.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/values/Object.h"

class AlertViewBlock;
using AlertViewBlockPtr = std::shared_ptr<AlertViewBlock>;

class AlertViewBlock : public tk::Object {
public:
  using Block = std::function<void(tk::AlertController& alert, int buttonIndex)>;

  explicit AlertViewBlock(Block block);
  ~AlertViewBlock() override;
  static AlertViewBlockPtr alertViewBlock(Block block);

  const Block& block() const { return m_block; }
  // The delegate's call: the button at buttonIndex was chosen.
  void clickedButtonAtIndex(tk::AlertController& alert, int buttonIndex);

  // Makes a wrapper for the block the alert's delegate, replacing any earlier one.
  static AlertViewBlockPtr setBlock(tk::AlertController& alert, Block block);
  // The alert's delegate wrapper, or null.
  static AlertViewBlockPtr delegateOf(tk::AlertController& alert);
  // Adds a button that reports its index to the alert's delegate wrapper; returns the index, or -1
  // (a log line) when the alert is not shared or refused the action.
  static int addButton(tk::AlertController& alert, const std::string& title,
                       tk::AlertActionStyle style = tk::AlertActionStyle::Default);

protected:
  // Calls the block; the action sheet's wrapper reaches it under its own name.
  void call(tk::AlertController& alert, int buttonIndex);
  // Keeps wrapper as the alert's delegate.
  static void install(tk::AlertController& alert, const AlertViewBlockPtr& wrapper);

private:
  // Where the delegate call goes: clickedButtonAtIndex here, willDismissWithButtonIndex for a sheet.
  virtual void report(tk::AlertController& alert, int buttonIndex) { clickedButtonAtIndex(alert, buttonIndex); }

  Block m_block;
};
