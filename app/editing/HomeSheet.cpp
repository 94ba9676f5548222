#include "app/editing/HomeSheet.h"

#include <QCoreApplication>

#include <utility>

#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Color.h"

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

void spreadSheet(tk::View& sheet, tk::View* centred) {
  sheet.setFrame(sheetBounds());
  if (centred != nullptr) centred->setCenter(sheet.bounds().center());
  sheet.setBackgroundColor(tk::Color::clear());
}

std::string localizedText(const char* key) { return QCoreApplication::translate("HomeSheet", key).toStdString(); }

}  // namespace home_sheet
