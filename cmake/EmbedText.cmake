# Writes a C++ source that holds a text file as one string constant:
#   cmake -DIN=<file> -DOUT=<source> -DNAME=<constant> -P EmbedText.cmake
# The constant is lorvane::<NAME>, a const char* const.
file(READ "${IN}" content)
string(FIND "${content}" ")LORVANE_TEXT\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw string's closing mark")
endif()
file(WRITE "${OUT}.new" "// Made from ${IN} at build time.\nnamespace lorvane {\nextern const char* const ${NAME};\nconst char* const ${NAME} = R\"LORVANE_TEXT(${content})LORVANE_TEXT\";\n}  // namespace lorvane\n")
file(RENAME "${OUT}.new" "${OUT}")
