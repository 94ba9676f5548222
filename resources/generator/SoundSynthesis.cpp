#include "resources/generator/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "resources/generator/RecipeFiles.h"

namespace QV::Resources {

namespace {

constexpr int kSampleRate = 44100;
// Loudest sample of every sound, as a fraction of full scale: loud enough, with room to spare.
constexpr double kPeak = 0.7;

struct sPartial {
  double frequency;  // Hz
  double amplitude;  // relative
};

// Sums sine partials over seconds, shaped by envelope(t) in [0, 1], scaled so the loudest sample is kPeak.
template <typename Envelope>
sPCMSound Synthesize(double seconds, const std::vector<sPartial>& partials, Envelope envelope) {
  const std::size_t count = std::size_t(std::lround(seconds * kSampleRate));
  std::vector<double> values(count, 0.0);
  double loudest = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = double(i) / kSampleRate;
    double value = 0.0;
    for (const sPartial& partial : partials)
      value += partial.amplitude * std::sin(2.0 * std::numbers::pi * partial.frequency * t);
    values[i] = value * envelope(t);
    loudest = std::max(loudest, std::abs(values[i]));
  }
  sPCMSound sound;
  sound.sampleRate = kSampleRate;
  sound.samples.resize(count);
  const double scale = loudest > 0.0 ? kPeak * 32767.0 / loudest : 0.0;
  for (std::size_t i = 0; i < count; ++i) sound.samples[i] = std::int16_t(std::lround(values[i] * scale));
  return sound;
}

// A click: a pitched tick with a 1 ms rise and a fast exponential decay.
sPCMSound Click(double frequency, double seconds) {
  return Synthesize(seconds, {{frequency, 1.0}, {frequency * 2.01, 0.3}}, [seconds](double t) {
    const double rise = std::min(1.0, t / 0.001);
    const double fadeOut = std::min(1.0, (seconds - t) / 0.004);  // no step at the end
    return rise * std::exp(-t / 0.008) * std::max(0.0, fadeOut);
  });
}

sPCMSound ClickHigh() { return Click(2400.0, 0.04); }
sPCMSound ClickMid() { return Click(1500.0, 0.045); }
sPCMSound ClickLow() { return Click(900.0, 0.05); }

// A soft glow: a slightly detuned chord that swells in and fades out.
sPCMSound PadGlowHover() {
  constexpr double seconds = 0.35;
  return Synthesize(seconds, {{440.0, 1.0}, {441.5, 0.6}, {660.0, 0.5}, {880.0, 0.25}}, [](double t) {
    const double attack = 0.08;
    if (t < attack) return 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
    return 0.5 + 0.5 * std::cos(std::numbers::pi * (t - attack) / (seconds - attack));
  });
}

// A chime: two bell-like notes, the second a fifth above the first.
sPCMSound AppChime() {
  const sPCMSound first = Synthesize(0.16, {{784.0, 1.0}, {1568.0, 0.25}}, [](double t) {
    return std::min(1.0, t / 0.002) * std::exp(-t / 0.05) * std::max(0.0, std::min(1.0, (0.16 - t) / 0.01));
  });
  const sPCMSound second = Synthesize(0.22, {{1175.0, 1.0}, {2350.0, 0.25}}, [](double t) {
    return std::min(1.0, t / 0.002) * std::exp(-t / 0.07) * std::max(0.0, std::min(1.0, (0.22 - t) / 0.01));
  });
  sPCMSound sound = first;
  const std::size_t offset = std::size_t(0.1 * kSampleRate);  // the second note starts while the first rings
  sound.samples.resize(std::max(sound.samples.size(), offset + second.samples.size()), 0);
  for (std::size_t i = 0; i < second.samples.size(); ++i) {
    const int sum = int(sound.samples[offset + i]) / 2 + int(second.samples[i]) / 2 + int(second.samples[i]) / 4;
    sound.samples[offset + i] = std::int16_t(std::clamp(sum, -32768, 32767));
  }
  return sound;
}

}  // namespace

const std::vector<sSoundRecipe>& SoundRecipes() {
  static const std::vector<sSoundRecipe> recipes = {
      {"clickHighNew.wav", ClickHigh},
      {"clickMidNew.wav", ClickMid},
      {"clickLowNew.wav", ClickLow},
      {"pad_glow_hoverNew.wav", PadGlowHover},
      {"appNew.wav", AppChime},
  };
  return recipes;
}

bool WriteSounds(const std::string& folder) {
  return WriteRecipeFiles(folder, "WriteSounds", SoundRecipes(), SaveWAV);
}

}  // namespace QV::Resources
