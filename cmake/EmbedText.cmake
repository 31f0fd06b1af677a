# Writes the text files IN_DIR/strings*.txt (joined in name order) into OUT as a
# C++ raw string literal named by NAME.
file(GLOB files ${IN_DIR}/strings*.txt)
list(SORT files)
set(content "")
foreach(f IN LISTS files)
  file(READ ${f} part)
  string(APPEND content "${part}\n")
endforeach()
file(WRITE ${OUT} "static const char ${NAME}[] = R\"LUMORA_EMBED(${content})LUMORA_EMBED\";\n")
