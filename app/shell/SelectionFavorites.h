#pragma once

// A selection list whose selected item the Edit menu can add to or remove from the user's favourites. The
// selection side bars of the editing screens implement it; the application controller asks the current
// one (the side bar of the editing screen's edit type) when it validates and runs "Add to Favorites" and
// "Remove from Favorites". Main thread.

class SelectionFavorites {
public:
  virtual ~SelectionFavorites() = default;

  // Whether the selected item may become a favourite (it may be one and is not yet), or may stop being one.
  virtual bool canAddSelectedFavorite() const = 0;
  virtual bool canRemoveSelectedFavorite() const = 0;
  // Adds (removes) the selected item as the list's context menu does; nothing when it cannot.
  virtual void addSelectedFavorite() = 0;
  virtual void removeSelectedFavorite() = 0;
};
