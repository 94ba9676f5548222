#include "app/utilities/ImageMetadataProvider.h"

ImageMetadataProvider::~ImageMetadataProvider() = default;
