#pragma once

// Type identifiers: the names the pasteboard, item providers and drag and drop give kinds of data
// ("public.jpeg", "public.image"...), how they conform to each other (a JPEG is an image, a QuickTime
// movie is a movie, everything is an item), and how they meet the desktop's MIME types and file-name
// extensions. The table of known types lives in TypeIdentifier.cpp, in one place.
//
// Types the application owns (its document type) are declared once at start-up with declare(). A file
// extension or a MIME type that no known type claims gets a dynamic identifier, beginning with "dyn.",
// that conforms to data only; the same extension or MIME type always gives the same identifier.
// Identifiers are compared exactly (they are lower case by habit). Main thread for declare(); the
// questions may be asked from any thread once start-up is over.

#include <string>
#include <string_view>
#include <vector>

namespace tk {

class TypeIdentifier {
public:
  // The identifiers the screens name.
  static constexpr const char* kItem = "public.item";
  static constexpr const char* kContent = "public.content";
  static constexpr const char* kData = "public.data";
  static constexpr const char* kImage = "public.image";
  static constexpr const char* kJPEG = "public.jpeg";
  static constexpr const char* kPNG = "public.png";
  static constexpr const char* kTIFF = "public.tiff";
  static constexpr const char* kHEIC = "public.heic";
  static constexpr const char* kHEIF = "public.heif";
  static constexpr const char* kRawImage = "public.camera-raw-image";
  static constexpr const char* kAudiovisualContent = "public.audiovisual-content";
  static constexpr const char* kMovie = "public.movie";
  static constexpr const char* kQuickTimeMovie = "public.quicktime-movie";
  static constexpr const char* kMPEG4Movie = "public.mpeg-4";
  static constexpr const char* kText = "public.text";
  static constexpr const char* kPlainText = "public.plain-text";
  static constexpr const char* kUTF8PlainText = "public.utf8-plain-text";
  static constexpr const char* kURL = "public.url";
  static constexpr const char* kFileURL = "public.file-url";

  static constexpr const char* kDynamicPrefix = "dyn.";

  // Whether type is parent or one of its descendants. Every type conforms to public.item; an unknown
  // type conforms only to itself and public.item.
  static bool conformsTo(std::string_view type, std::string_view parent);
  // The type and everything it conforms to, nearest first.
  static std::vector<std::string> ancestors(std::string_view type);
  static bool isDynamic(std::string_view type);
  static bool isKnown(std::string_view type);

  // The MIME type data of type travels under on the desktop: the table's, or a private one made from
  // the identifier for types the table does not know.
  static std::string mimeType(std::string_view type);
  // The identifier of a MIME type: the table's, the one a private MIME type was made from, or a
  // dynamic one.
  static std::string forMimeType(std::string_view mimeType);
  // The identifier of a file-name extension (without the dot, any case): the table's, or a dynamic one.
  // An empty extension gives public.data.
  static std::string forFileExtension(std::string_view extension);
  // The extension files of type usually have, or empty.
  static std::string preferredFileExtension(std::string_view type);

  // Declares a type of the application's own: its identifier, the types it conforms to, its MIME type
  // and file-name extensions (the first is the preferred one). Declaring an identifier again replaces
  // it; an empty identifier or one with the dynamic prefix is refused with a log line.
  static bool declare(const std::string& identifier, const std::vector<std::string>& conformsTo,
                      const std::string& mimeType, const std::vector<std::string>& extensions);
};

}  // namespace tk
