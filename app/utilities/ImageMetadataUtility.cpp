#include "app/utilities/ImageMetadataUtility.h"

SignatureSegmentComparable::~SignatureSegmentComparable() = default;

SignatureSegmentArray ImageMetadataUtility::signatureSegmentsWithoutEmptyLast(const SignatureSegmentArray& segments) {
  if (segments.empty() || (segments.back() && segments.back()->hasPoints())) return segments;
  return SignatureSegmentArray(segments.begin(), segments.end() - 1);
}

bool ImageMetadataUtility::isEqualToSignatureArray(const SignatureSegmentArray& segments,
                                                   const SignatureSegmentArray& other) {
  const SignatureSegmentArray a = signatureSegmentsWithoutEmptyLast(segments);
  const SignatureSegmentArray b = signatureSegmentsWithoutEmptyLast(other);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (!a[i] || !b[i] || !a[i]->isEqualToSegment(*b[i])) return false;
  }
  return true;
}
