#pragma once

// Where the user was when the application last went: the edit state, the picture's full size, its
// metadata and whether it came from the camera, the editing screen's edit type, which screen was on top
// and the colour of the signature. A plain value; a new one is empty (no state, zero size, types 0) and restores nothing but the
// picture. AppStateKeeper records, stores and restores it. Main thread.
//
// Edit types: 0 style, 1 colour, 2 canvas, 3 signature, 4 adjust. View types: 0 the editing screen,
// 1 its share screen, 2 a record made from a picture and a state.
//
// Stored form: a CBOR map under the key "PigmoraAppState" whose keys are the field names: "state" (the
// edit state's own stored form, absent when there is none), "imageFromSnap" (bool), "imageMetadata" (a
// map with text keys, absent when there is none), "imageSize" (an array of two non-negative finite
// doubles), "editType" and "viewType" (integers in their ranges), "signatureColor" (red, green, blue and
// alpha in 0...1, absent when there is none). Reading accepts only that schema: an unknown key, a wrong
// type or an out-of-range value fails with an error; a missing key reads as its empty value.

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

  std::optional<State> state;
  bool imageFromSnap = false;
  std::optional<QVariantMap> imageMetadata;
  tk::Size imageSize;
  EditType editType = EditType::Brush;
  int32_t viewType = kViewEditing;
  std::optional<tk::Color> signatureColor;

  // Stored form (see the file comment).
  QCborMap toCbor() const;
  QByteArray toCborData() const;
  static std::optional<PigmoraAppState> fromCbor(const QCborValue& value, std::string* error);
  // The same from encoded bytes; malformed, truncated or trailing bytes fail.
  static std::optional<PigmoraAppState> fromCborData(const QByteArray& data, std::string* error);
};
