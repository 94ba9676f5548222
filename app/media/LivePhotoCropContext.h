#pragma once

// The crop of a Live Photo edit: the crop tools' three values (the crop in units of the frame, the quarter
// turn and the fine rotation), applied the same way to the still and to every movie frame.
//
// The crop itself is the crop tools' crop of a picture, which lives in the editing screens above this
// folder: they install it as the crop routine (setCropRoutine) when they start. Without one, crop answers
// null (logged). cropRenderSizeForAsset answers the size the routine makes of a movie's frames.

#include <functional>
#include <memory>

#include "app/media/VideoAsset.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class LivePhotoCropContext;
using LivePhotoCropContextPtr = std::shared_ptr<LivePhotoCropContext>;

class LivePhotoCropContext {
public:
  // Turns and cuts a picture: (picture, relative crop, rotation angle, rotation offset angle) → the cut.
  using CropRoutine = std::function<tk::ImagePtr(const tk::ImagePtr& image, const tk::Rect& relativeCropRect,
                                                 double rotationAngle, double rotationOffsetAngle)>;

  LivePhotoCropContext(const tk::Rect& relativeCropRect, double rotationAngle, double rotationOffsetAngle)
      : relativeCropRect(relativeCropRect), rotationAngle(rotationAngle), rotationOffsetAngle(rotationOffsetAngle) {}
  static LivePhotoCropContextPtr cropContextWithRelativeCropRect(const tk::Rect& relativeCropRect,
                                                                 double rotationAngle, double rotationOffsetAngle) {
    return std::make_shared<LivePhotoCropContext>(relativeCropRect, rotationAngle, rotationOffsetAngle);
  }

  // The crop in units of the frame (0...1).
  tk::Rect relativeCropRect;
  // Radians; the quarter turns π/2 and 3π/2 swap width and height.
  double rotationAngle = 0.0;
  // Radians, the fine rotation added to it.
  double rotationOffsetAngle = 0.0;

  // The size of a movie's frames after the crop: the first video track's pixel size as shown (swapped when
  // its display turn makes a landscape frame portrait or the other way round), times the crop's width and
  // height, swapped again for a quarter turn. Zero without a video track.
  tk::Size cropRenderSizeForAsset(const VideoAsset& asset) const;
  // The same from the track's pixel size and its size as shown.
  tk::Size cropRenderSizeForDimensions(const tk::Size& pixelDimensions, const tk::Size& normalizedDimensions) const;

  // The picture cut and turned by the crop routine; null without a picture or a routine, or when the routine
  // makes nothing.
  tk::ImagePtr crop(const tk::ImagePtr& image) const;

  static void setCropRoutine(CropRoutine routine);
  static bool hasCropRoutine();
};
