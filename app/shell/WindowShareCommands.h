#pragma once

// The painting leaving the window: Share (the desktop's share list) and Print (the print panel). Both
// hand on the export file: the painting at full size written by the picture exporter, with its progress
// box and the export's metadata, into this process's private temporary folder as "DabworkExport" with the
// format's extension (a movie's painting as its painted movie, "DabworkExport.mov").
//
// Share offers that file to the desktop's activities (Copy, Save As..., Open With...) and adds the
// window's own: for a still "Export as JPEG...", "Export as PNG...", "Export as TIFF..." and, while the
// ship command can be carried out, "Ship..."; for a movie only "Export...". The list opens beside the
// toolbar's share button (below it, else at its side), covering neither that button nor the compare
// button; without the toolbar's button, at the top right of the editing column. Print sends the PNG
// export file, read back, to the print panel, which turns the page to the picture's shape and proposes,
// for a print to a file, the picture's or project's name in the folder of the last export.
//
// Copy puts the painting on the clipboard: the PNG export file (the painting at full size, written by the
// picture exporter with its progress box) as "DabworkCopy.png" in the private temporary folder, offered
// both as the picture itself (image data and PNG data) and as that file's URL, so that a program that
// takes pictures pastes the pixels and a file manager pastes the file. For a movie the clipboard gets
// the painting as it shows, at the picture's size. Each Copy writes the file anew.
//
// Ship opens the canvas-print sheet: the editing screen's share screen with its ship panel open, in a
// navigation of its own, centred over the editing column on a dim cover, sized from the column (a square
// of three quarters of its smaller side, at least 680.58 and at most 1592 points). Cancel takes it away.
// A second request while one opens is dropped. Main thread; the window and the exporter must outlive it.

#include <functional>
#include <memory>
#include <string>

#include "app/shell/PictureExporter.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class MainWindow;
class QWidget;
class PigmoraMacAppController;

class WindowShareCommands {
public:
  // The file name of the export file, without its extension.
  static constexpr const char* kExportFileName = "DabworkExport";
  static constexpr const char* kExportAsJPEGTitle = "Export as JPEG...";
  static constexpr const char* kExportAsPNGTitle = "Export as PNG...";
  static constexpr const char* kExportAsTIFFTitle = "Export as TIFF...";
  static constexpr const char* kExportMovieTitle = "Export...";
  static constexpr const char* kShipTitle = "Ship...";
  // The symbols of the window's own activities in the share list (whose types are their titles).
  static constexpr const char* kExportSymbol = "arrow.down.circle";
  static constexpr const char* kShipSymbol = "shippingbox";
  // Where the share list opens: this far left of the editing column's right edge, this far down.
  static constexpr double kShareAnchorFromRight = 89;
  static constexpr double kShareAnchorFromTop = 16;
  // The ship activity runs the ship command this long after the list closed.
  static constexpr double kShipDelay = 0.5;

  // The canvas-print sheet.
  static constexpr double kShipSheetSide = 680.58;
  static constexpr double kShipSheetLargestSide = 1592.0;
  static constexpr double kShipSheetShare = 0.75;
  static constexpr double kShipPresentDelay = 0.1;
  static constexpr double kShipCoverAlpha = 0.4;
  // The largest canvas the preview first shows the painting on, in inches.
  static constexpr double kShipPreviewMaximumInches = 24.0;

  using ExportHandler = std::function<void(PictureExporter::Format format)>;

  WindowShareCommands(MainWindow& window, PictureExporter& exporter);
  ~WindowShareCommands();
  WindowShareCommands(const WindowShareCommands&) = delete;
  WindowShareCommands& operator=(const WindowShareCommands&) = delete;

  // The controller runs Share and Print from the File menu, the toolbar and their keys.
  void handOnTo(PigmoraMacAppController& controller);
  // What the list's export activities run (the File menu's export with its save dialog) and what its
  // ship activity runs (the ship command).
  void setExportHandler(ExportHandler handler) { m_export = std::move(handler); }
  void setShipHandler(std::function<void()> handler) { m_ship = std::move(handler); }

  // The export file's path for the format (".mov" for a movie's painting).
  static std::string exportFilePath(PictureExporter::Format format, bool movie);
  // Writes the export file of the painting; done hears its path, or "" when none was written (no
  // picture, cancelled, a failure the exporter has shown). A request while another export runs is
  // refused by the exporter, which says so.
  void exportFile(PictureExporter::Format format, std::function<void(const std::string& path)> done);

  // Share: the export file (JPEG, or the painted movie) in the share list. False when there is no picture.
  bool share();
  // Print: the PNG export file in the print panel. False when there is no picture or it stands for a movie.
  bool printImage();
  // Copy (see above). False when there is no picture or no file can be written in the temporary folder;
  // otherwise the clipboard changes once the file is written (not at all when that fails or is cancelled).
  bool copyToClipboard();
  // The file Copy writes.
  static std::string copyFilePath();

  // The canvas-print sheet's side for an editing column of that size.
  static tk::Size shipSheetSize(const tk::Size& editingBounds);
  // Opens the canvas-print sheet on the painting, or on image (a picture painted earlier). False when one
  // is opening or showing, or there is nothing to show.
  bool presentShipWithImage(const tk::ImagePtr& image);
  bool shipPresenting() const { return m_shipPresenting; }
  // The sheet's navigation while it shows.
  const std::shared_ptr<tk::NavigationController>& shipSheet() const { return m_shipSheet; }
  void dismissShipSheet();

  // The toolbar's share button (the Export item), or null.
  QWidget* shareButton() const;
  // A widget's rect in the view's coordinates; empty when it is not shown.
  static tk::Rect widgetRectIn(const QWidget* widget, const tk::View& view);

private:
  bool standsForMovie() const;

  MainWindow& m_window;
  PictureExporter& m_exporter;
  ExportHandler m_export;
  std::function<void()> m_ship;
  std::function<bool()> m_shipAvailable;
  PigmoraMacAppController* m_controller = nullptr;
  bool m_shipPresenting = false;
  std::shared_ptr<tk::NavigationController> m_shipSheet;
  tk::ViewPtr m_shipCover;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
