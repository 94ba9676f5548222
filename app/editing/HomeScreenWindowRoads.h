#pragma once

// The home screen's roads as the desktop window has them today, for the entries from outside
// (HomeScreenEntries): the album is File > Import from Photo Library, the camera File > Import from Camera,
// a picture opened from outside goes to the window as an opened file does, and the clean-up closes the
// photo library and camera screens and dismisses what the two columns present. Main thread.

#include "app/editing/HomeScreenEntries.h"

class CameraImportCommand;
class MainWindow;
class PhotoLibraryImportCommand;

namespace HomeScreenWindowRoads {

// The roads over the window and the two import commands (all outlive the roads' use).
HomeScreenEntries::Roads make(MainWindow& window, PhotoLibraryImportCommand& album, CameraImportCommand& camera);

// The photo library on its saved-photos group with its first picture selected (once the group's pictures
// have arrived, when they have not yet); Done is left to the user.
void showAlbumOnSavedPhotos(PhotoLibraryImportCommand& album);

}  // namespace HomeScreenWindowRoads
