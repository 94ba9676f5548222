#pragma once

// Texture reads of separable kernels and the strings made from colour-component lists. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Kernel taps: tap 0 is the fragment's own coordinate vTexture0; then pairs, tap 2q-1 at -d_q and tap 2q
// at +d_q along the pass direction (y when vertical). The unit of the offsets is the uniform
// uInvTextureDimension, one texel along the pass. At most maxTextureVaryings coordinates (tap 0 included)
// travel as varyings named prefix + tap; the fragment stage computes the others itself. A limit below 1
// counts as 1: vTexture0 always travels.
//
// Explicit offsets are magnitudes in texels, outermost pair first: pair q uses element h - q, h being half
// the tap count on the vertex side and half the list's length on the fragment side. A list too short for
// the taps asked for gives empty text and a log line.
//
// Component lists are channel indices 0 r, 1 g, 2 b, 3 a, in any order, with duplicates; everything here
// normalises them (sorted, each channel once, other values dropped) first.

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsTextureReads {
  // The current device's opening of a read of sampler img<unit> ("texture(img0, " on OpenGL); the caller
  // appends the coordinate and ")". Empty, with a log line, when no device is current.
  static std::string TextureCall(int unit);
  // The colour a one-coordinate program works on: the target's (fragColor) with framebufferFetch, otherwise
  // the read of img0 at vTexture0. The caller appends the swizzle.
  static std::string TargetOrTexture0(bool framebufferFetch);

  // Vertex statements assigning taps 1 ... m-1 (m = min(n, limit)) from vTexture0 with unit offsets.
  static QV::Graphics::CSource VertexShaderVaryingTextureSet(int n, bool vertical, int maxTextureVaryings,
                                                             const std::string& prefix);
  // The complete vertex stage of one pass over the unit-square quad, rendering to a texture: vTexture0 the
  // quad position and taps 1 ... m-1 assigned from it as above.
  static void SeparablePassVertexStage(int n, bool vertical, int maxTextureVaryings, EShaderPrecision precision,
                                       CShaderSource& vertex);
  // The same with explicit offsets, from the coordinate expression base.
  static QV::Graphics::CSource VertexShaderVaryingTextureSet(int n, const std::vector<double>& offsets, bool vertical,
                                                             const std::string& base, int maxTextureVaryings,
                                                             const std::string& prefix);
  // Fragment statements "type name<i> = <read of tap i><swizzle>;" for taps 1 ... n-1 of texture unit unit,
  // with unit offsets. The caller reads tap 0 itself and declares uInvTextureDimension when n exceeds the
  // limit.
  static QV::Graphics::CSource FragmentShaderTextureReading(int n, int unit, std::string name, bool vertical,
                                                            const std::string& type, const std::string& swizzle,
                                                            int maxTextureVaryings, const std::string& prefix);
  // The same with explicit offsets.
  static QV::Graphics::CSource FragmentShaderTextureReading(int n, const std::vector<double>& offsets, int unit,
                                                            std::string name, bool vertical, const std::string& type,
                                                            const std::string& swizzle, int maxTextureVaryings,
                                                            const std::string& prefix);

  // The tap builders of passes whose step is the vec2 uniform uInvTextureDimensions, one texel along the
  // pass axis and 0 across it ((1 / width, 0) or (0, 1 / height)), so the text names no axis. Taps 2j-1 and
  // 2j lie d(j) before and after the centre, d(j) = j steps in the unit form and offsets[h - j] steps in the
  // offset form (h being count / 2 on the vertex side and half the list's length on the fragment side, so
  // a list with or without its centre entry serves, nearest pair first). Taps 1 ... L-1 (L = min(count,
  // limit), a limit below 1 counting as 1) travel as varyings prefix + tap; the fragment stage computes the
  // others from prefix + "0", always in whole pairs (an even count also reads a tap numbered count). Nothing
  // is written for a count below 2, and nothing, with a log line, when the list lacks an entry a tap needs.
  //
  // Vertex statements from the vec2 expression centre ("vec2 k = o * uInvTextureDimensions" and then
  // prefix + i = centre -/+ k).
  static QV::Graphics::CSource VertexShaderVaryingTextureSet(int count, const std::vector<double>& offsets,
                                                             const std::string& centre, int maxTextureVaryings,
                                                             const std::string& prefix);
  // Vertex statements stepping from vTexture0 by whole texels.
  static QV::Graphics::CSource VertexShaderVaryingTextureSet(int count, int maxTextureVaryings,
                                                             const std::string& prefix);
  // Fragment statements "type name<i> = <read of tap i of unit><swizzle>;" for taps 1 ... count-1 (and
  // count when the computed pairs overrun it). The caller reads tap 0 and declares uInvTextureDimensions
  // when count exceeds the limit.
  static QV::Graphics::CSource FragmentShaderTextureReading(int count, const std::vector<double>& offsets, int unit,
                                                            std::string name, const std::string& type,
                                                            const std::string& swizzle, int maxTextureVaryings,
                                                            const std::string& prefix);
  // The unit form. Its computed taps take their first step from the last varying, which it names
  // vTexture<limit - 1> whatever the prefix: the pyramid programs that use it call their varyings vTexture.
  static QV::Graphics::CSource FragmentShaderTextureReading(int count, int unit, std::string name,
                                                            const std::string& type, const std::string& swizzle,
                                                            int maxTextureVaryings, const std::string& prefix);

  static void IncludeCenterForSmoothing(int n, int maxTextureVaryings, bool& includeCenter, bool& odd, int& count);

  // The channels 0..3 in order that occur in the list, or with complement those that do not.
  static std::vector<int> SortComponents(const std::vector<int>& components, bool complement);
  // The positions of a, ascending, whose element occurs in b.
  static std::vector<int> ComponentsIntersection(const std::vector<int>& a, const std::vector<int>& b);
  // The normalised list, its GLSL type for the data type (float/int/uint for one channel, [i|u]vecN
  // otherwise), its swizzle (with a leading point when withPoint) and the swizzle to append to a
  // four-channel read (empty when all four are wanted). All outputs are empty for an empty list.
  static void Components(EShaderDataType dataType, const std::vector<int>& components, bool withPoint, bool complement,
                         std::vector<int>& sorted, std::string& type, std::string& swizzle, std::string& partSwizzle);
  static void Components(const std::vector<int>& components, bool withPoint, bool complement, std::string& type,
                         std::string& swizzle, std::string& partSwizzle);
  // A channel list's strings as Components gives them with a leading point: the read type (empty when the
  // list names no channel 0 to 3), the swizzle, and the swizzle to append to a four-channel read.
  struct sChannelStrings {
    std::string type;
    std::string swizzle;
    std::string readSwizzle;
  };
  static sChannelStrings ChannelStrings(const std::vector<int>& components);
  // The same for a generator that refuses a list without a channel: false, after the generator's log line.
  static bool ChannelStrings(const char* generator, const std::vector<int>& components, sChannelStrings& strings);
  // The swizzle selecting the processed channels from a value holding only the data channels; empty when
  // all of them are processed.
  static std::string DataProcessComponentsStr(const std::vector<int>& process, const std::vector<int>& data,
                                              bool withPoint);
  // Strings for a program that reads the channels process + keep once, processes some and carries the
  // others through unchanged: the strings of the data list (process then keep), of the processed list and
  // of the kept list, and the swizzles selecting each of the last two from a value of the data channels.
  struct sTypicalComponentStrings {
    sChannelStrings data;
    sChannelStrings process;
    std::string processInData;
    sChannelStrings keep;
    std::string keepInData;
  };
  static sTypicalComponentStrings TypicalComponentStrings(const std::vector<int>& process,
                                                          const std::vector<int>& keep);
  // The same strings through output parameters, in the order above.
  static void TypicalComponentStrings(const std::vector<int>& process, const std::vector<int>& keep,
                                      std::string& dataType, std::string& dataSwizzle, std::string& dataPartSwizzle,
                                      std::string& processType, std::string& processSwizzle,
                                      std::string& processPartSwizzle, std::string& processInData,
                                      std::string& keepType, std::string& keepSwizzle, std::string& keepPartSwizzle,
                                      std::string& keepInData);
  static void TypicalComponentStrings(const std::vector<int>& process, const std::vector<int>& keep,
                                      std::string& dataType, std::string& dataSwizzle, std::string& dataPartSwizzle,
                                      std::string& processType, std::string& processSwizzle,
                                      std::string& processPartSwizzle, std::string& processInData);
};

}  // namespace QV::Shaders
