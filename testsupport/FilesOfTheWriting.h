#pragma once

// The files beside a written file that belong to its writing (a partial or temporary copy whose name holds
// the file's name), however the writer names them: empty once a write has finished or failed cleanly.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace QV::Testing {

inline std::vector<std::string> FilesOfTheWriting(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path(), error)) {
    const std::string other = entry.path().filename().string();
    if (other != name && other.find(name) != std::string::npos) names.push_back(other);
  }
  return names;
}

}  // namespace QV::Testing
