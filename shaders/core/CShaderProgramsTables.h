#pragma once

// The keyword tables of generated shader text and the accessors of the shared variable names. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h); the tables are built when the library loads and are
// read-only afterwards, so nothing may read them from the static initialiser of another object. The
// three-row tables are indexed by EShaderPrecision or EShaderDataType; read them through the range-checked
// accessors of CShaderProgramsScaffolding.

#include <string>

namespace QV::Shaders {

struct CShaderProgramsTables {
  static const std::string s_shaderPrecision[3];  // "lowp", "mediump", "highp"
  static const std::string s_shaderDataType[3];   // "float", "int", "uint"
  static const std::string s_sampler[3];          // "sampler2D", "isampler2D", "usampler2D"
  static const std::string s_glslVersion;         // "#version 150\n"
  static const std::string s_vertexShaderInputQualifier;
  static const std::string s_vertexShaderOutputQualifier;
  static const std::string s_fragmentShaderInputQualifier;
  static const std::string s_fragmentShaderOutputDeclarationf;
  static const std::string s_fragmentShaderInputOutputDeclarationf;
  static const std::string s_fragmentShaderOutputDeclarationi;
  static const std::string s_fragmentShaderInputOutputDeclarationi;
  static const std::string s_fragmentShaderOutputDeclarationui;
  static const std::string s_fragmentShaderInputOutputDeclarationui;
  static const std::string s_fragmentShaderOutput;
  static const std::string s_fragmentShaderInputOutput;

  // The name every fragment stage assigns its result to: "fragColor".
  static const std::string& FragmentShaderOutput();
  // The name of the colour a framebuffer-fetch program reads and writes: "fragColor".
  static const std::string& FragmentShaderInputOutput();
  // Qualifier of varyings in the fragment stage: "in".
  static const std::string& FragmentShaderInputQualifier();
  // Qualifier of varyings in the vertex stage: "out".
  static const std::string& VertexShaderOutputQualifier();
};

}  // namespace QV::Shaders
