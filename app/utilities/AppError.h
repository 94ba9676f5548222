#pragma once

// An error as the utilities report it to their callers and show it to the user: a domain and code for
// code that reacts to it, a localised description and, when known, a localised failure reason.

#include <string>

struct AppError {
  std::string domain;
  int code = 0;
  std::string localizedDescription;
  // Empty when there is none.
  std::string localizedFailureReason;
};
