#pragma once

// Jump flooding: the programs that make a seed texture (every seed pixel its own packed coordinate, every
// other pixel the no-seed marker; formats in CShaderProgramsFragCoord), the step program that spreads the
// nearest seed in halving steps, one per format, and the Voronoi program that colours every pixel as the
// image at its nearest seed. The steps and the Voronoi pass are drawn by CRender::JumpFloodAlgorithmRGB /
// Float and CRender::Voronoi; a seeding program is drawn once by whoever runs the flood, into the texture
// the step driver reads first. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Seeding programs read the mask or gray image from img0 and need "uTextureDimensions" (vertex stage) set to
// the seed texture's size; it starts at (0, 0). The int arguments do not affect the programs.

#include <cstdint>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// Which pixels of a gray image seed the flood, and (for the distance fields) which half is written:
//  0 the pixels that do not match become seeds; the distance pass writes the matching (inside) pixels;
//  1 the matching pixels become seeds; the distance pass writes the others (outside);
//  2 as 1, and the distance pass writes an unsigned distance for the others and 0 for the matching ones.
enum class EDistanceFieldSign : std::int32_t { Inside = 0, Outside = 1, Unsigned = 2 };

// When the gray g (red of the image) matches the reference "uGray", with epsilon = 2/255:
//  0 g <= uGray + epsilon; 1 |g - uGray| <= epsilon; 2 g >= uGray - epsilon.
enum class EGrayMatch : std::int32_t { AtMost = 0, Equal = 1, AtLeast = 2 };

struct CShaderProgramsJumpFlood {
  // ---- Seeding. Values of the enumerations above 2 are refused with a log line (slot left empty).
  // RGB-packed seeds where the alpha of img0 is below "uEdge" (0.5); an alpha equal to it is a seed unless
  // strictlyBelowEdge.
  static void CreateJumpFloodAlgorithmInitializeBWRGBShader(QV::Graphics::IShaderProgram*& program,
                                                            bool strictlyBelowEdge, int, EShaderPrecision precision);
  // RGB-packed seeds where the alpha of img0 is exactly 1.
  static void CreateJumpFloodAlgorithmInitializeFromTextureRGBShader(QV::Graphics::IShaderProgram*& program, int,
                                                                     EShaderPrecision precision);
  // RGB-packed seeds by gray match ("uGray", 0.0). With coordinatesFromTexture a seed copies the RGB of the
  // coordinate map img1 at its position instead of packing its own (uTextureDimensions is then unused).
  static void CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(
      QV::Graphics::IShaderProgram*& program, EDistanceFieldSign sign, EGrayMatch grayMatch,
      bool coordinatesFromTexture, int, EShaderPrecision graySamplerPrecision, EShaderPrecision precision);
  // RGBA-packed seeds (flag set) by gray match.
  static void CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader(QV::Graphics::IShaderProgram*& program,
                                                                            EDistanceFieldSign sign,
                                                                            EGrayMatch grayMatch, int,
                                                                            EShaderPrecision graySamplerPrecision,
                                                                            EShaderPrecision precision);
  // Float seeds (x, y, 0, 0) by gray match; no seed is (-1, -1, -1, -1).
  static void CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader(QV::Graphics::IShaderProgram*& program,
                                                                             EDistanceFieldSign sign,
                                                                             EGrayMatch grayMatch, int,
                                                                             EShaderPrecision graySamplerPrecision,
                                                                             EShaderPrecision precision);

  // ---- Steps. One pass looks at the pixel and its eight neighbours "uInvTextureDimensions" away (in texture
  // coordinates) in the seed texture img0 and keeps the nearest seed any of them knows; a tie keeps the
  // earlier sample (the pixel itself first, then the row above from the left, the row, the row below).
  // "uTextureDimensions" is the texture's size. Squared distances must fit the precision: a maxDistance whose
  // square exceeds the device's largest magnitude of the precision, or low precision, is refused with a log
  // line (slot left empty).
  static void CreateJumpFloodAlgorithmRGBShader(QV::Graphics::IShaderProgram*& program, float maxDistance, int,
                                                EShaderPrecision precision);
  static void CreateJumpFloodAlgorithmRGBAShader(QV::Graphics::IShaderProgram*& program, float maxDistance, int,
                                                 EShaderPrecision precision);
  static void CreateJumpFloodAlgorithmFloatShader(QV::Graphics::IShaderProgram*& program, float maxDistance, int,
                                                  EShaderPrecision precision);

  // Every pixel takes the colour of img1 at its nearest seed (RGB-packed jump-flood result in img0), alpha 1.
  // The colour is read at the seed's pixel index times "uInvTextureDimensions", the corner of the seed's texel
  // with the smaller coordinates; a pixel without seed reads (0, 0).
  static void CreateVoronoiRGBShader(QV::Graphics::IShaderProgram*& program, int, EShaderPrecision precision);

  // ---- Distance fields of a gray image (img1, matched against "uGray" by grayMatch) from a jump-flood result
  // in img0, in the seed format of the name, normalised by maxDistance M and written into all four channels.
  // With d the distance in pixels to the seed found: sign 0 writes the matching pixels (M - d) / 2M, sign 1
  // the others (d + M) / 2M, each keeping the target's value elsewhere (read through framebuffer fetch), so
  // an inside and an outside pass drawn into one target without clearing give 0.5 + signed distance / 2M;
  // sign 2 writes d / M for the non-matching pixels and 0 for the matching ones. The RGB program writes 1.0
  // where the flood found no seed. Refused with a log line (slot left empty): a maxDistance that is not a
  // positive finite number, enumeration values above 2, and a device without framebuffer fetch where the
  // program needs it (every RGBA and Float program, the signed RGB ones).
  static void CreateDistanceFieldByGrayRGBShader(QV::Graphics::IShaderProgram*& program, EDistanceFieldSign sign,
                                                 float maxDistance, EGrayMatch grayMatch, int,
                                                 EShaderPrecision graySamplerPrecision, EShaderPrecision precision);
  static void CreateDistanceFieldByGrayRGBAShader(QV::Graphics::IShaderProgram*& program, EDistanceFieldSign sign,
                                                  float maxDistance, EGrayMatch grayMatch, int,
                                                  EShaderPrecision graySamplerPrecision, EShaderPrecision precision);
  static void CreateDistanceFieldByGrayFloatShader(QV::Graphics::IShaderProgram*& program, EDistanceFieldSign sign,
                                                   float maxDistance, EGrayMatch grayMatch, int,
                                                   EShaderPrecision graySamplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
