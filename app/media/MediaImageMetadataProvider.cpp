#include "app/media/MediaImageMetadataProvider.h"

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/utilities/ImageMetadataUtility.h"

void MediaImageMetadataProvider::removeBurstMetadata(QVariantMap& metadata) {
  ImageMetadata dictionary(metadata);
  dictionary.removeBurstMetadata();
  metadata = dictionary.dictionary();
}

void MediaImageMetadataProvider::autoPopulateMetadata(QVariantMap& metadata, int options) {
  ImageMetadata dictionary(metadata);
  dictionary.autoPopulate(options);
  metadata = dictionary.dictionary();
}

bool MediaImageMetadataProvider::writeMetadata(QByteArray& encoded, const QVariantMap& metadata, std::string& error) {
  return ImageMetadataIO::writeMetadata(encoded, metadata, &error);
}

void MediaImageMetadataProvider::registerShared() {
  ImageMetadataUtility::setMetadataProvider(std::make_shared<MediaImageMetadataProvider>());
}
