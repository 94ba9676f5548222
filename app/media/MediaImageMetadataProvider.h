#pragma once

// The media subsystem's image metadata as the album saver of the utilities sees it
// (ImageMetadataProvider): the filler of ImageMetadata and the writer of ImageMetadataIO. registerShared()
// hands one instance to ImageMetadataUtility; the application calls it at start-up, tests that save to the
// album call it too. Main thread.

#include <memory>

#include "app/utilities/ImageMetadataProvider.h"

class MediaImageMetadataProvider : public ImageMetadataProvider {
public:
  void removeBurstMetadata(QVariantMap& metadata) override;
  void autoPopulateMetadata(QVariantMap& metadata, int options) override;
  bool writeMetadata(QByteArray& encoded, const QVariantMap& metadata, std::string& error) override;

  // Makes an instance the album saver's provider (again, when one is there already).
  static void registerShared();
};
