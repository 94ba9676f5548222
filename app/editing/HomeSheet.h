#pragma once

// What the home screen's full-window sheets (the gesture reference and the about panel) share: a clear
// button as large as the sheet, beneath everything else, so that a touch nothing else takes dismisses the
// sheet; the close button (app/controls/SheetLayout.h); and the texts of the sheets. Main thread.

#include <functional>
#include <string>

#include "app/controls/SheetLayout.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/views/View.h"

namespace home_sheet {

// The close button, its move below a top inset and the sheets' rectangle are the sheets' common ones
// (app/controls).
using sheet_layout::kCloseButtonBackingAlpha;
using sheet_layout::kCloseButtonInsetShift;
using sheet_layout::kCloseButtonMargin;
using sheet_layout::kCloseButtonSide;
using sheet_layout::makeCloseButton;
using sheet_layout::moveCloseButtonBelowTopInset;
using sheet_layout::sheetBounds;

// The close button's and the link buttons' alpha.
inline constexpr double kDimmedButtonAlpha = 0.6;

// A clear custom button with the frame of view's bounds whose touch-up-inside runs action, inserted into
// view at index 0. Returns it.
tk::ButtonPtr installBackgroundDismissButton(tk::View& view, std::function<void()> action);

// The first step of loading a sheet: the sheet takes sheetBounds as its frame and a clear background,
// and centred (when there is one) is centred on the middle of the sheet's bounds.
void spreadSheet(tk::View& sheet, tk::View* centred);

// The text of key in the sheets' translation context (the key itself when there is no translation).
std::string localizedText(const char* key);

}  // namespace home_sheet
