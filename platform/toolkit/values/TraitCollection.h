#pragma once

// The environment a view is drawn in: light or dark interface style, the display's gamut and scale, the
// interface idiom, whether items can be previewed by a firm press. A window's traits flow down its view
// tree; dynamic colours are resolved against them.

#include "platform/toolkit/services/DesktopFacts.h"

namespace tk {

enum class UserInterfaceStyle : int { Unspecified = 0, Light = 1, Dark = 2 };
enum class DisplayGamut : int { Unspecified = -1, SRGB = 0, P3 = 1 };
enum class ForceTouchCapability : int { Unknown = 0, Unavailable = 1, Available = 2 };

class TraitCollectionScope;

struct TraitCollection {
  UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::Light;
  DisplayGamut displayGamut = DisplayGamut::SRGB;
  double displayScale = 1.0;
  int userInterfaceIdiom = 1;  // the tablet idiom; see DesktopFacts
  // Available: the desktop's press held still (and Space) stands for the firm press (DesktopFacts).
  ForceTouchCapability forceTouchCapability = ForceTouchCapability(DesktopFacts::kForceTouchCapability);

  bool operator==(const TraitCollection&) const = default;

  // The traits that colours resolve against when nothing more specific is known: those of the view
  // being drawn or laid out while that happens, else the application's.
  static const TraitCollection& current();
  static void setCurrent(const TraitCollection& traits);

  using Scope = TraitCollectionScope;
};

// Makes traits the current ones for the lifetime of the object (main thread).
class TraitCollectionScope {
public:
  explicit TraitCollectionScope(const TraitCollection& traits);
  ~TraitCollectionScope();
  TraitCollectionScope(const TraitCollectionScope&) = delete;
  TraitCollectionScope& operator=(const TraitCollectionScope&) = delete;

private:
  TraitCollection m_previous;
};

}  // namespace tk
