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
// - Touches measure no pressure: touches of the mouse and of fingers report the resting value (a tablet's
//   pen reports its own pressure).
// - The firm press that previews an item (registering for previewing: a look at it without leaving the
//   screen, then going into it or leaving it be) has the desktop's own gestures in its place. A press held
//   still on the item (the mouse's main button, or a finger) for kPreviewingPressDuration without moving
//   further than kPreviewingAllowableMovement shows the preview, with its actions as rows under it; letting
//   go takes it away again, and letting go on a row the press has moved onto runs that action. A shorter
//   press is an ordinary click. The keyboard does what file managers' quick look does: Space shows the preview of the
//   item that has the keyboard's focus, and it stays until Space again or Escape takes it away; a click
//   on it or Return goes into it (commits), a click on a row runs that action, a click beside it takes it
//   away. Since the gesture exists, the traits report force touch as available (kForceTouchCapability),
//   and screens that register for previewing get it (ViewControllerPreviewing.h).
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

// The traits' force-touch capability (the toolkit's values: 0 unknown, 1 unavailable, 2 available).
inline constexpr int kForceTouchCapabilityAvailable = 2;
inline constexpr int kForceTouchCapability = kForceTouchCapabilityAvailable;
// The press held still that shows a preview: how long (seconds) and how far it may wander (points).
inline constexpr double kPreviewingPressDuration = 0.5;
inline constexpr double kPreviewingAllowableMovement = 10.0;
// The pressure a touch reports: a resting finger.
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
