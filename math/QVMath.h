#pragma once

// The version of the QVMath library, as the build stamps it.

extern "C" {
extern const double QVMathVersionNumber;
extern const unsigned char QVMathVersionString[];
}
