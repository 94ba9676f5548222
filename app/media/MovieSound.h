#pragma once

// The sound of a movie, played beside its frames: the playback source and the movie player start, pause,
// seek and mute it while they pace the frames themselves on the toolkit's clock.
//
// How movie sound plays on Linux, decided here once:
// - Through Qt Multimedia: a media player over the movie file with an audio output and no video output, so
//   that only the sound of the file is played (the desktop mixes it with whatever else plays; there is no
//   audio session to set up, so the playback category and its activation of the tablet have nothing to do).
// - A machine without an audio output plays nothing: no sound is made (null), which is logged once, and the
//   caller carries on silently. Tests have no output; they put in a recording output of their own.
// Main thread (the Qt objects belong to the thread that made them).

#include <memory>
#include <string>

class MovieSound {
public:
  virtual ~MovieSound();
  virtual void play() = 0;
  virtual void pause() = 0;
  // Seconds from the movie's start; a negative time is taken as 0.
  virtual void seek(double seconds) = 0;
  virtual void setMuted(bool muted) = 0;
};

class MovieSoundOutput {
public:
  virtual ~MovieSoundOutput();
  virtual bool hasAudioOutput() = 0;
  // A paused sound at the movie's start; null when it cannot be made.
  virtual std::unique_ptr<MovieSound> makeSound(const std::string& moviePath) = 0;

  // The sound of the movie from the current output: null (logged once) without an audio output.
  static std::unique_ptr<MovieSound> soundForMovie(const std::string& moviePath);
  // Replaces the output (null: the desktop's again).
  static void setOutputForTesting(std::shared_ptr<MovieSoundOutput> output);
};
