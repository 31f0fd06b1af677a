// A pass over XML bytes before the parser sees them, so that a start tag
// with more attributes than a reader takes, or a comment that holds "--",
// is refused in linear time: the parser's own duplicate check on such a tag
// and its reports of each "--" in a comment are quadratic. Comments, CDATA
// sections, processing instructions and quoted values are stepped over;
// bytes may come in pieces.
#pragma once

#include <cstddef>

namespace lumora {

class CXmlTagScan {
public:
    explicit CXmlTagScan(size_t maxAttributes) : m_max(maxAttributes) {}
    // False once a start tag has more than the limit (namespace
    // declarations not counted) or a comment holds "--"; the scan stops
    // there.
    bool Feed(const char* bytes, size_t size);
    bool Exceeded() const { return m_exceeded; }
    bool DoubleHyphen() const { return m_doubleHyphen; }
    // The line (from 1) of the tag that passed the limit, or of the "--".
    int Line() const { return m_tagLine; }

private:
    void Skip(const char* end);
    size_t Leap(const char* bytes, size_t i, size_t size, char stop);
    enum class State { Text, Open, Tag, Quoted, Skip };
    size_t m_max;
    State m_state = State::Text;
    // In Open: the characters after "<" seen so far; in Skip: what ends it.
    char m_open[9] = {};
    size_t m_openLength = 0;
    const char* m_end = nullptr;
    size_t m_endLength = 0;
    char m_tail[3] = {};
    char m_quote = 0;
    size_t m_count = 0;
    // The first characters of the name before "=", to tell xmlns apart.
    char m_name[6] = {};
    size_t m_nameLength = 0;
    bool m_inName = false;
    int m_line = 1, m_tagLine = 0;
    bool m_exceeded = false;
    bool m_doubleHyphen = false;
};

}  // namespace lumora
