#include "app/editing/MacSideBarCollectionViewCells.h"

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"

// --- The check-box row ---

MacCheckboxCollectionViewCell::MacCheckboxCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  const tk::Rect bounds = this->bounds();
  m_checkboxView = MacCheckboxView::make(bounds);
  m_checkboxLabel = tk::Label::make(bounds);
  m_checkboxLabel->setUserInteractionEnabled(false);
  m_checkboxLabel->setFont(defaultCollectionCellFont());
  m_checkboxLabel->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  addSubview(m_checkboxView);
  addSubview(m_checkboxLabel);
  setBackgroundColor(tk::Color::clear());
  m_labelTap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
    if (recognizer.state() == tk::GestureRecognizer::State::Ended) handleLabelTap(recognizer);
  });
  m_checkboxLabel->addGestureRecognizer(m_labelTap);
  m_checkboxLabel->setUserInteractionEnabled(true);
}

tk::Font MacCheckboxCollectionViewCell::defaultCollectionCellFont() {
  return AppAppearance::defaultFontOfSize(17.0, tk::Font::kWeightRegular);
}

void MacCheckboxCollectionViewCell::setCheckboxText(const std::string& text, MacCheckboxView::CheckChanged block) {
  m_checkboxLabel->setText(text);
  m_checkboxView->setCheckChanged(std::move(block));
}

void MacCheckboxCollectionViewCell::layoutSubviews() {
  tk::CollectionViewCell::layoutSubviews();
  const tk::Point middle = bounds().center();
  m_checkboxView->setCenter(middle);
  m_checkboxLabel->setCenter(tk::Point(middle.x + kLabelOffset, middle.y));
}

void MacCheckboxCollectionViewCell::handleLabelTap(tk::GestureRecognizer& recognizer) {
  const tk::Point point = recognizer.locationInView(m_checkboxLabel.get());
  if (point.x > m_checkboxLabel->intrinsicContentSize().width) return;
  m_checkboxView->setChecked(!m_checkboxView->isChecked());
}

// --- The slider row ---

MacSliderCollectionViewCell::MacSliderCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  const tk::Rect bounds = this->bounds();
  const double width = bounds.size.width;
  const double half = bounds.size.height / 2.0;

  m_label = tk::Label::make(tk::Rect(0.0, 0.0, width, half));
  m_label->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  m_label->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  m_label->setTextAlignment(tk::TextAlignment::Left);
  m_label->setFont(defaultCollectionCellFont());

  m_valueLabel = tk::Label::make(tk::Rect(0.0, 0.0, width, half));
  m_valueLabel->setTextColor(MacAppAppearance::defaultSideBarLabelColor());
  m_valueLabel->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  m_valueLabel->setTextAlignment(tk::TextAlignment::Right);
  m_valueLabel->setFont(defaultCollectionCellValueFont());

  addSubview(m_label);
  addSubview(m_valueLabel);
  setBackgroundColor(tk::Color::clear());

  m_sliderView = SliderView::make(tk::Rect(0.0, half, width, half));
  m_sliderView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  // The slider outlives no cell: it is the cell's subview, so the closure may hold the cell plainly.
  m_sliderView->setValueBlock([this](double value) {
    m_valueLabel->setText(m_sliderView->valueString());
    sliderValueChanged(value);
  });
  addSubview(m_sliderView);
  m_sliderView->setSliderColor(MacAppAppearance::defaultSliderColor());
  m_sliderView->setSliderTickColor(MacAppAppearance::defaultSliderTickColor());
}

tk::Font MacSliderCollectionViewCell::defaultCollectionCellFont() {
  return AppAppearance::defaultFontOfSize(16.0, tk::Font::kWeightMedium);
}

tk::Font MacSliderCollectionViewCell::defaultCollectionCellValueFont() {
  return AppAppearance::defaultFontOfSize(14.0, tk::Font::kWeightMedium);
}

void MacSliderCollectionViewCell::setSliderName(const std::string& name) { m_label->setText(name); }

void MacSliderCollectionViewCell::setSliderValue(double value) {
  m_sliderView->setSliderPositionWithValue(value);
  m_valueLabel->setText(m_sliderView->valueString());
}

void MacSliderCollectionViewCell::setSliderDefaultValue(double value) {
  m_sliderView->setDefaultValue(value);
  m_valueLabel->setText(m_sliderView->valueString());
}

void MacSliderCollectionViewCell::sliderValueChanged(double value) {
  if (m_valueChanged) m_valueChanged(value);
}
