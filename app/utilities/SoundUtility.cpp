#include "app/utilities/SoundUtility.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

constexpr float kMinimumRate = 0.5f;
constexpr float kMaximumRate = 2.0f;

std::string& configuredDirectory() {
  static std::string directory;
  return directory;
}

class QtVoice final : public SoundUtility::Voice {
public:
  explicit QtVoice(const std::string& path) { m_effect.setSource(QUrl::fromLocalFile(QString::fromStdString(path))); }
  void play() override { m_effect.play(); }
  void stop() override { m_effect.stop(); }
  bool isPlaying() const override { return m_effect.isPlaying(); }
  void setVolume(float volume) override { m_effect.setVolume(volume); }

private:
  QSoundEffect m_effect;
};

class QtOutput final : public SoundUtility::Output {
public:
  bool hasAudioOutput() override {
    if (!m_hasOutput) m_hasOutput = !QMediaDevices::audioOutputs().isEmpty();
    return *m_hasOutput;
  }
  std::unique_ptr<SoundUtility::Voice> makeVoice(const std::string& wavPath) override {
    return std::make_unique<QtVoice>(wavPath);
  }

private:
  std::optional<bool> m_hasOutput;  // asked once: the answer does not change while the program runs
};

}  // namespace

SoundUtility::Voice::~Voice() = default;
SoundUtility::Output::~Output() = default;

SoundUtility::Voice* SoundUtility::AudioPlayer::voiceForRate(float rate) const {
  auto it = m_voices.find(rate);
  return it == m_voices.end() ? nullptr : it->second.get();
}

std::string SoundUtility::AudioPlayer::pathForRate(float rate) const {
  if (rate == 1.0f) return m_path;
  auto it = m_paths.find(rate);
  return it == m_paths.end() ? std::string() : it->second;
}

SoundUtility::SoundUtility() = default;

SoundUtility& SoundUtility::sharedInstance() {
  static SoundUtility* instance = new SoundUtility();
  return *instance;
}

std::string SoundUtility::soundDirectory() {
  if (!configuredDirectory().empty()) return configuredDirectory();
  return std::string(DABWORK_BUILD_RESOURCE_DIR) + "/sounds";
}

void SoundUtility::setSoundDirectory(std::string directory) { configuredDirectory() = std::move(directory); }

SoundUtility::Output& SoundUtility::output() {
  if (!m_output) m_output = std::make_shared<QtOutput>();
  return *m_output;
}

void SoundUtility::setOutputForTesting(std::shared_ptr<Output> output) {
  forgetSounds();
  m_output = std::move(output);
  m_loggedNoOutput = false;
}

void SoundUtility::forgetSounds() {
  for (auto& [name, player] : m_players) {
    player->m_voices.clear();
    for (auto& [rate, path] : player->m_paths) {
      QVFileUtility::markUniqueFilename(path, false);
      QVFileUtility::markUniqueFilenameForDelete(path);
    }
  }
  m_players.clear();
}

void SoundUtility::loadSound(const std::string& name) {
  if (name.empty() || m_players.count(name)) return;
  const std::filesystem::path file = name;
  const std::string fileName = file.has_extension() ? name : name + ".wav";
  const std::string path = (std::filesystem::path(soundDirectory()) / fileName).string();
  QV::Resources::sPCMSound sound = QV::Resources::LoadWAV(path);
  if (sound.Empty()) {
    CLog::Format("SoundUtility: no sound \"%s\"", name.c_str());
    return;
  }
  auto player = std::make_unique<AudioPlayer>();
  player->m_path = path;
  player->m_sound = std::move(sound);
  m_players.emplace(name, std::move(player));
}

void SoundUtility::loadSounds(const std::vector<std::string>& names) {
  for (const std::string& name : names) loadSound(name);
}

void SoundUtility::playSound(const std::string& name) { playSound(name, 1.0f, 1.0f); }

SoundUtility::Voice* SoundUtility::voiceFor(const std::string& name, AudioPlayer& player, float rate) {
  if (Voice* voice = player.voiceForRate(rate)) return voice;
  std::string path = player.pathForRate(rate);
  if (path.empty()) {
    // A resampled copy, once per name and rate.
    const std::string wanted = QVFileUtility::temporaryPath(
        "Sound-" + std::filesystem::path(player.m_path).stem().string() + "-" + std::to_string(std::lround(rate * 1000.0f)) + ".wav");
    path = QVFileUtility::uniqueFilename(wanted);
    if (path.empty() || !QV::Resources::SaveWAV(path, QV::Resources::Resample(player.m_sound, double(rate)))) {
      CLog::Format("SoundUtility: the sound \"%s\" cannot be prepared at rate %f", name.c_str(), double(rate));
      if (!path.empty()) QVFileUtility::markUniqueFilenameForDelete(path);
      return nullptr;
    }
    QVFileUtility::markUniqueFilename(path, true);
    player.m_paths[rate] = path;
  }
  std::unique_ptr<Voice> voice = output().makeVoice(path);
  if (!voice) {
    CLog::Format("SoundUtility: no player for the sound \"%s\"", name.c_str());
    return nullptr;
  }
  return player.m_voices.emplace(rate, std::move(voice)).first->second.get();
}

void SoundUtility::playSound(const std::string& name, float rate, float volume) {
  if (name.empty()) return;
  if (!std::isfinite(rate) || rate < kMinimumRate || rate > kMaximumRate) {
    const float clamped = std::isfinite(rate) ? std::clamp(rate, kMinimumRate, kMaximumRate) : 1.0f;
    CLog::Format("SoundUtility: the rate %f of \"%s\" is outside 0.5...2; %f is used", double(rate), name.c_str(),
                 double(clamped));
    rate = clamped;
  }
  if (!std::isfinite(volume) || volume < 0.0f || volume > 1.0f) {
    const float clamped = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    CLog::Format("SoundUtility: the volume %f of \"%s\" is outside 0...1; %f is used", double(volume), name.c_str(),
                 double(clamped));
    volume = clamped;
  }
  loadSound(name);
  auto it = m_players.find(name);
  if (it == m_players.end()) return;
  AudioPlayer& player = *it->second;
  player.m_enableRate = rate != 1.0f;
  player.m_rate = rate;
  player.m_volume = volume;
  if (!output().hasAudioOutput()) {
    if (!m_loggedNoOutput) CLog::Line("SoundUtility: there is no audio output; interface sounds stay silent");
    m_loggedNoOutput = true;
    return;
  }
  Voice* voice = voiceFor(name, player, rate);
  if (!voice) return;
  voice->setVolume(volume);
  if (voice->isPlaying()) voice->stop();
  voice->play();
}
