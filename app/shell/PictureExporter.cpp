#include "app/shell/PictureExporter.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <any>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageWriter.h"
#include "app/media/LivePhotoContext.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/shell/EditingNotifications.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/GlobalQueue.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/presentation/FileDialogPresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

using QV::Foundation::CLog;
using QV::Foundation::QVAtomicFile;
using QV::Foundation::QVFileUtility;

namespace picture_exporter {

constexpr std::size_t kMaximumNameBytes = 200;

// Whether path names a file inside folder (an empty folder holds nothing).
bool isInsideFolder(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

// Flushes the new file to the disk once its content is complete; false with the reason in why.
bool finishFile(QVAtomicFile& file, std::string& why) {
  if (file.finish()) return true;
  why = file.error();
  return false;
}

// Writes the bytes as the whole content of the new file and flushes it; false with the reason in why.
bool writeWholeFile(QVAtomicFile& file, const QByteArray& bytes, std::string& why) {
  if (file.write(bytes.constData(), static_cast<std::size_t>(bytes.size()))) return finishFile(file, why);
  why = file.error();
  return false;
}

}  // namespace picture_exporter

using namespace picture_exporter;

struct PictureExporter::Job {
  Format format = Format::JPEG;
  std::string target;
  // The new file beside the target: filled on the worker, put in place (or given up) on the main thread.
  std::unique_ptr<QVAtomicFile> file;
  Done done;
  tk::AlertControllerPtr progress;
  std::atomic<bool> cancelled{false};
  bool finished = false;
  bool movie = false;
  // The Live Photo identifier the file carries (empty: none).
  std::string livePhotoIdentifier;
  // The observation of the movie's painting progress (0: none).
  tk::NotificationCenter::Token progressToken = 0;
  // The kept painting's movie this export copies (empty: none), and whether the keep was cleared meanwhile,
  // so that the export gives the movie up when it ends.
  std::string keptMovie;
  bool givesUpKeptMovie = false;
};

std::string PictureExporter::progressMessage(const std::string& fileName, bool movie, std::optional<double> done) {
  if (!movie) return "Painting " + fileName + " at full size.";
  std::string text = "Painting the movie \u201C" + fileName + "\u201D";
  if (!done) return text + " at full size.";
  const int percent = static_cast<int>(std::clamp(*done, 0.0, 1.0) * 100.0);
  return text + ": " + std::to_string(percent) + "\u00A0%";  // the sign stays with its number
}

PictureExporter::PictureExporter(EditingScreen& screen) : m_screen(screen) {}

PictureExporter::~PictureExporter() {
  *m_alive = false;
  if (m_job) m_job->cancelled = true;
  clearProcessedFullSizedImage();
}

void PictureExporter::processedFullSizedImage(std::function<void(tk::ImagePtr)> deliver) {
  if (m_processed != nullptr) {
    if (deliver) deliver(m_processed);
    return;
  }
  // One painting at a time: a request made while it is being made waits for it.
  m_processedWaiting.push_back(std::move(deliver));
  if (m_processedWaiting.size() > 1) return;
  std::weak_ptr<bool> alive = m_alive;
  const std::uint64_t generation = m_processedGeneration;
  m_screen.processedFullSizedImage([this, alive, generation](tk::ImagePtr image) {
    if (alive.expired()) return;
    std::vector<std::function<void(tk::ImagePtr)>> waiting;
    waiting.swap(m_processedWaiting);
    // Made before a clear, it may not be what the screen shows now: it is handed over but not kept.
    if (generation == m_processedGeneration && image != nullptr && !image->isEmpty()) keepProcessedFullSizedImage(image);
    for (const auto& deliver : waiting) {
      if (deliver) deliver(image);
    }
  });
}

void PictureExporter::keepProcessedFullSizedImage(const tk::ImagePtr& image) {
  m_processed = image;
  const std::shared_ptr<VideoAsset> painted = VideoAsset::associatedVideoAsset(*image);
  const std::string path = painted != nullptr ? painted->path() : std::string();
  const tk::ImagePtr source = m_screen.sourcePicture();
  const std::shared_ptr<VideoAsset> sourceMovie = source != nullptr ? VideoAsset::associatedVideoAsset(*source) : nullptr;
  // Only a painted movie of the private temporary folder is ours to keep and give up, never the source.
  if (path.empty() || (sourceMovie != nullptr && sourceMovie->path() == path) ||
      !isInsideFolder(path, QVFileUtility::temporaryDirectory()))
    return;
  m_processedMovie = path;
  QVFileUtility::markUniqueFilename(path, true);
}

void PictureExporter::clearProcessedFullSizedImage() {
  ++m_processedGeneration;
  m_processed = nullptr;
  if (m_processedMovie.empty()) return;
  if (m_job != nullptr && m_job->keptMovie == m_processedMovie) {
    m_job->givesUpKeptMovie = true;  // still being copied: the export gives it up when it ends
  } else {
    givePaintedMovieUp(m_processedMovie);
  }
  m_processedMovie.clear();
}

void PictureExporter::givePaintedMovieUp(const std::string& path) {
  QVFileUtility::markUniqueFilenameForDelete(path);
  QVFileUtility::markUniqueFilename(path, false);
}

std::string PictureExporter::extensionFor(Format format) {
  switch (format) {
    case Format::JPEG: return "jpg";
    case Format::PNG: return "png";
    case Format::TIFF: return "tiff";
  }
  return "jpg";
}

std::string PictureExporter::safeFileName(const std::string& name) {
  std::string safe;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
      safe += '_';
    } else {
      safe += c;
    }
  }
  std::size_t first = 0;
  while (first < safe.size() && (safe[first] == '.' || safe[first] == ' ')) ++first;
  safe.erase(0, first);
  while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
  if (safe.size() > kMaximumNameBytes) {
    std::size_t cut = kMaximumNameBytes;
    // Back to the start of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
  }
  return safe.empty() ? std::string("Dabwork") : safe;
}

QVariantMap PictureExporter::exportMetadata(const QVariantMap& source, int width, int height, bool includeLocation) {
  ImageMetadata metadata(source);
  metadata.setOrientation(1);
  // The digitised date (now), the product keyword and the software entry.
  metadata.autoPopulate(ImageMetadata::kOptionDigitizedDate | ImageMetadata::kOptionSoftware);
  QVariantMap dictionary = metadata.dictionary();
  dictionary.insert(ImageMetadata::kPixelWidthKey, width);
  dictionary.insert(ImageMetadata::kPixelHeightKey, height);
  QVariantMap exif = dictionary.value(ImageMetadata::kExifDictionary).toMap();
  if (!exif.isEmpty()) {
    exif.insert("PixelXDimension", width);
    exif.insert("PixelYDimension", height);
    dictionary.insert(ImageMetadata::kExifDictionary, exif);
  }
  if (!includeLocation) dictionary.remove(ImageMetadata::kGPSDictionary);
  return dictionary;
}

bool PictureExporter::refusedWhileExporting(const std::string& target, const Done& done) {
  if (!isExporting()) return false;
  CLog::Line("PictureExporter: an export is running; another is not started");
  presentFailure(target, kAnotherExportRunning);
  if (done) done(false, kAnotherExportRunning);
  return true;
}

LivePhotoPtr PictureExporter::livePhoto() const {
  const tk::ImagePtr source = m_screen.sourcePicture();
  return source != nullptr ? LivePhoto::associatedLivePhoto(*source) : nullptr;
}

void PictureExporter::exportAs(Format format, const std::string& name, Done done, Done movieDone) {
  if (refusedWhileExporting(safeFileName(name) + "." + (standsForMovie() ? kMovieExtension : extensionFor(format)),
                            done))
    return;
  if (!m_screen.hasImage()) {
    CLog::Line("PictureExporter: no picture to export");
    return;
  }
  tk::FileDialogPresenter::SaveRequest request;
  const std::string extension = standsForMovie() ? kMovieExtension : extensionFor(format);
  request.suggestedName = safeFileName(name) + "." + extension;
  request.types = {extension};
  std::weak_ptr<bool> alive = m_alive;
  // A Live Photo's still and movie share a new identifier; the movie is offered once the still is done.
  const LivePhotoPtr live = livePhoto();
  const std::string identifier =
      live != nullptr ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() : std::string();
  const auto offerMovie = [this, alive, live, name, identifier, movieDone] {
    if (live != nullptr && !alive.expired()) exportLivePhotoMovie(live, name, identifier, movieDone);
  };
  tk::FileDialogPresenter::shared().saveFile(
      request, [this, alive, format, done, identifier, offerMovie](const std::vector<std::string>& paths) {
        if (alive.expired()) return;
        if (paths.empty()) return offerMovie();
        exportToPath(
            format, paths.front(),
            [done, offerMovie](bool ok, const std::string& error) {
              if (done) done(ok, error);
              offerMovie();
            },
            identifier);
      });
}

void PictureExporter::exportLivePhotoMovie(const LivePhotoPtr& livePhoto, const std::string& name,
                                           const std::string& identifier, Done done) {
  if (livePhoto == nullptr) return;
  tk::FileDialogPresenter::SaveRequest request;
  request.suggestedName = safeFileName(name + kLivePhotoMovieSuffix) + "." + kMovieExtension;
  request.types = {kMovieExtension};
  std::weak_ptr<bool> alive = m_alive;
  tk::FileDialogPresenter::shared().saveFile(
      request, [this, alive, livePhoto, identifier, done](const std::vector<std::string>& paths) {
        if (alive.expired() || paths.empty()) return;
        exportLivePhotoMovieToPath(livePhoto, paths.front(), identifier, done);
      });
}

void PictureExporter::exportLivePhotoMovieToPath(const LivePhotoPtr& livePhoto, const std::string& path,
                                                 const std::string& identifier, Done done) {
  if (refusedWhileExporting(path, done)) return;
  auto job = std::make_shared<Job>();
  job->target = path;
  job->done = std::move(done);
  job->movie = true;
  job->livePhotoIdentifier = identifier;
  const std::shared_ptr<VideoAsset> movie = livePhoto != nullptr ? VideoAsset::open(livePhoto->videoPath()) : nullptr;
  std::weak_ptr<bool> alive = m_alive;
  startExport(job, livePhoto != nullptr ? livePhoto->videoPath() : std::string(),
              [this, alive, movie](std::function<void(tk::ImagePtr)> deliver) {
                if (movie == nullptr) return deliver(nullptr);
                m_screen.paintMovie(movie, [deliver](std::shared_ptr<VideoAsset> painted, bool) {
                  // The painted movie's first frame, which carries it, stands for it as a movie's painting does.
                  deliver(painted != nullptr ? painted->imageForVideoAsset() : nullptr);
                });
              });
}

void PictureExporter::exportToPath(Format format, const std::string& path, Done done,
                                   const std::string& livePhotoIdentifier) {
  if (refusedWhileExporting(path, done)) return;
  auto job = std::make_shared<Job>();
  job->format = format;
  job->target = path;
  job->done = std::move(done);
  job->movie = standsForMovie();
  job->livePhotoIdentifier = livePhotoIdentifier;
  const tk::ImagePtr sourcePicture = job->movie ? m_screen.sourcePicture() : nullptr;
  const std::shared_ptr<VideoAsset> sourceMovie = sourcePicture ? VideoAsset::associatedVideoAsset(*sourcePicture) : nullptr;
  startExport(job, sourceMovie ? sourceMovie->path() : std::string(),
              [this](std::function<void(tk::ImagePtr)> deliver) { processedFullSizedImage(std::move(deliver)); });
}

void PictureExporter::startExport(const std::shared_ptr<Job>& job, const std::string& sourceMoviePath,
                                  const ImageProducer& producer) {
  m_job = job;
  std::weak_ptr<bool> alive = m_alive;
  const std::string& path = job->target;
  const std::string fileName = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
  job->progress = tk::AlertController::make(kExportingTitle, progressMessage(fileName, job->movie, std::nullopt));
  if (job->movie) {
    // The share of the movie painted so far, in the progress box.
    std::weak_ptr<Job> weakJob = job;
    job->progressToken = tk::NotificationCenter::defaultCenter().addObserver(
        EditingNotifications::kMovieProgress, nullptr, [weakJob, fileName](const tk::Notification& notification) {
          const std::shared_ptr<Job> running = weakJob.lock();
          const auto found = notification.userInfo.find(EditingNotifications::kProgressKey);
          if (!running || !running->progress || running->finished || found == notification.userInfo.end()) return;
          const double* fraction = std::any_cast<double>(&found->second);
          if (fraction == nullptr) return;
          running->progress->setMessage(progressMessage(fileName, true, *fraction));
          tk::AlertPresenter::shared().alertChanged(*running->progress);
        });
  }
  job->progress->addAction(tk::AlertAction::make(kCancelTitle, tk::AlertActionStyle::Cancel, [this, alive, job](tk::AlertAction&) {
    if (alive.expired() || job->finished) return;
    job->progress = nullptr;  // already taken away by the presenter
    cancel();
  }));
  tk::AlertPresenter::shared().presentAlert(job->progress, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });

  const QVariantMap source = m_screen.imageMetadata();
  const bool includeLocation = PigmoraAppSettings::sharedInstance().useGeotagging();
  const bool movie = job->movie;
  producer([this, alive, job, source, includeLocation, movie, sourceMoviePath](tk::ImagePtr image) {
    if (alive.expired() || job->finished) return;
    if (job->cancelled) return;
    if (!image || image->isEmpty()) {
      finish(job, false, movie ? "The movie could not be painted." : "The painting could not be made at full size.");
      return;
    }
    const QFileInfo target(QString::fromStdString(job->target));
    // Made with the mode of the file it replaces (and its group, where allowed), or for a new file 0666
    // less the umask, which the rename keeps.
    job->file = std::make_unique<QVAtomicFile>(job->target);
    if (!job->file->isOpen()) {
      finish(job, false, "No file can be written in " + target.absolutePath().toStdString() + ".");
      return;
    }
    const QSize size = image->pixels().size();
    QVariantMap metadata = exportMetadata(source, size.width(), size.height(), includeLocation);
    if (!job->livePhotoIdentifier.empty()) {
      ImageMetadata marked(metadata);
      marked.setLivePhotoIdentifier(QString::fromStdString(job->livePhotoIdentifier));
      metadata = marked.dictionary();
    }
    const std::shared_ptr<VideoAsset> paintedMovie = movie ? VideoAsset::associatedVideoAsset(*image) : nullptr;
    if (movie && paintedMovie == nullptr) {
      finish(job, false, "The movie could not be painted.");
      return;
    }
    const std::string moviePath = paintedMovie != nullptr ? paintedMovie->path() : std::string();
    // The kept painting's movie stays for the next export; any other painted movie is ours once handed over
    // (a file of the private temporary folder, never the source).
    if (!moviePath.empty() && moviePath == m_processedMovie) job->keptMovie = moviePath;
    const bool ownsPaintedMovie = !moviePath.empty() && job->keptMovie.empty() && moviePath != sourceMoviePath &&
                                  isInsideFolder(moviePath, QVFileUtility::temporaryDirectory());
    GlobalQueue::async([alive, job, image, metadata, moviePath, ownsPaintedMovie, this] {
      std::string why;
      QByteArray bytes;
      if (!moviePath.empty()) {
        // The painted movie, copied whole over the new file (a copy that fails leaves it empty), which is
        // then flushed to the disk.
        VideoAssetMetadata::Items items =
            VideoAssetMetadata::assetMetadataForImageMetadata(metadata).value_or(VideoAssetMetadata::Items());
        if (!job->livePhotoIdentifier.empty())
          items = VideoAssetMetadata::metadataWithLivePhotoIdentifier(std::move(items), job->livePhotoIdentifier);
        const bool copied = !job->cancelled &&
                            VideoAssetMetadata::writeAsset(moviePath, job->file->partialPath(), items, &why) &&
                            finishFile(*job->file, why);
        // Copied or not, the export no longer needs it.
        if (ownsPaintedMovie) QVFileUtility::markUniqueFilenameForDelete(moviePath);
        tk::MainQueue::async([alive, job, copied, why, this] {
          if (alive.expired()) {
            job->file.reset();
            if (job->givesUpKeptMovie) givePaintedMovieUp(job->keptMovie);
            return;
          }
          settle(job, copied, why);
        });
        return;
      }
      if (!job->cancelled) {
        // Pictures in another colour space are turned into sRGB, which every viewer shows right.
        ImageWriter::optimizeForSharing([&] {
          switch (job->format) {
            case Format::JPEG: bytes = ImageWriter::jpegRepresentation(*image, kJpegQuality, metadata, &why); break;
            case Format::PNG: bytes = ImageWriter::pngRepresentation(*image, metadata, &why); break;
            case Format::TIFF: bytes = ImageWriter::tiffRepresentation(*image, metadata, &why); break;
          }
        });
      }
      const bool written = !job->cancelled && !bytes.isEmpty() && writeWholeFile(*job->file, bytes, why);
      tk::MainQueue::async([alive, job, written, why, this] {
        if (alive.expired()) {
          job->file.reset();
          return;
        }
        settle(job, written, why);
      });
    });
  });
}

void PictureExporter::settle(std::shared_ptr<Job> job, bool written, const std::string& why) {
  if (job->finished) return;
  if (job->cancelled) {
    finish(job, false, std::string());
    return;
  }
  if (!written) {
    finish(job, false, why.empty() ? std::string("The file could not be written.") : why);
    return;
  }
  if (!job->file->commit()) {
    finish(job, false, job->file->error());
    return;
  }
  job->file.reset();
  finish(job, true, std::string());
}

bool PictureExporter::standsForMovie() const {
  const tk::ImagePtr source = m_screen.sourcePicture();
  return source != nullptr && VideoAsset::hasAssociatedVideoAsset(*source);
}

void PictureExporter::cancel() {
  if (!m_job) return;
  m_job->cancelled = true;
  // The worker may still hold the new file; its answer gives it up. Without a worker, now.
  if (!m_job->file) finish(m_job, false, std::string());
}

void PictureExporter::presentFailure(const std::string& target, const std::string& why) {
  tk::AlertControllerPtr alert = tk::AlertController::make(
      kFailedTitle,
      "\u201C" + QFileInfo(QString::fromStdString(target)).fileName().toStdString() + "\u201D could not be exported.\n" +
          ErrorUtility::plainReason(target, why));
  alert->addAction(tk::AlertAction::make("OK", tk::AlertActionStyle::Cancel));
  tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
    if (chosen) chosen->perform();
  });
}

void PictureExporter::finish(std::shared_ptr<Job> job, bool ok, const std::string& error) {
  if (job->finished) return;
  job->finished = true;
  // A file not put in place is given up.
  job->file.reset();
  if (m_job == job) m_job = nullptr;
  if (job->givesUpKeptMovie) givePaintedMovieUp(job->keptMovie);
  job->givesUpKeptMovie = false;
  if (job->progressToken != 0) tk::NotificationCenter::defaultCenter().removeObserver(job->progressToken);
  job->progressToken = 0;
  if (job->progress) tk::AlertPresenter::shared().dismissAlert(*job->progress);
  job->progress = nullptr;
  if (ok) {
    CLog::Format("Saved %s", job->target.c_str());
    if (job->movie) {
      // A movie takes long enough to paint that its end is worth a word.
      tk::AlertControllerPtr alert = tk::AlertController::make(
          kFinishedTitle,
          "\u201C" + QFileInfo(QString::fromStdString(job->target)).fileName().toStdString() + "\u201D is saved.");
      alert->addAction(tk::AlertAction::make("OK", tk::AlertActionStyle::Cancel));
      tk::AlertPresenter::shared().presentAlert(alert, [](tk::AlertAction* chosen) {
        if (chosen) chosen->perform();
      });
    }
  } else if (!error.empty()) {
    CLog::Format("PictureExporter: cannot export %s: %s", job->target.c_str(), error.c_str());
    presentFailure(job->target, error);
  } else {
    CLog::Format("PictureExporter: export of %s cancelled", job->target.c_str());
  }
  if (job->done) job->done(ok, error);
}
