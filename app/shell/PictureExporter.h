#pragma once

// Export of the finished painting as a JPEG, PNG or TIFF file at the picture's full size (the editing
// screen's full-size output), carrying the source picture's metadata and colour profile (ImageWriter).
//
// Rules:
// - The name offered in the save dialog is the project's name reduced to one safe path component
//   (safeFileName) with the format's extension.
// - Metadata: the source picture's, with the orientation set upright (the painting's pixels are upright),
//   the pixel size of the painting, the digitised date (now), the product keyword and software entry; the
//   location is kept only while the setting "useGeotagging" is on.
// - A picture that stands for a movie (the screen's source picture carries one) is exported as its painted
//   movie: the full-size output carries it (VideoAsset::associatedVideoAsset), and that movie is copied as a
//   QuickTime movie (extension "mov", whatever format was asked for) with the metadata's software and
//   keywords as its items (VideoAssetMetadata::writeAsset). An output without a movie is an error. The
//   painted movie (a file of the private temporary folder, not the source) is given up once copied.
// - The file is encoded on a worker thread into a new file beside the target (QVAtomicFile: a unique name,
//   the mode of the file it replaces, or 0666 less the umask for a new one, flushed to the disk), which the main thread renames over the target once it is
//   complete; a failure or a cancel removes that new file and nothing else, so the target is either the
//   previous file or the whole new one.
// - While it works an alert says so with a "Cancel" button; the window stays responsive. For a movie the
//   alert gives the share painted so far (the editing screen's movie progress notification), and a second
//   alert says when the movie is saved. One export at a time: a second request while one runs is refused,
//   and an alert says why. Every export that fails says why in an alert; only the user's own cancel ends
//   one without a word.
//
// - A picture that stands for a Live Photo (LivePhoto::associatedLivePhoto of the screen's source
//   picture) is exported as a pair: the painted still as asked, then, once the still's export has ended
//   (also when its save dialog was cancelled or it failed), a second save dialog offers the movie under the
//   same name with "Video" appended, as a QuickTime movie painted with the painting's present settings
//   (EditingScreen::paintMovie). Both carry one new Live Photo identifier (a fresh UUID): the still's
//   metadata and the movie's content-identifier item.
//
// - The full-size painting is made once and kept for the exports, shares, prints and copies that follow,
//   until clearProcessedFullSizedImage says it may have changed (another picture, a change of the undo
//   stacks, of the movie's export settings, or of the signature). Only that one painting is kept. A painting asked for before a clear and delivered after
//   it is handed to its request but not kept. A painted movie the kept painting carries (a file of the
//   private temporary folder) is kept with it and given up when the keep is cleared, or, when an export is
//   copying it at that moment, once that export has ended.
//
// Errors are alerts plus a single log line. Main thread (the encoding runs on a worker thread).

#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/media/LivePhoto.h"
#include "app/shell/EditingScreen.h"
#include "platform/toolkit/controllers/AlertController.h"

class PictureExporter {
public:
  enum class Format { JPEG = 0, PNG = 1, TIFF = 2 };
  // ok: the file is in place. error: why not (empty when cancelled).
  using Done = std::function<void(bool ok, const std::string& error)>;

  static constexpr const char* kExportingTitle = "Exporting\u2026";
  static constexpr const char* kCancelTitle = "Cancel";
  static constexpr const char* kFailedTitle = "Cannot Export";
  static constexpr const char* kFinishedTitle = "Export Finished";
  static constexpr double kJpegQuality = 0.9;
  static constexpr const char* kAnotherExportRunning = "Another export is running; try again when it has finished.";

  // screen must outlive the exporter.
  explicit PictureExporter(EditingScreen& screen);
  ~PictureExporter();
  PictureExporter(const PictureExporter&) = delete;
  PictureExporter& operator=(const PictureExporter&) = delete;

  // "jpg", "png", "tiff".
  static std::string extensionFor(Format format);
  static constexpr const char* kMovieExtension = "mov";
  // The name as one path component: no folder separators, no control characters, no leading dots or
  // trailing blanks and dots, at most 200 bytes (whole UTF-8 characters); "Dabwork" when nothing is left.
  static std::string safeFileName(const std::string& name);
  // The metadata written with the painting (see the rules); width and height in pixels.
  static QVariantMap exportMetadata(const QVariantMap& source, int width, int height, bool includeLocation);

  static constexpr const char* kLivePhotoMovieSuffix = "Video";

  // Asks where to save (suggesting name) and exports there. For a Live Photo, movieDone hears the movie half.
  void exportAs(Format format, const std::string& name, Done done = {}, Done movieDone = {});
  // The Live Photo the screen's picture stands for; null when none.
  LivePhotoPtr livePhoto() const;
  // The movie half of a Live Photo's export: asks where to save the movie (the name with "Video" appended,
  // "mov") and exports it there, painted, with identifier as its content identifier.
  void exportLivePhotoMovie(const LivePhotoPtr& livePhoto, const std::string& name, const std::string& identifier,
                            Done done = {});
  void exportLivePhotoMovieToPath(const LivePhotoPtr& livePhoto, const std::string& path,
                                  const std::string& identifier, Done done = {});
  // The progress box's text for the file name: for a movie, with the share painted so far when known.
  static std::string progressMessage(const std::string& fileName, bool movie, std::optional<double> done);

  // Exports to path now; a Live Photo identifier given goes into the still's metadata.
  void exportToPath(Format format, const std::string& path, Done done = {}, const std::string& livePhotoIdentifier = {});
  bool isExporting() const { return m_job != nullptr; }

  // The full-size painting (carrying its painted movie for a movie), handed to deliver on the main thread:
  // the kept one at once, else made by the screen and kept. Null when there is none.
  void processedFullSizedImage(std::function<void(tk::ImagePtr)> deliver);
  // Drops the kept painting (the painting may have changed).
  void clearProcessedFullSizedImage();
  bool hasProcessedFullSizedImage() const { return m_processed != nullptr; }
  // Stops the running export; its done hears (false, "").
  void cancel();

private:
  struct Job;
  // Hands the full-size painting (carrying the painted movie for a movie) to its callback, or null.
  using ImageProducer = std::function<void(std::function<void(tk::ImagePtr)>)>;
  // The export itself: the progress box, the painting from producer, the file written beside the target.
  void startExport(const std::shared_ptr<Job>& job, const std::string& sourceMoviePath, const ImageProducer& producer);
  // While an export runs, says why another is not started (an alert for target, done told) and answers true.
  bool refusedWhileExporting(const std::string& target, const Done& done);
  // Whether the screen's picture stands for a movie.
  bool standsForMovie() const;
  // Takes its own hold of the job: the caller's may be m_job, which this clears.
  void finish(std::shared_ptr<Job> job, bool ok, const std::string& error);
  // Main thread, after the worker: the temporary file moved over the target when written and not cancelled.
  void settle(std::shared_ptr<Job> job, bool written, const std::string& why);
  // The alert that says why the file at target was not exported.
  static void presentFailure(const std::string& target, const std::string& why);

  // Keeps image as the full-size painting, with the painted movie it carries when that is ours.
  void keepProcessedFullSizedImage(const tk::ImagePtr& image);
  // Gives the painted movie at path up: its file goes once nothing uses it.
  static void givePaintedMovieUp(const std::string& path);

  EditingScreen& m_screen;
  std::shared_ptr<Job> m_job;
  // The kept full-size painting, the painted movie it holds (empty: none), the count of clears (a painting
  // asked for before a clear is not kept) and the requests waiting for the painting being made.
  tk::ImagePtr m_processed;
  std::string m_processedMovie;
  std::uint64_t m_processedGeneration = 0;
  std::vector<std::function<void(tk::ImagePtr)>> m_processedWaiting;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
