#include "app/media/MovieSound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

MovieSound::~MovieSound() = default;
MovieSoundOutput::~MovieSoundOutput() = default;

namespace {

class QtMovieSound final : public MovieSound {
public:
  explicit QtMovieSound(const std::string& moviePath) {
    m_player.setAudioOutput(&m_output);
    m_player.setSource(QUrl::fromLocalFile(QString::fromStdString(moviePath)));
  }
  ~QtMovieSound() override { m_player.stop(); }
  void play() override { m_player.play(); }
  void pause() override { m_player.pause(); }
  void seek(double seconds) override {
    const double milliseconds = std::isfinite(seconds) ? std::max(0.0, seconds) * 1000.0 : 0.0;
    m_player.setPosition(qint64(std::llround(milliseconds)));
  }
  void setMuted(bool muted) override { m_output.setMuted(muted); }

private:
  QAudioOutput m_output;
  QMediaPlayer m_player;
};

class QtMovieSoundOutput final : public MovieSoundOutput {
public:
  bool hasAudioOutput() override {
    // Asked once: the answer does not change while the program runs.
    if (!m_hasOutput) m_hasOutput = !QMediaDevices::audioOutputs().isEmpty();
    return *m_hasOutput;
  }
  std::unique_ptr<MovieSound> makeSound(const std::string& moviePath) override {
    return std::make_unique<QtMovieSound>(moviePath);
  }

private:
  std::optional<bool> m_hasOutput;
};

std::shared_ptr<MovieSoundOutput>& CurrentOutput() {
  static std::shared_ptr<MovieSoundOutput> output;
  return output;
}

MovieSoundOutput& SoundOutput() {
  auto& output = CurrentOutput();
  if (!output) output = std::make_shared<QtMovieSoundOutput>();
  return *output;
}

}  // namespace

std::unique_ptr<MovieSound> MovieSoundOutput::soundForMovie(const std::string& moviePath) {
  static bool loggedNoOutput = false;
  if (!SoundOutput().hasAudioOutput()) {
    if (!loggedNoOutput) CLog::Line("MovieSound: there is no audio output; movies play without sound");
    loggedNoOutput = true;
    return nullptr;
  }
  return SoundOutput().makeSound(moviePath);
}

void MovieSoundOutput::setOutputForTesting(std::shared_ptr<MovieSoundOutput> output) {
  CurrentOutput() = std::move(output);
}
