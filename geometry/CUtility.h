#pragma once

// Projection matrices for the graphics devices and conversions between world and window coordinates.
// The OpenGL family maps the near and far planes to clip depths -1 and 1, the Metal family to 0 and 1.
// Everything is computed in double; the float forms round each element at the end. Angles are radians.

#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::ComputationalGeometry {

class CUtility {
public:
  static QV::Math::CMatrix4<float> OrthographicMatrixf(double left, double right, double bottom, double top,
                                                       double near, double far);
  static QV::Math::CMatrix4<double> OrthographicMatrixd(double left, double right, double bottom, double top,
                                                        double near, double far);
  static QV::Math::CMatrix4<float> MetalOrthographicMatrixf(double left, double right, double bottom, double top,
                                                            double near, double far);
  static QV::Math::CMatrix4<double> MetalOrthographicMatrixd(double left, double right, double bottom,
                                                             double top, double near, double far);

  // Fields of view are full angles, horizontal and vertical.
  static QV::Math::CMatrix4<float> SymmetricPerspectiveMatrixf(double horizontalFieldOfView,
                                                               double verticalFieldOfView, double near, double far);
  static QV::Math::CMatrix4<double> SymmetricPerspectiveMatrixd(double horizontalFieldOfView,
                                                                double verticalFieldOfView, double near,
                                                                double far);
  static QV::Math::CMatrix4<float> MetalSymmetricPerspectiveMatrixf(double horizontalFieldOfView,
                                                                    double verticalFieldOfView, double near,
                                                                    double far);
  static QV::Math::CMatrix4<double> MetalSymmetricPerspectiveMatrixd(double horizontalFieldOfView,
                                                                     double verticalFieldOfView, double near,
                                                                     double far);

  // The window point of p under the model-view-projection matrix m; depthRange holds (near, far) and
  // viewport (x, y, width, height). A point with no window position (clip w of 0, or a missing array)
  // gives the unset value, CVector3<float>::Max().
  static QV::Math::CVector3<float> WorldToWindowCoordinate(const QV::Math::CMatrix4<float>& m,
                                                           const float* depthRange, const int* viewport,
                                                           const QV::Math::CVector3<float>& p);
  // The same with the viewport as four integers and the depth range (0, 1).
  static QV::Math::CVector3<float> WorldToWindowCoordinate(const QV::Math::CMatrix4<float>& m, int x, int y,
                                                           int width, int height,
                                                           const QV::Math::CVector3<float>& p);
  // The world point of window point w; inverse is the inverse of the model-view-projection matrix and
  // viewport holds (x, y, width, height). False, result unchanged, when the viewport is missing or empty
  // or the point has no finite world position.
  static bool WindowToWorldCoordinate(const QV::Math::CVector3<double>& w, const QV::Math::CMatrix4<double>& inverse,
                                      const int* viewport, QV::Math::CVector3<double>& result);

  // The size of one pixel at a distance of one unit: 2 tan(fieldOfView / 2) / pixels.
  static double SizeOfOnePixelAtOneMeter(int pixels, double fieldOfView);
  // The field of view that spans extent1 when fieldOfView spans extent0 at the same distance.
  static double FieldOfView(double extent0, double fieldOfView, double extent1);
};

}  // namespace QV::ComputationalGeometry
