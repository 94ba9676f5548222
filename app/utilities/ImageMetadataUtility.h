#pragma once

// Comparison of stored signatures (the project document compares the signature it holds with the one
// on screen). A class of class methods. Main thread.
//
// A signature is an array of segments, each a run of points. The signature subsystem's segments are
// compared through SignatureSegmentComparable, the little this side needs of them (declared here, so
// that the utilities do not reach up into the signature subsystem): whether a segment has points, and
// equality. Before comparing, each array loses a last segment without points (the trailing empty
// segment a finished stroke leaves): signatureSegmentsWithoutEmptyLast, which the signature store uses
// too.

#include <memory>
#include <vector>

// What the comparison needs of a signature segment.
class SignatureSegmentComparable {
public:
  virtual ~SignatureSegmentComparable();
  virtual bool hasPoints() const = 0;
  virtual bool isEqualToSegment(const SignatureSegmentComparable& other) const = 0;
};

using SignatureSegmentArray = std::vector<std::shared_ptr<const SignatureSegmentComparable>>;

class ImageMetadataUtility {
public:
  ImageMetadataUtility() = delete;

  // The array itself when its last segment has points; otherwise a copy without the last segment. A
  // null segment counts as one without points.
  static SignatureSegmentArray signatureSegmentsWithoutEmptyLast(const SignatureSegmentArray& segments);
  // Both arrays trimmed, then compared element by element (two null segments are equal).
  static bool isEqualToSignatureArray(const SignatureSegmentArray& segments, const SignatureSegmentArray& other);
};
