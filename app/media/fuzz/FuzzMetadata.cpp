// Fuzz target: metadata blocks through the metadata reader (exiv2 reading the EXIF, GPS, IPTC and XMP of
// JPEG, PNG and TIFF data, libheif finding the EXIF and XMP items of HEIC data, and our turning of it into
// the metadata dictionary).

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>

#include "app/media/HeifCodec.h"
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

// HEIC carries its metadata as items its encoder writes.
std::vector<std::uint8_t> heicWithMetadata(const QV::Foundation::CImage& image) {
  const QByteArray exif = ImageMetadataIO::exifBlock(seedMetadata());
  const QByteArray xmp = ImageMetadataIO::xmpPacket(seedMetadata());
  std::string error;
  return HeifCodec::encode(image, 50, {}, std::vector<std::uint8_t>(exif.begin(), exif.end()),
                           std::vector<std::uint8_t>(xmp.begin(), xmp.end()), &error);
}

std::vector<std::uint8_t> withMetadata(const std::vector<std::uint8_t>& encoded) {
  QByteArray data(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size()));
  if (encoded.empty() || !ImageMetadataIO::writeMetadata(data, seedMetadata())) return {};
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

// Nothing to add where this libheif cannot write HEIC.
bool writeHeicSeeds(const std::string& folder, const QV::Foundation::CImage& image) {
  if (!HeifCodec::canEncode()) return true;
  const auto heic = heicWithMetadata(image);
  return !heic.empty() && fuzzsupport::writeSeed(folder, "metadata.heic", heic) &&
         fuzzsupport::writeSeed(folder, "truncated.heic", fuzzseeds::firstHalf(heic));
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
         fuzzsupport::writeSeed(folder, "truncated.jpg", fuzzseeds::firstHalf(jpeg)) && writeHeicSeeds(folder, image);
}
