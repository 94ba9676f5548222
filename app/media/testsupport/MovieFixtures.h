#pragma once

// Tiny movies made for the tests with the application's own movie writer: frames of four coloured
// quadrants (red top left, green top right, blue bottom left, white bottom right) at ten frames a
// second, with an optional display transform or a timed-metadata track; a tone for the sound of movies
// written through a delegate; what ffprobe reads of a written movie; and the bytes of files for the error
// cases.

#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CAffineTransform.h"
#include "foundation/CMovieAtoms.h"
#include "foundation/QVVideoRecorder.h"

namespace dabwork::testing {

struct QuadrantColor {
  std::uint8_t red, green, blue;
};
// Top left, top right, bottom left, bottom right.
extern const QuadrantColor kQuadrantColors[4];

// Writes a movie of width × height (even sides) and frameCount frames to path; false when it could not be
// written.
bool WriteQuadrantMovie(const std::string& path, int width, int height, int frameCount,
                        const QV::Foundation::CAffineTransform* transform = nullptr);
// Writes the same movie, without a display transform, with a timed-metadata track of samples (times at
// any scale, after one another) through the movie file that the movie writers share; false when it could
// not be written.
bool WriteQuadrantMovieWithMetadata(const std::string& path, int width, int height, int frameCount,
                                    const std::vector<QV::Foundation::QVMetadataSample>& samples);
// The timed-metadata samples that the application's movie reader reads of the movie at path (none when it
// reads no such track).
std::vector<QV::Foundation::QVMetadataSample> ReadMetadataSamples(const std::string& path);
// count samples a tenth of a second apart at time scale 600, each lasting until the next and the last 45
// ticks: "com.example.focus" = "focus value <i>" (text) in each, "udta/face" (two binary bytes) in every other.
std::vector<QV::Foundation::QVMetadataSample> FocusMetadataSamples(int count);
// The keys of FocusMetadataSamples in the order of their local ids.
std::vector<QV::Foundation::CTimedMetadataKeys::sKey> FocusMetadataKeys();
// One line a sample, its time and duration in seconds and its items, for comparing samples.
std::vector<std::string> DescribeMetadata(const std::vector<QV::Foundation::QVMetadataSample>& samples);
// A 440 Hz tone at a quarter of full scale, kSampleRate samples a second, handed to a movie writer's
// delegate a piece of at most 1024 samples at a time.
class ToneTrack {
public:
  static constexpr int kSampleRate = 44100;

  // Puts the next piece of a tone of `length` samples into slot; leaves slot alone once the tone is over.
  void next(int length, std::unique_ptr<QV::Foundation::QVAudioSample>* slot);

private:
  int m_at = 0;
};

// What ffprobe reports of one stream of a movie ("v:0", "a:0"...): the entries asked for, comma-separated,
// with frames counted (nb_read_frames); empty when the stream or the file is not there.
std::string Probe(const std::string& path, const std::string& stream, const std::string& entries);

// What ffprobe reports of one movie-level tag ("content.identifier"); empty when there is none.
std::string ProbeFormatTag(const std::string& path, const std::string& tag);

// Runs the ffmpeg tool with the arguments (quoted here) and an output path; false when it fails.
bool RunFfmpeg(const std::vector<std::string>& arguments);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace dabwork::testing
