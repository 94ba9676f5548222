#pragma once

// Opening a file the user names: on the command line at start, or (later) chosen in Open or dropped on
// the window. The kind of file decides the road: a picture is read through the media layer's decoder
// (with its pixel cap) on a worker thread and handed to the main thread; a movie (by its extension) is
// opened as a movie asset and handed over as its poster, the first frame upright, carrying the movie
// (VideoAsset::associatedVideoAsset); a still that is a Live Photo (a movie of its folder carries its
// identifier, or it is a motion photo: LivePhotoReader) carries the Live Photo (LivePhoto::associatedLivePhoto);
// a project (".dabwork": a file, or a folder saved by an earlier
// version) goes to the project opener; anything else is refused with an error the user can read.
//
// Errors are return values (OpenedPicture::error) plus a single log line; nothing is thrown and nothing
// half-read is handed out.

#include <QString>

#include <functional>
#include <optional>

#include "app/utilities/AppError.h"
#include "platform/toolkit/values/Image.h"

enum class OpenFileKind {
  Picture,      // a file the picture readers take, by its name or its first bytes
  Movie,        // a file whose extension names a movie
  Project,      // a project (".dabwork"), file or folder
  Missing,      // nothing at that path
  Unsupported,  // something else (another kind of file, a folder that is not a project)
};

// A picture read from a file, or why it could not be.
struct OpenedPicture {
  tk::ImagePtr image;
  // The file's name without its folder.
  std::string name;
  // Set when the picture could not be read.
  std::optional<AppError> error;

  bool ok() const { return image != nullptr && !error; }
};

class PictureFileOpener {
public:
  PictureFileOpener() = delete;

  static constexpr const char* kErrorDomain = "Dabwork.Open";
  static constexpr const char* kProjectExtension = "dabwork";
  enum ErrorCode { kMissingFile = 1, kUnsupportedFile = 2, kUnreadablePicture = 3 };

  // The kind of the file at path (no pixels are read).
  static OpenFileKind kindOfFile(const QString& path);
  // Whether the file name's extension names a movie type.
  static bool isMovieFileName(const QString& path);

  // Any thread: reads the picture at path (for a movie, its poster carrying it). A missing file, another
  // kind of file, and a picture or movie the readers refuse (damaged, too large, mislabelled) give an error
  // whose description names the file and whose failure reason says why.
  static OpenedPicture readPicture(const QString& path);

  // Main thread: reads the picture on a worker thread and calls done on the main queue with the result.
  static void readPictureAsync(const QString& path, std::function<void(OpenedPicture)> done);

  // The error for a file that cannot be opened, of the code, naming the file, with the reason as a
  // sentence (capital first letter, closing full stop).
  static AppError openError(const QString& path, ErrorCode code, const std::string& reason);
  // A reader's reason as the user reads it: one line, without the libraries' own words in parentheses
  // and without the file's path (which the description names); the full reason goes to the log.
  static std::string plainReason(const QString& path, const std::string& reason);
};
