#pragma once

// Short mono sounds as 16-bit PCM samples: the interface sounds the sound generator writes and the
// application plays. WAV (RIFF, PCM, 16-bit, mono) encoding and decoding, and resampling for a playback
// rate. No Qt: the generator and the application share this code.

#include <cstdint>
#include <string>
#include <vector>

namespace QV::Resources {

struct sPCMSound {
  int sampleRate = 44100;
  std::vector<std::int16_t> samples;

  bool Empty() const { return samples.empty(); }
  double Duration() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// The bytes of a WAV file holding the sound (44-byte header, then little-endian samples).
std::vector<std::uint8_t> EncodeWAV(const sPCMSound& sound);
// The sound of a WAV file written by EncodeWAV, or of any RIFF WAV file holding 16-bit mono PCM. An empty
// sound, with a log line naming what is wrong, for anything else.
sPCMSound DecodeWAV(const std::vector<std::uint8_t>& bytes);

// Writes the WAV file atomically (a temporary file beside it, then a rename). False, with a log line, on
// failure.
bool SaveWAV(const std::string& path, const sPCMSound& sound);
// The sound of the file (DecodeWAV of its bytes); empty, with a log line, when it cannot be read.
sPCMSound LoadWAV(const std::string& path);

// The sound as it sounds played at the rate (2 is twice as fast and an octave higher) at its own sample
// rate: linear interpolation between neighbouring samples, ceil(n / rate) samples long. A rate that is not
// a positive finite number is refused with a log line (the sound comes back unchanged).
sPCMSound Resample(const sPCMSound& sound, double rate);

}  // namespace QV::Resources
