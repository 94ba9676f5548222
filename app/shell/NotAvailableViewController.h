#pragma once

// A panel for a screen that the window has a place for but that is not available yet: its name over the
// line "Not available yet", and below that, when given, a few lines saying what is to come and what to use
// meanwhile, on the side bars' dark background. The window keeps its layout, and the user sees plainly
// what is missing. Main thread.

#include <memory>
#include <string>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/Label.h"

class NotAvailableViewController : public tk::ViewController {
public:
  static constexpr const char* kNotAvailableText = "Not available yet";

  explicit NotAvailableViewController(std::string name, std::string detail = std::string());
  static std::shared_ptr<NotAvailableViewController> make(std::string name, std::string detail = std::string());

  const std::string& name() const { return m_name; }
  const std::string& detail() const { return m_detail; }
  // The label with the name and the line below it (null until the view is loaded).
  const tk::LabelPtr& nameLabel() const { return m_nameLabel; }
  const tk::LabelPtr& messageLabel() const { return m_messageLabel; }
  // The lines below (null without a detail).
  const tk::LabelPtr& detailLabel() const { return m_detailLabel; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

private:
  std::string m_name;
  std::string m_detail;
  tk::LabelPtr m_nameLabel;
  tk::LabelPtr m_messageLabel;
  tk::LabelPtr m_detailLabel;
};
