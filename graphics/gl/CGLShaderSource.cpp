#include "graphics/gl/CGLShaderSource.h"

namespace QV::Graphics {

CSource CGLShaderSource::ArrayStart(const std::string& type, int count) {
  CSource text;
  text << type << '[' << count << "](";
  return text;
}

CSource CGLShaderSource::ArrayEnd() {
  CSource text;
  text << ')';
  return text;
}

}  // namespace QV::Graphics
