#pragma once

// A selection list that the arrow keys step through: the list's items are numbered with its header at
// item 0, so that the selected object i sits at item i + 1. The selection side bars of the editing screens
// implement it; the application controller steps the current one. Main thread.
//
// Stepping from the selected object i: up targets item i, down item i + 2; the target is kept within
// 0 ... n − 1 (n items); a target strictly inside the list (1 ≤ t < n − 1) that is a separator moves one
// further the same way, again kept below n. So the up arrow from the first object reaches the header, the
// down arrow on the last item stays there, and a separator is jumped over.

#include <functional>

class SelectionListStepping {
public:
  virtual ~SelectionListStepping() = default;

  // The number of items, the header included.
  virtual int steppingItemCount() const = 0;
  // The position of the selected object among the objects (its item is one more), or −1 for none.
  virtual int steppingSelectedObject() const = 0;
  virtual bool steppingItemIsSeparator(int item) const = 0;
  // Selects the item and scrolls it into view (item 0, the header, only scrolls).
  virtual void steppingSelectItem(int item) = 0;

  // The item an arrow leads to (rule above); −1 for an empty list.
  static int targetItem(int selectedObject, bool down, int itemCount, const std::function<bool(int item)>& isSeparator) {
    if (itemCount <= 0) return -1;
    int target = down ? selectedObject + 2 : selectedObject;
    if (target < 0) target = 0;
    if (target >= itemCount) target = itemCount - 1;
    if (target >= 1 && target < itemCount - 1 && isSeparator && isSeparator(target)) {
      target += down ? 1 : -1;
      if (target >= itemCount) target = itemCount - 1;
    }
    return target;
  }
};
