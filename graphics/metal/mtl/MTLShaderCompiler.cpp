// The shading-language front end: tokens, the items of a text (structs, functions, globals, namespaces),
// the lowering of one entry point with what it can see to GLSL 4.50 for Vulkan, and glslang.

#include "graphics/metal/mtl/MTLShaderCompiler.h"

#include <glslang/Include/intermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace QV::Graphics::MTL::ShaderCompiler {

namespace {

// ---------------------------------------------------------------------------------------------- tokens

struct ScToken {
  enum Kind { Ident, Number, Punct, Attr, Directive };
  Kind kind = Punct;
  std::string text;
  int line = 1;
};

// A problem of the text at a line; Compile turns it into the message.
struct ScError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void ScFail(int line, const std::string& what) {
  throw ScError("line " + std::to_string(line) + ": " + what);
}

bool ScIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool ScIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<ScToken> ScTokenize(const std::string& text) {
  static const char* const kLongPuncts[] = {"<<=", ">>=", "::", "->", "++", "--", "<<", ">>", "<=", ">=", "==",
                                            "!=", "&&", "||", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
  std::vector<ScToken> tokens;
  int line = 1;
  bool lineStart = true;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) ScFail(line, "unterminated comment");
      line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                          text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      i = end + 2;
      continue;
    }
    const bool wasLineStart = lineStart;
    lineStart = false;
    if (c == '#' && wasLineStart) {
      std::string directive;
      const int first = line;
      while (i < n && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
          directive += ' ';
          i += 2;
          ++line;
          continue;
        }
        directive += text[i++];
      }
      const std::size_t comment = directive.find("//");
      if (comment != std::string::npos) directive.erase(comment);
      tokens.push_back({ScToken::Directive, directive, first});
      continue;
    }
    if (c == '[' && i + 1 < n && text[i + 1] == '[') {
      const std::size_t end = text.find("]]", i + 2);
      if (end == std::string::npos) ScFail(line, "unterminated attribute");
      std::string inner = text.substr(i + 2, end - i - 2);
      inner.erase(std::remove_if(inner.begin(), inner.end(), [](char x) { return std::isspace(static_cast<unsigned char>(x)); }),
                  inner.end());
      tokens.push_back({ScToken::Attr, inner, line});
      i = end + 2;
      continue;
    }
    if (ScIdentStart(c)) {
      std::size_t j = i;
      while (j < n && ScIdentChar(text[j])) ++j;
      tokens.push_back({ScToken::Ident, text.substr(i, j - i), line});
      i = j;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      std::size_t j = i;
      const bool hex = c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X');
      while (j < n) {
        const char d = text[j];
        if (ScIdentChar(d) || d == '.') {
          ++j;
        } else if ((d == '+' || d == '-') && !hex && (text[j - 1] == 'e' || text[j - 1] == 'E')) {
          ++j;
        } else {
          break;
        }
      }
      tokens.push_back({ScToken::Number, text.substr(i, j - i), line});
      i = j;
      continue;
    }
    if (c == '"' || c == '\'') ScFail(line, "string and character literals are not supported");
    std::string punct(1, c);
    for (const char* candidate : kLongPuncts)
      if (text.compare(i, std::char_traits<char>::length(candidate), candidate) == 0) {
        punct = candidate;
        break;
      }
    tokens.push_back({ScToken::Punct, punct, line});
    i += punct.size();
  }
  return tokens;
}

bool ScIs(const std::vector<ScToken>& t, std::size_t i, const char* text) {
  return i < t.size() && t[i].kind != ScToken::Directive && t[i].text == text;
}

// The index of the bracket that closes the one at open (the same kind of bracket), or throws.
std::size_t ScMatching(const std::vector<ScToken>& t, std::size_t open, std::size_t end) {
  const std::string& o = t[open].text;
  const std::string c = o == "(" ? ")" : o == "{" ? "}" : o == "[" ? "]" : ">";
  int depth = 0;
  for (std::size_t i = open; i < end; ++i) {
    if (t[i].kind != ScToken::Punct) continue;
    if (t[i].text == o) ++depth;
    if (t[i].text == c && --depth == 0) return i;
  }
  ScFail(t[open].line, "'" + o + "' is not closed");
}

// The value of the expression of an #if or #elif: whole numbers, names (0 unless defined() asks about them;
// macros are expanded before), parentheses, and C's unary, arithmetic, comparison and logical operators.
class ScConditionValue {
public:
  ScConditionValue(const std::vector<ScToken>& tokens, int line) : m_t(tokens), m_line(line) {}

  long Evaluate() {
    const long value = Or();
    if (m_i != m_t.size()) ScFail(m_line, "an #if expression that is not understood");
    return value;
  }

private:
  bool Take(const char* text) {
    if (m_i < m_t.size() && m_t[m_i].kind == ScToken::Punct && m_t[m_i].text == text) {
      ++m_i;
      return true;
    }
    return false;
  }
  long Or() {
    long value = And();
    while (Take("||")) value = (And() != 0) || value != 0;
    return value;
  }
  long And() {
    long value = Equality();
    while (Take("&&")) value = (Equality() != 0) && value != 0;
    return value;
  }
  long Equality() {
    long value = Relation();
    for (;;) {
      if (Take("==")) value = value == Relation();
      else if (Take("!=")) value = value != Relation();
      else return value;
    }
  }
  long Relation() {
    long value = Sum();
    for (;;) {
      if (Take("<=")) value = value <= Sum();
      else if (Take(">=")) value = value >= Sum();
      else if (Take("<")) value = value < Sum();
      else if (Take(">")) value = value > Sum();
      else return value;
    }
  }
  long Sum() {
    long value = Product();
    for (;;) {
      if (Take("+")) value += Product();
      else if (Take("-")) value -= Product();
      else return value;
    }
  }
  long Product() {
    long value = Unary();
    for (;;) {
      if (Take("*")) {
        value *= Unary();
      } else if (Take("/") || Take("%")) {
        const bool quotient = m_t[m_i - 1].text == "/";
        const long divisor = Unary();
        if (divisor == 0) ScFail(m_line, "a division by zero in an #if expression");
        value = quotient ? value / divisor : value % divisor;
      } else {
        return value;
      }
    }
  }
  long Unary() {
    if (Take("!")) return Unary() == 0;
    if (Take("-")) return -Unary();
    if (Take("+")) return Unary();
    if (Take("(")) {
      const long value = Or();
      if (!Take(")")) ScFail(m_line, "an #if expression with an unclosed '('");
      return value;
    }
    if (m_i >= m_t.size()) ScFail(m_line, "an #if expression that ends too early");
    const ScToken& token = m_t[m_i++];
    if (token.kind == ScToken::Ident) return 0;
    if (token.kind == ScToken::Number) {
      std::string digits = token.text;
      while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' ||
                                 digits.back() == 'L'))
        digits.pop_back();
      try {
        return std::stol(digits, nullptr, 0);
      } catch (const std::exception&) {
        ScFail(m_line, "an #if expression with the number " + token.text);
      }
    }
    ScFail(m_line, "an #if expression with '" + token.text + "'");
  }

  const std::vector<ScToken>& m_t;
  int m_line;
  std::size_t m_i = 0;
};

// A #define: the parameters of a macro with parameters (hasParameters), and the replacement tokens.
struct ScMacro {
  bool hasParameters = false;
  std::vector<std::string> parameters;
  std::vector<ScToken> body;
};

// Expands the #define macros (with and without parameters) and typedef names, drops #include lines,
// "using namespace" lines and the library's namespace qualifiers, and removes typedefs.
class ScPreprocessor {
public:
  std::vector<ScToken> Run(const std::vector<ScToken>& in) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      const ScToken& token = in[i];
      if (token.kind == ScToken::Directive) {
        Directive(token);
        continue;
      }
      if (!Kept()) continue;
      if (token.kind == ScToken::Ident && (token.text == "metal" || token.text == "simd" || token.text == "precise" ||
                                            token.text == "fast") &&
          ScIs(in, i + 1, "::")) {
        ++i;
        continue;
      }
      if (token.kind == ScToken::Ident && token.text == "using") {
        while (i < in.size() && !ScIs(in, i, ";")) ++i;
        continue;
      }
      if (token.kind == ScToken::Ident && token.text == "typedef") {
        i = Typedef(in, i);
        continue;
      }
      EmitAt(in, i, 0);
    }
    if (!m_conditionals.empty()) ScFail(in.empty() ? 1 : in.back().line, "an #if without #endif");
    return std::move(m_out);
  }

private:
  // Conditional sections: each open #if knows whether its enclosing section is kept, whether one of its
  // branches was taken, and whether the current branch is kept.
  struct sConditional {
    bool enclosingKept;
    bool taken;
    bool kept;
  };

  bool Kept() const { return m_conditionals.empty() || m_conditionals.back().kept; }

  // Emits seq[i], expanding it when it names a macro; a macro with parameters takes its arguments from seq
  // and leaves i at their closing parenthesis. Replacements are expanded again, to a bounded depth.
  void EmitAt(const std::vector<ScToken>& seq, std::size_t& i, int depth) {
    const ScToken& token = seq[i];
    auto found = token.kind == ScToken::Ident && depth < 16 ? m_names.find(token.text) : m_names.end();
    if (found == m_names.end() || (found->second.hasParameters && !ScIs(seq, i + 1, "("))) {
      m_out.push_back(token);
      return;
    }
    const ScMacro& macro = found->second;
    std::vector<ScToken> replacement;
    if (!macro.hasParameters) {
      replacement = macro.body;
    } else {
      const std::size_t close = ScMatching(seq, i + 1, seq.size());
      replacement = Substituted(macro, Arguments(seq, i + 2, close), token);
      i = close;
    }
    for (ScToken& r : replacement) r.line = token.line;
    for (std::size_t k = 0; k < replacement.size(); ++k) EmitAt(replacement, k, depth + 1);
  }

  // The comma-separated arguments between seq[begin] and the closing parenthesis at seq[close].
  static std::vector<std::vector<ScToken>> Arguments(const std::vector<ScToken>& seq, std::size_t begin,
                                                     std::size_t close) {
    std::vector<std::vector<ScToken>> arguments(1);
    int nesting = 0;
    for (std::size_t k = begin; k < close; ++k) {
      const ScToken& a = seq[k];
      if (a.kind == ScToken::Punct && (a.text == "(" || a.text == "[" || a.text == "{")) ++nesting;
      if (a.kind == ScToken::Punct && (a.text == ")" || a.text == "]" || a.text == "}")) --nesting;
      if (nesting == 0 && a.kind == ScToken::Punct && a.text == ",")
        arguments.emplace_back();
      else
        arguments.back().push_back(a);
    }
    return arguments;
  }

  // The macro's body with each parameter replaced by its argument.
  static std::vector<ScToken> Substituted(const ScMacro& macro, std::vector<std::vector<ScToken>> arguments,
                                          const ScToken& call) {
    if (macro.parameters.empty() && arguments.size() == 1 && arguments[0].empty()) arguments.clear();
    if (arguments.size() != macro.parameters.size())
      ScFail(call.line, "macro '" + call.text + "' takes " + std::to_string(macro.parameters.size()) +
                            " arguments, not " + std::to_string(arguments.size()));
    std::vector<ScToken> replacement;
    for (const ScToken& b : macro.body) {
      const auto parameter = std::find(macro.parameters.begin(), macro.parameters.end(), b.text);
      if (b.kind == ScToken::Ident && parameter != macro.parameters.end()) {
        const auto& argument = arguments[static_cast<std::size_t>(parameter - macro.parameters.begin())];
        replacement.insert(replacement.end(), argument.begin(), argument.end());
      } else {
        replacement.push_back(b);
      }
    }
    return replacement;
  }

  // What seq expands to, without emitting it.
  std::vector<ScToken> Expanded(const std::vector<ScToken>& seq) {
    const std::size_t mark = m_out.size();
    for (std::size_t k = 0; k < seq.size(); ++k) EmitAt(seq, k, 0);
    std::vector<ScToken> expanded(m_out.begin() + static_cast<std::ptrdiff_t>(mark), m_out.end());
    m_out.resize(mark);
    return expanded;
  }

  // The value of an #if or #elif: defined(NAME) and defined NAME first, then the macros expanded.
  bool Condition(const std::vector<ScToken>& words, int line) {
    std::vector<ScToken> resolved;
    for (std::size_t k = 1; k < words.size(); ++k) {
      if (words[k].kind == ScToken::Ident && words[k].text == "defined") {
        const bool parenthesised = ScIs(words, k + 1, "(");
        const std::size_t at = k + (parenthesised ? 2 : 1);
        if (at >= words.size() || words[at].kind != ScToken::Ident || (parenthesised && !ScIs(words, at + 1, ")")))
          ScFail(line, "defined needs a name");
        resolved.push_back({ScToken::Number, m_names.count(words[at].text) ? "1" : "0", line});
        k = at + (parenthesised ? 1 : 0);
        continue;
      }
      resolved.push_back(words[k]);
    }
    return ScConditionValue(Expanded(resolved), line).Evaluate() != 0;
  }

  void Directive(const ScToken& token) {
    std::vector<ScToken> words = ScTokenize(token.text.substr(1));
    if (words.empty()) return;
    const std::string& directive = words[0].text;
    if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
      const bool enclosing = Kept();
      bool value = false;
      if (enclosing && directive == "if") value = Condition(words, token.line);
      if (enclosing && directive != "if") {
        if (words.size() < 2 || words[1].kind != ScToken::Ident) ScFail(token.line, "#" + directive + " needs a name");
        value = m_names.count(words[1].text) == (directive == "ifdef" ? 1u : 0u);
      }
      m_conditionals.push_back({enclosing, value, enclosing && value});
      return;
    }
    if (directive == "elif" || directive == "else" || directive == "endif") {
      if (m_conditionals.empty()) ScFail(token.line, "#" + directive + " without #if");
      sConditional& open = m_conditionals.back();
      if (directive == "endif") {
        m_conditionals.pop_back();
      } else if (directive == "else") {
        open.kept = open.enclosingKept && !open.taken;
        open.taken = true;
      } else {
        open.kept = open.enclosingKept && !open.taken && Condition(words, token.line);
        open.taken = open.taken || open.kept;
      }
      return;
    }
    if (!Kept()) return;
    if (directive == "undef") {
      if (words.size() >= 2) m_names.erase(words[1].text);
      return;
    }
    if (directive == "include" || directive == "pragma") return;
    if (directive == "define" && words.size() >= 2 && words[1].kind == ScToken::Ident) {
      Define(token, words);
      return;
    }
    m_out.push_back(token);
  }

  void Define(const ScToken& token, const std::vector<ScToken>& words) {
    const std::size_t nameEnd = token.text.find(words[1].text, token.text.find("define") + 6) + words[1].text.size();
    ScMacro macro;
    std::size_t bodyStart = 2;
    // A parenthesis right after the name (no blank between) opens the parameter list.
    if (nameEnd < token.text.size() && token.text[nameEnd] == '(') {
      macro.hasParameters = true;
      const std::size_t close = ScMatching(words, 2, words.size());
      for (std::size_t k = 3; k < close; ++k) {
        if (words[k].kind == ScToken::Ident)
          macro.parameters.push_back(words[k].text);
        else if (!ScIs(words, k, ","))
          ScFail(token.line, "a macro parameter is not a name");
      }
      bodyStart = close + 1;
    }
    macro.body.assign(words.begin() + static_cast<std::ptrdiff_t>(bodyStart), words.end());
    m_names[words[1].text] = std::move(macro);
  }

  // A typedef at in[i]: its name now stands for the aliased type, itself with earlier names expanded.
  // Returns the index of its semicolon.
  std::size_t Typedef(const std::vector<ScToken>& in, std::size_t i) {
    std::size_t end = i + 1;
    while (end < in.size() && !ScIs(in, end, ";")) ++end;
    if (end >= in.size() || end < i + 3 || in[end - 1].kind != ScToken::Ident)
      ScFail(in[i].line, "a typedef is not of the form: typedef type name;");
    // Each token of the type on its own: a macro with parameters there is not called.
    const std::size_t mark = m_out.size();
    for (std::size_t k = i + 1; k + 1 < end; ++k) {
      const std::vector<ScToken> one{in[k]};
      std::size_t at = 0;
      EmitAt(one, at, 0);
    }
    ScMacro aliased;
    aliased.body.assign(m_out.begin() + static_cast<std::ptrdiff_t>(mark), m_out.end());
    m_out.resize(mark);
    m_names[in[end - 1].text] = std::move(aliased);
    return end;
  }

  std::map<std::string, ScMacro> m_names;  // macros and typedefs
  std::vector<ScToken> m_out;
  std::vector<sConditional> m_conditionals;
};

std::vector<ScToken> ScPreprocess(const std::vector<ScToken>& in) { return ScPreprocessor().Run(in); }

// ------------------------------------------------------------------------------------------------ types

struct ScScalar {
  const char* name;
  const char* glslScalar;  // GLSL scalar type
  const char* glslVector;  // GLSL vector prefix ("" float, "i", "u", "b")
  std::uint64_t bytes;
  DataType scalar, vec2, vec3, vec4;
};

const ScScalar kScScalars[] = {
    {"float", "float", "", 4, DataType::Float, DataType::Float2, DataType::Float3, DataType::Float4},
    // 16-bit types are carried out as 32-bit ones (the header's note).
    {"half", "float", "", 4, DataType::Float, DataType::Float2, DataType::Float3, DataType::Float4},
    {"int", "int", "i", 4, DataType::Int, DataType::Int2, DataType::Int3, DataType::Int4},
    {"uint", "uint", "u", 4, DataType::UInt, DataType::UInt2, DataType::UInt3, DataType::UInt4},
    {"bool", "bool", "b", 1, DataType::Bool, DataType::Bool2, DataType::Bool3, DataType::Bool4},
    {"short", "int", "i", 2, DataType::Short, DataType::None, DataType::None, DataType::None},
    {"ushort", "uint", "u", 2, DataType::UShort, DataType::None, DataType::None, DataType::None},
    {"char", "int", "i", 1, DataType::Char, DataType::None, DataType::None, DataType::None},
    {"uchar", "uint", "u", 1, DataType::UChar, DataType::None, DataType::None, DataType::None},
};

struct ScNamedType {
  std::string glsl;
  TypeLayout layout;
};

const std::map<std::string, ScNamedType>& ScTypes() {
  static const std::map<std::string, ScNamedType> types = [] {
    std::map<std::string, ScNamedType> table;
    for (const ScScalar& s : kScScalars) {
      const std::string base = s.name;
      table[base] = {s.glslScalar, {s.bytes, s.bytes, s.scalar}};
      const DataType vectors[] = {s.vec2, s.vec3, s.vec4};
      for (int count = 2; count <= 4; ++count) {
        const std::string glsl = std::string(s.glslVector) + "vec" + std::to_string(count);
        const std::uint64_t padded = count == 3 ? 4 : std::uint64_t(count);
        const DataType type = vectors[count - 2];
        table[base + std::to_string(count)] = {glsl, {s.bytes * padded, s.bytes * padded, type}};
        table["vector_" + base + std::to_string(count)] = table[base + std::to_string(count)];
        table["packed_" + base + std::to_string(count)] = {
            glsl, {s.bytes * std::uint64_t(count), s.bytes,
                   base == "float" && count == 3 ? DataType::PackedFloat3 : type}};
      }
    }
    const DataType squares[] = {DataType::Float2x2, DataType::Float3x3, DataType::Float4x4};
    for (const char* base : {"float", "half"})
      for (int columns = 2; columns <= 4; ++columns)
        for (int rows = 2; rows <= 4; ++rows) {
          const std::uint64_t column = 4 * (rows == 3 ? 4 : std::uint64_t(rows));
          const std::string glsl = columns == rows ? "mat" + std::to_string(columns)
                                                   : "mat" + std::to_string(columns) + "x" + std::to_string(rows);
          const DataType type = columns == rows ? squares[columns - 2] : DataType::None;
          const std::string name = std::string(base) + std::to_string(columns) + "x" + std::to_string(rows);
          table[name] = {glsl, {column * std::uint64_t(columns), column, type}};
          table["matrix_" + name] = table[name];
        }
    for (const char* name : {"int32_t", "int16_t", "int8_t"}) table[name] = table["int"];
    for (const char* name : {"uint32_t", "uint16_t", "uint8_t", "size_t"}) table[name] = table["uint"];
    table["int16_t"].layout = {2, 2, DataType::Short};
    table["int8_t"].layout = {1, 1, DataType::Char};
    table["uint16_t"].layout = {2, 2, DataType::UShort};
    table["uint8_t"].layout = {1, 1, DataType::UChar};
    table["void"] = {"void", {0, 1, DataType::None}};
    return table;
  }();
  return types;
}

std::uint64_t ScAlignUp(std::uint64_t value, std::uint64_t alignment) {
  return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Names the GLSL text may not use as identifiers, and user functions that would collide with its built-in
// functions: both get a prefix.
const std::set<std::string>& ScReservedNames() {
  static const std::set<std::string> names = {
      "input", "output", "sample", "texture", "filter", "active", "common", "partition", "buffer", "shared",
      "coherent", "volatile", "restrict", "readonly", "writeonly", "patch", "smooth", "flat", "noperspective",
      "centroid", "invariant", "precise", "subroutine", "uniform", "in", "out", "inout", "attribute", "varying",
      "layout", "lowp", "mediump", "highp", "precision", "main", "resource", "superp", "mod", "radians",
      "degrees", "sin", "cos", "tan", "asin", "acos", "atan", "pow", "exp", "log", "exp2", "log2", "sqrt",
      "inversesqrt", "abs", "sign", "floor", "trunc", "round", "roundEven", "ceil", "fract", "min", "max",
      "clamp", "mix", "step", "smoothstep", "isnan", "isinf", "length", "distance", "dot", "cross", "normalize",
      "reflect", "refract", "faceforward", "transpose", "determinant", "inverse", "lessThan", "greaterThan",
      "equal", "notEqual", "any", "all", "not", "textureLod", "texelFetch", "textureSize", "dFdx", "dFdy",
      "fwidth", "sinh", "cosh", "tanh", "bitCount", "imageLoad", "imageStore", "imageSize", "matrixCompMult",
      "outerProduct", "sampler2D", "texture2D", "image2D", "vec2", "vec3", "vec4", "ivec2", "ivec3", "ivec4",
      "uvec2", "uvec3", "uvec4", "bvec2", "bvec3", "bvec4", "mat2", "mat3", "mat4", "discard", "dmat2",
      "double", "dvec2", "dvec3", "dvec4", "atomic_uint", "demote", "subpassInput", "isampler2D", "usampler2D",
      "itexture2D", "utexture2D", "iimage2D", "uimage2D", "sampler2DShadow", "textureGrad", "textureOffset",
      "qv_saturate", "qv_fmod", "qv_emit", "qv_ordered_dot", "qv_ordered_length", "qv_ordered_distance",
      "qv_ordered_normalize", "qv_ordered_mix", "qv_ordered_reflect"};
  return names;
}

// Shading-language functions with other names in GLSL.
const std::map<std::string, std::string>& ScFunctionNames() {
  static const std::map<std::string, std::string> names = {
      {"rsqrt", "inversesqrt"}, {"dfdx", "dFdx"}, {"dfdy", "dFdy"},         {"atan2", "atan"},
      {"fabs", "abs"},          {"fmin", "min"},   {"fmax", "max"},          {"powr", "pow"},
      {"rint", "roundEven"},    {"popcount", "bitCount"}, {"saturate", "qv_saturate"}, {"fmod", "qv_fmod"},
      {"select", "mix"},        {"dot", "qv_ordered_dot"}, {"length", "qv_ordered_length"},
      {"distance", "qv_ordered_distance"}, {"normalize", "qv_ordered_normalize"}, {"mix", "qv_ordered_mix"},
      {"reflect", "qv_ordered_reflect"}};
  return names;
}

constexpr const char* kScGlslHelpers =
    "float qv_saturate(float x) { return clamp(x, 0.0, 1.0); }\n"
    "vec2 qv_saturate(vec2 x) { return clamp(x, 0.0, 1.0); }\n"
    "vec3 qv_saturate(vec3 x) { return clamp(x, 0.0, 1.0); }\n"
    "vec4 qv_saturate(vec4 x) { return clamp(x, 0.0, 1.0); }\n"
    "float qv_fmod(float x, float y) { return x - y * trunc(x / y); }\n"
    "vec2 qv_fmod(vec2 x, vec2 y) { return x - y * trunc(x / y); }\n"
    "vec3 qv_fmod(vec3 x, vec3 y) { return x - y * trunc(x / y); }\n"
    "vec4 qv_fmod(vec4 x, vec4 y) { return x - y * trunc(x / y); }\n"
    // Dot products summed from the last component to the first, as the OpenGL device's compiler sums them:
    // the driver's own dot product adds from the first, and the last bit of a sum that lands on a half step
    // of an 8-bit target would otherwise round the other way. Lengths, distances and normalisation are made
    // of the same sum.
    "float qv_ordered_dot(float a, float b) { return a * b; }\n"
    "float qv_ordered_dot(vec2 a, vec2 b) { return a.y * b.y + a.x * b.x; }\n"
    "float qv_ordered_dot(vec3 a, vec3 b) { return (a.z * b.z + a.y * b.y) + a.x * b.x; }\n"
    "float qv_ordered_dot(vec4 a, vec4 b) { return ((a.w * b.w + a.z * b.z) + a.y * b.y) + a.x * b.x; }\n"
    "float qv_ordered_length(float a) { return abs(a); }\n"
    "float qv_ordered_length(vec2 a) { return sqrt(qv_ordered_dot(a, a)); }\n"
    "float qv_ordered_length(vec3 a) { return sqrt(qv_ordered_dot(a, a)); }\n"
    "float qv_ordered_length(vec4 a) { return sqrt(qv_ordered_dot(a, a)); }\n"
    "float qv_ordered_distance(float a, float b) { return abs(a - b); }\n"
    "float qv_ordered_distance(vec2 a, vec2 b) { return qv_ordered_length(a - b); }\n"
    "float qv_ordered_distance(vec3 a, vec3 b) { return qv_ordered_length(a - b); }\n"
    "float qv_ordered_distance(vec4 a, vec4 b) { return qv_ordered_length(a - b); }\n"
    "float qv_ordered_normalize(float a) { return sign(a); }\n"
    "vec2 qv_ordered_normalize(vec2 a) { return a * inversesqrt(qv_ordered_dot(a, a)); }\n"
    "vec3 qv_ordered_normalize(vec3 a) { return a * inversesqrt(qv_ordered_dot(a, a)); }\n"
    "vec4 qv_ordered_normalize(vec4 a) { return a * inversesqrt(qv_ordered_dot(a, a)); }\n"
    "float qv_ordered_reflect(float i, float n) { return i - 2.0 * (qv_ordered_dot(n, i) * n); }\n"
    "vec2 qv_ordered_reflect(vec2 i, vec2 n) { return i - 2.0 * (qv_ordered_dot(n, i) * n); }\n"
    "vec3 qv_ordered_reflect(vec3 i, vec3 n) { return i - 2.0 * (qv_ordered_dot(n, i) * n); }\n"
    "vec4 qv_ordered_reflect(vec4 i, vec4 n) { return i - 2.0 * (qv_ordered_dot(n, i) * n); }\n"
    // Linear interpolation as the OpenGL device's compiler expands it, x + a (y - x).
    "float qv_ordered_mix(float x, float y, float a) { return x + a * (y - x); }\n"
    "vec2 qv_ordered_mix(vec2 x, vec2 y, vec2 a) { return x + a * (y - x); }\n"
    "vec3 qv_ordered_mix(vec3 x, vec3 y, vec3 a) { return x + a * (y - x); }\n"
    "vec4 qv_ordered_mix(vec4 x, vec4 y, vec4 a) { return x + a * (y - x); }\n"
    "vec2 qv_ordered_mix(vec2 x, vec2 y, float a) { return x + a * (y - x); }\n"
    "vec3 qv_ordered_mix(vec3 x, vec3 y, float a) { return x + a * (y - x); }\n"
    "vec4 qv_ordered_mix(vec4 x, vec4 y, float a) { return x + a * (y - x); }\n"
    "float qv_ordered_mix(float x, float y, bool a) { return mix(x, y, a); }\n"
    "vec2 qv_ordered_mix(vec2 x, vec2 y, bvec2 a) { return mix(x, y, a); }\n"
    "vec3 qv_ordered_mix(vec3 x, vec3 y, bvec3 a) { return mix(x, y, a); }\n"
    "vec4 qv_ordered_mix(vec4 x, vec4 y, bvec4 a) { return mix(x, y, a); }\n";

// ------------------------------------------------------------------------------------------------ items

struct ScDeclarator {  // a struct member or a parameter
  std::vector<ScToken> type;  // the type's tokens, qualifiers and & and * removed
  std::string name;
  std::vector<ScToken> array;  // "[" ... "]" when an array
  std::string attribute;        // the [[...]] text, without brackets
  std::string addressSpace;     // constant, device, thread, threadgroup or empty
  bool isConst = false;
  bool reference = false;
  bool pointer = false;
  int line = 1;
};

struct ScItem {
  enum Kind { Raw, Struct, Function, Global };
  Kind kind = Raw;
  std::string space;  // the namespace path, "" at the top
  int line = 1;
  std::vector<ScToken> tokens;  // Raw, Global: the whole item
  std::string name;              // Struct, Function
  std::vector<ScDeclarator> members;  // Struct members, Function parameters
  std::string qualifier;               // Function: vertex, fragment, kernel or empty
  std::vector<ScToken> returnType;    // Function
  std::vector<ScToken> body;          // Function: the tokens between the braces
  bool prototype = false;              // Function: a declaration without body
};

ScDeclarator ScParseDeclarator(std::vector<ScToken> tokens, int line) {
  ScDeclarator d;
  d.line = line;
  for (auto it = tokens.begin(); it != tokens.end();) {
    if (it->kind == ScToken::Attr) {
      d.attribute = it->text;
      it = tokens.erase(it);
    } else {
      ++it;
    }
  }
  if (!tokens.empty() && tokens.back().text == "]") {
    std::size_t open = tokens.size() - 1;
    while (open > 0 && tokens[open].text != "[") --open;
    d.array.assign(tokens.begin() + static_cast<std::ptrdiff_t>(open), tokens.end());
    tokens.resize(open);
  }
  if (tokens.empty() || tokens.back().kind != ScToken::Ident) ScFail(line, "a declaration without a name");
  d.name = tokens.back().text;
  tokens.pop_back();
  int angle = 0;
  for (const ScToken& t : tokens) {
    if (t.text == "<") ++angle;
    if (t.text == ">") --angle;
    if (angle == 0 && t.kind == ScToken::Ident &&
        (t.text == "constant" || t.text == "device" || t.text == "thread" || t.text == "threadgroup")) {
      d.addressSpace = t.text;
    } else if (angle == 0 && t.kind == ScToken::Ident && t.text == "const") {
      d.isConst = true;
    } else if (angle == 0 && t.text == "&") {
      d.reference = true;
    } else if (angle == 0 && t.text == "*") {
      d.pointer = true;
    } else if (angle == 0 && t.kind == ScToken::Ident && (t.text == "static" || t.text == "inline")) {
    } else {
      d.type.push_back(t);
    }
  }
  if (d.type.empty()) ScFail(line, "'" + d.name + "' has no type");
  return d;
}

// Splits tokens [begin, end) at the commas outside brackets (angle brackets count when angles is true).
std::vector<std::vector<ScToken>> ScSplitCommas(const std::vector<ScToken>& t, std::size_t begin, std::size_t end,
                                                 bool angles) {
  std::vector<std::vector<ScToken>> parts;
  if (begin >= end) return parts;
  parts.emplace_back();
  int depth = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const std::string& x = t[i].text;
    if (t[i].kind == ScToken::Punct) {
      if (x == "(" || x == "[" || x == "{" || (angles && x == "<")) ++depth;
      if (x == ")" || x == "]" || x == "}" || (angles && x == ">")) --depth;
      if (x == "," && depth == 0) {
        parts.emplace_back();
        continue;
      }
    }
    parts.back().push_back(t[i]);
  }
  return parts;
}

std::vector<ScItem> ScParseItems(const std::vector<ScToken>& t) {
  std::vector<ScItem> items;
  std::vector<std::string> spaces;
  auto spacePath = [&spaces] {
    std::string path;
    for (const auto& s : spaces) path += (path.empty() ? "" : "::") + s;
    return path;
  };
  std::size_t i = 0;
  while (i < t.size()) {
    const ScToken& first = t[i];
    if (first.kind == ScToken::Directive) {
      items.push_back({ScItem::Raw, spacePath(), first.line, {first}, {}, {}, {}, {}, {}, false});
      ++i;
      continue;
    }
    if (ScIs(t, i, ";")) {
      ++i;
      continue;
    }
    if (ScIs(t, i, "}")) {
      if (spaces.empty()) ScFail(first.line, "'}' without an opening brace");
      spaces.pop_back();
      ++i;
      continue;
    }
    if (ScIs(t, i, "namespace")) {
      if (i + 2 >= t.size() || t[i + 1].kind != ScToken::Ident || !ScIs(t, i + 2, "{"))
        ScFail(first.line, "a namespace is not of the form: namespace name {");
      spaces.push_back(t[i + 1].text);
      i += 3;
      continue;
    }
    if (ScIs(t, i, "struct") && i + 2 < t.size() && t[i + 1].kind == ScToken::Ident && ScIs(t, i + 2, "{")) {
      ScItem item;
      item.kind = ScItem::Struct;
      item.space = spacePath();
      item.line = first.line;
      item.name = t[i + 1].text;
      const std::size_t close = ScMatching(t, i + 2, t.size());
      std::size_t start = i + 3;
      for (std::size_t k = start; k < close; ++k)
        if (ScIs(t, k, ";")) {
          if (k > start)
            item.members.push_back(ScParseDeclarator({t.begin() + static_cast<std::ptrdiff_t>(start),
                                                       t.begin() + static_cast<std::ptrdiff_t>(k)},
                                                      t[start].line));
          start = k + 1;
        }
      if (start != close) ScFail(t[start].line, "a struct member without ';'");
      if (!ScIs(t, close + 1, ";")) ScFail(t[close].line, "a struct is not followed by ';'");
      items.push_back(std::move(item));
      i = close + 2;
      continue;
    }
    // A function (head, then a body or ';') or a global declaration (up to ';').
    std::size_t k = i;
    std::size_t paren = std::string::npos;
    int depth = 0;
    bool initialiser = false;  // after "=": braces are an initialiser list
    while (k < t.size()) {
      if (t[k].kind == ScToken::Directive) ScFail(t[k].line, "a directive inside a declaration");
      const std::string& x = t[k].text;
      if (t[k].kind == ScToken::Punct) {
        if (x == "=" && depth == 0) initialiser = true;
        if (x == "(" && depth == 0 && paren == std::string::npos && !initialiser) paren = k;
        if (x == "(" || x == "[" || (initialiser && x == "{")) ++depth;
        if (x == ")" || x == "]" || (initialiser && x == "}" && depth > 0)) --depth;
        if (depth == 0 && (x == ";" || x == "{")) break;
        if (depth == 0 && x == "}" && !initialiser) ScFail(t[k].line, "unexpected '}'");
      }
      ++k;
    }
    if (k >= t.size()) ScFail(first.line, "the text ends inside a declaration");
    const bool functionHead = paren != std::string::npos && paren > i && t[paren - 1].kind == ScToken::Ident &&
                              ScIs(t, ScMatching(t, paren, k) + 1, t[k].text.c_str()) &&
                              ScMatching(t, paren, k) + 1 == k &&
                              (t[k].text == "{" || std::none_of(t.begin() + static_cast<std::ptrdiff_t>(i),
                                                                t.begin() + static_cast<std::ptrdiff_t>(paren),
                                                                [](const ScToken& x) { return x.text == "="; }));
    if (t[k].text == "{" && !functionHead) ScFail(t[k].line, "unexpected '{'");
    if (!functionHead) {
      ScItem item;
      item.kind = ScItem::Global;
      item.space = spacePath();
      item.line = first.line;
      item.tokens.assign(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(k + 1));
      items.push_back(std::move(item));
      i = k + 1;
      continue;
    }
    ScItem item;
    item.kind = ScItem::Function;
    item.space = spacePath();
    item.line = first.line;
    item.name = t[paren - 1].text;
    std::size_t h = i;
    while (h < paren - 1) {
      const std::string& x = t[h].text;
      if (x == "vertex" || x == "fragment" || x == "kernel") {
        item.qualifier = x;
      } else if (x != "static" && x != "inline" && t[h].kind != ScToken::Attr) {
        item.returnType.push_back(t[h]);
      }
      ++h;
    }
    if (item.returnType.empty()) ScFail(first.line, "function '" + item.name + "' has no return type");
    const std::size_t close = k - 1;
    for (auto& part : ScSplitCommas(t, paren + 1, close, true)) {
      if (part.size() == 1 && part[0].text == "void") continue;
      if (part.empty()) ScFail(t[paren].line, "an empty parameter of '" + item.name + "'");
      item.members.push_back(ScParseDeclarator(part, part[0].line));
    }
    if (t[k].text == ";") {
      item.prototype = true;
      items.push_back(std::move(item));
      i = k + 1;
      continue;
    }
    const std::size_t bodyEnd = ScMatching(t, k, t.size());
    item.body.assign(t.begin() + static_cast<std::ptrdiff_t>(k + 1), t.begin() + static_cast<std::ptrdiff_t>(bodyEnd));
    items.push_back(std::move(item));
    i = bodyEnd + 1;
  }
  if (!spaces.empty()) ScFail(t.empty() ? 1 : t.back().line, "namespace '" + spaces.back() + "' is not closed");
  return items;
}

// -------------------------------------------------------------------------------------------- lowering

// One past the unary operand that starts at begin: prefix operators, a name, number or bracketed expression,
// then member accesses, indices and calls.
std::size_t ScOperandEnd(const std::vector<ScToken>& t, std::size_t begin, std::size_t end) {
  std::size_t i = begin;
  while (i < end && (t[i].text == "-" || t[i].text == "!" || t[i].text == "~" || t[i].text == "+")) ++i;
  if (i >= end) ScFail(t[begin].line, "a cast without an operand");
  i = t[i].text == "(" ? ScMatching(t, i, end) + 1 : i + 1;
  while (i < end) {
    if ((t[i].text == "." || t[i].text == "->") && i + 1 < end) {
      i += 2;
    } else if (t[i].text == "[" || t[i].text == "(") {
      i = ScMatching(t, i, end) + 1;
    } else {
      break;
    }
  }
  return i;
}

struct ScTexture {
  char prefix = 0;       // 0 float, 'i' int, 'u' uint
  bool storage = false;  // written: a storage image
};

std::string ScJoin(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// Reads "texture2d<T[, access::A]>" from type tokens; false when they are not a texture type.
bool ScTextureType(const std::vector<ScToken>& type, ScTexture& texture, std::string& access, int line) {
  if (type.empty() || type[0].text != "texture2d") return false;
  std::string element = "float";
  access = "sample";
  for (std::size_t i = 1; i < type.size(); ++i) {
    if (type[i].text == "access" && i + 2 < type.size()) access = type[i + 2].text;
    if (i == 2) element = type[i].text;
  }
  const auto& types = ScTypes();
  auto found = types.find(element);
  if (found == types.end()) ScFail(line, "unknown texture element type '" + element + "'");
  const std::string& glsl = found->second.glsl;
  texture.prefix = glsl == "int" ? 'i' : glsl == "uint" ? 'u' : 0;
  texture.storage = access == "write" || access == "read_write";
  if (access == "read_write") ScFail(line, "textures read and written by one function are not supported");
  return true;
}

std::string ScTextureGlsl(const ScTexture& texture) {
  const std::string prefix = texture.prefix ? std::string(1, texture.prefix) : "";
  return texture.storage ? "writeonly " + prefix + "image2D" : prefix + "texture2D";
}

class ScUnit;

// Lowers the tokens of one function (or global) to GLSL text.
class ScLowering {
public:
  enum class Return { Plain, Vertex, Fragment };

  ScLowering(const ScUnit& unit, Return mode) : m_unit(unit), m_return(mode) {}

  std::map<std::string, ScTexture> textures;
  std::set<std::string> storagePointers;  // pointer parameters carried out as runtime arrays
  std::set<std::string> anonymousBlocks;  // uniform blocks without an instance name: block.member (or
                                          // block->member) is member

  std::string Lower(const std::vector<ScToken>& t, std::size_t begin, std::size_t end);
  std::string Type(const std::vector<ScToken>& type, int line) const;
  std::string Name(const std::string& name) const;

private:
  // The text being lowered: tokens are put with a blank between them where GLSL needs or allows one.
  struct sLowered {
    std::string text;
    void Put(const std::string& token);
  };

  bool TypeName(const std::string& name) const;
  // Lower's steps for the punctuation and the word at t[i]; each returns the last token it took.
  std::size_t LowerPunctuation(const std::vector<ScToken>& t, std::size_t begin, std::size_t end, std::size_t i,
                               sLowered& out);
  std::size_t LowerWord(const std::vector<ScToken>& t, std::size_t begin, std::size_t end, std::size_t i,
                        sLowered& out);
  std::string TextureCall(const std::string& texture, const std::string& method,
                          const std::vector<std::vector<ScToken>>& args, int line);

  const ScUnit& m_unit;
  Return m_return;
  std::map<std::string, std::string> m_references;
};

class ScUnit {
public:
  explicit ScUnit(std::vector<ScItem> items) : items(std::move(items)) {
    for (const ScItem& item : this->items) {
      if (item.kind == ScItem::Struct) structs.insert(item.name);
      // A program's own mod stands for GLSL's (see ScEntryLowering::Run): calls keep the name.
      if (item.kind == ScItem::Function && item.name != "mod") functions.insert(item.name);
    }
  }

  const ScItem* Struct(const std::string& name, const std::string& space) const {
    const ScItem* found = nullptr;
    for (const ScItem& item : items)
      if (item.kind == ScItem::Struct && item.name == name && Visible(item.space, space)) found = &item;
    return found;
  }
  static bool Visible(const std::string& itemSpace, const std::string& space) {
    return itemSpace.empty() || itemSpace == space || space.rfind(itemSpace + "::", 0) == 0;
  }

  // The shading language's layout of a type, as the struct of a buffer lays it out.
  TypeLayout Layout(const std::vector<ScToken>& type, const std::vector<ScToken>& array, const std::string& space,
                    int line) const {
    if (type.size() != 1) ScFail(line, "a buffer member of an unsupported type");
    TypeLayout layout;
    if (!LayoutOfType(type[0].text, layout)) {
      const ScItem* s = Struct(type[0].text, space);
      if (!s) ScFail(line, "unknown type '" + type[0].text + "'");
      layout = StructLayout(*s, nullptr);
    }
    if (layout.dataType == DataType::Bool || layout.dataType == DataType::Bool2 ||
        layout.dataType == DataType::Bool3 || layout.dataType == DataType::Bool4)
      ScFail(line, "bool members of buffers are not supported");
    if (!array.empty()) {
      if (array.size() != 3 || array[1].kind != ScToken::Number) ScFail(line, "an array without a fixed size");
      layout.size *= std::stoull(array[1].text);
      layout.dataType = DataType::Array;
    }
    return layout;
  }

  TypeLayout StructLayout(const ScItem& s, std::vector<StructMember>* members) const {
    std::uint64_t offset = 0, alignment = 1;
    for (const ScDeclarator& member : s.members) {
      const TypeLayout layout = Layout(member.type, member.array, s.space, member.line);
      offset = ScAlignUp(offset, layout.alignment);
      if (members) members->push_back({member.name, offset, layout.dataType});
      offset += layout.size;
      alignment = std::max(alignment, layout.alignment);
    }
    return {ScAlignUp(offset, alignment), alignment, DataType::Struct};
  }

  std::vector<ScItem> items;
  std::set<std::string> structs;
  std::set<std::string> functions;
};

std::string ScLowering::Name(const std::string& name) const {
  if (name.rfind("gl_", 0) == 0) return "qv_" + name;
  if (ScReservedNames().count(name)) return "qv_" + name;
  return name;
}

bool ScLowering::TypeName(const std::string& name) const {
  return ScTypes().count(name) || m_unit.structs.count(name);
}

std::string ScLowering::Type(const std::vector<ScToken>& type, int line) const {
  ScTexture texture;
  std::string access;
  if (ScTextureType(type, texture, access, line)) return ScTextureGlsl(texture);
  if (type.size() == 1 && type[0].text == "sampler") return "sampler";
  if (type.size() != 1) ScFail(line, "unsupported type");
  auto found = ScTypes().find(type[0].text);
  if (found != ScTypes().end()) return found->second.glsl;
  return Name(type[0].text);
}

std::string ScLowering::TextureCall(const std::string& texture, const std::string& method,
                                     const std::vector<std::vector<ScToken>>& args, int line) {
  const ScTexture& kind = textures.at(texture);
  const std::string prefix = kind.prefix ? std::string(1, kind.prefix) : "";
  const std::string name = Name(texture);
  std::vector<std::string> lowered;
  for (const auto& arg : args) lowered.push_back(Lower(arg, 0, arg.size()));
  auto option = [&args](std::size_t i, const char* word) {
    return i < args.size() && !args[i].empty() && args[i][0].text == word && args[i].size() > 2 && args[i][1].text == "(";
  };
  auto inner = [&](std::size_t i) { return Lower(args[i], 2, args[i].size() - 1); };
  if (method == "sample") {
    if (args.size() < 2) ScFail(line, "sample needs a sampler and a coordinate");
    const std::string combined = prefix + "sampler2D(" + name + ", " + lowered[0] + ")";
    if (option(2, "level")) return "textureLod(" + combined + ", " + lowered[1] + ", float(" + inner(2) + "))";
    if (option(2, "bias")) return "texture(" + combined + ", " + lowered[1] + ", float(" + inner(2) + "))";
    if (args.size() > 2) ScFail(line, "unsupported sample option");
    return "texture(" + combined + ", " + lowered[1] + ")";
  }
  if (method == "read") {
    if (args.empty()) ScFail(line, "read needs a coordinate");
    if (kind.storage) ScFail(line, "read of a write-only texture");
    const std::string lod = args.size() > 1 ? "int(" + lowered[1] + ")" : "0";
    return "texelFetch(" + name + ", ivec2(" + lowered[0] + "), " + lod + ")";
  }
  if (method == "write") {
    if (args.size() < 2) ScFail(line, "write needs a value and a coordinate");
    if (!kind.storage) ScFail(line, "write to a texture without write access");
    return "imageStore(" + name + ", ivec2(" + lowered[1] + "), " + prefix + "vec4(" + lowered[0] + "))";
  }
  if (method == "get_width" || method == "get_height") {
    const std::string component = method == "get_width" ? ".x" : ".y";
    if (kind.storage) return "uint(imageSize(" + name + ")" + component + ")";
    const std::string lod = args.empty() ? "0" : "int(" + lowered[0] + ")";
    return "uint(textureSize(" + name + ", " + lod + ")" + component + ")";
  }
  if (method == "get_num_mip_levels") return "uint(textureQueryLevels(" + name + "))";
  ScFail(line, "unsupported texture member '" + method + "'");
}

void ScLowering::sLowered::Put(const std::string& token) {
  if (!text.empty() && text.back() != '\n' && text.back() != ' ' && text.back() != '(' && token != ")" &&
      token != "," && token != ";" && token != "." && token != "[" && token != "]" &&
      !(text.back() == '.' || text.back() == '['))
    text += ' ';
  text += token;
  if (token == ";" || token == "{" || token == "}") text += '\n';
}

// Whether t[i] begins a statement of the run that starts at begin.
bool ScStatementStart(const std::vector<ScToken>& t, std::size_t begin, std::size_t i) {
  if (i == begin) return true;
  const std::string& p = t[i - 1].text;
  return t[i - 1].kind == ScToken::Punct && (p == ";" || p == "{" || p == "}");
}

// The ';' that ends the statement going on at t[i], before end.
std::size_t ScStatementEnd(const std::vector<ScToken>& t, std::size_t i, std::size_t end) {
  int depth = 0;
  for (std::size_t k = i; k < end; ++k) {
    const std::string& x = t[k].text;
    if (t[k].kind != ScToken::Punct) continue;
    if (x == "(" || x == "[" || x == "{") ++depth;
    if (x == ")" || x == "]" || x == "}") --depth;
    if (x == ";" && depth == 0) return k;
  }
  ScFail(t[i].line, "a statement without ';'");
}

std::string ScLowering::Lower(const std::vector<ScToken>& t, std::size_t begin, std::size_t end) {
  sLowered out;
  for (std::size_t i = begin; i < end; ++i) {
    const ScToken& token = t[i];
    if (token.kind == ScToken::Directive) {
      out.text += "\n" + token.text + "\n";
      continue;
    }
    if (token.kind == ScToken::Attr) continue;
    if (token.kind == ScToken::Number) {
      std::string number = token.text;
      const bool hex = number.size() > 1 && (number[1] == 'x' || number[1] == 'X');
      if (!hex && (number.back() == 'h' || number.back() == 'H')) number.pop_back();
      out.Put(number);
      continue;
    }
    i = token.kind == ScToken::Punct ? LowerPunctuation(t, begin, end, i, out) : LowerWord(t, begin, end, i, out);
  }
  return out.text;
}

std::size_t ScLowering::LowerPunctuation(const std::vector<ScToken>& t, std::size_t begin, std::size_t end,
                                         std::size_t i, sLowered& out) {
  const ScToken& token = t[i];
  // A C-style cast, (type) operand, becomes a constructor, type(operand); (void) operand the operand.
  const bool afterOperand = i > begin && (t[i - 1].kind == ScToken::Ident || t[i - 1].kind == ScToken::Number ||
                                          t[i - 1].text == ")" || t[i - 1].text == "]");
  if (token.text == "(" && !afterOperand && i + 3 < end && t[i + 1].kind == ScToken::Ident &&
      (TypeName(t[i + 1].text) || t[i + 1].text == "void") && ScIs(t, i + 2, ")") &&
      (t[i + 3].kind == ScToken::Ident || t[i + 3].kind == ScToken::Number || t[i + 3].text == "(" ||
       t[i + 3].text == "-" || t[i + 3].text == "!" || t[i + 3].text == "~")) {
    const std::size_t last = ScOperandEnd(t, i + 3, end);
    const std::string operand = Lower(t, i + 3, last);
    out.Put(t[i + 1].text == "void" ? "(" + operand + ")" : Type({t[i + 1]}, token.line) + "(" + operand + ")");
    return last - 1;
  }
  out.Put(token.text == "->" ? "." : token.text);
  return i;
}

std::size_t ScLowering::LowerWord(const std::vector<ScToken>& t, std::size_t begin, std::size_t end, std::size_t i,
                                  sLowered& out) {
  const ScToken& token = t[i];
  const std::string& word = token.text;
  const bool afterDot = i > begin && (t[i - 1].text == "." || t[i - 1].text == "->");
  // A reference declaration: [const] [space] [const] type & name = expression;
  if (ScStatementStart(t, begin, i)) {
    std::size_t k = i;
    while (k < end && (t[k].text == "const" || t[k].text == "thread" || t[k].text == "constant" ||
                       t[k].text == "device" || t[k].text == "threadgroup"))
      ++k;
    if (k + 3 < end && t[k].kind == ScToken::Ident && ScIs(t, k + 1, "&") && t[k + 2].kind == ScToken::Ident &&
        ScIs(t, k + 3, "=")) {
      const std::size_t stop = ScStatementEnd(t, k + 4, end);
      m_references[t[k + 2].text] = "(" + Lower(t, k + 4, stop) + ")";
      return stop;
    }
  }
  if (!afterDot) {
    auto reference = m_references.find(word);
    if (reference != m_references.end()) {
      out.Put(reference->second);
      return i;
    }
  }
  if (word == "static_cast" && ScIs(t, i + 1, "<")) {
    const std::size_t close = ScMatching(t, i + 1, end);
    out.Put(Type({t.begin() + static_cast<std::ptrdiff_t>(i + 2), t.begin() + static_cast<std::ptrdiff_t>(close)},
                 token.line));
    return close;
  }
  if (word == "discard_fragment" && ScIs(t, i + 1, "(") && ScIs(t, i + 2, ")")) {
    out.Put("discard");
    return i + 2;
  }
  if (!afterDot && textures.count(word) && ScIs(t, i + 1, ".") && i + 3 < end && ScIs(t, i + 3, "(")) {
    const std::size_t close = ScMatching(t, i + 3, end);
    out.Put(TextureCall(word, t[i + 2].text, ScSplitCommas(t, i + 4, close, false), token.line));
    return close;
  }
  if (word == "return" && m_return != Return::Plain && !ScIs(t, i + 1, ";")) {
    const std::size_t stop = ScStatementEnd(t, i + 1, end);
    const std::string value = Lower(t, i + 1, stop);
    out.Put("{ qv_emit(" + value + "); return; }");
    out.text += '\n';
    return stop;
  }
  if (word == "constant" || word == "device" || word == "thread" || word == "threadgroup" || word == "constexpr" ||
      word == "static" || word == "inline") {
    if (word == "constexpr") out.Put("const");
    return i;
  }
  // Direct initialisation, type name(arguments); becomes type name = type(arguments);
  if (!afterDot && TypeName(word) &&
      (ScStatementStart(t, begin, i) || (i > begin && t[i - 1].text == "const" && ScStatementStart(t, begin, i - 1))) &&
      i + 2 < end && t[i + 1].kind == ScToken::Ident && ScIs(t, i + 2, "(")) {
    const std::size_t close = ScMatching(t, i + 2, end);
    if (ScIs(t, close + 1, ";") || ScIs(t, close + 1, ",")) {
      const std::string type = Type({token}, token.line);
      out.Put(type);
      out.Put(Name(t[i + 1].text));
      out.Put("=");
      out.Put(type + "(" + Lower(t, i + 3, close) + ")");
      return close;
    }
  }
  if (!afterDot && anonymousBlocks.count(word) && (ScIs(t, i + 1, ".") || ScIs(t, i + 1, "->"))) return i + 1;
  if (!afterDot && storagePointers.count(word) && ScIs(t, i + 1, "->")) {
    out.Put(Name(word) + "[0].");
    return i + 1;
  }
  auto type = ScTypes().find(word);
  if (type != ScTypes().end() && !afterDot) {
    out.Put(type->second.glsl);
    return i;
  }
  if (word == "sampler" && !afterDot) {
    out.Put("sampler");
    return i;
  }
  if (!afterDot && ScIs(t, i + 1, "(")) {
    auto function = ScFunctionNames().find(word);
    if (function != ScFunctionNames().end() && !m_unit.functions.count(word)) {
      out.Put(function->second);
      return i;
    }
    // A program's own function is renamed like any name; a call of a built-in function keeps its name.
    if (m_unit.functions.count(word)) {
      out.Put(Name(word));
      return i;
    }
    if (ScReservedNames().count(word) && !m_unit.structs.count(word)) {
      out.Put(word);
      return i;
    }
  }
  out.Put(Name(word));
  return i;
}

// ------------------------------------------------------------------------------------------ entry points

std::string ScBuiltinValue(const std::string& attribute, const std::string& glslType, FunctionType stage, int line) {
  auto vector = [&glslType](const std::string& source) {
    if (glslType == "uint") return source + ".x";
    if (glslType == "uvec2") return "uvec2(" + source + ".xy)";
    return "uvec3(" + source + ")";
  };
  if (stage == FunctionType::Kernel) {
    if (attribute == "thread_position_in_grid") return vector("gl_GlobalInvocationID");
    if (attribute == "thread_position_in_threadgroup") return vector("gl_LocalInvocationID");
    if (attribute == "threadgroup_position_in_grid") return vector("gl_WorkGroupID");
    if (attribute == "threads_per_threadgroup") return vector("gl_WorkGroupSize");
    if (attribute == "threads_per_grid") return vector("qv_grid.xyz");
    if (attribute == "thread_index_in_threadgroup") return "gl_LocalInvocationIndex";
  } else if (stage == FunctionType::Vertex) {
    if (attribute == "vertex_id") return glslType + "(gl_VertexIndex)";
    if (attribute == "instance_id") return glslType + "(gl_InstanceIndex)";
  } else {
    if (attribute == "position") return "gl_FragCoord";
    if (attribute == "point_coord") return "gl_PointCoord";
    if (attribute == "front_facing") return "gl_FrontFacing";
  }
  ScFail(line, "unsupported parameter attribute [[" + attribute + "]]");
}

// The number inside an attribute such as "buffer(3)"; -1 when the attribute is not of that kind.
long ScAttributeIndex(const std::string& attribute, const char* kind) {
  const std::string prefix = std::string(kind) + "(";
  if (attribute.rfind(prefix, 0) != 0 || attribute.back() != ')') return -1;
  const std::string digits = attribute.substr(prefix.size(), attribute.size() - prefix.size() - 1);
  if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
  return std::stol(digits);
}

bool ScIntegerGlsl(const std::string& glsl) {
  return glsl == "int" || glsl == "uint" || glsl.rfind("ivec", 0) == 0 || glsl.rfind("uvec", 0) == 0 ||
         glsl == "bool" || glsl.rfind("bvec", 0) == 0;
}

int ScLocations(const std::string& glsl) {
  if (glsl.rfind("mat", 0) == 0) return glsl[3] - '0';
  return 1;
}

class ScEntryLowering {
public:
  ScEntryLowering(const ScUnit& unit, const ScItem& entry) : m_unit(unit), m_entry(entry) {
    m_function.name = entry.space.empty() ? entry.name : entry.space + "::" + entry.name;
    m_function.type = entry.qualifier == "vertex"     ? FunctionType::Vertex
                      : entry.qualifier == "fragment" ? FunctionType::Fragment
                                                      : FunctionType::Kernel;
  }

  CompiledFunction Run() {
    std::string glsl =
        "#version 450\n#extension GL_EXT_scalar_block_layout : require\n"
        "#extension GL_EXT_samplerless_texture_functions : require\n";
    if (m_function.type == FunctionType::Kernel)
      glsl += "layout(local_size_x_id = 0, local_size_y_id = 1, local_size_z_id = 2) in;\n"
              "layout(push_constant) uniform qv_grid_block { uvec4 qv_grid; };\n";
    glsl += kScGlslHelpers;
    // The entry point first: its resources are globals that the helper functions may read too (a helper
    // may name a texture or a member of a uniform block of the stage). Then the types and constants, the
    // resources, the helpers the entry point calls (directly or through other helpers; others may use what
    // the stage lacks, such as derivatives outside a fragment function), and the entry point.
    const std::string entry = Entry();
    const std::set<std::string> called = CalledFunctions();
    for (const ScItem& item : m_unit.items) {
      if (!ScUnit::Visible(item.space, m_entry.space) || item.kind == ScItem::Function) continue;
      glsl += Item(item);
    }
    glsl += m_globals;
    for (const ScItem& item : m_unit.items) {
      if (!ScUnit::Visible(item.space, m_entry.space) || item.kind != ScItem::Function) continue;
      // GLSL's own mod is the floor-based one the translated programs define for themselves.
      if (!item.qualifier.empty() || !called.count(item.name) || item.name == "mod") continue;
      glsl += Item(item);
    }
    m_function.glsl = glsl + entry;
    return m_function;
  }

private:
  // The names of the helper functions the entry point reaches through calls.
  std::set<std::string> CalledFunctions() const {
    std::set<std::string> called;
    std::vector<const std::vector<ScToken>*> bodies{&m_entry.body};
    while (!bodies.empty()) {
      const std::vector<ScToken>& body = *bodies.back();
      bodies.pop_back();
      for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i].kind != ScToken::Ident || !ScIs(body, i + 1, "(") || !m_unit.functions.count(body[i].text))
          continue;
        if (!called.insert(body[i].text).second) continue;
        for (const ScItem& item : m_unit.items)
          if (item.kind == ScItem::Function && item.name == body[i].text && item.qualifier.empty() &&
              ScUnit::Visible(item.space, m_entry.space))
            bodies.push_back(&item.body);
      }
    }
    return called;
  }

  std::string Item(const ScItem& item) {
    ScLowering lower(m_unit, ScLowering::Return::Plain);
    lower.textures = m_globalTextures;
    lower.anonymousBlocks = m_anonymousBlocks;
    switch (item.kind) {
      case ScItem::Raw: return item.tokens[0].text + "\n";
      case ScItem::Global: {
        const bool constant = std::any_of(item.tokens.begin(), item.tokens.end(),
                                          [](const ScToken& x) { return x.text == "constant"; });
        return (constant ? "const " : "") + lower.Lower(item.tokens, 0, item.tokens.size());
      }
      case ScItem::Struct: {
        std::string text = "struct " + lower.Name(item.name) + " {\n";
        for (const ScDeclarator& member : item.members)
          text += "  " + lower.Type(member.type, member.line) + " " + lower.Name(member.name) +
                  lower.Lower(member.array, 0, member.array.size()) + ";\n";
        return text + "};\n";
      }
      case ScItem::Function: {
        std::vector<std::string> parameters;
        for (const ScDeclarator& p : item.members) {
          ScTexture texture;
          std::string access;
          if (ScTextureType(p.type, texture, access, p.line)) {
            lower.textures[p.name] = texture;
            parameters.push_back(ScTextureGlsl(texture) + " " + lower.Name(p.name));
            continue;
          }
          if (p.pointer) ScFail(p.line, "pointer parameters of helper functions are not supported");
          const bool inout = p.reference && !p.isConst && p.addressSpace != "constant";
          parameters.push_back(std::string(inout ? "inout " : "") + lower.Type(p.type, p.line) + " " +
                               lower.Name(p.name) + lower.Lower(p.array, 0, p.array.size()));
        }
        std::string text = "\n" + lower.Type(item.returnType, item.line) + " " + lower.Name(item.name) + "(" +
                           ScJoin(parameters, ", ") + ")";
        if (item.prototype) return text + ";\n";
        return text + " {\n" + lower.Lower(item.body, 0, item.body.size()) + "}\n";
      }
    }
    return {};
  }

  // Resources become globals, the built-in and stage inputs locals at the top of main, and returns write the
  // stage's outputs.
  // What the entry point adds around the lowered body: declarations at file scope, the first statements of
  // main, and qv_emit, which a vertex or fragment function's returns call.
  struct sEntryText {
    std::string globals, prologue, emit;
  };

  std::string Entry() {
    const FunctionType stage = m_function.type;
    const std::uint32_t stageBase = stage == FunctionType::Fragment ? kFragmentBindingBase : 0;
    ScLowering lower(m_unit, stage == FunctionType::Vertex     ? ScLowering::Return::Vertex
                              : stage == FunctionType::Fragment ? ScLowering::Return::Fragment
                                                                : ScLowering::Return::Plain);
    sEntryText text;
    for (const ScDeclarator& p : m_entry.members) {
      const std::string name = lower.Name(p.name);
      long index = -1;
      if ((index = ScAttributeIndex(p.attribute, "buffer")) >= 0) {
        BufferParameter(p, index, stageBase, lower, text);
      } else if ((index = ScAttributeIndex(p.attribute, "texture")) >= 0) {
        TextureParameter(p, index, stageBase, lower, text);
      } else if ((index = ScAttributeIndex(p.attribute, "sampler")) >= 0) {
        if (std::uint64_t(index) >= kMaxSamplerIndex) ScFail(p.line, "sampler index out of range");
        const std::uint32_t binding = stageBase + kSamplerBindingBase + std::uint32_t(index);
        text.globals += "layout(set = 0, binding = " + std::to_string(binding) + ") uniform sampler " + name + ";\n";
        m_function.bindings.push_back({BindingKind::Sampler, binding, std::uint64_t(index), 0, false});
        m_function.arguments.push_back({p.name, ArgumentType::Sampler, std::uint64_t(index), 0, DataType::None, {}});
      } else if (p.attribute == "stage_in") {
        StageInParameter(p, stage, lower, text);
      } else if (p.attribute == "color(0)" && stage == FunctionType::Fragment) {
        const std::uint32_t binding = stageBase + kTextureBindingBase + std::uint32_t(kMaxTextureIndex);
        const std::string type = lower.Type(p.type, p.line);
        const char prefix = type[0] == 'i' ? 'i' : type[0] == 'u' ? 'u' : 0;
        text.globals += "layout(set = 0, binding = " + std::to_string(binding) + ") uniform " +
                   (prefix ? std::string(1, prefix) : "") + "texture2D qv_framebuffer;\n";
        text.prologue +=
            "  " + type + " " + name + " = " + type + "(texelFetch(qv_framebuffer, ivec2(gl_FragCoord.xy), 0));\n";
        m_function.bindings.push_back({BindingKind::SampledTexture, binding, kMaxTextureIndex, 0, true});
      } else if (!p.attribute.empty()) {
        const std::string type = lower.Type(p.type, p.line);
        text.prologue += "  " + type + " " + name + " = " + ScBuiltinValue(p.attribute, type, stage, p.line) + ";\n";
      } else {
        ScFail(p.line, "parameter '" + p.name + "' of an entry point has no attribute");
      }
    }

    Output(stage, lower, text);
    // A fragment function and its helpers may read gl_FragCoord without declaring it, as in GLSL.
    if (stage == FunctionType::Fragment) {
      text.globals += "vec4 qv_gl_FragCoord;\n";
      text.prologue = "  qv_gl_FragCoord = gl_FragCoord;\n" + text.prologue;
    }
    m_globals = text.globals;
    std::string main = text.emit + "void main() {\n";
    if (stage == FunctionType::Kernel)
      main += "  if (any(greaterThanEqual(gl_GlobalInvocationID, qv_grid.xyz))) return;\n";
    main += text.prologue + lower.Lower(m_entry.body, 0, m_entry.body.size()) + "}\n";
    return main;
  }

  // A [[buffer(n)]] parameter: a uniform block, or a storage buffer for a device pointer.
  void BufferParameter(const ScDeclarator& p, long index, std::uint32_t stageBase, ScLowering& lower,
                       sEntryText& text) {
    const std::string name = lower.Name(p.name);
    if (std::uint64_t(index) >= kMaxBufferIndex) ScFail(p.line, "buffer index out of range");
    const ScItem* s = p.type.size() == 1 ? m_unit.Struct(p.type[0].text, m_entry.space) : nullptr;
    Argument argument{p.name, ArgumentType::Buffer, std::uint64_t(index), 0, DataType::None, {}};
    const bool storage = p.pointer && (p.addressSpace == "device" || !s);
    const std::uint32_t binding = stageBase + std::uint32_t(index);
    if (s) {
      const TypeLayout layout = m_unit.StructLayout(*s, &argument.bufferStructMembers);
      argument.bufferDataSize = layout.size;
      argument.bufferDataType = DataType::Struct;
    } else {
      const TypeLayout layout = m_unit.Layout(p.type, {}, m_entry.space, p.line);
      argument.bufferDataSize = layout.size;
      argument.bufferDataType = layout.dataType;
    }
    // Uniform blocks state each member's offset (scalar layout lets them fall anywhere); the elements of
    // a storage buffer take std430's rules, which are the shading language's but for a member after a
    // three-element vector and for packed vectors.
    const std::string head = "layout(set = 0, binding = " + std::to_string(binding) + ", scalar) ";
    if (storage) {
      lower.storagePointers.insert(p.name);
      const bool readOnly = p.addressSpace == "constant" || p.isConst;
      text.globals += "layout(set = 0, binding = " + std::to_string(binding) + ", std430) " +
                      (readOnly ? "readonly " : "") + "buffer qv_block_" + name + " { " + lower.Type(p.type, p.line) +
                      " " + name + "[]; };\n";
    } else if (s) {
      // Without an instance name when no earlier block of the function has a member of the same name:
      // its members are then names of the whole shader, which helper functions may read.
      bool anonymous = true;
      for (const ScDeclarator& member : s->members) anonymous = anonymous && !m_blockMembers.count(member.name);
      if (anonymous) {
        for (const ScDeclarator& member : s->members) m_blockMembers.insert(member.name);
        lower.anonymousBlocks.insert(p.name);
        m_anonymousBlocks.insert(p.name);
      }
      text.globals += head + "uniform qv_block_" + name + " {\n";
      for (std::size_t m = 0; m < s->members.size(); ++m) {
        const ScDeclarator& member = s->members[m];
        text.globals += "  layout(offset = " + std::to_string(argument.bufferStructMembers[m].offset) + ") " +
                   lower.Type(member.type, member.line) + " " + lower.Name(member.name) +
                   lower.Lower(member.array, 0, member.array.size()) + ";\n";
      }
      text.globals += anonymous ? "};\n" : "} " + name + ";\n";
    } else {
      text.globals += head + "uniform qv_block_" + name + " { " + lower.Type(p.type, p.line) + " " + name + "; };\n";
    }
    m_function.bindings.push_back({storage ? BindingKind::StorageBuffer : BindingKind::UniformBuffer, binding,
                                   std::uint64_t(index), argument.bufferDataSize, false});
    m_function.arguments.push_back(std::move(argument));
  }

  // A [[texture(n)]] parameter.
  void TextureParameter(const ScDeclarator& p, long index, std::uint32_t stageBase, ScLowering& lower,
                        sEntryText& text) {
    const std::string name = lower.Name(p.name);
    ScTexture texture;
    std::string access;
    if (std::uint64_t(index) >= kMaxTextureIndex || !ScTextureType(p.type, texture, access, p.line))
      ScFail(p.line, "a [[texture]] parameter must be a texture2d below index 31");
    const std::uint32_t binding = stageBase + kTextureBindingBase + std::uint32_t(index);
    lower.textures[p.name] = texture;
    m_globalTextures[p.name] = texture;
    text.globals += "layout(set = 0, binding = " + std::to_string(binding) + ") uniform " + ScTextureGlsl(texture) +
               " " + name + ";\n";
    m_function.bindings.push_back({texture.storage ? BindingKind::StorageTexture : BindingKind::SampledTexture,
                                   binding, std::uint64_t(index), 0, false});
    m_function.arguments.push_back({p.name, ArgumentType::Texture, std::uint64_t(index), 0, DataType::None, {}});
  }

  // The [[stage_in]] struct: vertex attributes, or the varyings a fragment function reads.
  void StageInParameter(const ScDeclarator& p, FunctionType stage, ScLowering& lower, sEntryText& text) {
    const std::string name = lower.Name(p.name);
    const ScItem* s = p.type.size() == 1 ? m_unit.Struct(p.type[0].text, m_entry.space) : nullptr;
    if (!s) ScFail(p.line, "a [[stage_in]] parameter must be a struct");
    text.prologue += "  " + lower.Name(s->name) + " " + name + ";\n";
    if (stage == FunctionType::Vertex) {
      for (const ScDeclarator& member : s->members) {
        const long attribute = ScAttributeIndex(member.attribute, "attribute");
        if (attribute < 0) ScFail(member.line, "a vertex input without [[attribute(n)]]");
        const std::string type = lower.Type(member.type, member.line);
        text.globals += "layout(location = " + std::to_string(attribute) + ") in " + type + " qv_in_" + member.name +
                   ";\n";
        text.prologue += "  " + name + "." + lower.Name(member.name) + " = qv_in_" + member.name + ";\n";
        TypeLayout layout;
        LayoutOfType(member.type[0].text, layout);
        m_function.vertexInputs.push_back({std::uint32_t(attribute), layout.dataType});
      }
    } else if (stage == FunctionType::Fragment) {
      text.globals += Varyings(*s, lower, "in");
      for (const ScDeclarator& member : s->members) {
        const std::string target = name + "." + lower.Name(member.name);
        if (member.attribute == "position")
          text.prologue += "  " + target + " = gl_FragCoord;\n";
        else if (member.attribute == "point_size")
          text.prologue += "  " + target + " = 1.0;\n";
        else
          text.prologue += "  " + target + " = " + lower.Name(member.name) + ";\n";
      }
    } else {
      ScFail(p.line, "a kernel has no [[stage_in]]");
    }
  }

  // What the function returns: a vertex function's outputs and a fragment function's colour, through qv_emit.
  void Output(FunctionType stage, ScLowering& lower, sEntryText& text) {
    const std::string returnType = lower.Type(m_entry.returnType, m_entry.line);
    if (stage == FunctionType::Vertex) {
      const ScItem* s = m_unit.Struct(m_entry.returnType[0].text, m_entry.space);
      text.emit = "void qv_emit(" + returnType + " o) {\n";
      if (s) {
        text.globals += Varyings(*s, lower, "out");
        for (const ScDeclarator& member : s->members) {
          const std::string source = "o." + lower.Name(member.name);
          if (member.attribute == "position")
            text.emit += "  gl_Position = " + source + ";\n  gl_Position.y = -gl_Position.y;\n";
          else if (member.attribute == "point_size")
            text.emit += "  gl_PointSize = " + source + ";\n";
          else
            text.emit += "  qv_v_" + member.name + " = " + source + ";\n";
        }
      } else if (returnType == "vec4") {
        text.emit += "  gl_Position = o;\n  gl_Position.y = -gl_Position.y;\n";
      } else {
        ScFail(m_entry.line, "a vertex function returns a struct or a float4");
      }
      text.emit += "}\n";
    } else if (stage == FunctionType::Fragment) {
      if (returnType != "void") {
        if (m_unit.Struct(m_entry.returnType[0].text, m_entry.space))
          ScFail(m_entry.line, "fragment functions returning structs are not supported");
        text.globals += "layout(location = 0) out " + returnType + " qv_fragment_color;\n";
        text.emit = "void qv_emit(" + returnType + " o) { qv_fragment_color = o; }\n";
      }
    } else if (returnType != "void") {
      ScFail(m_entry.line, "a kernel returns void");
    }
  }

  std::string Varyings(const ScItem& s, ScLowering& lower, const char* direction) {
    std::string text;
    int location = 0;
    for (const ScDeclarator& member : s.members) {
      if (member.attribute == "position" || member.attribute == "point_size") continue;
      const std::string type = lower.Type(member.type, member.line);
      std::string qualifier = ScIntegerGlsl(type) || member.attribute == "flat" ? "flat " : "";
      if (member.attribute == "center_no_perspective") qualifier = "noperspective ";
      // A fragment input takes the member's own name, so the helper functions may read it as GLSL's would.
      const std::string variable = std::string(direction) == "in" ? lower.Name(member.name) : "qv_v_" + member.name;
      text += "layout(location = " + std::to_string(location) + ") " + qualifier + direction + " " + type + " " +
              variable + lower.Lower(member.array, 0, member.array.size()) + ";\n";
      location += ScLocations(type);
    }
    return text;
  }

  const ScUnit& m_unit;
  const ScItem& m_entry;
  CompiledFunction m_function;
  std::string m_globals;                            // the entry point's resources and stage interface
  std::map<std::string, ScTexture> m_globalTextures;  // its texture parameters, globals of the shader
  std::set<std::string> m_anonymousBlocks;          // its uniform blocks whose members are global names
  std::set<std::string> m_blockMembers;
};

// ---------------------------------------------------------------------------------------------- glslang

std::mutex gScGlslangMutex;

// Rewrites each product of a matrix and a vector (and of a vector and a matrix) into the sum of the matrix's columns scaled by the vector's
// components, added from the first column to the last, as the OpenGL device's compiler expands it (SPIR-V's
// own product is summed the other way round, and a result on a half step of an 8-bit target would round
// the other way). The matrix and vector expressions are read once per column; the dialect's are free of
// side effects.
class ScMatrixProductOrder : public glslang::TIntermTraverser {
public:
  ScMatrixProductOrder() : glslang::TIntermTraverser(false, false, true) {}

  bool visitBinary(glslang::TVisit, glslang::TIntermBinary* node) override {
    if (node->getOp() == glslang::EOpVectorTimesMatrix) return VectorTimesMatrix(node);
    if (node->getOp() != glslang::EOpMatrixTimesVector) return true;
    glslang::TIntermTyped* matrix = node->getLeft();
    glslang::TIntermTyped* vector = node->getRight();
    const int columns = matrix->getType().getMatrixCols();
    if (columns < 2 || vector->getType().getVectorSize() != columns) return true;
    glslang::TType columnType(matrix->getType(), 0);
    columnType.getQualifier().makeTemporary();
    glslang::TType componentType(vector->getType(), 0);
    componentType.getQualifier().makeTemporary();
    const glslang::TSourceLoc& loc = node->getLoc();
    auto index = [&loc](glslang::TIntermTyped* base, int i, const glslang::TType& type) {
      glslang::TConstUnionArray value(1);
      value[0].setIConst(i);
      auto* constant = new glslang::TIntermConstantUnion(value, glslang::TType(glslang::EbtInt, glslang::EvqConst));
      constant->setLoc(loc);
      auto* indexed = new glslang::TIntermBinary(glslang::EOpIndexDirect);
      indexed->setLeft(base);
      indexed->setRight(constant);
      indexed->setType(type);
      indexed->setLoc(loc);
      return indexed;
    };
    auto term = [&](int i) {
      auto* product = new glslang::TIntermBinary(glslang::EOpVectorTimesScalar);
      product->setLeft(index(matrix, i, columnType));
      product->setRight(index(vector, i, componentType));
      product->setType(columnType);
      product->setLoc(loc);
      return product;
    };
    glslang::TIntermTyped* sum = term(0);
    for (int i = 1; i < columns - 1; ++i) {
      auto* add = new glslang::TIntermBinary(glslang::EOpAdd);
      add->setLeft(sum);
      add->setRight(term(i));
      add->setType(columnType);
      add->setLoc(loc);
      sum = add;
    }
    node->setOp(glslang::EOpAdd);
    node->setLeft(sum);
    node->setRight(term(columns - 1));
    return true;
  }

private:
  // A vector times a matrix: each component of the result is the vector's dot product with a column, which
  // that compiler sums from the last component to the first. The result is put together as the sum of the
  // unit vectors scaled by those dot products (exact: the other terms are zeros).
  static bool VectorTimesMatrix(glslang::TIntermBinary* node) {
    glslang::TIntermTyped* vector = node->getLeft();
    glslang::TIntermTyped* matrix = node->getRight();
    const int columns = matrix->getType().getMatrixCols();
    const int rows = matrix->getType().getMatrixRows();
    if (columns < 2 || rows < 2 || vector->getType().getVectorSize() != rows) return true;
    if (vector->getType().getBasicType() != glslang::EbtFloat) return true;
    glslang::TType columnType(matrix->getType(), 0);
    columnType.getQualifier().makeTemporary();
    glslang::TType scalarType(glslang::EbtFloat, glslang::EvqTemporary);
    const glslang::TType resultType(glslang::EbtFloat, glslang::EvqTemporary, columns);
    const glslang::TSourceLoc& loc = node->getLoc();
    auto constantInt = [&loc](int i) {
      glslang::TConstUnionArray value(1);
      value[0].setIConst(i);
      auto* constant = new glslang::TIntermConstantUnion(value, glslang::TType(glslang::EbtInt, glslang::EvqConst));
      constant->setLoc(loc);
      return constant;
    };
    auto binary = [&loc](glslang::TOperator op, glslang::TIntermTyped* left, glslang::TIntermTyped* right,
                         const glslang::TType& type) {
      auto* made = new glslang::TIntermBinary(op);
      made->setLeft(left);
      made->setRight(right);
      made->setType(type);
      made->setLoc(loc);
      return made;
    };
    auto dotWithColumn = [&](int column) -> glslang::TIntermTyped* {
      glslang::TIntermTyped* columnNode = binary(glslang::EOpIndexDirect, matrix, constantInt(column), columnType);
      auto product = [&](int k) {
        return binary(glslang::EOpMul, binary(glslang::EOpIndexDirect, vector, constantInt(k), scalarType),
                      binary(glslang::EOpIndexDirect, columnNode, constantInt(k), scalarType), scalarType);
      };
      glslang::TIntermTyped* sum = product(rows - 1);
      for (int k = rows - 2; k >= 0; --k) sum = binary(glslang::EOpAdd, sum, product(k), scalarType);
      return sum;
    };
    auto scaledUnit = [&](int column) {
      glslang::TConstUnionArray unit(columns);
      for (int i = 0; i < columns; ++i) unit[i].setDConst(i == column ? 1.0 : 0.0);
      auto* constant =
          new glslang::TIntermConstantUnion(unit, glslang::TType(glslang::EbtFloat, glslang::EvqConst, columns));
      constant->setLoc(loc);
      return binary(glslang::EOpVectorTimesScalar, constant, dotWithColumn(column), resultType);
    };
    glslang::TIntermTyped* sum = scaledUnit(0);
    for (int column = 1; column < columns - 1; ++column)
      sum = binary(glslang::EOpAdd, sum, scaledUnit(column), resultType);
    node->setOp(glslang::EOpAdd);
    node->setLeft(sum);
    node->setRight(scaledUnit(columns - 1));
    return true;
  }
};

bool ScGlslangCompile(CompiledFunction& function, std::string& error) {
  std::lock_guard lock(gScGlslangMutex);
  static const bool initialised = glslang::InitializeProcess();
  if (!initialised) {
    error = "the shader compiler could not start";
    return false;
  }
  const EShLanguage stage = function.type == FunctionType::Vertex     ? EShLangVertex
                            : function.type == FunctionType::Fragment ? EShLangFragment
                                                                      : EShLangCompute;
  glslang::TShader shader(stage);
  const char* text = function.glsl.c_str();
  shader.setStrings(&text, 1);
  shader.setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientVulkan, 100);
  shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_3);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_6);
  const auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules);
  if (!shader.parse(GetDefaultResources(), 450, false, messages)) {
    error = shader.getInfoLog();
    return false;
  }
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages)) {
    error = program.getInfoLog();
    return false;
  }
  if (glslang::TIntermediate* intermediate = program.getIntermediate(stage); intermediate && intermediate->getTreeRoot()) {
    ScMatrixProductOrder order;
    intermediate->getTreeRoot()->traverse(&order);
  }
  glslang::SpvOptions options;
  options.validate = false;
  glslang::GlslangToSpv(*program.getIntermediate(stage), function.spirv, &options);
  return !function.spirv.empty();
}

// The GLSL line glslang's first message names ("ERROR: 0:N: ..."), to show with the message: the lowered
// text is what the message's line numbers count.
std::string ScGlslLineOf(const std::string& glsl, const std::string& message) {
  const std::size_t at = message.find("ERROR: 0:");
  if (at == std::string::npos) return {};
  std::size_t number = 0, i = at + 9;
  while (i < message.size() && message[i] >= '0' && message[i] <= '9') number = number * 10 + std::size_t(message[i++] - '0');
  if (number == 0) return {};
  std::size_t start = 0;
  for (std::size_t line = 1; line < number && start != std::string::npos; ++line) {
    start = glsl.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos || start >= glsl.size()) return {};
  return "in the lowered line: " + glsl.substr(start, glsl.find('\n', start) - start);
}

}  // namespace

std::uint32_t BindingNumber(FunctionType stage, BindingKind kind, std::uint64_t index) {
  const std::uint32_t base = stage == FunctionType::Fragment ? kFragmentBindingBase : 0;
  switch (kind) {
    case BindingKind::UniformBuffer:
    case BindingKind::StorageBuffer: return base + std::uint32_t(index);
    case BindingKind::SampledTexture:
    case BindingKind::StorageTexture: return base + kTextureBindingBase + std::uint32_t(index);
    case BindingKind::Sampler: return base + kSamplerBindingBase + std::uint32_t(index);
  }
  return base;
}

bool LayoutOfType(const std::string& name, TypeLayout& layout) {
  auto found = ScTypes().find(name);
  if (found == ScTypes().end() || name == "void") return false;
  layout = found->second.layout;
  return true;
}

bool Compile(const std::string& source, std::vector<CompiledFunction>& functions, std::string& error) {
  functions.clear();
  std::vector<CompiledFunction> compiled;
  try {
    ScUnit unit(ScParseItems(ScPreprocess(ScTokenize(source))));
    std::set<std::string> names;
    for (const ScItem& item : unit.items) {
      if (item.kind != ScItem::Function || item.qualifier.empty() || item.prototype) continue;
      CompiledFunction function = ScEntryLowering(unit, item).Run();
      if (!names.insert(function.name).second) {
        error = "two entry points are named " + function.name;
        return false;
      }
      std::string message;
      if (!ScGlslangCompile(function, message)) {
        error = function.name + ": " + message + ScGlslLineOf(function.glsl, message);
        return false;
      }
      compiled.push_back(std::move(function));
    }
  } catch (const ScError& problem) {
    error = problem.what();
    return false;
  }
  functions = std::move(compiled);
  return true;
}

}  // namespace QV::Graphics::MTL::ShaderCompiler
