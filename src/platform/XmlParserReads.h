// The XML parser's reads so far on this thread: the tests count them to see
// that a refused start tag never reached the parser.
#pragma once

#include <cstdint>

namespace lumora {

uint64_t XmlParserReads();

}  // namespace lumora
