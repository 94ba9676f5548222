#pragma once

// What the selection strip needs of the editing screen that shows it: the current edit type, whether an
// edit-type switch is laying the strip out, the question asked before a tapped item is selected, the
// call that applies a changed selection, the undo record, and the signature editor that takes the strip's
// place for the signature type. The editing screen implements it; tests give a recording fake. Main
// thread.

#include "app/utilities/EditType.h"

class PigmoraSelectionView;

class SelectionToolbarHost {
public:
  virtual ~SelectionToolbarHost() = default;

  // The edit type whose strip is shown (0 brush, 1 colour, 2 canvas, 3 signature, 4 adjust; -1 before the
  // first switch).
  virtual EditType editType() const = 0;
  // True while an edit-type switch lays the strip out: scrolling then is not recorded.
  virtual bool editTypeChangePending() const = 0;

  // Asked before a tapped item becomes the selection; false leaves the selection as it is (the "Reset"
  // item acts at once and is never selected).
  virtual bool editSelectionViewWillChange(PigmoraSelectionView& item) = 0;
  // After the selection of a type changed. adjustmentChanged is false for the first selection of a type,
  // which therefore applies nothing.
  virtual void editSelectionViewChanged(PigmoraSelectionView& item, EditType editType, bool adjustmentChanged,
                                        bool shouldRender) = 0;

  // Records the editing state as it is now as an undo step, the painting's values read behind the changes
  // queued on the render queue before; the main thread does not wait for them. Recordings stay in order.
  virtual void pushState() = 0;

  // The signature editor slides in place of the strip, and out again.
  virtual void showSignatureEditSelection() = 0;
  virtual void hideSignatureEditSelection() = 0;
};
