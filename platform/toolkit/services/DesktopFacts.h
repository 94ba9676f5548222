#pragma once

// What the toolkit answers on a Linux desktop, decided once for the whole application.
//
// The screens were written for a tablet toolkit and ask it about the device: which toolkit version runs,
// where the system's own chrome overlaps the window, whether the screen measures pressure, whether the
// device reports its motion. A desktop window has none of that hardware, so every such question gets a
// fixed answer here, and nowhere else:
//
// - The toolkit reports major version 14: every branch that asks for "version 14 or later" takes its
//   newer path, and code written for older versions is never chosen. Branches that ask for a later
//   version (16, 17) answer no.
// - Windows have no safe-area insets: nothing of the system is drawn over them.
// - There is no force touch: touches of the mouse and of fingers report the resting value (a tablet's pen
//   reports its own pressure).
// - Device motion (attitude, rotation rate, gravity) is unavailable; features that need it stay off, and
//   nothing shakes the device (only tests send a shake to the responders).
// - There are no haptics: feedback generators only count what they were asked for.
// - The interface idiom is the tablet's (1): the desktop build of the screens was laid out for it.
// - The interface orientation never changes: it is portrait (1), and no rotation notices are posted.
// - A presentation of the automatic style is a page sheet (1): a panel over the dimmed window, as a
//   desktop sheet is, never the whole window.
// - There is no system library of named symbols: the glyphs the screens ask for by symbol name ("plus",
//   "crop", "sidebar.left"...) are our own icons, drawn at build time by resources/generator's icon
//   generator and found by those names among the resource images.

#include "platform/toolkit/values/Geometry.h"

namespace tk::DesktopFacts {

// The major version reported to "is this version or later" questions.
inline constexpr int kToolkitMajorVersion = 14;
inline constexpr bool isToolkitVersionAtLeast(int major) { return major <= kToolkitMajorVersion; }

inline constexpr EdgeInsets kSafeAreaInsets{0.0, 0.0, 0.0, 0.0};

inline constexpr bool kForceTouchAvailable = false;
// The pressure a touch reports: a resting finger without force touch.
inline constexpr double kTouchForce = 1.0;
inline constexpr double kTouchMaximumPossibleForce = 1.0;

inline constexpr bool kDeviceMotionAvailable = false;

inline constexpr bool kHapticFeedbackAvailable = false;

inline constexpr int kUserInterfaceIdiomTablet = 1;
inline constexpr int kUserInterfaceIdiom = kUserInterfaceIdiomTablet;

inline constexpr int kInterfaceOrientationPortrait = 1;
inline constexpr int kInterfaceOrientation = kInterfaceOrientationPortrait;

// The presentation style (ModalPresentationStyle) that automatic stands for: a page sheet.
inline constexpr int kAutomaticPresentationStyle = 1;

// The refresh rate display links tick at when the screen does not say otherwise.
inline constexpr double kDisplayRefreshRate = 60.0;

}  // namespace tk::DesktopFacts
