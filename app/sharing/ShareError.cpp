#include "app/sharing/ShareError.h"

AppError shareError(const std::string& service, const std::string& description) {
  AppError error;
  error.domain = service;
  error.code = kShareErrorCode;
  error.localizedDescription = description;
  return error;
}

