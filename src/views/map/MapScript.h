// What the map view says to its page and how it reads the answers. The page
// is a web application with a fixed set of script functions; every call is
// built here from the function's name and arguments written as JSON string
// literals, so that no text of an element (a label, a geometry) can end the
// literal and run as script. Answers are checked before use: indexes and
// counts are numbers in range, geometry is text of at most 1 MB.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/BaseGraphics.h"

namespace lumora::mapscript {

// The page functions the view calls; no other name is ever called.
bool IsPageFunction(const std::string& name);
// A JSON string literal of the text (UTF-8, quotes included).
std::string JsonString(const std::wstring& text);
// The script that calls the function with the arguments and answers one
// text: "R" and the result, "M" when the page lacks the function, "E" when
// the call threw. Empty for a name that is no page function.
std::string BuildCall(const std::string& name, const std::vector<std::wstring>& args);
// Reads the answer of a BuildCall script as the web view gives it back (the
// text itself, or the text as a JSON string literal): the result, or none
// when the call failed or the function is missing.
std::optional<std::wstring> ReadAnswer(const std::wstring& answer);
// An element index: a decimal integer (empty reads as 0); none for any other
// text.
std::optional<int> ParseIndex(const std::wstring& text);
// The element count: the low 16 bits of a decimal number; none otherwise.
std::optional<int> ParseCount(const std::wstring& text);
// Geometry larger than this is refused.
constexpr size_t kMaxGeometry = 1 << 20;

// "#rrggbb" of a colour.
std::wstring ColorText(Argb color);
// A backslash followed by n or N becomes a line break.
std::wstring LabelText(const std::wstring& text);
// Percent-encoding of the text's UTF-8 bytes but unreserved characters.
std::string PercentEncode(const std::wstring& text);

// The scheme of the program's own map pages.
constexpr const char* kOwnScheme = "lumora-map";
// The built-in map page.
std::wstring DefaultPage();
// The address of the map page: `mapFile` when it is an http or https
// address, else the built-in page (with a message when `mapFile` named
// something else); with an area, "?area=" and the area percent-encoded.
std::wstring PageAddress(const std::wstring& mapFile, const std::wstring& area, std::wstring* message);
// The origin of an address (scheme, host and port), lower case; empty when
// the address is neither ours nor http(s).
std::string OriginOf(const std::wstring& address);
// A file name that the own scheme serves: letters, digits, '-', '_', '.'
// (no leading dot), nothing else.
bool IsServableName(const std::wstring& name);

}  // namespace lumora::mapscript
