#pragma once

// Colour science toolbox: transfer curves, reference whites and conversions between RGB and the CIE and
// perceptual colour spaces. A class of static functions without state apart from constant tables.
//
// Conventions of every function here:
// - Colours are CVector3<float> triples, computed in single precision. "SRGB" in a name means encoded
//   (non-linear) values, "LinearRGB" linear light with the sRGB primaries; "DisplayP3" and
//   "LinearDisplayP3" likewise with the Display P3 primaries (which share the sRGB curve).
// - CIE lightness and the opponent axes are kept divided by 100: L in [0, 1], a = a*/100, u = u*/100 and so
//   on; XYZ is relative to a white of Y = 1. Hue angles are in radians unless a name says otherwise.
// - Colour matrices are written row by row and applied as M * v.
// - Flags, in this order where both appear: gamma22 chooses the pure 2.2 power curve instead of the
//   piecewise sRGB curve; extendedRange skips clamping to [0, 1] and applies the vector curves to the
//   magnitude of each component, giving the result the component's sign.
// - Nothing allocates or fails; results go to the output reference, which may alias the input. Constant
//   tables are built once, safely under concurrent first use, and returned by reference. Every function is
//   reentrant and may be called from any thread.

#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Foundation {

class CColor {
public:
  using Vec2 = QV::Math::CVector2<float>;
  using Vec3 = QV::Math::CVector3<float>;
  using Vec4 = QV::Math::CVector4<float>;
  using Mat3 = QV::Math::CMatrix3<float>;

  // The reference white. Functions choosing between two tables take D65 for any value other than D50.
  enum EIlluminant : int { D50 = 0, D65 = 1 };

  // Parameters of a filmic curve with a toe and a shoulder meeting at crossOverPoint.
  struct sInsomniacGamesToneCurve {
    float blackPoint;
    float toeStrength;
    float crossOverPoint;
    float shoulderStrength;
    float whitePoint;
  };

  // ---- Reference whites and luminance weights

  static const Vec3& XYZReference(EIlluminant illuminant);
  static const Vec3& InvXYZReference(EIlluminant illuminant);
  // The white's CIE 1976 u'v': computed from XYZReference, or the stored pair. The stored form leaves out
  // untouched for an illuminant other than D50 and D65.
  static void ReferenceUV(bool computed, EIlluminant illuminant, Vec2& out);
  // Weights that turn linear RGB into luminance: the Rec. 601 luma weights, or the D50 or D65 ones.
  static const Vec3& RGBLuminanceVec3(bool luma601, bool forceD50, EIlluminant illuminant);

  // ---- Transfer (tone) curves

  static void NonlinearToLinearToneCurve(bool gamma22, bool extendedRange, const Vec3& in, Vec3& out);
  static void LinearToNonlinearToneCurve(bool gamma22, bool extendedRange, const Vec3& in, Vec3& out);
  // Scalar forms; they write the result and also return it.
  static float NonlinearToLinearToneCurve(bool gamma22, float x, float& out);
  static float LinearToNonlinearToneCurve(bool gamma22, float x, float& out);
  static void NonlinearToLinear709ToneCurve(const Vec3& in, Vec3& out);
  static void LinearToNonlinear709ToneCurve(const Vec3& in, Vec3& out);
  // The pure 1.961 power curve used for video tagged as BT.709 by some players.
  static void NonlinearToLinearApple709ToneCurve(const Vec3& in, Vec3& out);
  static void LinearToNonlinearApple709ToneCurve(const Vec3& in, Vec3& out);
  static void SRGBToRGB709(const Vec3& in, Vec3& out);
  static float ToneCurveModifiedHable(float a, float b, float c, float d, float x);
  static float ToneCurveInsomniacGames(const sInsomniacGamesToneCurve& curve, bool inverse, float x);
  // The toe and shoulder as rational coefficients (x, y, z, w): value = (x * t + z) / (y * t + w).
  static void ToneCurveCoefficientsInsomniacGames(const sInsomniacGamesToneCurve& curve, Vec4& toe,
                                                  Vec4& shoulder);

  // ---- Linear RGB and XYZ

  static const Mat3& LinearRGBToXYZMatrix(EIlluminant illuminant);
  static const Mat3& XYZToLinearRGBMatrix(EIlluminant illuminant);
  static void LinearRGBToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void XYZToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void SRGBToXYZ(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void XYZToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);

  // ---- CIE L*a*b*

  static void XYZtoLab(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LabToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LinearRGBToLab(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LabToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void SRGBToLab(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  // Clamps the linear values to [0, 1] before encoding, also with extendedRange.
  static void LabToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  // (L, C, h) with h in [0, 2 pi).
  static void LabToLCh(const Vec3& in, Vec3& out);
  static float LChSaturation(const Vec3& in);

  // ---- CIE L*u*v*

  static void XYZtoLuv(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LuvToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LinearRGBToLuv(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LuvToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void SRGBToLuv(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LuvToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  // (L, C, h) with h in (-pi, pi].
  static void LuvToLChuv(const Vec3& in, Vec3& out);
  static float LChuvSaturation(const Vec3& in);
  // Scales u and v down so that the chroma does not exceed the largest one the sRGB gamut holds at the
  // colour's lightness and hue (CLUVMaximumChromaMap).
  static void LimitLuvChroma(Vec3& luv);

  // ---- Lightness from luminance (scaled L, not limited above)

  static void LinearRGBToLXX(const Vec3& in, float& out);
  static void LinearYToLXX(float Y, float& out);
  static void LXXToLinearY(float L, float& out);
  static void SRGBToLXX(bool gamma22, bool extendedRange, const Vec3& in, float& out);
  static void SRGBYToLXX(bool gamma22, float Y, float& out);
  static void LXXToSRGBY(bool gamma22, float L, float& out);

  // ---- Yxy, stored as (Y, x, y); y = 0 is black

  static void XYZToYxy(const Vec3& in, Vec3& out);
  static void YxyToXYZ(const Vec3& in, Vec3& out);
  static void LinearRGBToYxy(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void YxyToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);

  // ---- HSV, HSL (hue as a fraction of a turn), YIQ, YCbCr (plain matrices, no curve and no offsets)

  static void RGBToHSV(const Vec3& in, Vec3& out);
  static void HSVToRGB(const Vec3& in, Vec3& out);
  static void RGBToHSL(const Vec3& in, Vec3& out);
  static void HSLToRGB(const Vec3& in, Vec3& out);
  static void RGBToYIQ(const Vec3& in, Vec3& out);
  static void YIQToRGB(const Vec3& in, Vec3& out);
  static void SRGBToYCbCr(const Vec3& in, Vec3& out);
  static void YCbCrToSRGB(const Vec3& in, Vec3& out);

  // ---- Luminance helpers

  // With extendedRange the D50 weights are used whatever the illuminant, and Y is not clamped.
  static void LinearRGBToLinearY(bool extendedRange, EIlluminant illuminant, const Vec3& in, float& out);
  static void SRGBToLinearY(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                            float& out);
  static void SRGBToNonlinearY(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                               float& out);
  static void LinearRGBToNonlinearY(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                                    float& out);
  static void YToXYZ(EIlluminant illuminant, float Y, Vec3& out);
  // The same chromaticity with luminance Y; a colour without luminance becomes the white of luminance Y.
  static void XYZtoXYZWithModifiedY(EIlluminant illuminant, const Vec3& in, float Y, Vec3& out);

  // ---- Component-wise helpers

  static Vec3 Abs(const Vec3& in);
  // v - m * floor(v / m) per component.
  static Vec3 Mod(const Vec3& in, float m);
  // Each component limited to high, then raised to low.
  static Vec3 Clamp(const Vec3& in, float low, float high);

  // ---- LMS and IPT

  static const Mat3& XYZToLMSMatrix(EIlluminant illuminant);
  static const Mat3& LMSToXYZMatrix(EIlluminant illuminant);
  static const Mat3& LinearRGBToLMSMatrix(EIlluminant illuminant);
  static const Mat3& LMSToLinearRGBMatrix(EIlluminant illuminant);
  static const Mat3& LinearDisplayP3ToLMSMatrix(EIlluminant illuminant);
  static const Mat3& LMSToLinearDisplayP3Matrix(EIlluminant illuminant);
  static const Mat3& LMSToIPTMatrix();
  static const Mat3& IPTToLMSMatrix();
  static const Mat3& ICtCpCrosstalkMatrix();
  static const Mat3& LinearRGBToLMSForICtCpMatrix(EIlluminant illuminant);
  static const Mat3& LMSForICtCpToLinearRGBMatrix(EIlluminant illuminant);
  static const Mat3& LinearDisplayP3ToLMSForICtCpMatrix(EIlluminant illuminant);
  static const Mat3& LMSForICtCpToLinearDisplayP3Matrix(EIlluminant illuminant);
  static const Mat3& LinearDisplayP3ToXYZMatrix(EIlluminant illuminant);
  static const Mat3& XYZToLinearDisplayP3Matrix(EIlluminant illuminant);
  static const Vec3& LinearDisplayP3LuminanceVec3(EIlluminant illuminant);

  static void SRGBToLMS(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void XYZToIPT(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void IPTToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LinearRGBToIPT(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void IPTToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LinearDisplayP3ToIPT(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void IPTToLinearDisplayP3(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void SRGBToIPT(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void IPTToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void DisplayP3ToIPT(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void IPTToDisplayP3(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out);
  // ICH is (I, C, H) with H = atan2(P, T), measured from the T axis towards P.
  static void IPTToICH(const Vec3& in, Vec3& out);
  static void ICHToIPT(const Vec3& in, Vec3& out);
  static void IPTToXXH(const Vec3& in, float& hue);
  static void LinearRGBToICH(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void ICHToLinearRGB(bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static float ICHSaturation(const Vec3& in);
  static float IPTSaturation(const Vec3& in);
  static void LinearYToIXX(float Y, float& out);

  // ---- PQ and ICtCp (a linear value of 1 stands for 203 cd/m2 at zero exposure)

  // Absolute luminance in cd/m2 (0 ... 10000) to the PQ signal, and back.
  static float PQEOTFInverse(float Y);
  static float PQEOTF(float E);
  static void LMSForICtCpToICtCp(float exposure, Vec3 lms, Vec3& out);
  // Undoes the PQ curve and the 203 cd/m2 scale; the exposure is not undone.
  static void ICtCpToLMSForICtCp(const Vec3& in, Vec3& out);
  static void LinearRGBToICtCp(float exposure, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LinearDisplayP3ToICtCp(float exposure, EIlluminant illuminant, const Vec3& in, Vec3& out);
  // Always clamped to [0, 1]; the flag is kept for symmetry with the other inverse conversions.
  static void ICtCpToLinearRGB(bool unused, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void ICtCpToLinearDisplayP3(bool unused, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void SRGBToICtCp(float exposure, bool gamma22, bool extendedRange, EIlluminant illuminant,
                          const Vec3& in, Vec3& out);
  static void DisplayP3ToICtCp(float exposure, bool gamma22, bool extendedRange, EIlluminant illuminant,
                               const Vec3& in, Vec3& out);
  static void ICtCpToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void ICtCpToDisplayP3(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                               Vec3& out);

  // ---- Display P3

  static void DisplayP3ToXYZ(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out);
  // Encoded and limited to [0, 1]; NaN-free also under gamma22.
  static void XYZToDisplayP3(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LinearDisplayP3ToXYZ(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void XYZToLinearDisplayP3(EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LinearDisplayP3ToDisplayP3(bool gamma22, const Vec3& in, Vec3& out);
  static void DisplayP3ToSRGB(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                              Vec3& out);
  static void SRGBToDisplayP3(bool gamma22, bool extendedRange, EIlluminant illuminant, const Vec3& in,
                              Vec3& out);
  static void DisplayP3ToLab(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LabToDisplayP3(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void DisplayP3ToLinearY(bool gamma22, EIlluminant illuminant, const Vec3& in, float& out);
  static void LinearDisplayP3ToLinearY(EIlluminant illuminant, const Vec3& in, float& out);
  static void DisplayP3ToDisplayP3Y(bool gamma22, bool unused, EIlluminant illuminant, const Vec3& in,
                                    float& out);

  // ---- Extended-range sRGB (through the D50 RGB matrices whatever the illuminant)

  static void ExtendedRangeSRGBToLab(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out);
  static void LabToExtendedRangeSRGB(bool gamma22, EIlluminant illuminant, const Vec3& in, Vec3& out);

  // ---- Chromatic adaptation

  // The Bradford matrix that takes XYZ seen under the source white to XYZ under the destination white.
  // A white with a zero cone response gives a non-finite matrix; callers estimating whites guard that.
  static Mat3 ChromaticAdaptationMatrix(const Vec3& sourceWhite, const Vec3& destinationWhite);
};

}  // namespace QV::Foundation
