#pragma once

// The facts of one video track of a movie that playback, painting and export need: its natural size (the
// encoded frame size with the sample aspect ratio applied), the display transform that turns its frames
// upright, its nominal frame rate and its encoded size; plus the photo library's media subtypes when the
// movie came from there (attached afterwards as the track's default associated value, an unsigned
// 64-bit number). Made by VideoAsset from a movie file, or directly from facts (tests, other sources).
//
// Rules: every answer is derived from the facts and the attached subtypes only; nothing fails. Without
// attached subtypes a track is neither a time-lapse nor a high-frame-rate movie. Main thread (the attached
// value is toolkit object state).

#include <cstdint>
#include <memory>

#include "foundation/CAffineTransform.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

// How sound is kept in pitch when a movie plays at another speed: None where there is no track to ask,
// Varispeed (pitch follows the speed) or Spectral (pitch kept).
enum class AudioTimePitchAlgorithm { None = 0, Varispeed = 1, Spectral = 2 };

class VideoTrack : public tk::Object {
public:
  // The photo library's media-subtype bits read here.
  static constexpr std::uint64_t kMediaSubtypeHighFrameRate = std::uint64_t(1) << 17;
  static constexpr std::uint64_t kMediaSubtypeTimelapse = std::uint64_t(1) << 18;

  struct Facts {
    tk::Size naturalSize;
    QV::Foundation::CAffineTransform preferredTransform;
    double nominalFrameRate = 0.0;
    // The encoded frame size; zero when the format does not say (pixelVideoDimensions then answers the
    // displayed size).
    int encodedWidth = 0;
    int encodedHeight = 0;
  };

  explicit VideoTrack(const Facts& facts);
  static std::shared_ptr<VideoTrack> make(const Facts& facts);

  const Facts& facts() const { return m_facts; }
  const tk::Size& naturalSize() const { return m_facts.naturalSize; }
  const QV::Foundation::CAffineTransform& preferredTransform() const { return m_facts.preferredTransform; }
  double nominalFrameRate() const { return m_facts.nominalFrameRate; }

  // --- Media subtypes ---
  // The attached number, 0 when none is attached.
  std::uint64_t mediaSubtypes();
  void setMediaSubtypes(std::uint64_t subtypes);
  bool hasMediaSubtypes();
  // False without attached subtypes, else whether the bit is set.
  bool isTimelapse();
  bool isHighFramerate();
  // Varispeed without attached subtypes or with the high-frame-rate bit, else Spectral.
  AudioTimePitchAlgorithm preferredAudioTimePitchAlgorithm();
  // 30 for a time-lapse track, else 15 (the native-rate setting is the asset's to consult).
  double defaultPreviewFramerate();
  // A painted movie keeps the track's own rate: its nominal rate, or the preview rate when it names none.
  double defaultOutputFramerate();

  // --- Sizes and transforms ---
  // The natural size turned by the preferred transform.
  tk::Size normalizedVideoDimensions() const;
  // The encoded size when known, else normalizedVideoDimensions.
  tk::Size pixelVideoDimensions() const;
  // The preferred transform with the translation that puts the turned frame in the positive quadrant.
  QV::Foundation::CAffineTransform preferredTransformWithoutTranslation() const;

  // The arithmetic of the two above on plain values. Displayed size: (|w a + h c|, |w b + h d|). Upright
  // transform: for the eight axis-aligned turns and mirrors (a, b, c, d each 0 or ±1) the translation
  // becomes the one that maps the frame (0, 0, w, h) onto (0, 0, displayed w, displayed h); any other
  // transform is answered unchanged.
  static tk::Size displayedSize(const tk::Size& naturalSize, const QV::Foundation::CAffineTransform& transform);
  static QV::Foundation::CAffineTransform uprightTransform(const QV::Foundation::CAffineTransform& transform,
                                                           const tk::Size& naturalSize);

private:
  Facts m_facts;
};
