#pragma once

// The interface sounds of the application, made by our own code: short clicks at three pitches, a soft
// glow for hovering over the pad, and a two-note chime. Each is a recipe (file name and synthesis); the
// generator program writes them as WAV files into the resources' sounds folder, where the application
// looks them up by name. The same samples on every machine (no randomness, no fused arithmetic).

#include <string>
#include <vector>

#include "resources/generator/PCMSound.h"

namespace QV::Resources {

struct sSoundRecipe {
  const char* fileName;  // "clickHighNew.wav", ...
  sPCMSound (*make)();
};

// Every interface sound, in a fixed order.
const std::vector<sSoundRecipe>& SoundRecipes();

// Writes every sound of SoundRecipes() into folder under its file name, creating the folder when missing.
// Stops at the first failure: false, with a log line.
bool WriteSounds(const std::string& folder);

}  // namespace QV::Resources
