#pragma once

// The media code's way of handing a failure's reason to a caller: the reason is stored only where the
// caller gave a place for it.

#include <string>

inline void setError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}
