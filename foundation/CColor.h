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
// - Nothing allocates (apart from the byte curve Highlights fills) and only the refusals named at a
//   function fail, each with one log line and its output left untouched; results go to the output
//   reference, which may alias the input. Constant tables are built once, safely under concurrent first
//   use, and returned by reference. Every function is reentrant and may be called from any thread.

#include "math/CMatrix.h"
#include "math/CVector.h"

#include <vector>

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

  // ---- Colour differences (Lab in scaled units; the first colour is the reference whose chroma and hue
  //      set the weights, so these are not symmetric)

  // CIE94 with kL = kC = kH = 1 and SL = 1.
  static float LABDeltaE94(const Vec3& reference, const Vec3& sample);
  // CMC l:c = 1:1, computed in CIE units and returned scaled (divided by 100).
  static float LABDeltaECMC(const Vec3& reference, const Vec3& sample);
  // The CMC weights of a reference colour given in CIE units (L* 0 ... 100).
  static void LABDeltaECMCReferenceValues(const Vec3& lab, float& l, float& c, float& SL, float& C, float& SC,
                                          float& SH);
  // Squared Euclidean distances in scaled Lab.
  static float DeltaESquaredLinearRGBLinearRGB(EIlluminant illuminant, const Vec3& x, const Vec3& y);
  static float DeltaESquaredLinearRGBLab(EIlluminant illuminant, const Vec3& x, const Vec3& lab);

  // ---- Perceived lightness with the Helmholtz-Kohlrausch effect (saturated colours look brighter)

  // How the lightness is estimated: from luminance alone (no correction), by the Fairchild-Pirrotta formula
  // on LCh, or by Nayatani's variable-achromatic-colour method on Luv.
  enum EHKEquation : int { HKNone = 0, HKFairchildPirrotta = 1, HKNayataniVAC = 2 };

  static void LabToLEAL(const Vec3& lab, float& out);
  static void HKFairchildPirrottaLightness(const Vec3& lch, float& out);
  // Black (L = 0) has no chromaticity offset and gets lightness 0.
  static void HKNVACLightness(EIlluminant unused, const Vec3& luv, float& out);
  // The lightness of an encoded sRGB colour; with nonlinearOutput it is returned as the encoded grey of
  // that lightness (curve chosen by gamma22). An equation outside the enumeration leaves out untouched.
  static void HKPerceptualLightness(EHKEquation equation, bool nonlinearOutput, bool gamma22, bool extendedRange,
                                    EIlluminant illuminant, const Vec3& in, float& out);
  // The same per pixel: RGBA bytes in (alpha ignored), one grey byte per pixel out. Nothing is written for
  // an image without pixels or a null buffer.
  static void HKPerceptualLightness(EHKEquation equation, bool nonlinearOutput, bool gamma22, bool extendedRange,
                                    EIlluminant illuminant, int width, int height, const unsigned char* rgba,
                                    unsigned char* grey);

  // ---- Contrast

  // The RMS contrast of values x under weights w, in [0, 1]: the weighted standard deviation over the
  // weighted mean (offsetDenominator adds 1/300 to the mean instead of squaring it). A non-positive mean
  // gives 0. Refused with out untouched: no weights, weights and values of different lengths, weights
  // summing to 0.
  static void RMSConstrast(bool offsetDenominator, const std::vector<float>& w, const std::vector<float>& x,
                           float& out);

  // ---- Colour operations

  // The colour of the opposite hue (half a turn in HSV), same saturation and value.
  static void ComplementaryColor(const Vec3& in, Vec3& out);
  // Colour matrices in the manner of Haeberli's matrix operations on images.
  static void HaeberliBrightnessMatrix(const Vec3& scales, Mat3& out);
  // Mixes each colour with its luminance grey (saturation 0: grey, 1: unchanged, above 1: more saturated). The
  // rows keep the layout of Haeberli's published array, which multiplies row colours (v M): a column colour
  // is saturated by the transpose.
  static void HaeberliSaturationMatrix(bool luma601, bool forceD50, EIlluminant illuminant, float saturation,
                                       Mat3& out);
  // Rotation of hues about the grey axis. The plain form rotates about (1, 1, 1) and so changes the
  // luminance of most colours; the luminance-preserving form shears the luminance plane flat first so that
  // every colour keeps its luminance under the chosen weights.
  static void HaeberliHueRotationMatrix(bool luma601, bool forceD50, EIlluminant illuminant, float angle,
                                        bool luminancePreserving, Mat3& out);
  // Hue rotation through YIQ with three-digit matrices (not those of RGBToYIQ); at 0 it is only close to the
  // identity.
  static void YIQHueRotation(float angle, Mat3& out);
  // A 256-entry byte curve that keeps the shadows and bends the values near white along a logistic curve
  // through (1 - range, 1 - range) and (1, 1); the smaller the amount, the stronger the bend. The table is
  // resized to 256. Amount 1 (where the logistic curve flattens into the straight line it tends to) and a
  // range outside (0, 1) give the identity; the range is refused with a log line.
  static void Highlights(float amount, float range, std::vector<unsigned char>& table);
  // Carries the saturation of the source colour to the lightness of the processed one (in IPT), keeping the
  // source hue. Colours are encoded with the sRGB curve when encoded is set, else linear. A processed colour
  // of no lightness is returned unchanged; a source of no chroma gives the grey of the processed lightness.
  static Vec3 ColorCorrectionMethodPouli(bool encoded, bool extendedRange, EIlluminant illuminant,
                                         const Vec3& source, const Vec3& processed);
  // Equalises the byte at offset, offset + step, ... of width x height samples in place through its
  // cumulative histogram. Nothing happens for an image without samples, a step below 1 or a null image.
  static void GrayscaleHistogramEqualization(int width, int height, int pixelStep, int offset,
                                             unsigned char* image);
};

}  // namespace QV::Foundation
