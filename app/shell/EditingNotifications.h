#pragma once

// The names of the editing screen's notifications and the keys of what they carry: the editing screen
// posts them, the desktop shell observes them. Defined here, on the shell's floor, so that both sides
// name them from one place.

namespace EditingNotifications {

// The start screen, which holds the photo sources and the editing screen, is about to appear.
inline constexpr const char* kStartWillAppear = "kPigmoraViewControllerWillAppearNotification";
inline constexpr const char* kWillAppear = "kPigmoraEditViewControllerWillAppearNotification";
inline constexpr const char* kDidAppear = "kPigmoraEditViewControllerDidAppearNotification";
inline constexpr const char* kViewLayoutChanged = "kPigmoraEditViewControllerViewLayoutChangedNotification";
// userInfo kImageKey: the picture (tk::ImagePtr); kContinuationKey: the intake's continuation.
inline constexpr const char* kImageAppImage = "kPigmoraEditViewControllerImageAppImageNotification";
inline constexpr const char* kImageChanged = "kPigmoraEditViewControllerImageChangedNotification";
// userInfo kEditTypeKey: the type (unsigned).
inline constexpr const char* kEditTypeChanged = "kPigmoraEditViewControllerEditTypeChangedNotification";
inline constexpr const char* kEditTypeAdjustmentChanged =
    "kPigmoraEditViewControllerEditTypeAdjustmentChangedNotification";
inline constexpr const char* kAutoCanvasChanged = "kPigmoraEditViewControllerAutoCanvasChangedNotification";
inline constexpr const char* kSignatureDismissed = "kPigmoraEditViewControllerSignatureDismissedNotification";

// While the movie is painted for the full-size output (an export); userInfo kProgressKey: the share done.
inline constexpr const char* kMovieProgress = "kGraphicsContentViewControllerMovieProgressNotification";

inline constexpr const char* kImageKey = "image";                // tk::ImagePtr
inline constexpr const char* kProgressKey = "progress";          // double, 0 to 1
inline constexpr const char* kContinuationKey = "continuation";  // std::function<void()>
inline constexpr const char* kEditTypeKey = "editType";          // unsigned

}  // namespace EditingNotifications
