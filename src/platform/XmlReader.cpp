#include "platform/XmlReader.h"

#include <libxml/xmlreader.h>

#include <fstream>

#include "platform/Text.h"
#include "platform/XmlParserReads.h"
#include "platform/XmlTagScan.h"

namespace lumora {

namespace {

xmlTextReaderPtr R(void* p) { return static_cast<xmlTextReaderPtr>(p); }

// No network, no entity substitution, no DTD loading or checking; the
// parser's own size limits stay in force (no XML_PARSE_HUGE). Blanks
// between elements, which Next passes over like every blank text, are not
// made into nodes at all.
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOXINCNODE | XML_PARSE_NOBLANKS;

std::wstring FromXml(const xmlChar* s) {
    return s ? FromUtf8(reinterpret_cast<const char*>(s)) : std::wstring();
}

}  // namespace

struct XmlPullReaderAccess {
    static void OnError(void* arg, const xmlError* error) {
        auto* self = static_cast<CXmlPullReader*>(arg);
        if (!error || !self->m_parserMessage.empty()) return;
        std::wstring message = FromUtf8(error->message ? error->message : "malformed XML");
        while (!message.empty() && (message.back() == L'\n' || message.back() == L' ')) message.pop_back();
        // A streamed file that stops inside its root gets the parser's
        // "extra content" message, which would send the reader looking at
        // the wrong end of the file.
        if (error->code == XML_ERR_DOCUMENT_END && self->m_depth > 0)
            message = L"the file ends before its elements are closed: it may be cut short";
        self->m_parserMessage = message.empty() ? L"malformed XML" : message;
        self->m_parserLine = error->line;
        self->m_parserColumn = error->int2;
    }
};

namespace {
void StructuredError(void* arg, xmlErrorPtr error) { XmlPullReaderAccess::OnError(arg, error); }
}  // namespace

CXmlPullReader::~CXmlPullReader() { Release(); }

const std::wstring& CXmlPullReader::Name() const {
    if (!m_nameMade) {
        m_name = FromUtf8(m_name8);
        m_nameMade = true;
    }
    return m_name;
}

const std::wstring& CXmlPullReader::Namespace() const {
    if (!m_nsMade) {
        m_ns = FromUtf8(m_ns8);
        m_nsMade = true;
    }
    return m_ns;
}

namespace {
void Assign(std::string& to, const xmlChar* s) {
    if (s) to.assign(reinterpret_cast<const char*>(s));
    else to.clear();
}
}  // namespace

void CXmlPullReader::Release() {
    if (m_reader) xmlFreeTextReader(R(m_reader));
    m_reader = nullptr;
}

namespace {
thread_local uint64_t t_parserReads = 0;
}  // namespace

uint64_t XmlParserReads() { return t_parserReads; }

namespace {
// Why the pass before the parser stopped.
std::wstring ScanRefusal(const CXmlTagScan& scan, size_t maxAttributes) {
    if (scan.DoubleHyphen()) return L"a comment holds \"--\"";
    return Format(L"an element has more than %d attributes", static_cast<int>(maxAttributes));
}
}  // namespace

bool CXmlPullReader::OpenFile(const std::wstring& path) {
    Release();
    m_done = false;
    m_pendingEnd = false;
    m_error.clear();
    m_reason.clear();
    m_parserMessage.clear();
    m_line = m_column = m_depth = 0;
    m_located = true;
    {
        std::ifstream in(ToUtf8(path), std::ios::binary);
        std::string head(64 * 1024, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(in.gcount()));
        if (RefuseDoctype(head)) return false;
        // The whole file once, in pieces, before the parser sees a tag.
        CXmlTagScan scan(kMaxAttributes);
        while (scan.Feed(head.data(), head.size()) && in) {
            head.resize(64 * 1024);
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<size_t>(in.gcount()));
        }
        if (scan.Exceeded() || scan.DoubleHyphen()) {
            m_line = scan.Line();
            m_column = 0;
            Stop(ScanRefusal(scan, kMaxAttributes));
            return false;
        }
    }
    m_reader = xmlReaderForFile(ToUtf8(path).c_str(), nullptr, kOptions);
    if (!m_reader) {
        m_reason = L"the file cannot be read";
        m_error = m_reason;
        m_done = true;
        m_last = Node::Error;
        return false;
    }
    xmlTextReaderSetStructuredErrorHandler(R(m_reader), StructuredError, this);
    return true;
}

bool CXmlPullReader::OpenMemory(const std::string& bytes) {
    Release();
    m_memory = bytes;
    m_done = false;
    m_pendingEnd = false;
    m_error.clear();
    m_reason.clear();
    m_parserMessage.clear();
    m_line = m_column = m_depth = 0;
    m_located = true;
    if (RefuseDoctype(m_memory.substr(0, 64 * 1024))) return false;
    CXmlTagScan scan(kMaxAttributes);
    if (!scan.Feed(m_memory.data(), m_memory.size())) {
        m_line = scan.Line();
        m_column = 0;
        Stop(ScanRefusal(scan, kMaxAttributes));
        return false;
    }
    m_reader = xmlReaderForMemory(m_memory.data(), static_cast<int>(m_memory.size()), nullptr, nullptr, kOptions);
    if (!m_reader) {
        m_reason = L"the text cannot be read";
        m_error = m_reason;
        m_done = true;
        m_last = Node::Error;
        return false;
    }
    xmlTextReaderSetStructuredErrorHandler(R(m_reader), StructuredError, this);
    return true;
}

// The line of the current node; its column when the parser still stands
// on that line, else none (0). Found when first asked for: most nodes of a
// file are never asked about.
void CXmlPullReader::Where() { m_located = false; }

void CXmlPullReader::Locate() const {
    if (m_located) return;
    m_located = true;
    xmlTextReaderPtr r = R(m_reader);
    if (!r) return;
    const int parserLine = xmlTextReaderGetParserLineNumber(r);
    const xmlNodePtr node = xmlTextReaderCurrentNode(r);
    const long nodeLine = node ? xmlGetLineNo(node) : -1;
    m_line = nodeLine > 0 ? static_cast<int>(nodeLine) : parserLine;
    m_column = m_line == parserLine ? xmlTextReaderGetParserColumnNumber(r) : 0;
}

// A document type declaration in the prolog is refused before the parser
// sees it, so that no declaration of it is ever processed.
bool CXmlPullReader::RefuseDoctype(const std::string& head) {
    size_t at = 0;
    int line = 1;
    auto advance = [&](size_t to) {
        for (size_t k = at; k < to && k < head.size(); ++k)
            if (head[k] == '\n') ++line;
        at = to;
    };
    for (;;) {
        const size_t lt = head.find('<', at);
        if (lt == std::string::npos) return false;
        advance(lt);
        if (head.compare(lt, 4, "<!--") == 0) {
            const size_t end = head.find("-->", lt + 4);
            if (end == std::string::npos) return false;
            advance(end + 3);
        } else if (head.compare(lt, 2, "<?") == 0) {
            const size_t end = head.find("?>", lt + 2);
            if (end == std::string::npos) return false;
            advance(end + 2);
        } else if (head.compare(lt, 9, "<!DOCTYPE") == 0) {
            m_line = line;
            m_column = 0;
            Stop(L"a document type declaration is not accepted");
            return true;
        } else {
            return false;
        }
    }
}

CXmlPullReader::Node CXmlPullReader::Stop(const std::wstring& reason) {
    Locate();
    m_reason = reason;
    m_error = m_column > 0 ? Format(L"line %d, column %d: %s", m_line, m_column, reason)
                           : Format(L"line %d: %s", m_line, reason);
    m_done = true;
    m_last = Node::Error;
    Release();
    return Node::Error;
}

CXmlPullReader::Node CXmlPullReader::Fail(const std::wstring& reason) {
    if (m_last == Node::Error) return Node::Error;
    return Stop(reason);
}

bool CXmlPullReader::ReadAttributes() {
    m_attributes.clear();
    xmlTextReaderPtr r = R(m_reader);
    if (xmlTextReaderHasAttributes(r) != 1) return true;
    while (xmlTextReaderMoveToNextAttribute(r) == 1) {
        if (xmlTextReaderIsNamespaceDecl(r) == 1) continue;
        if (m_attributes.size() >= kMaxAttributes) {
            Stop(Format(L"an element has more than %d attributes", static_cast<int>(kMaxAttributes)));
            return false;
        }
        const xmlChar* value = xmlTextReaderConstValue(r);
        if (value && static_cast<size_t>(xmlStrlen(value)) > kMaxText) {
            Stop(Format(L"a text is longer than %d bytes", static_cast<int>(kMaxText)));
            return false;
        }
        std::string name;
        Assign(name, xmlTextReaderConstLocalName(r));
        m_attributes.emplace_back(std::move(name), FromXml(value));
    }
    xmlTextReaderMoveToElement(r);
    return true;
}

CXmlPullReader::Node CXmlPullReader::Next() {
    if (m_done) return m_last;
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_attributes.clear();
        m_last = Node::End;
        --m_depth;
        return m_last;
    }
    xmlTextReaderPtr r = R(m_reader);
    for (;;) {
        ++t_parserReads;
        const int got = xmlTextReaderRead(r);
        if (got < 0 || !m_parserMessage.empty()) {
            if (!m_parserMessage.empty()) {
                m_line = m_parserLine;
                m_column = m_parserColumn;
                m_located = true;
                return Stop(m_parserMessage);
            }
            Locate();
            return Stop(L"malformed XML");
        }
        if (got == 0) {
            m_done = true;
            m_last = Node::Eof;
            Release();
            return m_last;
        }
        const int type = xmlTextReaderNodeType(r);
        switch (type) {
            case XML_READER_TYPE_DOCUMENT_TYPE:
                Locate();
                return Stop(L"a document type declaration is not accepted");
            case XML_READER_TYPE_ENTITY_REFERENCE:
            case XML_READER_TYPE_ENTITY:
                Locate();
                return Stop(L"entity references are not accepted");
            case XML_READER_TYPE_ELEMENT: {
                Where();
                const int depth = xmlTextReaderDepth(r) + 1;
                if (depth > m_maxDepth) return Stop(Format(L"elements nest deeper than %d", m_maxDepth));
                m_depth = depth;
                Assign(m_name8, xmlTextReaderConstLocalName(r));
                Assign(m_ns8, xmlTextReaderConstNamespaceUri(r));
                m_nameMade = m_nsMade = false;
                m_text.clear();
                if (!ReadAttributes()) return m_last;
                if (xmlTextReaderIsEmptyElement(r)) m_pendingEnd = true;
                m_last = Node::Start;
                return m_last;
            }
            case XML_READER_TYPE_END_ELEMENT:
                Where();
                m_attributes.clear();
                Assign(m_name8, xmlTextReaderConstLocalName(r));
                m_nameMade = false;
                m_depth = xmlTextReaderDepth(r);
                m_last = Node::End;
                return m_last;
            case XML_READER_TYPE_CDATA:
                if (!m_cdataAsText) break;
                [[fallthrough]];
            case XML_READER_TYPE_TEXT: {
                Where();
                const xmlChar* value = xmlTextReaderConstValue(r);
                const size_t n = value ? xmlStrlen(value) : 0;
                if (n > kMaxText) return Stop(Format(L"a text is longer than %d bytes", static_cast<int>(kMaxText)));
                m_text = FromXml(value);
                m_attributes.clear();
                m_last = Node::Text;
                return m_last;
            }
            default: break;  // CDATA, comments, instructions, blanks
        }
    }
}

}  // namespace lumora
