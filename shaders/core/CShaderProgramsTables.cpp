#include "shaders/core/CShaderProgramsTables.h"

namespace QV::Shaders {

// Built in this order by the library's static initialiser, before any generator can run.
const std::string CShaderProgramsTables::s_shaderPrecision[3] = {"lowp", "mediump", "highp"};
const std::string CShaderProgramsTables::s_shaderDataType[3] = {"float", "int", "uint"};
const std::string CShaderProgramsTables::s_sampler[3] = {"sampler2D", "isampler2D", "usampler2D"};
const std::string CShaderProgramsTables::s_glslVersion = "#version 150\n";
const std::string CShaderProgramsTables::s_vertexShaderInputQualifier = "in";
const std::string CShaderProgramsTables::s_vertexShaderOutputQualifier = "out";
const std::string CShaderProgramsTables::s_fragmentShaderInputQualifier = "in";
const std::string CShaderProgramsTables::s_fragmentShaderOutputDeclarationf = "out vec4 fragColor;\n";
const std::string CShaderProgramsTables::s_fragmentShaderInputOutputDeclarationf = "inout vec4 fragColor;\n";
const std::string CShaderProgramsTables::s_fragmentShaderOutputDeclarationi = "out ivec4 fragColor;\n";
const std::string CShaderProgramsTables::s_fragmentShaderInputOutputDeclarationi = "inout ivec4 fragColor;\n";
const std::string CShaderProgramsTables::s_fragmentShaderOutputDeclarationui = "out uvec4 fragColor;\n";
const std::string CShaderProgramsTables::s_fragmentShaderInputOutputDeclarationui = "inout uvec4 fragColor;\n";
const std::string CShaderProgramsTables::s_fragmentShaderOutput = "fragColor";
const std::string CShaderProgramsTables::s_fragmentShaderInputOutput = "fragColor";

const std::string& CShaderProgramsTables::FragmentShaderOutput() { return s_fragmentShaderOutput; }

const std::string& CShaderProgramsTables::FragmentShaderInputOutput() { return s_fragmentShaderInputOutput; }

const std::string& CShaderProgramsTables::FragmentShaderInputQualifier() { return s_fragmentShaderInputQualifier; }

const std::string& CShaderProgramsTables::VertexShaderOutputQualifier() { return s_vertexShaderOutputQualifier; }

}  // namespace QV::Shaders
