#pragma once

// Where the user was when the application last went: the edit state, the picture's full size, its
// metadata, its name and whether it came from the camera, the editing screen's edit type, which screen was
// on top, the colour of the signature, the project file the work was open from and whether the work held
// anything to save. A plain value; a new one is empty (no state, zero size, types 0, no name, no project,
// not unchanged) and restores nothing but the picture. AppStateKeeper records, stores and restores it.
// Main thread.
//
// Edit types: 0 style, 1 colour, 2 canvas, 3 signature, 4 adjust. View types: 0 the editing screen,
// 1 its share screen, 2 a record made from a picture and a state.
//
// Stored form: a CBOR map under the key "PigmoraAppState" whose keys are the field names: "state" (the
// edit state's own stored form, absent when there is none), "imageFromSnap" (bool), "imageMetadata" (a
// map with text keys, absent when there is none), "imageSize" (an array of two non-negative finite
// doubles), "editType" and "viewType" (integers in their ranges), "signatureColor" (red, green, blue and
// alpha in 0...1, absent when there is none), "imageName" (text, absent when empty), "projectPath" (text,
// absent when empty) and "unchanged" (bool). Reading accepts only that schema: an unknown key, a wrong
// type or an out-of-range value (a name or path longer than kMaximumTextLength) fails with an error; a
// missing key reads as its empty value, so a record written before the last three keys existed reads as
// work without a name or project that holds something to save.

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>

#include "app/shell/State.h"
#include "app/utilities/EditType.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"

class PigmoraAppState {
public:
  static constexpr const char* kCodingKey = "PigmoraAppState";

  enum ViewType : int32_t { kViewEditing = 0, kViewShare = 1, kViewFromImage = 2 };
  // Larger stored sizes are refused (no picture the application opens comes near).
  static constexpr double kMaximumImageSide = 1'000'000;
  // Longer names and paths are refused (in UTF-16 code units).
  static constexpr qsizetype kMaximumTextLength = 4096;

  std::optional<State> state;
  bool imageFromSnap = false;
  std::optional<QVariantMap> imageMetadata;
  tk::Size imageSize;
  EditType editType = EditType::Brush;
  int32_t viewType = kViewEditing;
  std::optional<tk::Color> signatureColor;
  // The picture's name (empty: none).
  std::string imageName;
  // The project file the work was open from (empty: none).
  std::string projectPath;
  // The work held nothing to save: it was as it came, or as its project file has it.
  bool unchanged = false;

  // Stored form (see the file comment).
  QCborMap toCbor() const;
  QByteArray toCborData() const;
  static std::optional<PigmoraAppState> fromCbor(const QCborValue& value, std::string* error);
  // The same from encoded bytes; malformed, truncated or trailing bytes fail.
  static std::optional<PigmoraAppState> fromCborData(const QByteArray& data, std::string* error);
};
