// JSON text from outside is measured before it is parsed: the parser and the
// records read nested values by recursion, so a body's length and the depth
// of its nested arrays and objects are bounded first, and a hostile body is
// refused in time linear in its length and with a fixed stack.
#pragma once

#include <cpprest/json.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace lumora::erp {

struct JsonLimits {
    // A load response of 100,000 tasks with their links stays well below it.
    std::size_t maxBytes = std::size_t{80} << 20;
    // Each level of a task or calendar outline takes two (the record and its
    // children's array), and a load response wraps its rows in three.
    std::size_t maxDepth = 64;
};

// The byte offset at which the nesting of arrays and objects first goes
// deeper than maxDepth (brackets inside strings do not count), or npos when
// it never does.
std::size_t FindNestingPastLimit(std::string_view text, std::size_t maxDepth);

// The JSON library's exception, with the key path of the value at which a
// record's read stopped ("tasks.rows[2].startDate"). Records raise it where
// the library would raise its own, so that whoever catches the library's
// exception catches this one.
class JsonPathError : public web::json::json_exception {
public:
    JsonPathError(const std::string& reason, const std::string& path);
    const char* what() const noexcept override { return m_Text.c_str(); }
    const std::string& reason() const { return m_Reason; }
    const std::string& path() const { return m_Path; }
    // Puts a key or an index ("[3]") in front of the path.
    void prepend(const std::string& segment);

private:
    std::string m_Reason;
    std::string m_Path;
    std::string m_Text;
};

// Parses text after checking it against the limits; text over a limit or
// malformed raises the JSON library's exception.
web::json::value ParseJsonText(const std::string& text, const JsonLimits& limits = {});

}  // namespace lumora::erp
