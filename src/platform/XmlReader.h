// A forward pull reader of XML files from outside. It reads no network
// resource, loads no DTD and substitutes no entity of the file's own: a
// document type declaration is refused outright, so that no entity
// expansion can happen at all. Elements nest at most 64 deep and one text
// holds at most 1 MiB. An error names its line and column.
//
// An element written in the self-closing form gives a start and an end
// like any other, so that the caller need not tell the two forms apart.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

class CXmlPullReader {
public:
    enum class Node { Start, End, Text, Eof, Error };

    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxText = size_t{1} << 20;
    // No element has more attributes than this.
    static constexpr size_t kMaxAttributes = 256;

    CXmlPullReader();
    ~CXmlPullReader();
    CXmlPullReader(const CXmlPullReader&) = delete;
    CXmlPullReader& operator=(const CXmlPullReader&) = delete;

    // False with Error() set when the file cannot be opened.
    bool OpenFile(const std::wstring& path);
    bool OpenMemory(const std::string& bytes);

    // The next element start, element end or text (CDATA sections,
    // comments, processing instructions and blank text between elements
    // are passed over). After Error or Eof it keeps answering the same.
    Node Next();
    // With `on`, a CDATA section comes as a text like any other (files of
    // outside writers hold notes so).
    void SetCdataAsText(bool on);

    // The local name of the element started or ended, as the file spells
    // it (UTF-8) and as text; the text form is made when first asked for.
    const std::string& NameUtf8() const { return m_name8; }
    const std::wstring& Name() const;
    // The element's namespace (starts only).
    const std::wstring& Namespace() const;
    const std::wstring& Text() const { return m_text; }
    int Depth() const { return m_depth; }
    int Line() const { return m_line; }
    int Column() const { return m_column; }
    // "line L, column C: reason" (the column where it is known).
    const std::wstring& Error() const { return m_error; }
    // The reason alone.
    const std::wstring& Reason() const { return m_reason; }

    // The attributes of the element started (local names as the file
    // spells them, UTF-8), namespace declarations left out; empty at other
    // nodes.
    using Attribute = std::pair<std::string, std::wstring>;
    const std::vector<Attribute>& Attributes() const { return m_attributes; }

    // A format of its own may nest less deep than kMaxDepth.
    void SetMaxDepth(int depth);

    // Ends the reading with an error of the caller's at the current node.
    Node Fail(const std::wstring& reason);

    struct Impl;

private:
    void Release();
    void Reset();
    Node Stop(const std::wstring& reason);
    bool RefuseDoctype(const std::string& head);
    bool Begin(const char* first, size_t size, const char* name);

    std::unique_ptr<Impl> m_impl;
    std::string m_name8, m_ns8;
    mutable std::wstring m_name, m_ns;
    mutable bool m_nameMade = false, m_nsMade = false;
    std::wstring m_text, m_error, m_reason;
    std::vector<Attribute> m_attributes;
    int m_maxDepth = kMaxDepth;
    int m_depth = 0;
    int m_line = 0, m_column = 0;
    bool m_cdataAsText = false;
    bool m_done = false;
    Node m_last = Node::Eof;

};

}  // namespace lumora
