#pragma once

// The signature screens' texts in the user's language: their translations are kept under the "Signature"
// context.

#include <QCoreApplication>

#include <string>

inline std::string localized(const char* english) {
  return QCoreApplication::translate("Signature", english).toStdString();
}
