#include "graphics/gl/CUniform.h"

#include <epoxy/gl.h>

namespace QV::Graphics {

using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CMatrix2;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector4;

CUniformMatrix2f::CUniformMatrix2f(const std::string& name, int location)
    : CUniformValue(name, location, CMatrix2<float>(0.0f, 0.0f, 0.0f, 0.0f)) {}

void CUniformMatrix2f::Upload(const CMatrix2<float>& value) const {
  glUniformMatrix2fv(Location(), 1, GL_FALSE, value.m);
}

CUniformMatrix4f::CUniformMatrix4f(const std::string& name, int location)
    : CUniformValue(name, location,
                    CMatrix4<float>(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, 0.0f)) {}

void CUniformMatrix4f::Upload(const CMatrix4<float>& value) const {
  glUniformMatrix4fv(Location(), 1, GL_FALSE, value.m);
}

CUniformSampler::CUniformSampler(const std::string& name, int location) : CUniformValue(name, location, 0) {}

void CUniformSampler::Upload(const int& value) const { glUniform1i(Location(), value); }

CUniform1f::CUniform1f(const std::string& name, int location) : CUniformValue(name, location, 0.0f) {}

void CUniform1f::Upload(const float& value) const { glUniform1f(Location(), value); }

CUniform2f::CUniform2f(const std::string& name, int location)
    : CUniformValue(name, location, CVector2<float>(0.0f, 0.0f)) {}

void CUniform2f::Upload(const CVector2<float>& value) const { glUniform2f(Location(), value.x, value.y); }

CUniform4f::CUniform4f(const std::string& name, int location)
    : CUniformValue(name, location, CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f)) {}

void CUniform4f::Upload(const CVector4<float>& value) const {
  glUniform4f(Location(), value.x, value.y, value.z, value.w);
}

CUniform1i::CUniform1i(const std::string& name, int location) : CUniformValue(name, location, 0) {}

void CUniform1i::Upload(const int& value) const { glUniform1i(Location(), value); }

CUniform2i::CUniform2i(const std::string& name, int location)
    : CUniformValue(name, location, CIVector2<int>(0, 0)) {}

void CUniform2i::Upload(const CIVector2<int>& value) const { glUniform2i(Location(), value.x, value.y); }

CUniform4i::CUniform4i(const std::string& name, int location)
    : CUniformValue(name, location, CIVector4<int>(0, 0, 0, 0)) {}

void CUniform4i::Upload(const CIVector4<int>& value) const {
  glUniform4i(Location(), value.x, value.y, value.z, value.w);
}

}  // namespace QV::Graphics
