#pragma once

// Finds faces in pictures for the painting renderer, which treats faces specially and needs each face's
// roll: a one-shot detection for still pictures, a reusable detector for the frames of a movie, the roll
// angle of a face from its eye and mouth positions, and a diagnostic picture with the faces outlined.
//
// Detection uses the Haar cascades of the system's computer-vision data, found on disk when first needed
// (the standard places, or the directory set with setCascadeDirectory). Without the face cascade nothing
// is found: the search gives no faces and one log line, never a failure. Without the eye or mouth
// cascade faces are found without those positions.
//
// Positions are in the searched picture's stored pixels, origin at the bottom left, y upwards (see
// sFaceFeature). The movie detector is one process-wide object without a lock: one movie is searched at a
// time, from one thread; still pictures share nothing and may be searched from any thread.

#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "app/media/FaceFeature.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class DetectUtility {
public:
  DetectUtility() = delete;

  // The faces of a still picture, searched thoroughly. Empty for a picture without faces, a null image
  // or a missing face cascade.
  static std::vector<sFaceFeature> detectFaceFeaturesInImage(const tk::ImagePtr& image);

  // Ends a running movie search, then makes the movie detector (a quicker search).
  static void beginDetectFaceFeaturesInAsset();
  // The faces of one movie frame; nullopt when no movie detector exists.
  static std::optional<std::vector<sFaceFeature>> detectFaceFeaturesInAssetImageBuffer(const QImage& frame);
  // Releases the movie detector, if any.
  static void finishDetectFaceFeaturesInAsset();
  static bool isDetectingAsset();

  // The roll angle in radians, computed in single precision. 0 without both eyes. With useAllPositions
  // and a mouth: the turn of the line from the eyes' midpoint to the mouth away from the vertical,
  // atan2(m.y − e.y, m.x − e.x) − atan2(m.y − e.y, 0), so an upright face gives 0 (and so does one upside
  // down). Otherwise the direction of the line from the right eye to the left eye,
  // atan2(left.y − right.y, left.x − right.x). The renderer uses the eyes only.
  static double faceRotationForFeature(const sFaceFeature& feature, bool useAllPositions);
  // With all positions.
  static double faceRotationForFeature(const sFaceFeature& feature);

  // The picture (scale 1, its size in points) with each face's box outlined in red, 4 pixels wide, and
  // boxes around the eyes (0.2 × 0.1 of the face) and mouth (0.5 × 0.2 of the face), each turned by the
  // face's roll; each roll is logged in degrees. Null (and a log line) for a null or empty image.
  static tk::ImagePtr showFaceFeaturesInImage(const tk::ImagePtr& image);

  // A face from what the cascades found in a picture of pictureHeight rows, every rectangle in stored
  // pixels with the origin at the top left: the eyes are the two largest eye boxes whose centres lie in
  // the face's upper 60 %, the one further right as seen being the left eye (a single eye is the left
  // one when it lies right of the face's middle); the mouth is the largest mouth box whose centre lies in
  // the face's lower 40 %. Positions are box centres, turned to bottom-up coordinates.
  static sFaceFeature faceFeatureFromDetections(const tk::Rect& face, const std::vector<tk::Rect>& eyes,
                                                const std::vector<tk::Rect>& mouths, double pictureHeight);

  // Where the cascade files are looked for; empty restores the standard places. Applies to detectors
  // made afterwards.
  static void setCascadeDirectory(const std::string& directory);
  // The directory that holds the face cascade, or empty when none does.
  static std::string cascadeDirectory();
};
