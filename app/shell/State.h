#pragma once

// One editing state: everything the user can change about the look of the painting (the selected style,
// colour preset and canvas with their strengths, the side-bar adjustments, the scroll positions of the
// three selection lists and the detail level). A plain value: a new one is all zeros; snapshots, stored
// records and the default state fill it. Main thread.
//
// Selections: below 100000 an index into the edit type's full list; 100000 + n an item chosen among the
// favourites, n being the full-list index of the item the favourite stands for; kFirstFavoriteMarker
// marks the first favourite and is only ever set on the default state.
//
// Equality and the step description include Sheen (shininess): a change of Sheen alone is an undo step.
// Scroll positions, enhance and edge sigma take no part. Floats compare exactly; NaN equals nothing.
//
// A snapshot also carries the crop the picture shows (pictureCrop), so that a crop is a step of the undo
// history. It takes no part in equality (isEqualToState) nor in the stored form: projects keep their crop
// themselves, and a reset to the default state leaves the picture's crop alone. isSameStep compares both;
// a step that changes the crop alone is described as "Crop".
//
// Stored form: a CBOR map under the key "State" whose keys are the field names; selections and the
// detail level are unsigned integers, the rest floats. Reading accepts only that schema: an unknown key,
// a wrong type or an out-of-range value fails with an error and leaves the target untouched; a missing
// key reads as 0.

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/EditStateHost.h"

class State {
public:
  static constexpr unsigned kFavoriteBase = 100000;
  static constexpr unsigned kFirstFavoriteMarker = 10000;
  static constexpr const char* kCodingKey = "State";

  // Redraw flags of a restore: 1 nothing, 2 fine layer from the cached texture, 4 from the cached
  // texture, 8 update the colour analysis, 16 full redraw. 16 wins over 2, 2 over 4; 8 is independent.
  enum RedrawFlag : unsigned { kRedrawNone = 1, kRedrawFineLayer = 2, kRedrawCached = 4, kRedrawColorAnalysis = 8, kRedrawFull = 16 };

  uint32_t brushEditSelection = 0;
  float adjustmentBrushStrength = 0;
  uint32_t colorEditSelection = 0;
  float adjustmentColorStrength = 0;
  uint32_t canvasEditSelection = 0;
  float adjustmentCanvasStrength = 0;
  float adjustmentBrightness = 0;
  float adjustmentContrast = 0;
  float adjustmentSaturation = 0;
  float adjustmentVibrance = 0;
  float adjustmentDensity = 0;
  float adjustmentExposure = 0;
  float adjustmentShadows = 0;
  float adjustmentHighlights = 0;
  float adjustmentTemperature = 0;
  float adjustmentHue = 0;
  float adjustmentEnhance = 0;
  float adjustmentSharpness = 0;
  float adjustmentVignette = 0;
  float adjustmentEdge = 0;
  float adjustmentEdgeSigma = 0;
  float adjustmentThickness = 0;
  float adjustmentScale = 0;
  float adjustmentGrain = 0;
  float adjustmentTurbulence = 0;
  float adjustmentOriginal = 0;
  float adjustmentFaces = 0;
  float adjustmentShininess = 0;
  float brushScrollViewPosition = 0;
  float colorScrollViewPosition = 0;
  float canvasScrollViewPosition = 0;
  uint32_t detailLevel = 0;
  // The picture's crop when the snapshot was taken (see the file comment); none for the whole picture.
  std::optional<PictureCrop> pictureCrop;

  // A snapshot of the live session; all zeros (and a log line) without a host.
  static State currentState(const EditStateHost* host);
  // The part of a snapshot the session holds on the main thread (selections, scroll positions, detail
  // level); the adjustments are left at zero.
  static State currentStateWithoutAdjustments(const EditStateHost& host);
  // Every adjustment a snapshot keeps, the three strengths first.
  static const std::vector<StateAdjustment>& snapshotAdjustmentOrder();
  // Writes the value into the adjustment's field.
  void setAdjustmentField(StateAdjustment adjustment, double value);
  float adjustmentField(StateAdjustment adjustment) const;
  // Replaces each selection chosen among the favourites by 100000 + the full-list index it stands for.
  void mapEditSelectionsAsOriginalAndNotFavorite(const EditStateHost& host);
  // A stored selection as an index the editing screen can select (see the file comment).
  static unsigned unmapEditSelection(unsigned value, EditType editType, const EditStateHost* host);

  // The style's name; empty without a host.
  std::string styleName(const EditStateHost* host) const;
  static std::string styleNameForBrushEditSelection(unsigned selection, const EditStateHost* host);

  // Equal in every field that is part of the state (the style selection compared after unmapping).
  bool isEqualToState(const State& other, const EditStateHost* host) const;
  // Equal as a step of the undo history: equal states with the same crop of the picture.
  bool isSameStep(const State& other, const EditStateHost* host) const;
  // The words for the step from other to this state: the first differing field's name, "Reset
  // Adjustments" when two or more fields differ with the same style, "Crop" when only the crop differs,
  // "" when nothing differs.
  std::string stateDescriptionFromState(const State& other) const;

  // Puts the state back on the session; render asks for the redraw. Returns the redraw flags merged;
  // restored is called at the end (also with nothing to change).
  unsigned restore(EditStateHost* host, bool render, bool ignoreDetailLevel, const std::function<void()>& restored) const;
  // The same without the main thread waiting on the render queue: what the session holds on the main
  // thread is put back at once; the painting's adjustments are set at once too (their sets reach the render
  // queue in the order made), and whether each changed is read there, in one block, before the sets. done
  // runs on the main thread after that block with the redraw flags merged and whether the editing screen
  // renders the change itself (a new detail level); the caller asks for the redraw (queueRedraw).
  void restoreWithoutWaiting(EditStateHost& host, bool ignoreDetailLevel, bool render,
                             std::function<void(unsigned flags, bool screenRenders)> done) const;
  // Asks the session for the redraw the flags say.
  static void queueRedraw(EditStateHost& host, unsigned flags);
  // Sets one adjustment when it differs; returns its redraw flag (1 when unchanged).
  static unsigned restoreAdjustment(EditStateHost& host, StateAdjustment adjustment, float value);
  // The redraw flag of a change of the adjustment.
  static unsigned redrawFlagForChange(const EditStateHost& host, StateAdjustment adjustment);

  // The twenty side-bar adjustment names, in order, with the field each writes.
  static const std::vector<std::pair<std::string, float State::*>>& adjustmentSetters();
  // Writes the style-specific values of the style into the state (density, thickness, grain, texture,
  // Sheen); fields without a style-specific value are left alone.
  static void applyStyleSpecificAdjustmentsForStyle(const std::string& style, State& state);

  // Stored form (see the file comment).
  QCborMap toCbor() const;
  static std::optional<State> fromCbor(const QCborValue& value, std::string* error);
  // The same from encoded bytes; malformed, truncated or trailing bytes fail.
  static std::optional<State> fromCborData(const QByteArray& data, std::string* error);

  // The names of every field, in declaration order.
  static const std::vector<std::string>& fieldNames();
};
