#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "resources/generator/PCMSound.h"
#include "resources/generator/SoundSynthesis.h"
#include "testsupport/FileSizeLimit.h"

namespace QV::Resources {
namespace {

using QV::Foundation::CLogCapture;

// A sine of the frequency, seconds long, at 44100 Hz and half of full scale.
sPCMSound Sine(double frequency, double seconds) {
  sPCMSound sound;
  sound.samples.resize(std::size_t(seconds * sound.sampleRate));
  for (std::size_t i = 0; i < sound.samples.size(); ++i)
    sound.samples[i] = std::int16_t(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / sound.sampleRate)));
  return sound;
}

// Sign changes from negative to non-negative: about one per period.
int RisingCrossings(const sPCMSound& sound) {
  int count = 0;
  for (std::size_t i = 1; i < sound.samples.size(); ++i)
    if (sound.samples[i - 1] < 0 && sound.samples[i] >= 0) ++count;
  return count;
}

int Peak(const sPCMSound& sound) {
  int peak = 0;
  for (std::int16_t sample : sound.samples) peak = std::max(peak, std::abs(int(sample)));
  return peak;
}

TEST(SoundSynthesisTest, RecipesAreTheFilesTheBuildExpects) {
  std::vector<std::string> expected;
  std::stringstream list(DABWORK_SOUND_FILES);
  for (std::string name; std::getline(list, name, ',');) expected.push_back(name);
  std::vector<std::string> names;
  for (const sSoundRecipe& recipe : SoundRecipes()) names.push_back(recipe.fileName);
  EXPECT_EQ(names, expected);
}

TEST(SoundSynthesisTest, EverySoundIsShortLoudEnoughAndSilentAtItsEnds) {
  for (const sSoundRecipe& recipe : SoundRecipes()) {
    SCOPED_TRACE(recipe.fileName);
    const sPCMSound sound = recipe.make();
    EXPECT_EQ(sound.sampleRate, 44100);
    EXPECT_GT(sound.Duration(), 0.03);
    EXPECT_LT(sound.Duration(), 0.5);
    EXPECT_NEAR(Peak(sound), 0.7 * 32767, 0.7 * 32767 * 0.3);  // the chime's overlap mixes its two notes down
    // No click at the start or the end.
    EXPECT_LT(std::abs(int(sound.samples.front())), 200);
    EXPECT_LT(std::abs(int(sound.samples.back())), 200);
    // Made the same way every time.
    EXPECT_EQ(EncodeWAV(recipe.make()), EncodeWAV(sound));
  }
}

TEST(SoundSynthesisTest, ClicksDifferInPitch) {
  std::vector<double> pitches;
  for (const char* name : {"clickLowNew.wav", "clickMidNew.wav", "clickHighNew.wav"}) {
    auto recipe = std::find_if(SoundRecipes().begin(), SoundRecipes().end(),
                               [name](const sSoundRecipe& r) { return std::string(r.fileName) == name; });
    ASSERT_NE(recipe, SoundRecipes().end());
    const sPCMSound sound = recipe->make();
    pitches.push_back(RisingCrossings(sound) / sound.Duration());
  }
  EXPECT_LT(pitches[0], pitches[1]);
  EXPECT_LT(pitches[1], pitches[2]);
}

TEST(PCMSoundTest, WAVRoundTripsAndHasTheStandardHeader) {
  const sPCMSound sound = Sine(440.0, 0.01);
  const std::vector<std::uint8_t> bytes = EncodeWAV(sound);
  ASSERT_EQ(bytes.size(), 44 + 2 * sound.samples.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(bytes[22], 1);   // mono
  EXPECT_EQ(bytes[34], 16);  // bits per sample
  const sPCMSound decoded = DecodeWAV(bytes);
  EXPECT_EQ(decoded.sampleRate, 44100);
  EXPECT_EQ(decoded.samples, sound.samples);
}

TEST(PCMSoundTest, DecodingRefusesWhatItCannotRead) {
  const std::vector<std::uint8_t> good = EncodeWAV(Sine(440.0, 0.01));
  std::vector<std::uint8_t> stereo = good;
  stereo[22] = 2;
  std::vector<std::uint8_t> eightBit = good;
  eightBit[34] = 8;
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 50);
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  for (const auto& bytes : {stereo, eightBit, truncated, text, std::vector<std::uint8_t>()}) {
    CLogCapture log;
    EXPECT_TRUE(DecodeWAV(bytes).Empty());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(PCMSoundTest, ResamplingChangesLengthAndPitchByTheRate) {
  const sPCMSound sound = Sine(441.0, 0.1);  // 4410 samples, 44 periods
  struct Case {
    double rate;
    std::size_t length;
  };
  // 4410 / 1.3999999761581421 is a little above 3150.
  for (const Case& c : {Case{1.0, 4410}, Case{2.0, 2205}, Case{0.800000011920929, 5513}, Case{1.399999976158142, 3151}}) {
    SCOPED_TRACE(c.rate);
    const sPCMSound resampled = Resample(sound, c.rate);
    EXPECT_EQ(resampled.samples.size(), c.length);
    EXPECT_EQ(resampled.sampleRate, 44100);
    // The same number of periods over a length divided by the rate: the pitch is multiplied by it.
    EXPECT_NEAR(RisingCrossings(resampled), RisingCrossings(sound), 1);
  }
}

TEST(PCMSoundTest, ResamplingRefusesRatesThatAreNotPositive) {
  const sPCMSound sound = Sine(441.0, 0.01);
  for (double rate : {0.0, -1.0, std::nan("")}) {
    CLogCapture log;
    EXPECT_EQ(Resample(sound, rate).samples, sound.samples);
    EXPECT_EQ(log.Count("Resample"), 1);
  }
}

TEST(PCMSoundTest, SavingReplacesAFileWholeOrLeavesItAsItWas) {
  std::string pattern = (std::filesystem::temp_directory_path() / "PCMSoundTest.XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder(pattern);
  const std::string path = (folder / "click.wav").string();
  const sPCMSound first = Sine(440.0, 0.01);
  ASSERT_TRUE(SaveWAV(path, first));
  const sPCMSound second = Sine(880.0, 0.02);
  ASSERT_TRUE(SaveWAV(path, second));
  EXPECT_EQ(LoadWAV(path).samples, second.samples);
  {
    // A disk that fills half-way through the next sound: the call fails and the file keeps the last one.
    CLogCapture log;
    QV::Testing::FileSizeLimit limit(EncodeWAV(first).size());
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(SaveWAV(path, Sine(220.0, 1.0)));
    EXPECT_EQ(log.Count("SaveWAV: cannot write"), 1);
  }
  EXPECT_EQ(LoadWAV(path).samples, second.samples);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(folder);
}

TEST(PCMSoundTest, WriteSoundsWritesEveryFileReadably) {
  std::string pattern = (std::filesystem::temp_directory_path() / "SoundSynthesisTest.XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = std::filesystem::path(pattern) / "sounds";
  ASSERT_TRUE(WriteSounds(folder.string()));
  for (const sSoundRecipe& recipe : SoundRecipes()) {
    const sPCMSound sound = LoadWAV((folder / recipe.fileName).string());
    EXPECT_EQ(sound.samples, recipe.make().samples) << recipe.fileName;
  }
  // Nothing but the sounds (no partial files left behind).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            std::ptrdiff_t(SoundRecipes().size()));
  {
    CLogCapture log;
    EXPECT_TRUE(LoadWAV((folder / "missing.wav").string()).Empty());
    EXPECT_EQ(log.Count("cannot open"), 1);
  }
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace QV::Resources
