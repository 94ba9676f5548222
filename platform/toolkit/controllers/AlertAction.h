#pragma once

// One button of an alert or action sheet: a title, a style (default, cancel, destructive), whether it
// can be chosen now, and the handler run once the alert has gone. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/values/Object.h"

namespace tk {

class AlertAction;
using AlertActionPtr = std::shared_ptr<AlertAction>;

// The toolkit's values.
enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

class AlertAction : public Object {
public:
  using Handler = std::function<void(AlertAction& action)>;

  AlertAction(std::string title, AlertActionStyle style, Handler handler);
  ~AlertAction() override;
  static AlertActionPtr make(std::string title, AlertActionStyle style = AlertActionStyle::Default, Handler handler = {});

  const std::string& title() const { return m_title; }
  AlertActionStyle style() const { return m_style; }
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  const Handler& handler() const { return m_handler; }

  // Runs the handler (nothing while disabled or without one).
  void perform();

private:
  std::string m_title;
  AlertActionStyle m_style;
  bool m_enabled = true;
  Handler m_handler;
};

}  // namespace tk
