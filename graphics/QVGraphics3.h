#pragma once

// The version of the QVGraphics3 library, as the build stamps it.

extern "C" {
extern const double QVGraphics3VersionNumber;
extern const unsigned char QVGraphics3VersionString[];
}
