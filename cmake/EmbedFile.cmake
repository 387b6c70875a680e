# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DFUNCTION=<qualified name> -DHEADER=<include> -P EmbedFile.cmake
# Writes a C++ file whose function returns the input file's bytes; the output is replaced only
# when it changes, so an unchanged input rebuilds nothing.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${FUNCTION}")
set(namespace ${CMAKE_MATCH_1})
set(name ${CMAKE_MATCH_2})
file(WRITE ${OUTPUT}.new
  "// Generated from ${INPUT} by cmake/EmbedFile.cmake.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${namespace} {\nnamespace {\nconst unsigned char kBytes[] = {${bytes}};\n}  // namespace\n\n"
  "std::string_view ${name}() { return {reinterpret_cast<const char*>(kBytes), ${size}}; }\n\n}  // namespace ${namespace}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
