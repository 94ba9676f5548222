#pragma once

// The version of the QVFoundation library, as the build stamps it.

extern "C" {
extern const double QVFoundationVersionNumber;
extern const unsigned char QVFoundationVersionString[];
}
