# Writes a C++ source that holds text files as byte arrays, so the program carries them in its binary.
# Run as: cmake -DOUTPUT=<file.cpp> -DFUNCTION=<name> -DFILES=<a;b;...> -P EmbedTexts.cmake
# The source defines `const std::vector<sEmbeddedText>& <FUNCTION>()` (see app/adjustments/EmbeddedTexts.h).
set(body "#include \"app/adjustments/EmbeddedTexts.h\"\n\nnamespace {\n")
set(index 0)
set(entries "")
foreach(file IN LISTS FILES)
  file(READ ${file} bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  get_filename_component(name ${file} NAME)
  string(APPEND body "const unsigned char kText${index}[] = {${bytes}0x00};\n")
  string(APPEND entries "      {\"${name}\", std::string_view(reinterpret_cast<const char*>(kText${index}), sizeof(kText${index}) - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nconst std::vector<sEmbeddedText>& ${FUNCTION}() {\n  static const std::vector<sEmbeddedText> texts{\n${entries}  };\n  return texts;\n}\n")
file(WRITE ${OUTPUT}.new "${body}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
