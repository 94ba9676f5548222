#pragma once

// The drivers of the guided image filter: five full-screen passes over the programs of the filter shaders
// (CShaderPrograms, shaders/filter/CShaderProgramsGuided.h). One group of CRender (shaders/core/QVRender.h).
//
//   pass  target   unit 0            other units                          program, uInvTextureDimension
//   1     pair[1]  input, nearest    (joint forms: unit 1 the second image, nearest)  P1 input, none
//   2     pair[0]  pair[1], linear                                        P2 vertical coefficients, y
//   3     pair[1]  pair[0], linear                                        P3 horizontal coefficients, x
//   4     pair[0]  pair[1], linear                                        P4 vertical guided, y
//   5     output   pair[0], linear   unit 1 the guide, nearest; unit 2 the optional third texture  P5, x
//
// x and y are the components of inverseSize, (1 / width, 1 / height) of the image. The caller sets uEpsilon
// on P3 (and any strength or luminance uniform on P5) before the call. pair holds two float textures of the
// image's size; they keep the intermediate results afterwards. The third texture, when given, is the
// luminance mask of P5, bound nearest when it has the output's size and linear otherwise.
//
// Filtering in place: when the texture P5 combines with is the output itself, pass 5 neither clears the
// output nor binds it, and P5 reads the guide as the target's current colour (built with framebuffer fetch).
// Otherwise pass 5 clears the output first.
//
// Null devices, quads, programs, pair textures or images are refused with a log line and nothing drawn.

#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"

namespace QV::Shaders {

// The five programs of the passes above, P1 to P5.
struct sGuidedPrograms {
  Graphics::IShaderProgram* input = nullptr;
  Graphics::IShaderProgram* verticalCoefficients = nullptr;
  Graphics::IShaderProgram* horizontalCoefficients = nullptr;
  Graphics::IShaderProgram* verticalGuided = nullptr;
  Graphics::IShaderProgram* horizontalGuided = nullptr;
};

// The arguments of one Guided, GuidedJoint or JointGuided call, by name.
struct sGuided {
  Graphics::IDevice* device = nullptr;
  Graphics::IVertexArrayObject* quad = nullptr;
  sGuidedPrograms programs;
  Math::CVector2<float> inverseSize{0.0f, 0.0f};
  Graphics::ITexture2D** pair = nullptr;
  Graphics::ITexture2D* input = nullptr;
  // The second image of the joint forms (not read by Guided).
  Graphics::ITexture2D* guide = nullptr;
  Graphics::ITexture2D* third = nullptr;
  Graphics::ITexture2D* output = nullptr;
};

// The arguments of one FastGuided call, by name: programs are P1 to P5, apply is P6.
struct sFastGuided {
  Graphics::IDevice* device = nullptr;
  Graphics::IVertexArrayObject* quad = nullptr;
  sGuidedPrograms programs;
  Graphics::IShaderProgram* apply = nullptr;
  Math::CVector2<float> inverseSize{0.0f, 0.0f};
  Graphics::ITexture2D** pair = nullptr;
  Graphics::ITexture2D* smallInput = nullptr;
  Graphics::ITexture2D* input = nullptr;
  Graphics::ITexture2D* third = nullptr;
  Graphics::ITexture2D* output = nullptr;
};

// The ten programs of GuidedRGB, Q1 to Q10 in order: the passes the channels share, and each channel's
// vertical coefficient and horizontal guided programs (red has one for filtering in place and one for not).
struct sGuidedRGBPrograms {
  Graphics::IShaderProgram* input = nullptr;
  Graphics::IShaderProgram* redVerticalCoefficients = nullptr;
  Graphics::IShaderProgram* horizontalCoefficients = nullptr;
  Graphics::IShaderProgram* verticalGuided = nullptr;
  Graphics::IShaderProgram* redHorizontalGuidedInPlace = nullptr;
  Graphics::IShaderProgram* redHorizontalGuided = nullptr;
  Graphics::IShaderProgram* greenVerticalCoefficients = nullptr;
  Graphics::IShaderProgram* greenHorizontalGuided = nullptr;
  Graphics::IShaderProgram* blueVerticalCoefficients = nullptr;
  Graphics::IShaderProgram* blueHorizontalGuided = nullptr;
};

// The arguments of one GuidedRGB call, by name.
struct sGuidedRGB {
  Graphics::IDevice* device = nullptr;
  Graphics::IVertexArrayObject* quad = nullptr;
  sGuidedRGBPrograms programs;
  Math::CVector2<float> inverseSize{0.0f, 0.0f};
  Graphics::ITexture2D** pair = nullptr;
  Graphics::ITexture2D* input = nullptr;
  Graphics::ITexture2D* output = nullptr;
};

struct CRenderGuided {
  // The four operations below as the arguments say; the positional forms that follow each forward to them.
  static void Guided(const sGuided& arguments);
  static void GuidedJoint(const sGuided& arguments);
  static void JointGuided(const sGuided& arguments);
  static void FastGuided(const sFastGuided& arguments);
  static void GuidedRGB(const sGuidedRGB& arguments);

  // The self-guided filter: the input is also the guide.
  static void Guided(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad, Graphics::IShaderProgram* p1,
                     Graphics::IShaderProgram* p2, Graphics::IShaderProgram* p3, Graphics::IShaderProgram* p4,
                     Graphics::IShaderProgram* p5, const Math::CVector2<float>& inverseSize,
                     Graphics::ITexture2D** pair, Graphics::ITexture2D* input, Graphics::ITexture2D* third,
                     Graphics::ITexture2D* output);
  // The joint filter whose input program reads the input on unit 0 and the guide on unit 1
  // (CreateGuidedJointInputShader); pass 5 combines with the guide.
  static void GuidedJoint(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad, Graphics::IShaderProgram* p1,
                          Graphics::IShaderProgram* p2, Graphics::IShaderProgram* p3, Graphics::IShaderProgram* p4,
                          Graphics::IShaderProgram* p5, const Math::CVector2<float>& inverseSize,
                          Graphics::ITexture2D** pair, Graphics::ITexture2D* input, Graphics::ITexture2D* guide,
                          Graphics::ITexture2D* third, Graphics::ITexture2D* output);
  // The same passes, pass 5 combining with the texture of unit 0 of pass 1 instead: for the input program
  // that reads the guide on unit 0 and the image to filter on unit 1 (CreateJointGuidedInputShader), whose
  // unit-0 texture is what the result follows.
  static void JointGuided(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad, Graphics::IShaderProgram* p1,
                          Graphics::IShaderProgram* p2, Graphics::IShaderProgram* p3, Graphics::IShaderProgram* p4,
                          Graphics::IShaderProgram* p5, const Math::CVector2<float>& inverseSize,
                          Graphics::ITexture2D** pair, Graphics::ITexture2D* input, Graphics::ITexture2D* guide,
                          Graphics::ITexture2D* third, Graphics::ITexture2D* output);

  // The fast form: the statistics and coefficients at the size of smallInput (the pair has that size, and
  // inverseSize is its reciprocal), only the last pass at the output's size.
  //   pass  target   unit 0                 other units                                 program, uniform
  //   1     pair[1]  smallInput, linear                                                 P1, none
  //   2-5   as passes 2-4 of the other forms and one more: pair[0], pair[1], pair[0], pair[1] with P2 y, P3 x,
  //         P4 y, P5 x
  //   6     output   pair[1], linear        unit 1 the input (nearest at the output's size, else linear);
  //                                         unit 2 the optional third texture          P6, none
  // In place (input == output) pass 6 neither clears nor binds the input, as above.
  static void FastGuided(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad, Graphics::IShaderProgram* p1,
                         Graphics::IShaderProgram* p2, Graphics::IShaderProgram* p3, Graphics::IShaderProgram* p4,
                         Graphics::IShaderProgram* p5, Graphics::IShaderProgram* p6,
                         const Math::CVector2<float>& inverseSize, Graphics::ITexture2D** pair,
                         Graphics::ITexture2D* smallInput, Graphics::ITexture2D* input, Graphics::ITexture2D* third,
                         Graphics::ITexture2D* output);
  // The three colour channels one after another, each by Guided with no third texture: red by (Q1, Q2, Q3, Q4,
  // Q5) when input == output and by (Q1, Q2, Q3, Q4, Q6) otherwise; then green by (Q1, Q7, Q3, Q4, Q8) and
  // blue by (Q1, Q9, Q3, Q4, Q10), both in place on the output, reading the channels written before.
  static void GuidedRGB(Graphics::IDevice* device, Graphics::IVertexArrayObject* quad, Graphics::IShaderProgram* q1,
                        Graphics::IShaderProgram* q2, Graphics::IShaderProgram* q3, Graphics::IShaderProgram* q4,
                        Graphics::IShaderProgram* q5, Graphics::IShaderProgram* q6, Graphics::IShaderProgram* q7,
                        Graphics::IShaderProgram* q8, Graphics::IShaderProgram* q9, Graphics::IShaderProgram* q10,
                        const Math::CVector2<float>& inverseSize, Graphics::ITexture2D** pair,
                        Graphics::ITexture2D* input, Graphics::ITexture2D* output);
};

}  // namespace QV::Shaders
