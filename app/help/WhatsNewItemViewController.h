#pragma once

// One row of the what's-new sheet: a symbol on the left, a bold title and one sentence beside it. The
// symbol is our own icon of that symbol name (a template in the system blue); a name without an
// icon shows the "checkmarkCircle" picture instead. When the sentence takes exactly two lines at the
// description's width, the title moves down by kTwoLineTitleShift and the sentence up by
// kTwoLineDescriptionShift once, before the row first appears, so that the pair sits centred by the
// symbol. Main thread.

#include <memory>
#include <string>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

class WhatsNewItemViewController;
using WhatsNewItemViewControllerPtr = std::shared_ptr<WhatsNewItemViewController>;

class WhatsNewItemViewController : public tk::ViewController {
public:
  // The row's size and the places of its parts (points).
  static constexpr double kRowWidth = 440.0;
  static constexpr double kRowHeight = 84.0;
  static constexpr double kSymbolSide = 40.0;
  static constexpr double kTextLeft = 64.0;
  // The title sits on the sentence's label, which is three lines high with its text centred: a sentence
  // of three lines fills it, and one of two lines leaves half a line free above it, which the two-line
  // adjustment closes.
  static constexpr double kTitleTop = 6.0;
  static constexpr double kTitleHeight = 22.0;
  static constexpr double kDescriptionTop = 32.0;
  static constexpr double kDescriptionHeight = 48.0;
  static constexpr double kTwoLineTitleShift = 11.0;
  static constexpr double kTwoLineDescriptionShift = 1.0;
  static constexpr const char* kFallbackSymbolName = "checkmarkCircle";

  // A row with our icon for the symbol name, or the fallback picture as a template.
  static WhatsNewItemViewControllerPtr whatsNewItem(const std::string& title, const std::string& description,
                                                    const std::string& symbolName);
  // A row with the picture given; its view is loaded and its labels and picture are set.
  static WhatsNewItemViewControllerPtr whatsNewItem(const std::string& title, const std::string& description,
                                                    const tk::ImagePtr& symbolImage);

  const tk::LabelPtr& titleLabel() const { return m_titleLabel; }
  const tk::LabelPtr& descriptionLabel() const { return m_descriptionLabel; }
  const tk::ImageViewPtr& symbolImageView() const { return m_symbolImageView; }
  bool labelsAdjusted() const { return m_labelsAdjusted; }
  // The number of lines the sentence takes at the description's width.
  int descriptionLineCount() const;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

private:
  tk::LabelPtr m_titleLabel;
  tk::LabelPtr m_descriptionLabel;
  tk::ImageViewPtr m_symbolImageView;
  bool m_labelsAdjusted = false;
};
