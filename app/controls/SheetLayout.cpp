#include "app/controls/SheetLayout.h"

#include <string>
#include <utility>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ApplicationUtility.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Window.h"

namespace sheet_layout {

tk::ButtonPtr makeCloseButton(std::function<void()> action) {
  auto button = tk::Button::make(tk::ButtonType::Custom,
                                 tk::Rect(kCloseButtonMargin, kCloseButtonMargin, kCloseButtonSide, kCloseButtonSide));
  button->setTitle(std::string("\u00d7"), tk::ControlState::Normal);
  button->titleLabel()->setFont(AppAppearance::defaultFontOfSize(34.0));
  button->setTitleColor(AppAppearance::defaultForegroundColor(), tk::ControlState::Normal);
  // A dark disc behind the cross keeps it readable over a bright picture.
  button->setBackgroundColor(tk::Color::white(0.0, kCloseButtonBackingAlpha));
  button->layer().setCornerRadius(kCloseButtonSide / 2.0);
  button->setTag(kCloseButtonTag);
  button->addAction(tk::ControlEvents::TouchUpInside, [action = std::move(action)](tk::Control&, const tk::Event*) {
    if (action) action();
  });
  return button;
}

namespace {

// The frontmost enabled close button among view and the views over it that show, later subviews first.
tk::Control* frontmostCloseButton(tk::View& view) {
  if (view.isHidden() || view.alpha() <= 0.0) return nullptr;
  const std::vector<tk::ViewPtr> subviews = view.subviews();
  for (auto child = subviews.rbegin(); child != subviews.rend(); ++child) {
    if (tk::Control* found = frontmostCloseButton(**child)) return found;
  }
  auto* control = dynamic_cast<tk::Control*>(&view);
  return control != nullptr && view.tag() == kCloseButtonTag && control->isEnabled() ? control : nullptr;
}

}  // namespace

bool closeFrontmostSheet(tk::View& root) {
  tk::Control* button = frontmostCloseButton(root);
  if (button == nullptr) return false;
  button->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  return true;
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

}  // namespace sheet_layout
