#pragma once

// What the album saver (ImageMetadataUtility) needs of the media subsystem's image metadata: the filler
// that completes a metadata dictionary, and the writer that puts a dictionary into encoded image data.
// The media subsystem implements it and hands its instance to ImageMetadataUtility::setMetadataProvider
// at start-up; tests hand in the real one or a fake. Main thread.

#include <QByteArray>
#include <QVariantMap>

#include <string>

class ImageMetadataProvider {
public:
  virtual ~ImageMetadataProvider();

  // Removes the burst data and nothing else.
  virtual void removeBurstMetadata(QVariantMap& metadata) = 0;
  // Fills in what the option bits say (1 location and heading, 2 capture date, 4 digitised date,
  // 8 product keyword and software entry, 16 edit keyword, 32 orientation up, 64 make and model).
  virtual void autoPopulateMetadata(QVariantMap& metadata, int options) = 0;
  // Replaces the metadata of encoded PNG (or JPEG, TIFF) data by the dictionary; false with the reason in
  // error, data unchanged, when it cannot.
  virtual bool writeMetadata(QByteArray& encoded, const QVariantMap& metadata, std::string& error) = 0;
};
