#include "app/media/LibraryVersions.h"

#include <QtGlobal>

#include <cstdio>

#include <exiv2/version.hpp>
#include <jpeglib.h>
#include <lcms2.h>
#include <libheif/heif.h>
#include <libraw/libraw.h>
#include <opencv2/core/version.hpp>
#include <png.h>
#include <tiffio.h>

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
}

namespace {

// "LIBTIFF, Version 4.5.0\nCopyright ..." gives "4.5.0".
std::string tiffVersion() {
  const std::string text = TIFFGetVersion();
  const std::string marker = "Version ";
  const std::size_t start = text.find(marker);
  if (start == std::string::npos) return text.substr(0, text.find('\n'));
  const std::size_t from = start + marker.size();
  return text.substr(from, text.find_first_of("\n ", from) - from);
}

#define DABWORK_TEXT_OF(x) #x
#define DABWORK_TEXT(x) DABWORK_TEXT_OF(x)

std::string jpegVersion() {
#ifdef LIBJPEG_TURBO_VERSION
  return "turbo " DABWORK_TEXT(LIBJPEG_TURBO_VERSION);
#else
  // The API version: 62 is 6b, 80 is 8.
  const int version = JPEG_LIB_VERSION;
  std::string text = std::to_string(version / 10);
  if (version % 10 != 0) text += char('a' + version % 10 - 1);
  return text;
#endif
}

std::string dotted(int major, int minor, int micro) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d", major, minor, micro);
  return text;
}

}  // namespace

std::vector<LibraryVersion> libraryVersions() {
  const int lcms = cmsGetEncodedCMMversion();
  char lcmsText[16];
  std::snprintf(lcmsText, sizeof lcmsText, "%d.%d", lcms / 1000, (lcms / 10) % 100);
  return {
      {"Qt", qVersion()},
      {"FFmpeg", "libavformat " + dotted(LIBAVFORMAT_VERSION_MAJOR, LIBAVFORMAT_VERSION_MINOR, LIBAVFORMAT_VERSION_MICRO) +
                     ", libavcodec " + dotted(LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR, LIBAVCODEC_VERSION_MICRO)},
      {"libheif", heif_get_version()},
      {"LibRaw", libraw_version()},
      {"Exiv2", Exiv2::versionString()},
      {"libjpeg", jpegVersion()},
      {"libpng", png_get_libpng_ver(nullptr)},
      {"libtiff", tiffVersion()},
      {"Little CMS", lcmsText},
      {"OpenCV", CV_VERSION},
  };
}
