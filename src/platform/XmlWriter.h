// The element writer that the XML exporters hand to the model objects. The
// exporter opens the file and the enclosing elements; an object writes its
// own children through this interface.
#pragma once

#include <string>
#include <string_view>

namespace lumora {

class IXmlWriter {
public:
    virtual ~IXmlWriter() = default;
    virtual void WriteStartElement(std::wstring_view name) = 0;
    virtual void WriteEndElement() = 0;
    // <name>text</name>, the text escaped by the writer.
    virtual void WriteElementString(std::wstring_view name, std::wstring_view text) = 0;
    // Whether a step has failed; nothing is written after that.
    virtual bool Failed() const { return false; }
};

}  // namespace lumora
