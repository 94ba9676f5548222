#pragma once

// The version of the QVComputationalGeometry library, as the build stamps it.

extern "C" {
extern const double QVComputationalGeometryVersionNumber;
extern const unsigned char QVComputationalGeometryVersionString[];
}
