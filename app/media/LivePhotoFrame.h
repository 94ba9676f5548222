#pragma once

// One frame of a Live Photo on its way through an edit: the still or one movie frame, its time and the
// scale it is painted at. The editing callback of a LivePhotoContext gets one for the still and one for
// every movie frame and answers the painted picture.

#include <memory>

#include "app/media/MediaTime.h"
#include "platform/toolkit/values/Image.h"

class LivePhotoFrame;
using LivePhotoFramePtr = std::shared_ptr<LivePhotoFrame>;

class LivePhotoFrame {
public:
  // The two kinds of frame (the still, a frame of the paired movie).
  enum Type : int { kPhotoFrame = 0, kVideoFrame = 1 };

  LivePhotoFrame(tk::ImagePtr image, CMTime time, int type, double renderScale)
      : image(std::move(image)), time(time), type(type), renderScale(renderScale) {}
  static LivePhotoFramePtr livePhotoFrameWithImage(tk::ImagePtr image, CMTime time, int type, double renderScale) {
    return std::make_shared<LivePhotoFrame>(std::move(image), time, type, renderScale);
  }

  // The frame's pixels, upright.
  tk::ImagePtr image;
  // The frame's time within the movie (the still's own time for the still).
  CMTime time = CMTime::Zero();
  int type = kPhotoFrame;
  // The frame's width over the full-size still's width (1 for the still).
  double renderScale = 1.0;
};
