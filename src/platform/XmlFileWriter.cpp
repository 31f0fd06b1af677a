#include "platform/XmlFileWriter.h"

#include <libxml/xmlwriter.h>

#include "platform/Text.h"

namespace lumora {

namespace {

// libxml2 answers -1 for a failed call; the code is that of an unspecified
// failure, so that the caller's messages have a code to show.
constexpr long kFailed = static_cast<long>(0x80004005L);

xmlTextWriterPtr W(void* p) { return static_cast<xmlTextWriterPtr>(p); }
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

}  // namespace

CXmlFileWriter::~CXmlFileWriter() { Close(); }

long CXmlFileWriter::Create(const std::wstring& path) {
    Close();
    m_writer = xmlNewTextWriterFilename(ToUtf8(path).c_str(), 0);
    return m_writer ? 0 : kFailed;
}

long CXmlFileWriter::SetIndent(bool on) {
    if (!m_writer || xmlTextWriterSetIndent(W(m_writer), on ? 1 : 0) < 0) return kFailed;
    return 0;
}

long CXmlFileWriter::StartDocument() {
    if (!m_writer || xmlTextWriterStartDocument(W(m_writer), nullptr, "UTF-8", nullptr) < 0) return kFailed;
    return 0;
}

long CXmlFileWriter::StartElement(std::wstring_view name) {
    if (!m_writer || xmlTextWriterStartElement(W(m_writer), X(ToUtf8(std::wstring(name)))) < 0) return kFailed;
    return 0;
}

long CXmlFileWriter::FullEndElement() {
    if (!m_writer || xmlTextWriterFullEndElement(W(m_writer)) < 0) return kFailed;
    return 0;
}

long CXmlFileWriter::EndDocument() {
    if (!m_writer || xmlTextWriterEndDocument(W(m_writer)) < 0) return kFailed;
    return 0;
}

long CXmlFileWriter::Flush() {
    if (!m_writer || xmlTextWriterFlush(W(m_writer)) < 0) return kFailed;
    return 0;
}

void CXmlFileWriter::WriteElementString(std::wstring_view name, std::wstring_view text) {
    if (!m_writer) return;
    xmlTextWriterWriteElement(W(m_writer), X(ToUtf8(std::wstring(name))), X(ToUtf8(std::wstring(text))));
}

void CXmlFileWriter::Close() {
    if (m_writer) xmlFreeTextWriter(W(m_writer));
    m_writer = nullptr;
}

}  // namespace lumora
