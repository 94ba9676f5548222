#pragma once

// The thumbnail cache of the style, colour and canvas items: the file name an item's thumbnail is kept
// under, the folder of the user's cache that holds them, and reading one back. Making the thumbnails is
// the selection screens' work (app/editing); the items' factories only read what is cached.
//
// Names: "thumbnail" ("thumbnailSmall" on the smallest screens) followed by the item's name with every
// word capitalised (first letter upper case, the rest lower case), then every blank replaced by "_", then
// every "-" removed: "Oil-paint thick" gives "thumbnailOilpaint_Thick", the style code "S3A" gives
// "thumbnailS3a". The file is that name plus ".png" in the cache folder.

#include <QString>

#include <string>

#include "platform/toolkit/values/Image.h"

class ThumbnailCache {
public:
  ThumbnailCache() = delete;

  static std::string nameForString(const std::string& name, bool small);
  // With the small form on the smallest screens.
  static std::string nameForString(const std::string& name);
  // Any thread: "<the user's cache folder>/thumbnails".
  static QString directory();
  // Any thread: the file of a thumbnail name.
  static QString path(const std::string& thumbnailName);
  // Main thread (it reads the screen's scale): the cached thumbnail of the item's name, read anew on every call,
  // or missingImage().
  static tk::ImagePtr imageForString(const std::string& name);
  // The thumbnail in FILE at SCALE (the missing image when it cannot be read); touches no screen state, so
  // it may run on any thread once the caller has taken the file and scale on the main thread.
  static tk::ImagePtr imageFromFile(const QString& file, double scale);
  // A 1 x 1 image of pure red.
  static tk::ImagePtr missingImage();
};
