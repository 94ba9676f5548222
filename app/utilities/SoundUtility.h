#pragma once

// The interface sounds' players: a cache from sound name to a prepared player, made on first use, kept
// for the life of the process. Main thread.
//
// How sounds play on Linux, decided here once:
// - The sounds are WAV files (16-bit mono) that our own generator writes at build time into the
//   resources' sounds folder; a name without an extension is looked up with ".wav".
// - They play through Qt Multimedia (QSoundEffect), which mixes with whatever else the desktop plays, as
//   an ambient sound should; there is no audio session to configure.
// - QSoundEffect has no playback rate, so a rate other than 1 is played from a copy of the sound
//   resampled by our own code (PCMSound's Resample: faster and higher above 1) and written once, per
//   name and rate, into the user's private temporary folder. Rates are kept between 0.5 and 2, the range
//   an audio player offers; others are clamped with a log line.
// - A machine without an audio output plays nothing; that is logged once.
// - Files are read and players made on the main thread (QSoundEffect belongs to the thread that made it
//   and loads its file in the background by itself); starting a player happens there as well.
//
// Tests replace the output (setOutputForTesting) with one that records what the players are asked to do.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resources/generator/PCMSound.h"

class SoundUtility {
public:
  // One prepared sound at one rate.
  class Voice {
  public:
    virtual ~Voice();
    virtual void play() = 0;
    // Stops and rewinds to the start.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setVolume(float volume) = 0;
  };

  // Where voices come from: the desktop's audio (Qt Multimedia) unless a test put its own in.
  class Output {
  public:
    virtual ~Output();
    virtual bool hasAudioOutput() = 0;
    // A voice playing the WAV file; null when it cannot be made.
    virtual std::unique_ptr<Voice> makeVoice(const std::string& wavPath) = 0;
  };

  // The cache entry of one sound name: its file and samples, the rate and volume of the last play, and a
  // voice per rate played.
  class AudioPlayer {
  public:
    const std::string& path() const { return m_path; }
    const QV::Resources::sPCMSound& sound() const { return m_sound; }
    float rate() const { return m_rate; }
    float volume() const { return m_volume; }
    // Whether rate changes are on (the last rate was not 1).
    bool enableRate() const { return m_enableRate; }
    // The voice made for the rate, or null.
    Voice* voiceForRate(float rate) const;
    // The file a rate plays from (the resource itself for 1); empty before it was needed.
    std::string pathForRate(float rate) const;

  private:
    friend class SoundUtility;
    std::string m_path;
    QV::Resources::sPCMSound m_sound;
    float m_rate = 1.0f;
    float m_volume = 1.0f;
    bool m_enableRate = false;
    std::map<float, std::unique_ptr<Voice>> m_voices;
    std::map<float, std::string> m_paths;
  };

  static SoundUtility& sharedInstance();

  // Nothing for an empty or already loaded name. Reads the file of the name from the sounds folder and
  // keeps it under the name; a file that cannot be read keeps nothing (a log line).
  void loadSound(const std::string& name);
  void loadSounds(const std::vector<std::string>& names);
  // playSound(name, 1, 1).
  void playSound(const std::string& name);
  // Nothing for an empty name. Loads the sound when needed, sets rate and volume and starts it from the
  // beginning (a sound already playing is stopped and rewound first). A volume outside 0...1 is clamped
  // with a log line.
  void playSound(const std::string& name, float rate, float volume);

  const std::map<std::string, std::unique_ptr<AudioPlayer>>& audioPlayerDictionary() const { return m_players; }

  // The folder the sounds are read from: by default the sounds folder of the build's resources.
  static std::string soundDirectory();
  // An empty folder brings the default back. Sounds already loaded stay.
  static void setSoundDirectory(std::string directory);

  // Replaces the output (null: the desktop's again) and forgets every loaded sound, the files written for
  // rates included.
  void setOutputForTesting(std::shared_ptr<Output> output);

private:
  SoundUtility();
  Output& output();
  Voice* voiceFor(const std::string& name, AudioPlayer& player, float rate);
  void forgetSounds();

  std::map<std::string, std::unique_ptr<AudioPlayer>> m_players;
  std::shared_ptr<Output> m_output;
  bool m_loggedNoOutput = false;
};
