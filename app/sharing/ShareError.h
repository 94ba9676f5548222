#pragma once

// A sharing target that cannot be used is reported as an error whose domain is the service's name
// ("Mail", "Messages", ...), code 1, and a description of what to install or set up; the share error
// alert ("Share Error") shows it.

#include "app/utilities/AppError.h"

#include <string>

inline constexpr int kShareErrorCode = 1;

AppError shareError(const std::string& service, const std::string& description);

