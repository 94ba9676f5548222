#include "app/controls/MacCheckboxView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"

namespace {

// The toolkit's system grey.
const tk::Color kSystemGray = tk::Color::rgb(142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0);

}  // namespace

MacCheckboxView::MacCheckboxView(const tk::Rect& frame) : tk::View(frame) { initialize(); }

MacCheckboxViewPtr MacCheckboxView::make(const tk::Rect& frame) { return std::make_shared<MacCheckboxView>(frame); }

void MacCheckboxView::initialize() {
  setBackgroundColor(tk::Color::clear());
  m_checkboxButton = MacButton::make(tk::Rect(0, 0, kBoxSide, kBoxSide));
  m_checkboxButton->setUserInteractionEnabled(false);
  addGestureRecognizer(tk::TapGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
    handleTapGesture(recognizer.locationInView(m_checkboxButton.get()));
  }));
  setChecked(true);
}

bool MacCheckboxView::togglesAt(const tk::Point& point) {
  return tk::Rect(0, 0, kBoxSide, kBoxSide).insetBy(-kClickMargin, -kClickMargin).contains(point);
}

void MacCheckboxView::handleTapGesture(const tk::Point& pointInButton) {
  if (togglesAt(pointInButton)) setChecked(!m_checked);
}

tk::ImagePtr MacCheckboxView::checkmarkImage() {
  static const tk::ImagePtr image = [] {
    constexpr double kScale = 2.0;
    const int side = static_cast<int>(std::ceil(kCheckmarkSide * kScale));
    return tk::Image::drawn(QSize(side, side), kScale, [](QPainter& painter) {
      QPen pen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter.setPen(pen);
      QPainterPath tick;
      tick.moveTo(1.6, 5.8);
      tick.lineTo(4.4, 8.6);
      tick.lineTo(9.4, 2.4);
      painter.drawPath(tick);
    });
  }();
  return image;
}

void MacCheckboxView::setChecked(bool checked) {
  const bool changed = checked != m_checked;
  m_checked = checked;
  MacButton* button = m_checkboxButton.get();
  if (m_checkmarkImageView) m_checkmarkImageView->removeFromSuperview();
  if (checked) {
    MacAppAppearance::setDefaultButtonAppearance(button, MacAppAppearance::defaultSystemTintColor(),
                                                 AppAppearance::defaultFontOfSize(18.0, tk::Font::kWeightMedium),
                                                 true, kCornerRadius);
    if (m_checkboxButton->superview() != this) addSubview(m_checkboxButton);
    layoutSubviews();
    m_checkmarkImageView = tk::ImageView::make(tk::Rect(0, 0, kCheckmarkSide, kCheckmarkSide));
    m_checkmarkImageView->setImage(checkmarkImage());
    m_checkmarkImageView->setUserInteractionEnabled(false);
    button->addSubview(m_checkmarkImageView);
    PositioningUtility::positionViewAtCenter(m_checkmarkImageView.get());
  } else {
    m_checkmarkImageView.reset();
    const tk::Color fill = AppearanceUtility::dynamicColorWithLightModeColor(
        AppearanceUtility::colorWithHexString("fffffe"), AppearanceUtility::colorWithHexString("535358"));
    MacAppAppearance::setDefaultButtonAppearance(button, fill,
                                                 AppAppearance::defaultFontOfSize(18.0, tk::Font::kWeightMedium),
                                                 true, kCornerRadius);
  }
  setCheckboxAppearance();
  if (changed) {
    // The block may release the view.
    if (CheckChanged block = m_checkChanged) block(checked);
  }
}

void MacCheckboxView::setCheckboxAppearance() {
  const tk::Color border = AppearanceUtility::dynamicColorWithLightModeColor(kSystemGray.withAlpha(0.4),
                                                                              tk::Color::black().withAlpha(0.4));
  m_checkboxButton->layer().setBorderWidth(1.0);
  // Layer colours are fixed when applied; a new style applies them again.
  m_checkboxButton->layer().setBorderColor(border.resolved(traitCollection()));
}

void MacCheckboxView::layoutSubviews() {
  PositioningUtility::positionViewAtCenterYOfView(m_checkboxButton.get(), this);
  tk::Rect frame = m_checkboxButton->frame();
  frame.origin.x = kBoxInset;
  m_checkboxButton->setFrame(frame);
}

void MacCheckboxView::traitCollectionDidChange(const tk::TraitCollection& previous) {
  tk::View::traitCollectionDidChange(previous);
  setChecked(m_checked);
}
