#pragma once

// Lets the top view controller of a navigation stack refuse the navigation bar's back action (the
// editing screen asks before its changes are left behind). A class of class methods. Main thread.
//
// A view controller that may refuse implements NavigationViewDisappearing. The rule, for the bar of a
// navigation controller asked whether to pop an item:
// 1. The controller holds fewer view controllers than the bar holds items: yes (the controller started
//    the pop and the bar follows).
// 2. Otherwise, when the top view controller refuses (navigationViewShouldDisappear false): no, and
//    nothing happens.
// 3. Otherwise no, and on the next main-queue turn the navigation controller pops its top view
//    controller, animated (the bar then follows through rule 1).
//
// install makes a navigation controller's bar follow the rule: the bar's delegate becomes a small
// object, kept by the navigation controller, that applies it.

#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/NavigationBar.h"

// Implemented by a view controller that may keep itself on screen.
class NavigationViewDisappearing {
public:
  virtual ~NavigationViewDisappearing();
  // False keeps the view controller (and its bar item) on screen.
  virtual bool navigationViewShouldDisappear() = 0;
};

class NavigationBarUtility {
public:
  NavigationBarUtility() = delete;

  // The answer to the bar's question (see the rule above).
  static bool navigationBarShouldPopItem(tk::NavigationController& controller, tk::NavigationBar& bar,
                                         tk::NavigationItem& item);
  // Makes the controller's bar ask the rule from now on. A controller that is not shared is refused
  // (a log line).
  static void install(tk::NavigationController& controller);
};
