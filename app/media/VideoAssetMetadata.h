#pragma once

// The metadata a movie carries out of the application, and copying a movie with it: the items made from a
// picture's metadata dictionary (ImageMetadata) — the software entry and the keywords joined with "," as
// the subject —, the Live Photo content identifier among such items, the dictionary read back from a
// movie's own items, and the copy itself: the movie's streams remuxed unchanged (no decoding, no
// re-encoding) into a QuickTime movie whose movie-level items are the given ones, written as named
// metadata keys (the muxer's "use_metadata_tags" form), so any name survives the round trip.
//
// Rules:
// - Movies are outside data: a missing, empty, truncated, corrupt or mislabelled source is refused with a
//   clear error text and one log line.
// - The copy is written whole or not at all: into a temporary file beside the target, renamed over the
//   target only when complete; on failure the temporary file is removed, an existing target is left as it
//   was, and false (or an empty path) is answered. Only video, audio and subtitle streams are copied.
// - Any thread, one call at a time per target; no shared state.

#include <QVariantMap>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class VideoAssetMetadata {
public:
  VideoAssetMetadata() = delete;

  // The movie-level item names.
  static constexpr const char* kSoftwareKey = "software";
  static constexpr const char* kSubjectKey = "subject";
  static constexpr const char* kContentIdentifierKey = "content.identifier";

  // Name and text, in order.
  using Item = std::pair<std::string, std::string>;
  using Items = std::vector<Item>;

  // A software item when the dictionary has a software entry, a subject item (the keywords joined with
  // ",") when it has keywords; nullopt when it has neither.
  static std::optional<Items> assetMetadataForImageMetadata(const QVariantMap& metadata);
  // The text of the first content-identifier item; nullopt without one.
  static std::optional<std::string> livePhotoIdentifier(const Items& items);
  static bool isLivePhotoVideo(const Items& items) { return livePhotoIdentifier(items).has_value(); }
  // The items without their first content-identifier item and with a new one holding identifier at the end.
  static Items metadataWithLivePhotoIdentifier(Items items, const std::string& identifier);

  // The movie's movie-level items (nullopt, error text and a log line when it cannot be read).
  static std::optional<Items> readItems(const std::string& moviePath, std::string* error = nullptr);
  // A metadata dictionary from the movie's items: the software item as the software entry, the subject
  // split at "," as the keywords; empty when the movie has neither (or cannot be read, logged).
  static QVariantMap imageMetadata(const std::string& moviePath);

  // Copies the movie at source to destination as a QuickTime movie with the items (see the rules).
  static bool writeAsset(const std::string& source, const std::string& destination, const Items& items,
                         std::string* error = nullptr);
  // The same with the items of assetMetadataForImageMetadata (none when it has none).
  static bool writeAsset(const std::string& source, const std::string& destination, const QVariantMap& metadata,
                         std::string* error = nullptr);
  // Copies into the user's temporary folder as the product word followed by ".mov" (an existing file of
  // that name is replaced) and answers that path; empty when the copy failed.
  static std::string writeAssetWithMetadata(const std::string& source, const QVariantMap& metadata,
                                            std::string* error = nullptr);
};
