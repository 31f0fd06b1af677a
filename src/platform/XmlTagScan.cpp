#include "platform/XmlTagScan.h"

#include <algorithm>
#include <cstring>

namespace lumora {

void CXmlTagScan::Skip(const char* end) {
    m_state = State::Skip;
    m_end = end;
    m_endLength = std::strlen(end);
    m_tail[0] = m_tail[1] = m_tail[2] = 0;
}

// From i, the bytes up to the first `stop` (or the end) are stepped over in
// one go, their lines counted; answers where the byte loop goes on.
size_t CXmlTagScan::Leap(const char* bytes, size_t i, size_t size, char stop) {
    const void* hit = std::memchr(bytes + i, stop, size - i);
    const size_t to = hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes) : size;
    m_line += static_cast<int>(std::count(bytes + i, bytes + to, '\n'));
    return to;
}

namespace {

bool NameByte(char c) {
    return c != '"' && c != '\'' && c != '>' && c != '=' && c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

}  // namespace

bool CXmlTagScan::Feed(const char* bytes, size_t size) {
    for (size_t i = 0; i < size && !m_exceeded && !m_doubleHyphen; ++i) {
        // Text, quoted values and the rest of an end tag or declaration are
        // most of a file: only their last byte matters.
        if (m_state == State::Text) i = Leap(bytes, i, size, '<');
        else if (m_state == State::Quoted) i = Leap(bytes, i, size, m_quote);
        else if (m_state == State::Skip && m_endLength == 1) i = Leap(bytes, i, size, m_end[0]);
        if (i == size) break;
        const char c = bytes[i];
        if (c == '\n') ++m_line;
        switch (m_state) {
            case State::Text:
                if (c == '<') {
                    m_state = State::Open;
                    m_openLength = 0;
                    m_tagLine = m_line;
                }
                break;
            case State::Open: {
                // Enough of what follows "<" to tell a tag from the rest.
                if (m_openLength == 0 && (c == '/' || c == '?')) {
                    Skip(c == '/' ? ">" : "?>");
                    break;
                }
                if (m_openLength == 0 && c != '!') {
                    m_state = State::Tag;
                    m_count = 0;
                    m_quote = 0;
                    m_inName = false;
                    m_nameLength = 0;
                    --i;  // the tag's first character is its name's
                    if (c == '\n') --m_line;
                    break;
                }
                m_open[m_openLength++] = c;
                const bool comment = std::memcmp(m_open, "!--", m_openLength < 3 ? m_openLength : 3) == 0;
                const bool cdata = std::memcmp(m_open, "![CDATA[", m_openLength) == 0;
                if (comment && m_openLength == 3) Skip("-->");
                else if (cdata && m_openLength == 8) Skip("]]>");
                else if (!comment && !cdata) {
                    // A declaration, up to its ">".
                    if (c == '>') m_state = State::Text;
                    else Skip(">");
                }
                break;
            }
            case State::Skip: {
                // "--" inside a comment makes the file malformed; the parser
                // reports every such pair with a copy of the comment so far,
                // which is quadratic in a long comment of them.
                if (m_end[0] == '-' && m_tail[1] == '-' && m_tail[2] == '-' && c != '>') {
                    m_doubleHyphen = true;
                    m_tagLine = m_line;
                    break;
                }
                m_tail[0] = m_tail[1];
                m_tail[1] = m_tail[2];
                m_tail[2] = c;
                if (std::memcmp(m_tail + 3 - m_endLength, m_end, m_endLength) == 0) m_state = State::Text;
                break;
            }
            case State::Tag:
                if (c == '"' || c == '\'') {
                    m_quote = c;
                    m_state = State::Quoted;
                    m_inName = false;
                } else if (c == '>') {
                    m_state = State::Text;
                } else if (c == '=') {
                    const bool ns = m_nameLength >= 5 && std::memcmp(m_name, "xmlns", 5) == 0 &&
                                    (m_nameLength == 5 || m_name[5] == ':');
                    if (!ns && ++m_count > m_max) m_exceeded = true;
                    m_inName = false;
                    m_nameLength = 0;
                } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                    m_inName = false;
                } else {
                    if (!m_inName) {
                        m_inName = true;
                        m_nameLength = 0;
                    }
                    // The rest of the name in one go: names are most of a
                    // tag, and only their first characters are kept.
                    size_t n = m_nameLength, j = i;
                    for (; j < size && NameByte(bytes[j]); ++j)
                        if (n < sizeof m_name) m_name[n++] = bytes[j];
                    m_nameLength = n;
                    i = j - 1;
                }
                break;
            case State::Quoted:
                if (c == m_quote) m_state = State::Tag;
                break;
        }
    }
    return !m_exceeded && !m_doubleHyphen;
}

}  // namespace lumora
