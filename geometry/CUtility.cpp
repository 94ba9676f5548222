#include "geometry/CUtility.h"

#include <cmath>

namespace QV::ComputationalGeometry {

using QV::Math::CMatrix4;
using QV::Math::CVector3;
using QV::Math::CVector4;

namespace {

CMatrix4<float> ToFloat(const CMatrix4<double>& in) {
  CMatrix4<float> out;
  QV::Math::CMatrixUtilities::Convert(in, out);
  return out;
}

// Clip depth -1 at the near plane and 1 at the far plane (zeroToOne false), or 0 and 1.
CMatrix4<double> Orthographic(double l, double r, double b, double t, double n, double f, bool zeroToOne) {
  const double width = 1.0 / (r - l);
  const double height = 1.0 / (t - b);
  const double depth = 1.0 / (f - n);
  if (zeroToOne) {
    return CMatrix4<double>(2 * width, 0, 0, -(r + l) * width, 0, 2 * height, 0, -(t + b) * height, 0, 0, -depth,
                            -n * depth, 0, 0, 0, 1);
  }
  return CMatrix4<double>(2 * width, 0, 0, -(r + l) * width, 0, 2 * height, 0, -(t + b) * height, 0, 0,
                          -2 * depth, -(f + n) * depth, 0, 0, 0, 1);
}

CMatrix4<double> Perspective(double a, double v, double n, double f, bool zeroToOne) {
  const double depth = 1.0 / (f - n);
  const double sx = 1.0 / std::tan(a / 2);
  const double sy = 1.0 / std::tan(v / 2);
  if (zeroToOne) {
    return CMatrix4<double>(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, -f * depth, -f * n * depth, 0, 0, -1, 0);
  }
  return CMatrix4<double>(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, -(f + n) * depth, -2 * f * n * depth, 0, 0, -1, 0);
}

// M (p, 1) in double; false when the point has no window position (clip w of 0).
bool ClipCoordinates(const CMatrix4<float>& m, const CVector3<float>& p, double (&c)[4]) {
  for (int row = 0; row < 4; ++row) {
    c[row] = static_cast<double>(m.m[row]) * p.x + static_cast<double>(m.m[4 + row]) * p.y +
             static_cast<double>(m.m[8 + row]) * p.z + static_cast<double>(m.m[12 + row]);
  }
  return c[3] != 0;
}

}  // namespace

CMatrix4<float> CUtility::OrthographicMatrixf(double left, double right, double bottom, double top, double near,
                                              double far) {
  return ToFloat(Orthographic(left, right, bottom, top, near, far, false));
}

CMatrix4<double> CUtility::OrthographicMatrixd(double left, double right, double bottom, double top, double near,
                                               double far) {
  return Orthographic(left, right, bottom, top, near, far, false);
}

CMatrix4<float> CUtility::MetalOrthographicMatrixf(double left, double right, double bottom, double top,
                                                   double near, double far) {
  return ToFloat(Orthographic(left, right, bottom, top, near, far, true));
}

CMatrix4<double> CUtility::MetalOrthographicMatrixd(double left, double right, double bottom, double top,
                                                    double near, double far) {
  return Orthographic(left, right, bottom, top, near, far, true);
}

CMatrix4<float> CUtility::SymmetricPerspectiveMatrixf(double horizontalFieldOfView, double verticalFieldOfView,
                                                      double near, double far) {
  return ToFloat(Perspective(horizontalFieldOfView, verticalFieldOfView, near, far, false));
}

CMatrix4<double> CUtility::SymmetricPerspectiveMatrixd(double horizontalFieldOfView, double verticalFieldOfView,
                                                       double near, double far) {
  return Perspective(horizontalFieldOfView, verticalFieldOfView, near, far, false);
}

CMatrix4<float> CUtility::MetalSymmetricPerspectiveMatrixf(double horizontalFieldOfView,
                                                           double verticalFieldOfView, double near, double far) {
  return ToFloat(Perspective(horizontalFieldOfView, verticalFieldOfView, near, far, true));
}

CMatrix4<double> CUtility::MetalSymmetricPerspectiveMatrixd(double horizontalFieldOfView,
                                                            double verticalFieldOfView, double near, double far) {
  return Perspective(horizontalFieldOfView, verticalFieldOfView, near, far, true);
}

CVector3<float> CUtility::WorldToWindowCoordinate(const CMatrix4<float>& m, const float* depthRange,
                                                  const int* viewport, const CVector3<float>& p) {
  if (depthRange == nullptr || viewport == nullptr) return CVector3<float>::Max();
  double c[4];
  if (!ClipCoordinates(m, p, c)) return CVector3<float>::Max();
  const double q = 1.0 / c[3];
  const double nearDepth = depthRange[0];
  const double farDepth = depthRange[1];
  return CVector3<float>(static_cast<float>(viewport[2] * (c[0] * q + 1) * 0.5 + viewport[0]),
                         static_cast<float>(viewport[3] * (c[1] * q + 1) * 0.5 + viewport[1]),
                         static_cast<float>((farDepth - nearDepth) * (c[2] * q) + nearDepth));
}

CVector3<float> CUtility::WorldToWindowCoordinate(const CMatrix4<float>& m, int x, int y, int width, int height,
                                                  const CVector3<float>& p) {
  double c[4];
  if (!ClipCoordinates(m, p, c)) return CVector3<float>::Max();
  const double q = 1.0 / c[3];
  const double halfWidth = width / 2.0;
  const double halfHeight = height / 2.0;
  return CVector3<float>(static_cast<float>(halfWidth * (c[0] * q) + x + halfWidth),
                         static_cast<float>(halfHeight * (c[1] * q) + y + halfHeight),
                         static_cast<float>(c[2] * q * 0.5 + 0.5));
}

bool CUtility::WindowToWorldCoordinate(const CVector3<double>& w, const CMatrix4<double>& inverse,
                                       const int* viewport, CVector3<double>& result) {
  if (viewport == nullptr || viewport[2] <= 0 || viewport[3] <= 0) return false;
  const CVector4<double> v((w.x - viewport[0]) / viewport[2] * 2 - 1, (w.y - viewport[1]) / viewport[3] * 2 - 1,
                           w.z * 2 - 1, 1.0);
  const CVector4<double> u = inverse * v;
  if (u.w == 0) return false;
  const CVector3<double> world(u.x / u.w, u.y / u.w, u.z / u.w);
  if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z)) return false;
  result = world;
  return true;
}

double CUtility::SizeOfOnePixelAtOneMeter(int pixels, double fieldOfView) {
  return 2 * std::tan(fieldOfView / 2) / pixels;
}

double CUtility::FieldOfView(double extent0, double fieldOfView, double extent1) {
  return 2 * std::atan(std::tan(fieldOfView / 2) * extent1 / extent0);
}

}  // namespace QV::ComputationalGeometry
