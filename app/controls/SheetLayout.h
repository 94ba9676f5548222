#pragma once

// What the full-window sheets (the home screen's gesture reference and about panel, the news list and the
// news item sheets) share: the rectangle they cover, and their close button, a white cross on a dark disc
// at the sheet's top left, with its move below a top safe-area inset. Main thread.
//
// The desktop has no top safe-area inset (DeviceUtility::safeAreaInsets answers zero), so the move never
// happens in the application; it is kept so that the sheets behave as they would on a notched screen.

#include <functional>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/View.h"

namespace sheet_layout {

// How far the close button moves left and down before it also moves down by the inset.
inline constexpr double kCloseButtonInsetShift = 12.0;

// The close button's side and its distance from the sheet's top left corner.
inline constexpr double kCloseButtonSide = 44.0;
inline constexpr double kCloseButtonMargin = 20.0;
// The opacity of the dark disc behind the close button's cross.
inline constexpr double kCloseButtonBackingAlpha = 0.5;

// The close button in its place at the top left: a white cross on a dark disc whose touch-up-inside runs action.
tk::ButtonPtr makeCloseButton(std::function<void()> action);

// The tag of every sheet's close button, by which Escape finds it.
inline constexpr int kCloseButtonTag = 0x5c105e;
// Escape: presses the close button (kCloseButtonTag) of the frontmost sheet that shows within root, as a
// click would. False when no sheet shows.
bool closeFrontmostSheet(tk::View& root);

// With a top inset other than 0: moves the button 12 points left and 12 points down, then down by the
// inset. Answers whether it moved.
bool moveCloseButtonBelowTopInset(tk::View& button, double topInset);

// The rectangle a sheet covers: the key window's bounds (on the desktop the program's screen is its
// window, and a sheet laid over the monitor's bounds would sit partly outside it), the screen bounds
// without a key window.
tk::Rect sheetBounds();

}  // namespace sheet_layout
