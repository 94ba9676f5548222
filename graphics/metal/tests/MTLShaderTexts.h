#pragma once

// Shading-language texts the tests compile: what the shader translation writes for generated programs (the
// prelude, one program's vertex and fragment text, a batch of programs in namespaces) and the image scaler's
// orientation kernel.

#include <string>

namespace QV::Graphics::MTLShaderTexts {

// The prelude with 32-bit vectors (fullFloat) or 16-bit ones.
inline std::string Prelude(bool fullFloat) {
  std::string text =
      "\n#include <simd/simd.h>\n#include <metal_stdlib>\n\nusing namespace simd;\nusing namespace metal;\n\n"
      "#define inversesqrt rsqrt\n#define dFdx dfdx\n#define dFdy dfdy\n\ntypedef matrix_float2x2 mat2;\n"
      "typedef matrix_float3x3 mat3;\ntypedef matrix_float4x4 mat4;\n";
  text += fullFloat ? "typedef float2 vec2;\ntypedef float3 vec3;\ntypedef float4 vec4;\n"
                    : "typedef half2 vec2;\ntypedef half3 vec3;\ntypedef half4 vec4;\n";
  text +=
      "typedef half lowp;\ntypedef half mediump;\ntypedef float highp;\ntypedef uint2 uvec2;\ntypedef uint3 uvec3;\n"
      "typedef uint4 uvec4;\ntypedef int2 ivec2;\ntypedef int3 ivec3;\ntypedef int4 ivec4;\n";
  return text;
}

// A vertex text: drawn to a texture (flipped), inputs at locations 0 and 3 (so its uniform block is at buffer
// 4), a uniform block of a mat4, a vec4, a vec2 and a float, a point size, the instance index, and the mod
// functions.
inline std::string VertexText() {
  return "// renderToTexture\n"
         "\nstruct svUniforms4\n{\n    mat4 uM;\n    vec4 uC;\n    vec2 uB;\n    float uA;\n};\n"
         "\nstruct sVertexIn\n{\n    vec4 aPosition [[attribute(0)]];\n    vec2 aTexture0 [[attribute(3)]];\n};\n"
         "\nstruct sVertexOut\n{\n    vec4 gl_Position [[position]];\n    float gl_PointSize [[point_size]];\n"
         "    vec2 vTexture0;\n    vec4 vColor;\n};\n"
         "\nfloat mod(float x, float y)\n{\n    return x - (y * floor(x / y));\n}\n"
         "\nvec3 mod(vec3 x, float y)\n{\n    return x - (vec3(y) * floor(x / vec3(y)));\n}\n"
         "\nconstant float weights[3] = {0.25, 0.5, 0.25};\n"
         "\nvec2 shift(vec2 uv, float amount)\n{\n    const float local[2] = {1.0, -1.0};\n"
         "    return uv + vec2(amount * local[0], amount * local[1]) * weights[1];\n}\n"
         "\nvertex sVertexOut vsMain(\n    sVertexIn vertexIn [[stage_in]],\n"
         "    constant svUniforms4& vUniforms4 [[buffer(4)]],\n    uint gl_InstanceID [[instance_id]])\n{\n"
         "    constant mat4& uM = vUniforms4.uM;\n    constant vec4& uC = vUniforms4.uC;\n"
         "    constant vec2& uB = vUniforms4.uB;\n    constant float& uA = vUniforms4.uA;\n"
         "    const thread vec4& aPosition = vertexIn.aPosition;\n"
         "    const thread vec2& aTexture0 = vertexIn.aTexture0;\n"
         "    sVertexOut vertexOut;\n    thread vec4& gl_Position = vertexOut.gl_Position;\n"
         "    thread float& gl_PointSize = vertexOut.gl_PointSize;\n"
         "    thread vec2& vTexture0 = vertexOut.vTexture0;\n    thread vec4& vColor = vertexOut.vColor;\n"
         "    gl_Position = uM * aPosition;\n    gl_PointSize = 2.0;\n"
         "    vTexture0 = shift(aTexture0, uA) + uB * float(gl_InstanceID);\n"
         "    vColor = vec4(mod(vec3(uC.xyz), 1.0), mod(uA, 2.0));\n"
         "    gl_Position.y = -gl_Position.y;\n    return vertexOut;\n}\n";
}

// A fragment text: a uniform block, two samplers (one of integer texels), a helper function that takes a
// texture and its sampler, texture reads, sizes and texel fetches as the device's shader hooks write them.
inline std::string FragmentText() {
  return "\nstruct sfUniforms0\n{\n    vec4 uColor;\n    float uGray;\n};\n"
         "\nvec4 blur(thread const texture2d<float>& img0, thread const sampler& sampler0, vec2 uv)\n{\n"
         "    return img0.sample(sampler0, uv) * 0.5 + img0.sample(sampler0, uv + vec2(0.01)) * 0.5;\n}\n"
         "\nvoid tint(thread vec4& c, float amount)\n{\n    c = c * amount;\n}\n"
         "\nfragment vec4 fsMain(\n    const sVertexOut vertexIn [[stage_in]],\n"
         "    constant sfUniforms0& fUniforms0 [[buffer(0)]],\n"
         "    const texture2d<float> img0 [[texture(0)]],\n    const sampler sampler0 [[sampler(0)]],\n"
         "    const texture2d<int> img1 [[texture(1)]],\n    const sampler sampler1 [[sampler(1)]])\n{\n"
         "    vec4 fragColor;\n    constant vec4& uColor = fUniforms0.uColor;\n"
         "    constant float& uGray = fUniforms0.uGray;\n"
         "    thread const vec2& vTexture0 = vertexIn.vTexture0;\n"
         "    thread const vec4& vColor = vertexIn.vColor;\n"
         "    ivec2 size = ivec2(img0.get_width(0), img0.get_height(0));\n"
         "    vec4 texel = img0.read(uvec2(ivec2(vTexture0 * vec2(size))), 0);\n"
         "    fragColor = blur(img0, sampler0, vTexture0) * uColor + texel * uGray + vColor;\n"
         "    fragColor.x = fragColor.x + float(img1.read(uvec2(0, 0), 0).x) + atan2(1.0, 2.0) + inversesqrt(4.0);\n"
         "    tint(fragColor, 0.5);\n"
         "    return fragColor;\n}\n";
}

// One program as a library compiles it alone: prelude, vertex text, a line end, fragment text.
inline std::string ProgramText() { return Prelude(true) + VertexText() + "\n" + FragmentText(); }

// A fragment text that reads the colour already in the attachment and the point coordinate.
inline std::string FramebufferFetchProgramText(bool fullFloat) {
  return Prelude(fullFloat) +
         "\nstruct sVertexIn\n{\n    vec4 aPosition [[attribute(0)]];\n};\n"
         "\nstruct sVertexOut\n{\n    vec4 gl_Position [[position]];\n};\n"
         "\nvertex sVertexOut vsMain(\n    sVertexIn vertexIn [[stage_in]])\n{\n"
         "    const thread vec4& aPosition = vertexIn.aPosition;\n    sVertexOut vertexOut;\n"
         "    thread vec4& gl_Position = vertexOut.gl_Position;\n    gl_Position = aPosition;\n"
         "    return vertexOut;\n}\n"
         "\nfragment vec4 fsMain(\n    const sVertexOut vertexIn [[stage_in]],\n"
         "    const vec2 gl_PointCoord [[point_coord]],\n    vec4 fragColor [[color(0)]])\n{\n"
         "    fragColor = fragColor * vec4(gl_PointCoord, 1.0, 1.0);\n    return fragColor;\n}\n";
}

// A batch: the prelude once, then each program's text in a namespace of its own.
inline std::string BatchText(int programs, const std::string& brokenFragmentLine = {}) {
  std::string text = Prelude(true);
  for (int k = 0; k < programs; ++k) {
    std::string fragment = FragmentText();
    if (k == 1 && !brokenFragmentLine.empty())
      fragment.insert(fragment.find("    return fragColor;"), brokenFragmentLine + "\n");
    text += "namespace nsShaderProgram" + std::to_string(k) + "\n{\n" + VertexText() + "\n" + fragment + "}\n";
  }
  return text;
}

// The image scaler's orientation kernel, with texels of the element type ("half" or "float").
inline std::string OrientationKernel(const std::string& element) {
  return "\n#include <simd/simd.h>\n#include <metal_stdlib>\n\nusing namespace simd;\nusing namespace metal;\n\n"
         "struct skUniforms0\n{\n    int32_t uOrientation;\n};\n\nkernel void ksMain(\n    texture2d<" +
         element + ", access::read> img0 [[texture(0)]],\n    texture2d<" + element +
         ", access::write> img1 [[texture(1)]],\n    uint2 gid [[thread_position_in_grid]],\n"
         "    constant skUniforms0* kUniforms0 [[buffer(0)]])\n{\n"
         "    uint2 dimensions(img1.get_width(), img1.get_height());\n"
         "    if ((gid.x >= dimensions.x) || (gid.y >= dimensions.y))\n    {\n        return;\n    }\n"
         "    uint2 txCoord(gid);\n    switch (kUniforms0->uOrientation)\n    {\n"
         "    case 1: // UIImageOrientationDown\n"
         "        txCoord = uint2(dimensions.x - txCoord.x - 1, dimensions.y - txCoord.y - 1);\n        break;\n"
         "    case 2: // UIImageOrientationLeft\n        txCoord.y = dimensions.y - txCoord.y - 1;\n"
         "        txCoord = uint2(txCoord.y, txCoord.x);\n        break;\n"
         "    case 3: // UIImageOrientationRight\n        txCoord.x = dimensions.x - txCoord.x - 1;\n"
         "        txCoord = uint2(txCoord.y, txCoord.x);\n        break;\n"
         "    case 4: // UIImageOrientationUpMirrored\n        txCoord.x = dimensions.x - txCoord.x - 1;\n"
         "        break;\n"
         "    case 5: // UIImageOrientationDownMirrored\n        txCoord.y = dimensions.y - txCoord.y - 1;\n"
         "        break;\n"
         "    case 6: // UIImageOrientationLeftMirrored\n        txCoord = uint2(txCoord.y, txCoord.x);\n"
         "        break;\n"
         "    case 7: // UIImageOrientationRightMirrored\n"
         "        txCoord = uint2(dimensions.x - txCoord.x - 1, dimensions.y - txCoord.y - 1);\n"
         "        txCoord = uint2(txCoord.y, txCoord.x);\n        break;\n"
         "    default:\n        break;\n    }\n    img1.write(img0.read(txCoord), gid);\n}";
}

}  // namespace QV::Graphics::MTLShaderTexts
