#pragma once

namespace QV::Math {

// Constants shared by every library and the application. They are doubles; code working in float narrows
// them where it reads them. Some values are kept exactly as the stored data and results of the rest of the
// system were made with (DegreesToRadians is not the exact pi/180, MilesToMeters not the exact 1609.344).
class CConstants {
public:
  static constexpr double PI = 3.141592653589793;
  static constexpr double TwoPI = 6.283185307179586;
  static constexpr double HalfPI = 1.5707963267948966;
  static constexpr double QuarterPI = 0.7853981633974483;
  static constexpr double ThreeHalvesPI = 4.71238898038469;
  static constexpr double DegreesToRadians = 0.01745329251994;
  static constexpr double RadiansToDegrees = 57.29577951308232;
  static constexpr double MetersToMiles = 0.000621371192;
  static constexpr double MilesToMeters = 1609.344000615;
  static constexpr double AstronomicalUnitsToMeters = 149597870691.0;
  static constexpr double MetersToAstronomicalUnits = 6.684587122670599e-12;
  static constexpr double AstronomicalUnitsToKilometers = 149597870.691;
  static constexpr double KilometersToAstronomicalUnits = 6.6845871226705985e-09;
  static constexpr double DaysToSeconds = 86400.0;
  static constexpr double SecondsToDays = 1.1574074074074073e-05;
};

}  // namespace QV::Math
