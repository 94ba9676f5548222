#include "app/editing/HomeSheet.h"

#include <QCoreApplication>

#include <utility>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ApplicationUtility.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Window.h"

namespace home_sheet {

namespace {

void runOnTouchUpInside(tk::Button& button, std::function<void()> action) {
  button.addAction(tk::ControlEvents::TouchUpInside, [action = std::move(action)](tk::Control&, const tk::Event*) {
    if (action) action();
  });
}

}  // namespace

tk::ButtonPtr installBackgroundDismissButton(tk::View& view, std::function<void()> action) {
  auto button = tk::Button::make(tk::ButtonType::Custom, view.bounds());
  button->setBackgroundColor(tk::Color::clear());
  runOnTouchUpInside(*button, std::move(action));
  view.insertSubview(button, 0);
  return button;
}

tk::ButtonPtr makeCloseButton(std::function<void()> action) {
  auto button = tk::Button::make(tk::ButtonType::Custom,
                                 tk::Rect(kCloseButtonMargin, kCloseButtonMargin, kCloseButtonSide, kCloseButtonSide));
  button->setTitle(std::string("\u00d7"), tk::ControlState::Normal);
  button->titleLabel()->setFont(AppAppearance::defaultFontOfSize(34.0));
  button->setTitleColor(AppAppearance::defaultForegroundColor(), tk::ControlState::Normal);
  // A dark disc behind the cross keeps it readable over a bright picture.
  button->setBackgroundColor(tk::Color::white(0.0, kCloseButtonBackingAlpha));
  button->layer().setCornerRadius(kCloseButtonSide / 2.0);
  runOnTouchUpInside(*button, std::move(action));
  return button;
}

bool moveCloseButtonBelowTopInset(tk::View& button, double topInset) {
  if (topInset == 0.0) return false;
  tk::Rect frame = button.frame();
  frame.origin.x -= kCloseButtonInsetShift;
  frame.origin.y += kCloseButtonInsetShift + topInset;
  button.setFrame(frame);
  return true;
}

tk::Rect sheetBounds() {
  if (const tk::Window* window = ApplicationUtility::keyWindow()) return window->bounds();
  return AppConstants::screenBounds();
}

void spreadSheet(tk::View& sheet, tk::View* centred) {
  sheet.setFrame(sheetBounds());
  if (centred != nullptr) centred->setCenter(sheet.bounds().center());
  sheet.setBackgroundColor(tk::Color::clear());
}

std::string localizedText(const char* key) { return QCoreApplication::translate("HomeSheet", key).toStdString(); }

}  // namespace home_sheet
