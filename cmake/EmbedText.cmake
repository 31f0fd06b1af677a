# Writes the text files IN_DIR/PATTERN*.txt (strings*.txt unless PATTERN is
# given; joined in name order) into OUT as a C++ raw string literal named by
# NAME.
if(NOT PATTERN)
  set(PATTERN strings)
endif()
file(GLOB files ${IN_DIR}/${PATTERN}*.txt)
list(SORT files)
set(content "")
foreach(f IN LISTS files)
  file(READ ${f} part)
  string(APPEND content "${part}\n")
endforeach()
file(WRITE ${OUT} "static const char ${NAME}[] = R\"LUMORA_EMBED(${content})LUMORA_EMBED\";\n")
