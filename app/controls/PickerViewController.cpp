#include "app/controls/PickerViewController.h"

#include <cmath>
#include <limits>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "platform/toolkit/views/Label.h"

PickerViewControllerPtr PickerViewController::make() { return std::make_shared<PickerViewController>(); }

PickerViewController::PickerViewController() {
  // Holders set their own colour before showing the picker.
  setPickerColor(tk::Color::white(0.5, 0.5));
  setItemColor(tk::Color::whiteColor());
  setItemWidth(kDefaultItemWidth);
  setPickerDarkness(0.0);
}

PickerViewController::~PickerViewController() {
  if (m_scrollView) m_scrollView->setDelegate(nullptr);
}

double PickerViewController::itemWidthFor(const std::vector<double>& textWidths, double itemWidth, bool autoWidth) {
  double width = itemWidth;
  if (!autoWidth) return width;
  for (const double measured : textWidths)
    if (measured > width) width = measured + kTextPadding;
  return width;
}

int PickerViewController::nearestItem(double offset, const std::vector<double>& centredOffsets) {
  int best = -1;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t index = 0; index < centredOffsets.size(); ++index) {
    const double distance = std::abs(offset - centredOffsets[index]);
    if (!(distance < bestDistance)) break;
    best = static_cast<int>(index);
    bestDistance = distance;
  }
  return best;
}

void PickerViewController::loadView() {
  auto view = tk::View::make(tk::Rect(0, 0, kDefaultWidth, kDefaultHeight));
  m_scrollView = tk::ScrollView::make(view->bounds());
  m_scrollView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  view->addSubview(m_scrollView);
  setView(view);
}

void PickerViewController::viewDidLoad() {
  m_scrollView->setShowsHorizontalScrollIndicator(false);
  m_scrollView->setShowsVerticalScrollIndicator(false);
  m_scrollView->setDelegate(this);
  view()->setBackgroundColor(m_pickerColor);
  view()->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
}

void PickerViewController::setPickerColor(const tk::Color& color) {
  m_pickerColor = color;
  view()->setBackgroundColor(color);
  if (m_selectedButton != nullptr) m_selectedButton->setBackgroundColor(AppearanceUtility::colorWithColor(color, 1.0));
}

void PickerViewController::setPickerDarkness(double darkness) {
  m_pickerDarkness = darkness;
  const tk::ViewPtr& picker = view();
  auto overlay = tk::View::make(picker->bounds());
  overlay->setBackgroundColor(tk::Color::black());
  overlay->setAutoresizingMask(picker->autoresizingMask());
  overlay->setTag(kDarknessTag);
  overlay->setAlpha(darkness);
  overlay->setUserInteractionEnabled(false);
  if (tk::View* previous = picker->viewWithTag(kDarknessTag)) previous->removeFromSuperview();
  picker->insertSubviewBelow(overlay, m_scrollView.get());
}

std::string PickerViewController::textOf(const tk::Button& button) {
  if (button.subviews().empty()) return std::string();
  const auto* label = dynamic_cast<const tk::Label*>(button.subviews().front().get());
  return label != nullptr ? label->text() : std::string();
}

void PickerViewController::setItems(const std::vector<std::string>& items) {
  view();
  m_selectedButton = nullptr;
  while (!m_scrollView->subviews().empty()) m_scrollView->subviews().back()->removeFromSuperview();

  const tk::Rect strip = m_scrollView->bounds();
  const tk::Font font = AppAppearance::defaultFont();
  std::vector<double> measured;
  if (m_autoWidth) {
    auto measure = tk::Label::make();
    measure->setFont(font);
    for (const std::string& item : items) {
      measure->setText(item);
      measured.push_back(measure->sizeThatFits(tk::Size(1e6, 1e6)).width);
    }
  }
  const double width = itemWidthFor(measured, m_itemWidth, m_autoWidth);
  m_actualItemWidth = width;
  m_itemToButton.clear();

  double x = (strip.size.width - width) / 2.0;
  for (const std::string& item : items) {
    tk::ButtonPtr button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(x, 0, width, strip.size.height));
    button->setBackgroundColor(tk::Color::clear());
    tk::Button* raw = button.get();
    button->setAction(tk::ControlEvents::TouchUpInside, [this, raw](tk::Control&, const tk::Event*) { setSelected(raw, true); });
    auto label = tk::Label::make(button->bounds());
    label->setFont(font);
    label->setTextAlignment(tk::TextAlignment::Center);
    label->setBackgroundColor(tk::Color::clear());
    label->setTextColor(m_itemColor);
    label->setText(item);
    button->insertSubview(label, 0);
    m_scrollView->addSubview(button);
    m_itemToButton[item] = button;
    x += width;
  }
  m_scrollView->setContentSize(
      tk::Size(width * static_cast<double>(items.size()) + (strip.size.width - width), strip.size.height));
}

void PickerViewController::setSelectedItem(const std::string& item) {
  const auto found = m_itemToButton.find(item);
  if (found != m_itemToButton.end()) setSelected(found->second.get(), false);
}

std::string PickerViewController::selectedItem() const {
  return m_selectedButton != nullptr ? textOf(*m_selectedButton) : std::string();
}

void PickerViewController::setSelected(tk::Button* button, bool touched) {
  if (button == nullptr || button == m_selectedButton) return;
  if (m_selectedButton != nullptr) {
    m_selectedButton->setUserInteractionEnabled(true);
    m_selectedButton->setBackgroundColor(tk::Color::clear());
  }
  m_selectedButton = button;
  button->setUserInteractionEnabled(false);
  button->setBackgroundColor(AppearanceUtility::colorWithColor(m_pickerColor, 1.0));
  if (m_centerSelection) {
    const double stripWidth = m_scrollView->bounds().size.width;
    const tk::Rect frame = button->frame();
    const tk::Point offset(frame.origin.x - (stripWidth / 2.0 - frame.size.width / 2.0), 0.0);
    tk::ScrollView* strip = m_scrollView.get();
    tk::View::animate(kCenteringDuration, [strip, offset] { strip->setContentOffset(offset); });
  }
  if (touched && m_selectedBlock) m_selectedBlock(textOf(*button));
}

void PickerViewController::snapToNearestItem(tk::ScrollView& scrollView) {
  if (!m_snapToNearestItem) return;
  const double stripWidth = scrollView.bounds().size.width;
  std::vector<double> centred;
  std::vector<tk::Button*> buttons;
  for (const tk::ViewPtr& subview : scrollView.subviews()) {
    auto* button = dynamic_cast<tk::Button*>(subview.get());
    if (button == nullptr) continue;
    const tk::Rect frame = button->frame();
    centred.push_back(frame.origin.x - stripWidth / 2.0 + frame.size.width / 2.0);
    buttons.push_back(button);
  }
  const int nearest = nearestItem(scrollView.contentOffset().x, centred);
  if (nearest >= 0) setSelected(buttons[static_cast<std::size_t>(nearest)], true);
}

void PickerViewController::scrollViewDidEndDragging(tk::ScrollView& scrollView, bool willDecelerate) {
  if (!willDecelerate) snapToNearestItem(scrollView);
}

void PickerViewController::scrollViewDidEndDecelerating(tk::ScrollView& scrollView) { snapToNearestItem(scrollView); }
