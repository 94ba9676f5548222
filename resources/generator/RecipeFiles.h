#pragma once

// Writing the files of a list of generated recipes (the textures, the sounds): the folder made when it is
// missing, then each recipe's file under its file name, made and saved in turn.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/CLog.h"

namespace QV::Resources {

// Saves recipe.make() of every recipe with save(path, made) into folder. Stops at the first failure (no
// folder given, a folder that cannot be made, a file that cannot be saved): false, with a log line that
// names who asked.
template <class Recipe, class Save>
bool WriteRecipeFiles(const std::string& folder, const char* who, const std::vector<Recipe>& recipes, Save save) {
  using QV::Foundation::CLog;
  if (folder.empty()) {
    CLog::Format("%s: no folder given", who);
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    CLog::Format("%s: cannot make the folder %s: %s", who, folder.c_str(),
                 error ? error.message().c_str() : "not a folder");
    return false;
  }
  for (const Recipe& recipe : recipes) {
    const std::string path = (std::filesystem::path(folder) / recipe.fileName).string();
    if (!save(path, recipe.make())) {
      CLog::Format("%s: stopped at %s", who, path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace QV::Resources
