#include "platform/XmlFileWriter.h"

#include <cstdio>
#include <unistd.h>

#include "platform/Text.h"

namespace lumora {

namespace {

// The code of an unspecified failure, so that the caller's messages have a
// code to show.
constexpr long kFailed = static_cast<long>(0x80004005L);

// Written out in pieces of this size.
constexpr size_t kBuffer = size_t{1} << 20;

bool AllowedInXml(char32_t c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
}

// The escapes of an element's text: those of libxml2's writer.
void AppendEscapedChar(std::string& out, char c) {
    switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
    }
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    for (char c : utf8) AppendEscapedChar(out, c);
}

// An element's name as UTF-8, as the writer takes it.
void AppendName(std::string& out, std::wstring_view name) {
    for (wchar_t c : name) {
        if (c < 0 || c >= 0x80) {
            out += ToUtf8(name);
            return;
        }
    }
    for (wchar_t c : name) out += static_cast<char>(c);
}

// A text as UTF-8, escaped, with every character that XML cannot carry
// written as U+FFFD, in one pass.
void AppendText(std::string& out, std::wstring_view text) {
    for (size_t k = 0; k < text.size(); ++k) {
        char32_t c = static_cast<char32_t>(text[k]);
        if (c < 0x80 && c >= 0x20) {
            // A run of plain ASCII at once.
            size_t end = k;
            while (end < text.size() && text[end] >= 0x20 && text[end] < 0x80 && text[end] != L'<' && text[end] != L'>' &&
                   text[end] != L'&' && text[end] != L'"')
                ++end;
            if (end > k) {
                const size_t at = out.size();
                out.resize(at + (end - k));
                for (size_t j = k; j < end; ++j) out[at + (j - k)] = static_cast<char>(text[j]);
                k = end - 1;
                continue;
            }
            AppendEscapedChar(out, static_cast<char>(c));
            continue;
        }
        if (!AllowedInXml(c)) c = 0xFFFD;
        if (c < 0x80) {
            AppendEscapedChar(out, static_cast<char>(c));
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

}  // namespace

std::string CXmlFileWriter::CleanUtf8(std::wstring_view text) {
    bool clean = true;
    for (wchar_t c : text) {
        if (!AllowedInXml(static_cast<char32_t>(c))) {
            clean = false;
            break;
        }
    }
    if (clean) return ToUtf8(text);
    std::wstring copy(text);
    for (wchar_t& c : copy) {
        if (!AllowedInXml(static_cast<char32_t>(c))) c = 0xFFFD;
    }
    return ToUtf8(copy);
}

CXmlFileWriter::~CXmlFileWriter() { Close(); }

long CXmlFileWriter::Step(const char* step, int result) {
    if (result >= 0 && m_file) return 0;
    if (m_error == 0) {
        m_error = kFailed;
        m_errorStep = step;
    }
    return kFailed;
}

bool CXmlFileWriter::Drain(bool all) {
    if (!m_file) return false;
    if (!all && m_buffer.size() < kBuffer) return true;
    const bool ok = m_buffer.empty() || std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) == m_buffer.size();
    m_buffer.clear();
    return ok;
}

long CXmlFileWriter::Create(const std::wstring& path, bool beside) {
    Close();
    m_error = 0;
    m_errorStep.clear();
    m_open.clear();
    m_buffer.clear();
    m_indent = m_indentEnd = false;
    m_target = ToUtf8(path);
    m_partial = beside ? m_target + ".partial" : std::string();
    m_file = std::fopen(beside ? m_partial.c_str() : m_target.c_str(), "wb");
    if (!m_file) {
        m_partial.clear();
        return Step("Create", -1);
    }
    // The writer's own buffer is the only one.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_buffer.reserve(kBuffer + 64 * 1024);
    return 0;
}

long CXmlFileWriter::SetIndent(bool on) {
    if (m_error) return m_error;
    m_indent = on;
    return Step("SetIndent", m_file ? 0 : -1);
}

long CXmlFileWriter::StartDocument() {
    if (m_error) return m_error;
    if (m_file) Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    return Step("WriteStartDocument", m_file ? 0 : -1);
}

void CXmlFileWriter::CloseStartTag(const char* mark) {
    Open& top = m_open.back();
    if (!top.ns.empty()) {
        Put(" xmlns=\"");
        AppendEscaped(m_buffer, top.ns);
        Put("\"");
        top.ns.clear();
    }
    Put(mark);
    top.started = true;
}

void CXmlFileWriter::EndTag(bool indent) {
    if (m_indent && indent) Indent();
    m_indentEnd = true;
    Put("</");
    Put(m_open.back().name);
    Put(">");
    if (m_indent) Put("\n");
    m_open.pop_back();
}

void CXmlFileWriter::Indent() {
    if (m_open.size() > 1) m_buffer.append(m_open.size() - 1, ' ');
}

long CXmlFileWriter::StartElement(std::wstring_view name) {
    if (m_error) return m_error;
    if (!m_file || name.empty()) return Step("WriteStartElement", -1);
    if (!m_open.empty() && !m_open.back().started) {
        CloseStartTag();
        if (m_indent) Put("\n");
    }
    m_open.push_back({ToUtf8(name), false, {}});
    if (m_indent) Indent();
    Put("<");
    Put(m_open.back().name);
    return Step("WriteStartElement", Drain(false) ? 0 : -1);
}

long CXmlFileWriter::StartElement(std::wstring_view name, std::wstring_view ns) {
    const long r = StartElement(name);
    if (r == 0) m_open.back().ns = ToUtf8(ns);
    return r;
}

long CXmlFileWriter::FullEndElement() {
    if (m_error) return m_error;
    if (!m_file || m_open.empty()) return Step("WriteFullEndElement", -1);
    if (!m_open.back().started) {
        CloseStartTag();
        m_indentEnd = false;
    }
    EndTag(m_indentEnd);
    return Step("WriteFullEndElement", Drain(false) ? 0 : -1);
}

long CXmlFileWriter::EndDocument() {
    if (m_error) return m_error;
    if (!m_file) return Step("WriteEndDocument", -1);
    // Elements still open end as libxml2 ends them: one without content
    // as an empty tag.
    while (!m_open.empty()) {
        if (m_open.back().started) {
            EndTag(m_indentEnd);
            continue;
        }
        CloseStartTag("/>");
        m_indentEnd = true;
        if (m_indent) Put("\n");
        m_open.pop_back();
    }
    if (!m_indent) Put("\n");
    return Step("WriteEndDocument", Drain(true) && std::fflush(m_file) == 0 ? 0 : -1);
}

long CXmlFileWriter::Flush() {
    if (m_error) return m_error;
    return Step("Flush", Drain(true) && std::fflush(m_file) == 0 ? 0 : -1);
}

void CXmlFileWriter::WriteElementString(std::wstring_view name, std::wstring_view text) {
    if (m_error) return;
    if (!m_file || name.empty()) {
        Step("WriteElementString", -1);
        return;
    }
    // As StartElement, text and EndTag, without keeping the name: the
    // exports write millions of these.
    if (!m_open.empty() && !m_open.back().started) {
        CloseStartTag();
        if (m_indent) Put("\n");
    }
    if (m_indent) m_buffer.append(m_open.size(), ' ');
    const size_t nameAt = m_buffer.size() + 1;
    Put("<");
    AppendName(m_buffer, name);
    const size_t nameLength = m_buffer.size() - nameAt;
    Put(">");
    AppendText(m_buffer, text);
    Put("</");
    m_buffer.append(m_buffer, nameAt, nameLength);
    Put(m_indent ? ">\n" : ">");
    m_indentEnd = true;
    Step("WriteElementString", Drain(false) ? 0 : -1);
}

long CXmlFileWriter::Commit() {
    if (!m_file) return m_error ? m_error : Step("Commit", -1);
    if (!m_error) Flush();
    // Closing the file reports a failed last write.
    const bool drained = Drain(true);
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (!drained || closed != 0) Step("Flush", -1);
    if (m_error) {
        if (!m_partial.empty()) ::unlink(m_partial.c_str());
        m_partial.clear();
        return m_error;
    }
    if (!m_partial.empty()) {
        if (std::rename(m_partial.c_str(), m_target.c_str()) != 0) {
            ::unlink(m_partial.c_str());
            m_partial.clear();
            m_error = kFailed;
            m_errorStep = "Rename";
            return m_error;
        }
        m_partial.clear();
    }
    return 0;
}

void CXmlFileWriter::Close() {
    if (m_file) {
        // Without Commit a target written in place keeps what was written.
        if (m_partial.empty()) Drain(true);
        std::fclose(m_file);
    }
    m_file = nullptr;
    m_buffer.clear();
    m_open.clear();
    if (!m_partial.empty()) ::unlink(m_partial.c_str());
    m_partial.clear();
}

}  // namespace lumora
