#pragma once

// Finds and opens the Live Photos among a folder's files:
// - a pair: a still (JPEG or HEIC) and a QuickTime or MP4 movie in the same folder whose metadata carry the
//   same content identifier (the still's ImageMetadata::livePhotoIdentifier, the movie's
//   VideoAssetMetadata::kContentIdentifierKey item), or of which neither carries one and whose names
//   without the extension are the same (IMG_1.JPG and IMG_1.MOV); a still and a movie of one name of
//   which either carries an identifier the other does not are two files, not a Live Photo;
// - a motion photo: one JPEG with its movie appended (MotionPhoto); the movie is streamed in pieces to a new
//   file of a unique name in the private temporary folder ("DabworkMotionPhoto-XXXXXX.mp4") and the Live
//   Photo names the JPEG and that file.
// The Live Photo opened carries its two files as its resource locations too.
//
// Rules: the files are outside data; metadata that cannot be read means no identifier (logged by the
// readers), a movie that cannot be opened or extracted is an error, never a hang. Any thread: nothing here
// touches the toolkit's objects but the new Live Photo, which the caller hands to the main thread.

#include <optional>
#include <string>

#include "app/media/LivePhoto.h"

class LivePhotoReader {
public:
  LivePhotoReader() = delete;

  // The identifier a still's metadata carries; nullopt without one (or when it cannot be read).
  static std::optional<std::string> stillIdentifier(const std::string& path);
  // The identifier a movie's items carry; nullopt without one (or when it cannot be read).
  static std::optional<std::string> movieIdentifier(const std::string& path);

  // Whether the file's extension is a movie's that a Live Photo pairs (mov, qt, mp4, m4v).
  static bool isPairedMovieFile(const std::string& path);
  // The movie in the still's folder whose identifier is identifier (a movie of the still's name first);
  // for an empty identifier, a movie of the still's name that carries none. Empty when there is none.
  static std::string pairedMovie(const std::string& stillPath, const std::string& identifier);

  // Whether the file is a motion photo (a JPEG describing a movie appended to it that lies inside it).
  static bool isMotionPhoto(const std::string& path);
  // Streams a motion photo's movie to a new file in the private temporary folder; its path, or empty
  // (error) when the file is no motion photo or the copy cannot be made (nothing is left behind).
  static std::string extractMotionPhotoMovie(const std::string& path, std::string* error = nullptr);

  // The Live Photo whose still is the file at path: the motion photo it is, or the pair it makes with a
  // movie of its folder. Null with an empty error when the still is a plain picture, null with the error
  // when it is a Live Photo that cannot be opened (a motion photo whose movie is damaged or lies outside
  // the file, or whose movie cannot be copied).
  static LivePhotoPtr open(const std::string& stillPath, std::string* error = nullptr);
};
