#include "platform/XmlFileWriter.h"

#include <libxml/xmlwriter.h>

#include <cstdio>
#include <unistd.h>

#include "platform/Text.h"

namespace lumora {

namespace {

// libxml2 answers -1 for a failed call; the code is that of an unspecified
// failure, so that the caller's messages have a code to show.
constexpr long kFailed = static_cast<long>(0x80004005L);

xmlTextWriterPtr W(void* p) { return static_cast<xmlTextWriterPtr>(p); }
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

bool AllowedInXml(char32_t c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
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
    if (result >= 0 && m_writer) return 0;
    if (m_error == 0) {
        m_error = kFailed;
        m_errorStep = step;
    }
    return kFailed;
}

long CXmlFileWriter::Create(const std::wstring& path, bool beside) {
    Close();
    m_error = 0;
    m_errorStep.clear();
    m_target = ToUtf8(path);
    m_partial = beside ? m_target + ".partial" : std::string();
    m_writer = xmlNewTextWriterFilename(beside ? m_partial.c_str() : m_target.c_str(), 0);
    if (!m_writer) {
        m_partial.clear();
        return Step("Create", -1);
    }
    return 0;
}

long CXmlFileWriter::SetIndent(bool on) {
    if (m_error) return m_error;
    return Step("SetIndent", m_writer ? xmlTextWriterSetIndent(W(m_writer), on ? 1 : 0) : -1);
}

long CXmlFileWriter::StartDocument() {
    if (m_error) return m_error;
    return Step("WriteStartDocument", m_writer ? xmlTextWriterStartDocument(W(m_writer), nullptr, "UTF-8", nullptr) : -1);
}

long CXmlFileWriter::StartElement(std::wstring_view name) {
    if (m_error) return m_error;
    return Step("WriteStartElement", m_writer ? xmlTextWriterStartElement(W(m_writer), X(ToUtf8(name))) : -1);
}

long CXmlFileWriter::StartElement(std::wstring_view name, std::wstring_view ns) {
    if (m_error) return m_error;
    return Step("WriteStartElement",
                m_writer ? xmlTextWriterStartElementNS(W(m_writer), nullptr, X(ToUtf8(name)), X(ToUtf8(ns))) : -1);
}

long CXmlFileWriter::FullEndElement() {
    if (m_error) return m_error;
    return Step("WriteFullEndElement", m_writer ? xmlTextWriterFullEndElement(W(m_writer)) : -1);
}

long CXmlFileWriter::EndDocument() {
    if (m_error) return m_error;
    return Step("WriteEndDocument", m_writer ? xmlTextWriterEndDocument(W(m_writer)) : -1);
}

long CXmlFileWriter::Flush() {
    if (m_error) return m_error;
    return Step("Flush", m_writer ? xmlTextWriterFlush(W(m_writer)) : -1);
}

void CXmlFileWriter::WriteElementString(std::wstring_view name, std::wstring_view text) {
    if (m_error || !m_writer) return;
    Step("WriteElementString", xmlTextWriterWriteElement(W(m_writer), X(ToUtf8(name)), X(CleanUtf8(text))));
}

long CXmlFileWriter::Commit() {
    if (!m_writer) return m_error ? m_error : Step("Commit", -1);
    if (!m_error) Flush();
    // Freeing the writer closes the file and reports a failed last write.
    const int closed = xmlTextWriterFlush(W(m_writer));
    xmlFreeTextWriter(W(m_writer));
    m_writer = nullptr;
    if (closed < 0) Step("Flush", -1);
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
    if (m_writer) xmlFreeTextWriter(W(m_writer));
    m_writer = nullptr;
    if (!m_partial.empty()) ::unlink(m_partial.c_str());
    m_partial.clear();
}

}  // namespace lumora
