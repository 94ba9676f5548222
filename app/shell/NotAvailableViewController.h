#pragma once

// A panel for a screen that the window has a place for but that is not available yet: its name over the
// line "Not available yet", on the side bars' dark background. The window keeps its layout, and the user
// sees plainly what is missing. Main thread.

#include <memory>
#include <string>

#include "platform/toolkit/Label.h"
#include "platform/toolkit/ViewController.h"

class NotAvailableViewController : public tk::ViewController {
public:
  static constexpr const char* kNotAvailableText = "Not available yet";

  explicit NotAvailableViewController(std::string name);
  static std::shared_ptr<NotAvailableViewController> make(std::string name);

  const std::string& name() const { return m_name; }
  // The label with the name and the line below it (null until the view is loaded).
  const tk::LabelPtr& nameLabel() const { return m_nameLabel; }
  const tk::LabelPtr& messageLabel() const { return m_messageLabel; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

private:
  std::string m_name;
  tk::LabelPtr m_nameLabel;
  tk::LabelPtr m_messageLabel;
};
