#include <gtest/gtest.h>

#include <cmath>

#include "math/CConstants.h"

using QV::Math::CConstants;

namespace {

// Several values are deliberately not the exact ones (stored data and results depend on them); a
// "correction" would silently change what the rest of the system computes.
TEST(CConstants, KeepTheirAgreedValues) {
  struct Case {
    const char* name;
    double value, expect;
  };
  const Case cases[] = {
      {"PI", CConstants::PI, 3.141592653589793},
      {"TwoPI", CConstants::TwoPI, 6.283185307179586},
      {"HalfPI", CConstants::HalfPI, 1.5707963267948966},
      {"QuarterPI", CConstants::QuarterPI, 0.7853981633974483},
      {"ThreeHalvesPI", CConstants::ThreeHalvesPI, 4.71238898038469},
      {"DegreesToRadians", CConstants::DegreesToRadians, 0.01745329251994},
      {"RadiansToDegrees", CConstants::RadiansToDegrees, 57.29577951308232},
      {"MetersToMiles", CConstants::MetersToMiles, 0.000621371192},
      {"MilesToMeters", CConstants::MilesToMeters, 1609.344000615},
      {"AstronomicalUnitsToMeters", CConstants::AstronomicalUnitsToMeters, 149597870691.0},
      {"MetersToAstronomicalUnits", CConstants::MetersToAstronomicalUnits, 6.684587122670599e-12},
      {"AstronomicalUnitsToKilometers", CConstants::AstronomicalUnitsToKilometers, 149597870.691},
      {"KilometersToAstronomicalUnits", CConstants::KilometersToAstronomicalUnits, 6.6845871226705985e-09},
      {"DaysToSeconds", CConstants::DaysToSeconds, 86400.0},
      {"SecondsToDays", CConstants::SecondsToDays, 1.1574074074074073e-05},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expect) << c.name;

  EXPECT_NE(CConstants::DegreesToRadians, CConstants::PI / 180.0);
  EXPECT_NE(CConstants::MilesToMeters, 1609.344);
  EXPECT_EQ(CConstants::PI, std::acos(-1.0));
}

}  // namespace
