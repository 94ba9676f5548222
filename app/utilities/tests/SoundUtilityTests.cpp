#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/utilities/AppSounds.h"
#include "app/utilities/SoundUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"

namespace {

using QV::Foundation::CLogCapture;

// An output that plays nothing and writes down what each voice was asked to do, as "path: call".
struct RecordingOutput : SoundUtility::Output {
  struct RecordingVoice : SoundUtility::Voice {
    RecordingVoice(RecordingOutput& output, std::string path) : output(output), path(std::move(path)) {}
    void play() override {
      output.calls.push_back(path + ": play");
      playing = true;
    }
    void stop() override {
      output.calls.push_back(path + ": stop");
      playing = false;
    }
    bool isPlaying() const override { return playing; }
    void setVolume(float volume) override { output.volumes.push_back(volume); }
    RecordingOutput& output;
    std::string path;
    bool playing = false;
  };

  bool hasAudioOutput() override { return audio; }
  std::unique_ptr<SoundUtility::Voice> makeVoice(const std::string& wavPath) override {
    made.push_back(wavPath);
    return std::make_unique<RecordingVoice>(*this, wavPath);
  }

  bool audio = true;
  std::vector<std::string> made;
  std::vector<std::string> calls;
  std::vector<float> volumes;
};

class SoundUtilityTest : public dabwork::testing::UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    output = std::make_shared<RecordingOutput>();
    sounds().setOutputForTesting(output);
  }
  void TearDown() override {
    sounds().setOutputForTesting(nullptr);
    SoundUtility::setSoundDirectory("");
    UtilitiesTest::TearDown();
  }
  static SoundUtility& sounds() { return SoundUtility::sharedInstance(); }
  static std::string file(const std::string& name) { return SoundUtility::soundDirectory() + "/" + name + ".wav"; }

  std::shared_ptr<RecordingOutput> output;
};

TEST_F(SoundUtilityTest, AppSoundsTable) {
  struct Case {
    int id;
    const char* name;
    float rate;
  };
  const Case cases[] = {{0, "", 1.0f},          {1, "pad_glow_hoverNew", 0.8f}, {2, "clickHighNew", 1.0f},
                        {3, "pad_glow_hoverNew", 1.4f}, {4, "clickHighNew", 1.0f}, {5, "clickLowNew", 1.0f},
                        {6, "clickMidNew", 1.0f}, {7, "clickMidNew", 1.0f},  {8, "clickLowNew", 1.0f},
                        {9, "", 1.0f},          {10, "clickHighNew", 1.0f},     {11, "clickLowNew", 1.0f},
                        {12, "clickMidNew", 1.0f}, {13, "appNew", 1.0f},       {19, "appNew", 1.0f},
                        {20, "", 1.0f},         {-1, "", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(AppSounds::sound(c.id), c.name);
    EXPECT_EQ(AppSounds::rateForSound(c.id), c.rate);
    EXPECT_EQ(AppSounds::volumeForSound(c.id), 0.2f);
  }
  EXPECT_EQ(double(AppSounds::rateForSound(1)), 0.800000011920929);
  EXPECT_EQ(double(AppSounds::rateForSound(3)), 1.399999976158142);
  EXPECT_EQ(double(AppSounds::volumeForSound(2)), 0.20000000298023224);
}

TEST_F(SoundUtilityTest, NumbersWithoutASoundPlayNothing) {
  for (int id : {0, 9, 20}) AppSounds::playSound(id);
  EXPECT_TRUE(sounds().audioPlayerDictionary().empty());
  EXPECT_TRUE(output->calls.empty());
}

TEST_F(SoundUtilityTest, PreloadLoadsEachGeneratedSoundOnce) {
  AppSounds::preloadSounds();
  std::vector<std::string> names;
  for (const auto& [name, player] : sounds().audioPlayerDictionary()) {
    names.push_back(name);
    EXPECT_EQ(player->path(), file(name));
    EXPECT_GT(player->sound().Duration(), 0.03);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"appNew", "clickHighNew", "clickLowNew", "clickMidNew", "pad_glow_hoverNew"}));
  // Loading makes no player yet and plays nothing.
  EXPECT_TRUE(output->made.empty());
  const SoundUtility::AudioPlayer* before = sounds().audioPlayerDictionary().at("appNew").get();
  sounds().loadSound("appNew");
  EXPECT_EQ(sounds().audioPlayerDictionary().at("appNew").get(), before);
}

TEST_F(SoundUtilityTest, PlayingTwiceRestartsFromTheBeginning) {
  AppSounds::playSound(2);
  AppSounds::playSound(2);
  const std::string path = file("clickHighNew");
  EXPECT_EQ(output->made, std::vector<std::string>{path});
  EXPECT_EQ(output->calls, (std::vector<std::string>{path + ": play", path + ": stop", path + ": play"}));
  EXPECT_EQ(output->volumes, (std::vector<float>{0.2f, 0.2f}));
  const SoundUtility::AudioPlayer& player = *sounds().audioPlayerDictionary().at("clickHighNew");
  EXPECT_FALSE(player.enableRate());
  EXPECT_EQ(player.rate(), 1.0f);
}

TEST_F(SoundUtilityTest, OtherRatesPlayAResampledCopy) {
  AppSounds::playSound(1);  // 0.8
  AppSounds::playSound(3);  // 1.4
  AppSounds::playSound(1);
  ASSERT_EQ(output->made.size(), 2u);
  const SoundUtility::AudioPlayer& player = *sounds().audioPlayerDictionary().at("pad_glow_hoverNew");
  EXPECT_TRUE(player.enableRate());
  EXPECT_EQ(player.rate(), 0.8f);
  const std::size_t original = player.sound().samples.size();
  struct Case {
    float rate;
    std::size_t made;
  };
  for (const Case& c : {Case{0.8f, 0}, Case{1.4f, 1}}) {
    const std::string path = player.pathForRate(c.rate);
    EXPECT_EQ(output->made[c.made], path);
    EXPECT_NE(path, player.path());
    // Written into the user's private folder, longer for slower rates and shorter for faster ones.
    EXPECT_NE(path.find("/DabworkSound-pad_glow_hoverNew-"), std::string::npos) << path;
    const QV::Resources::sPCMSound copy = QV::Resources::LoadWAV(path);
    EXPECT_NEAR(double(copy.samples.size()), double(original) / c.rate, 1.0);
  }
  // Forgetting the sounds removes the copies.
  const std::string copy = player.pathForRate(0.8f);
  sounds().setOutputForTesting(output);
  EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(SoundUtilityTest, BadRatesAndVolumesAreClamped) {
  struct Case {
    float rate, volume;
    float usedRate, usedVolume;
    int lines;
  };
  for (const Case& c : {Case{4.0f, 0.5f, 2.0f, 0.5f, 1}, Case{0.0f, 2.0f, 0.5f, 1.0f, 2},
                        Case{1.0f, -1.0f, 1.0f, 0.0f, 1}, Case{1.0f, 1.0f, 1.0f, 1.0f, 0}}) {
    CLogCapture log;
    sounds().playSound("clickLowNew", c.rate, c.volume);
    const SoundUtility::AudioPlayer& player = *sounds().audioPlayerDictionary().at("clickLowNew");
    EXPECT_EQ(player.rate(), c.usedRate);
    EXPECT_EQ(player.volume(), c.usedVolume);
    EXPECT_EQ(log.Count("SoundUtility"), c.lines);
  }
}

TEST_F(SoundUtilityTest, MissingSoundsKeepNothing) {
  QTemporaryDir empty;
  SoundUtility::setSoundDirectory(empty.path().toStdString());
  CLogCapture log;
  sounds().playSound("clickHighNew");
  sounds().loadSound("");
  sounds().playSound("");
  EXPECT_TRUE(sounds().audioPlayerDictionary().empty());
  EXPECT_TRUE(output->made.empty());
  EXPECT_EQ(log.Count("no sound \"clickHighNew\""), 1);
}

TEST_F(SoundUtilityTest, WithoutAudioOutputNothingPlaysAndThatIsLoggedOnce) {
  output->audio = false;
  CLogCapture log;
  AppSounds::playSound(2);
  AppSounds::playSound(5);
  EXPECT_TRUE(output->made.empty());
  EXPECT_EQ(log.Count("no audio output"), 1);
}

TEST_F(SoundUtilityTest, TheDesktopOutputPlaysOrStaysSilent) {
  // The real output: on a machine without audio it logs once and plays nothing; with audio it plays.
  sounds().setOutputForTesting(nullptr);
  CLogCapture log;
  AppSounds::playSound(2);
  AppSounds::playSound(1);
  EXPECT_EQ(sounds().audioPlayerDictionary().size(), 2u);
  EXPECT_LE(log.Count("no audio output"), 1);
}

}  // namespace
