// An indented XML file written element by element. Each step answers 0 or
// the error code of the step that failed; the first failure is remembered
// (step and code) and nothing is written after it. Texts lose the characters
// that XML 1.0 cannot carry (control characters, lone surrogates, U+FFFE and
// U+FFFF): each becomes U+FFFD, so that the file always reads back.
//
// The bytes are those of libxml2's text writer for the same steps (one blank
// of indentation per level, a text's element on one line, an element without
// children closed by its full end tag on its own line); the writer keeps its
// own buffer, since the exports write millions of elements.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/XmlWriter.h"

namespace lumora {

class CXmlFileWriter : public IXmlWriter {
public:
    CXmlFileWriter() = default;
    ~CXmlFileWriter() override;
    CXmlFileWriter(const CXmlFileWriter&) = delete;
    CXmlFileWriter& operator=(const CXmlFileWriter&) = delete;

    // Creates the file (an existing one is replaced) and the writer over it.
    // Beside: the text goes to a file next to the target, which Commit
    // renames over the target; without Commit the target stays as it was.
    long Create(const std::wstring& path, bool beside = false);
    long SetIndent(bool on);
    // The XML declaration; the document has no standalone mark.
    long StartDocument();
    long StartElement(std::wstring_view name);
    // An element that declares its namespace as the default one (a root).
    long StartElement(std::wstring_view name, std::wstring_view ns);
    long FullEndElement();
    long EndDocument();
    long Flush();
    // Closes the file and, when written beside, renames it over the target;
    // answers 0 or the code of the first failure (nothing renamed then).
    long Commit();
    // Releases the writer and closes the file; a file written beside and
    // not committed is removed.
    void Close();

    // The first failure: 0 when none; its step's name ("WriteStartElement").
    long FirstError() const { return m_error; }
    const std::string& FirstErrorStep() const { return m_errorStep; }

    void WriteStartElement(std::wstring_view name) override { StartElement(name); }
    void WriteEndElement() override { FullEndElement(); }
    void WriteElementString(std::wstring_view name, std::wstring_view text) override;
    bool Failed() const override { return m_error != 0; }

    // The text with every character that XML 1.0 forbids replaced.
    static std::string CleanUtf8(std::wstring_view text);

private:
    long Step(const char* step, int result);
    // The open element's start tag ended ("/>": as an empty element).
    void CloseStartTag(const char* mark = ">");
    // The open element's end tag, on a line of its own with `indent`.
    void EndTag(bool indent);
    void Indent();
    void Put(std::string_view bytes) { m_buffer.append(bytes); }
    // Writes the buffer out when it is full (`all`: whatever it holds).
    bool Drain(bool all);

    struct Open {
        std::string name;
        bool started = false;  // its start tag is ended by ">"
        std::string ns;        // a default namespace, declared in the tag
    };
    std::FILE* m_file = nullptr;
    std::string m_buffer;
    std::vector<Open> m_open;
    bool m_indent = false;
    bool m_indentEnd = false;  // the next end tag on a line of its own
    long m_error = 0;
    std::string m_errorStep;
    std::string m_target, m_partial;
};

}  // namespace lumora
