#pragma once

// Drag and drop on the desktop window: the editing screen's painting view takes dropped pictures, movies
// and projects and gives its painting to drags out of it (DragDropUtility).
// - A dropped picture or movie goes the way of a file chosen in Open: to the window as a new picture
//   (MainWindow::setPicture), carrying its metadata.
// - A dropped project is posted as "kPigmoraViewControllerDocumentNotification" (user info
//   PigmoraMacAppController::kDocumentURLKey: its file URL); the application controller opens it as Open
//   opens a project. Only files whose package validates as a project (Document::isProject) are taken.
// - What cannot be opened (another kind of file, a damaged or too large picture, a package that is no
//   project) shows the Open error alert; the window keeps its picture.
// - A drag out of the painting carries the painting at the picture's full size as a PNG file and as data.
// Main thread.

class MainWindow;

class WindowDragDrop {
public:
  WindowDragDrop() = delete;
  // Turns dropping and dragging on for the window's editing screen (nothing when it has no view for it).
  static void enable(MainWindow& window);
};
