#pragma once

// Two rows of the desktop side bars (the crop and signature panels), each a collection-view cell that a
// holder fills with a text and a closure and hears only through that closure: neither cell posts a
// notification or keeps a copy of the value it shows. Main thread.
//
// - MacCheckboxCollectionViewCell: a check box at the row's left with its label beside it. A click on the
//   label's text flips the check box (which runs the change closure); a click to the right of the text
//   does nothing.
// - MacSliderCollectionViewCell: a name (left) and a value read-out (right) in the top half, a 0...1
//   slider in the bottom half. Values set from code move the knob silently; values the user sets update
//   the read-out and are told to valueChanged. The read-out is the slider's value text: the percentage,
//   empty near the default value and at 0.

#include <functional>
#include <memory>
#include <string>

#include "app/controls/MacCheckboxView.h"
#include "app/controls/SliderView.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/CollectionViewCell.h"
#include "platform/toolkit/views/Label.h"

class MacCheckboxCollectionViewCell : public tk::CollectionViewCell {
public:
  // How far right of the row's centre line the label starts, so that its text begins beside the box.
  static constexpr double kLabelOffset = 34.0;

  explicit MacCheckboxCollectionViewCell(const tk::Rect& frame = tk::Rect());

  // The regular system font at 17 of the label.
  static tk::Font defaultCollectionCellFont();

  const MacCheckboxViewPtr& checkboxView() const { return m_checkboxView; }
  const tk::LabelPtr& checkboxLabel() const { return m_checkboxLabel; }

  // The label shows the text; the block becomes the check box's change closure (told every change of its
  // state with the new state).
  void setCheckboxText(const std::string& text, MacCheckboxView::CheckChanged block);

  void layoutSubviews() override;

private:
  void handleLabelTap(tk::GestureRecognizer& recognizer);

  MacCheckboxViewPtr m_checkboxView;
  tk::LabelPtr m_checkboxLabel;
  std::shared_ptr<tk::TapGestureRecognizer> m_labelTap;
};

class MacSliderCollectionViewCell : public tk::CollectionViewCell {
public:
  using ValueChanged = std::function<void(double value)>;

  explicit MacSliderCollectionViewCell(const tk::Rect& frame = tk::Rect());

  // The medium system font at 16 of the name, and at 14 of the read-out.
  static tk::Font defaultCollectionCellFont();
  static tk::Font defaultCollectionCellValueFont();

  const tk::LabelPtr& label() const { return m_label; }
  const tk::LabelPtr& valueLabel() const { return m_valueLabel; }
  const SliderViewPtr& sliderView() const { return m_sliderView; }
  const ValueChanged& valueChanged() const { return m_valueChanged; }
  void setValueChanged(ValueChanged block) { m_valueChanged = std::move(block); }

  void setSliderName(const std::string& name);
  // Moves the knob without telling anyone, then the read-out shows the value's text.
  void setSliderValue(double value);
  // Marks the default on the slider and refreshes the read-out (empty near the default).
  void setSliderDefaultValue(double value);
  // Tells valueChanged (when set) of a value the user set.
  void sliderValueChanged(double value);

private:
  tk::LabelPtr m_label;
  tk::LabelPtr m_valueLabel;
  SliderViewPtr m_sliderView;
  ValueChanged m_valueChanged;
};
