# Writes the file IN into OUT as a C++ raw string literal named by NAME.
file(READ ${IN} content)
file(WRITE ${OUT} "static const char ${NAME}[] = R\"LUMORA_EMBED(${content})LUMORA_EMBED\";\n")
