#pragma once

// A locale whose decimal separator is a comma, as a desktop session may set it, for tests that prove that
// text we write and parse does not depend on the process locale.
//
// The German locale is used when the machine has it; otherwise it is compiled once into a private folder
// with localedef (from Debian's locales package) and found through LOCPATH; the folder goes when the
// process ends.

#include <string>

namespace QV::Testing {

// The name to hand to setlocale / std::locale, or empty when no comma locale can be had (the reason is put
// into reason). Compiling it takes about a second, once per process.
std::string CommaLocaleName(std::string* reason = nullptr);

}  // namespace QV::Testing
