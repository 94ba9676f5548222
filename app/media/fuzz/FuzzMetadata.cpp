// Fuzz target: metadata blocks through the metadata reader (exiv2 reading the EXIF, GPS, IPTC and XMP of
// JPEG, PNG and TIFF data, libheif finding the EXIF and XMP items of HEIC data, and our turning of it into
// the metadata dictionary).

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/JpegCodec.h"
#include "app/media/PngCodec.h"
#include "app/media/TiffCodec.h"
#include "app/media/fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  ImageMetadataIO::formatOfData(bytes);
  const std::optional<QVariantMap> metadata = ImageMetadataIO::readMetadata(bytes);
  if (metadata) {
    // What the screens ask of a read dictionary.
    const ImageMetadata read(*metadata);
    read.imageOrientation();
    read.location();
    read.keywords();
    read.hasSoftwareMetadata(ImageMetadata::kProductKeyword);
  }
  return 0;
}

namespace {

// Every kind of entry the writer carries: software, dates, GPS south and east, keywords, maker keys.
QVariantMap seedMetadata() {
  return QVariantMap{
      {"Orientation", 6},
      {"{TIFF}", QVariantMap{{"Orientation", 6}, {"Software", "Dabwork 4.2"}, {"Make", "Maker"}}},
      {"{Exif}", QVariantMap{{"DateTimeOriginal", "2024:03:09 14:05:07"}, {"UserComment", "painted"},
                             {"DigitalZoomRatio", 2.5f}}},
      {"{GPS}", QVariantMap{{"LatitudeRef", "S"}, {"Latitude", 33.9f}, {"LongitudeRef", "E"},
                            {"Longitude", 18.4f}, {"TimeStamp", "2024:03:09 13:04:37"}}},
      {"{IPTC}", QVariantMap{{"Keywords", QStringList{"Dabwork", "Hafen"}}}},
      {"{MakerNote}", QVariantMap{{"11", "burst-7"}, {"17", "4E1F-22"}}},
  };
}

std::vector<std::uint8_t> withMetadata(const std::vector<std::uint8_t>& encoded) {
  QByteArray data(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size()));
  if (encoded.empty() || !ImageMetadataIO::writeMetadata(data, seedMetadata())) return {};
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

// A HEIC without items, made by hand (a single ftyp box naming the HEIC brand): the reader's way into
// libheif for the EXIF and XMP items. Encoded seeds are not made here: the HEVC encoder keeps memory
// that the leak check of the seed run would report.
bool writeHeicSeed(const std::string& folder) {
  const std::vector<std::uint8_t> bareFtyp = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0,
                                              'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};
  return fuzzsupport::writeSeed(folder, "ftyp.heic", bareFtyp);
}

}  // namespace

bool WriteFuzzSeeds(const std::string& folder) {
  const auto image = fuzzseeds::smallImage(QV::Foundation::CImage::EFormat::RGBA8);
  std::string error;
  const auto jpeg = withMetadata(JpegCodec::encode(image, 50, {}, {}, &error));
  const auto png = withMetadata(PngCodec::encode(image, {}, {}, &error));
  const auto tiff = withMetadata(TiffCodec::encode(image, {}, &error));
  if (jpeg.empty() || png.empty() || tiff.empty()) return false;
  return fuzzsupport::writeSeed(folder, "metadata.jpg", jpeg) && fuzzsupport::writeSeed(folder, "metadata.png", png) &&
         fuzzsupport::writeSeed(folder, "metadata.tiff", tiff) &&
         fuzzsupport::writeSeed(folder, "truncated.jpg", fuzzseeds::firstHalf(jpeg)) && writeHeicSeed(folder);
}
