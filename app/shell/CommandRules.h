#pragma once

// The rules that enable the window's commands, by stable identifier (MenuIdentifiers), for the menu bar
// and for the toolbar. They read a snapshot of the window's state that the application controller fills
// in; nothing here asks anyone. Titles and check marks that depend on state are here too.
//
// Menu bar, in this order:
// 1. While the signature panel or the crop side bar shows, or while busy (an alert over the window, an
//    export of a movie running), every command is disabled.
// 2. By identifier: the imports and Open Project follow whether the editing screen can take a picture;
//    New Project needs a picture or a hidden window; Close Project a shown, active window; Save Project a
//    picture and, with a document, changes; Revert a picture with changes; the exports, Share, Ship, Print,
//    the side-bar commands, Copy, Undo, Redo, Reset and the favourites a picture (Ship one without a movie,
//    as the toolbar shows it too); Zoom In a picture not zoomed in all the way, Zoom Out one not zoomed out
//    all the way, Zoom to Fit one neither zoomed out all the way nor fitted already; Actual Size a picture
//    not already at actual size. Undo and Redo also need their stacks, Reset a state other than the project's
//    default, the favourites a list that can take (give up) one. Anything else is enabled.
// The zoom comparisons are exact: the view reports the very value it was set to.
//
// Toolbar: "Done", "Import" and "Zoom" are always enabled; "Style" is disabled while the crop side bar or
// the signature panel shows or a crop is starting; "Crop" and "Ship" need a picture without a movie and
// no export running; "Undo" and "Redo" follow their stacks; the others need a picture and no export.

#include <string>

struct CommandState {
  bool signatureShowing = false;
  bool cropShowing = false;
  bool cropBusy = false;
  bool presenting = false;
  bool exportingAsset = false;
  bool picture = false;
  bool pictureHasVideo = false;
  bool canImport = false;
  bool projectHasChanges = false;
  bool document = false;
  bool windowHidden = false;
  bool mainWindowActive = true;
  double relativeZoomScale = 0.0;
  double absoluteZoomScale = 1.0;
  double actualSizeZoomScale = 1.0;
  // Whether the picture fills the view as Zoom to Fit would have it.
  bool zoomedToFit = false;
  // Whether the picture can be zoomed at all (the editing screen has a zoomable view).
  bool zoomable = false;
  bool undoAvailable = false;
  bool redoAvailable = false;
  bool atDefaultState = true;
  bool canAddFavorite = false;
  bool canRemoveFavorite = false;
};

namespace CommandRules {

bool menuItemEnabled(const std::string& identifier, const CommandState& state);
// The actual-size command carries a check mark exactly while it is disabled.
bool actualSizeChecked(const CommandState& state);
bool toolbarItemEnabled(const std::string& identifier, const CommandState& state);

// The Undo (Redo) title: the command word U and the change D joined as the language L has it ("de" and
// "ko": D U; "ja": U - D; "zh-Hans": UD for Undo, U D for Redo; others: U D). An empty D gives U alone.
std::string undoTitle(const std::string& word, const std::string& description, const std::string& language);
std::string redoTitle(const std::string& word, const std::string& description, const std::string& language);

}  // namespace CommandRules
