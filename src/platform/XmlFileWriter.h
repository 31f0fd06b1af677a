// An indented XML file written element by element. Each step answers 0 or
// the error code of the step that failed; nothing is written after one.
#pragma once

#include <string>
#include <string_view>

#include "platform/XmlWriter.h"

namespace lumora {

class CXmlFileWriter : public IXmlWriter {
public:
    CXmlFileWriter() = default;
    ~CXmlFileWriter() override;
    CXmlFileWriter(const CXmlFileWriter&) = delete;
    CXmlFileWriter& operator=(const CXmlFileWriter&) = delete;

    // Creates the file (an existing one is replaced) and the writer over it.
    long Create(const std::wstring& path);
    long SetIndent(bool on);
    // The XML declaration; the document has no standalone mark.
    long StartDocument();
    long StartElement(std::wstring_view name);
    long FullEndElement();
    long EndDocument();
    long Flush();
    // Releases the writer and closes the file.
    void Close();

    void WriteStartElement(std::wstring_view name) override { StartElement(name); }
    void WriteEndElement() override { FullEndElement(); }
    void WriteElementString(std::wstring_view name, std::wstring_view text) override;

private:
    void* m_writer = nullptr;
};

}  // namespace lumora
