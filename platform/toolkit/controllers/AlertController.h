#pragma once

// An alert (a message with buttons in the middle of the window) or an action sheet (a list of choices
// next to what it was opened from): title, message, actions in order, at most one cancel action, a
// preferred action (the one Return chooses, drawn as the default) and, for an action sheet, a popover
// anchor (a source view and a rectangle in it, or a bar-button item).
//
// It is a view controller that shows itself: a controller presents it (ViewController::present) and it
// appears through the shared alert presenter (AlertPresenter.h), never in the window's view tree; the
// presentation's completion runs on the next main-queue turn. When the user chooses an action the alert
// goes first (the presenting controller presents nothing any more); on a later turn the action's handler
// runs. Dismissing it by code (ViewController::dismiss) closes it without running any handler; the
// completion runs on the next turn. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/AlertAction.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Geometry.h"

namespace tk {

class View;
class AlertController;
using AlertControllerPtr = std::shared_ptr<AlertController>;

// The toolkit's values.
enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };

class AlertController : public ViewController {
public:
  AlertController(std::string title, std::string message, AlertControllerStyle style);
  ~AlertController() override;
  static AlertControllerPtr make(std::string title, std::string message,
                                 AlertControllerStyle style = AlertControllerStyle::Alert);

  const std::string& message() const { return m_message; }
  void setMessage(std::string message) { m_message = std::move(message); }
  AlertControllerStyle preferredStyle() const { return m_style; }

  // A null action, one already added, or a second cancel action is refused (a log line).
  void addAction(AlertActionPtr action);
  const std::vector<AlertActionPtr>& actions() const { return m_actions; }
  // The cancel action, or null.
  AlertActionPtr cancelAction() const;
  const AlertActionPtr& preferredAction() const { return m_preferred; }
  // Must be one of the actions (else refused, a log line); null clears it.
  void setPreferredAction(AlertActionPtr action);

  // --- Popover anchor of an action sheet ---
  View* sourceView() const { return m_sourceView.lock().get(); }
  const Rect& sourceRect() const { return m_sourceRect; }
  void setSourceView(View* view, const Rect& rect);
  // A bar-button item (kept weakly), or null.
  std::shared_ptr<Object> barButtonItem() const { return m_barButtonItem.lock(); }
  void setBarButtonItem(const std::shared_ptr<Object>& item) { m_barButtonItem = item; }

  // Whether the alert is showing.
  bool isPresented() const { return m_presented; }

protected:
  bool showsItselfWhenPresented() const override { return true; }
  void showPresented(bool animated, Completion completion) override;
  void hidePresented(bool animated, Completion completion) override;

private:
  std::string m_message;
  AlertControllerStyle m_style;
  std::vector<AlertActionPtr> m_actions;
  AlertActionPtr m_preferred;
  std::weak_ptr<View> m_sourceView;
  Rect m_sourceRect;
  std::weak_ptr<Object> m_barButtonItem;
  bool m_presented = false;
  int m_showing = 0;  // counts presentations, so that a late answer of an old one is ignored
};

}  // namespace tk
