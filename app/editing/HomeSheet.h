#pragma once

// What the home screen's full-window sheets (the gesture reference and the about panel) share: a clear
// button as large as the sheet, beneath everything else, so that a touch nothing else takes dismisses the
// sheet; the close button's move below a top safe-area inset; and the texts of the sheets. Main thread.
//
// The desktop has no top safe-area inset (DeviceUtility::safeAreaInsets answers zero), so the move never
// happens in the application; it is kept so that the sheets behave as they would on a notched screen.

#include <functional>
#include <string>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/View.h"

namespace home_sheet {

// How far the close button moves left and down before it also moves down by the inset.
inline constexpr double kCloseButtonInsetShift = 12.0;
// The close button's and the link buttons' alpha.
inline constexpr double kDimmedButtonAlpha = 0.6;

// The close button's side and its distance from the sheet's top left corner.
inline constexpr double kCloseButtonSide = 44.0;
inline constexpr double kCloseButtonMargin = 20.0;
// The opacity of the dark disc behind the close button's cross.
inline constexpr double kCloseButtonBackingAlpha = 0.5;

// The close button in its place at the top left: a white cross on a dark disc whose touch-up-inside runs action.
tk::ButtonPtr makeCloseButton(std::function<void()> action);

// A clear custom button with the frame of view's bounds whose touch-up-inside runs action, inserted into
// view at index 0. Returns it.
tk::ButtonPtr installBackgroundDismissButton(tk::View& view, std::function<void()> action);

// With a top inset other than 0: moves the button 12 points left and 12 points down, then down by the
// inset. Answers whether it moved.
bool moveCloseButtonBelowTopInset(tk::View& button, double topInset);

// The rectangle a sheet covers: the key window's bounds (on the desktop the program's screen is its
// window, and a sheet laid over the monitor's bounds would sit partly outside it), the screen bounds
// without a key window.
tk::Rect sheetBounds();

// The first step of loading a sheet: the sheet takes sheetBounds as its frame and a clear background,
// and centred (when there is one) is centred on the middle of the sheet's bounds.
void spreadSheet(tk::View& sheet, tk::View* centred);

// The text of key in the sheets' translation context (the key itself when there is no translation).
std::string localizedText(const char* key);

}  // namespace home_sheet
