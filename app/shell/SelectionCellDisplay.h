#pragma once

// What a selection side bar's cell (MacSelectionCollectionViewCell) needs of the view that draws one
// selection item: its root view, the item to show, its heading tab, its thumbnail and its tint. The item
// and its view belong to the editing screens, a higher floor than the shell: they install the factory
// (setFactory) and the cell sees nothing else of them. Main thread.
//
// The item is handed over as a plain object; a display that is given an object of another kind shows
// nothing (and logs).

#include <functional>
#include <memory>
#include <optional>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Object.h"
#include "platform/toolkit/views/View.h"

class SelectionCellDisplay {
public:
  using Factory = std::function<std::unique_ptr<SelectionCellDisplay>()>;

  virtual ~SelectionCellDisplay() = default;

  // The display's root view, loaded, at its own size.
  virtual tk::ViewPtr view() = 0;
  // Shows the item (null: none).
  virtual void setObject(const std::shared_ptr<tk::Object>& object) = 0;
  // Whether the item shown is a section heading.
  virtual bool showsSeparator() const = 0;
  // The heading tab and its text (null when the display has none).
  virtual tk::View* separatorView() const = 0;
  virtual tk::View* separatorLabel() const = 0;
  // Forgets the thumbnail shown, so that the next showing fetches it again.
  virtual void clearContentViewImage() = 0;
  virtual void setTintColor(const std::optional<tk::Color>& color) = 0;

  // The factory of the displays (empty: none installed).
  static void setFactory(Factory factory);
  // A new display, or null (logged) when no factory is installed.
  static std::unique_ptr<SelectionCellDisplay> make();
};
