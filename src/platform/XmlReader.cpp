#include "platform/XmlReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <fstream>

#include "platform/Text.h"
#include "platform/XmlParserReads.h"
#include "platform/XmlTagScan.h"

namespace lumora {

namespace {

// No network, no entity substitution, no DTD loading or checking; the
// parser's own size limits stay in force (no XML_PARSE_HUGE).
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOXINCNODE;

// The parser is fed in pieces this size: small enough that a fault is
// met near the node that holds it, large enough to cost nothing.
constexpr size_t kChunk = 16 * 1024;

thread_local uint64_t t_parserReads = 0;

bool Blank(const std::string& s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// An attribute value as the parser hands it over still carries "&#38;"
// for each ampersand (and would carry any reference it did not replace).
void DecodeValue(std::string& to, const char* from, const char* end) {
    to.clear();
    for (const char* p = from; p < end; ++p) {
        if (*p != '&') {
            const char* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
            const char* stop = amp ? amp : end;
            to.append(p, stop);
            p = stop - 1;
            continue;
        }
        const char* semi = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(end - p)));
        if (!semi) {
            to.append(p, end);
            break;
        }
        const std::string_view ref(p + 1, static_cast<size_t>(semi - p - 1));
        unsigned long code = 0;
        bool known = true;
        if (ref == "amp") code = '&';
        else if (ref == "lt") code = '<';
        else if (ref == "gt") code = '>';
        else if (ref == "quot") code = '"';
        else if (ref == "apos") code = '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string digits(ref.substr(hex ? 2 : 1));
            char* last = nullptr;
            code = std::strtoul(digits.c_str(), &last, hex ? 16 : 10);
            known = !digits.empty() && last && *last == 0 && code > 0 && code <= 0x10FFFF;
        } else known = false;
        if (!known) {
            to.append(p, semi + 1);
        } else if (code < 0x80) {
            to += static_cast<char>(code);
        } else {
            to += ToUtf8(std::wstring(1, static_cast<wchar_t>(code)));
        }
        p = semi;
    }
}

}  // namespace

uint64_t XmlParserReads() { return t_parserReads; }

// What the parser has read ahead of the caller: its nodes in order, each
// with the line (and column) the parser stood at when it met them, as a
// tree of them would keep.
struct CXmlPullReader::Impl {
    enum class Kind { Start, End, Text, Fault };
    struct Event {
        Kind kind = Kind::Text;
        std::string name, ns, text;
        std::vector<std::pair<std::string, std::string>> attributes;
        size_t attributeCount = 0;
        int line = 0, column = 0, depth = 0;
    };

    xmlParserCtxtPtr ctxt = nullptr;
    std::ifstream file;
    std::string memory;
    size_t memoryAt = 0;
    bool fromMemory = false;
    bool finished = false;
    std::vector<Event> events;
    size_t count = 0, head = 0;
    // A text run is a node once something else than text follows it.
    std::string text;
    int textLine = 0, textColumn = 0;
    bool textCdata = false;
    bool cdataAsText = false;
    int maxDepth = kMaxDepth;
    int depth = 0;
    std::vector<int> startLines;
    bool faulted = false;

    ~Impl() {
        if (ctxt) {
            if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
            xmlFreeParserCtxt(ctxt);
        }
    }

    int Line() const { return ctxt && ctxt->input ? ctxt->input->line : 0; }
    int Column() const { return ctxt && ctxt->input ? ctxt->input->col : 0; }

    Event& Push(Kind kind) {
        if (count == events.size()) events.emplace_back();
        Event& e = events[count++];
        e.kind = kind;
        e.attributeCount = 0;
        return e;
    }

    void Fault(const std::wstring& reason, int line) {
        FlushText();
        Event& e = Push(Kind::Fault);
        e.text = ToUtf8(reason);
        e.line = line;
        e.column = 0;
        faulted = true;
        xmlStopParser(ctxt);
    }

    void FlushText() {
        if (text.empty()) return;
        if (Blank(text)) {
            text.clear();
            return;
        }
        if (text.size() > kMaxText) {
            text.clear();
            Fault(Format(L"a text is longer than %d bytes", static_cast<int>(kMaxText)), textLine);
            return;
        }
        Event& e = Push(Kind::Text);
        e.text.swap(text);
        text.clear();
        e.line = textLine;
        e.column = textColumn;
    }

    void AddText(const xmlChar* ch, int len, bool cdata) {
        if (faulted) return;
        // A CDATA section is a node of its own, as is the text either side.
        if (cdata != textCdata) FlushText();
        if (text.empty()) {
            textLine = Line();
            textColumn = Column();
        }
        textCdata = cdata;
        if (text.size() <= kMaxText) text.append(reinterpret_cast<const char*>(ch), static_cast<size_t>(len));
    }

    static Impl* Of(void* ctx) { return static_cast<Impl*>(ctx); }

    static void OnStart(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                        int attributeCount, int, const xmlChar** attributes) {
        Impl* self = Of(ctx);
        if (self->faulted) return;
        self->FlushText();
        const int line = self->Line();
        if (self->depth + 1 > self->maxDepth) {
            self->Fault(Format(L"elements nest deeper than %d", self->maxDepth), line);
            return;
        }
        if (static_cast<size_t>(attributeCount) > kMaxAttributes) {
            self->Fault(Format(L"an element has more than %d attributes", static_cast<int>(kMaxAttributes)), line);
            return;
        }
        ++self->depth;
        self->startLines.push_back(line);
        Event& e = self->Push(Kind::Start);
        e.name.assign(reinterpret_cast<const char*>(localname));
        if (uri) e.ns.assign(reinterpret_cast<const char*>(uri));
        else e.ns.clear();
        e.line = line;
        e.column = self->Column();
        e.depth = self->depth;
        if (e.attributes.size() < static_cast<size_t>(attributeCount)) e.attributes.resize(static_cast<size_t>(attributeCount));
        for (int k = 0; k < attributeCount; ++k) {
            const xmlChar* const* a = attributes + 5 * k;
            const char* value = reinterpret_cast<const char*>(a[3]);
            const char* end = reinterpret_cast<const char*>(a[4]);
            if (static_cast<size_t>(end - value) > kMaxText) {
                self->count--;
                self->Fault(Format(L"a text is longer than %d bytes", static_cast<int>(kMaxText)), line);
                return;
            }
            auto& [name, text] = e.attributes[static_cast<size_t>(k)];
            name.assign(reinterpret_cast<const char*>(a[0]));
            DecodeValue(text, value, end);
        }
        e.attributeCount = static_cast<size_t>(attributeCount);
    }

    static void OnEnd(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*) {
        Impl* self = Of(ctx);
        if (self->faulted) return;
        self->FlushText();
        Event& e = self->Push(Kind::End);
        e.name.assign(reinterpret_cast<const char*>(localname));
        // An end is told at the line of its element's start.
        e.line = self->startLines.empty() ? self->Line() : self->startLines.back();
        e.column = 0;
        if (!self->startLines.empty()) self->startLines.pop_back();
        e.depth = --self->depth;
    }

    static void OnCharacters(void* ctx, const xmlChar* ch, int len) { Of(ctx)->AddText(ch, len, false); }
    static void OnCdata(void* ctx, const xmlChar* ch, int len) {
        Impl* self = Of(ctx);
        if (!self->cdataAsText) {
            // Passed over, yet it parts the texts either side.
            self->FlushText();
            return;
        }
        self->AddText(ch, len, true);
    }
    static void OnComment(void* ctx, const xmlChar*) { Of(ctx)->FlushText(); }
    static void OnInstruction(void* ctx, const xmlChar*, const xmlChar*) { Of(ctx)->FlushText(); }
    static void OnReference(void* ctx, const xmlChar*) {
        Impl* self = Of(ctx);
        if (!self->faulted) self->Fault(L"entity references are not accepted", self->Line());
    }
    static void OnDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        Impl* self = Of(ctx);
        if (!self->faulted) self->Fault(L"a document type declaration is not accepted", self->Line());
    }
    static void OnError(void* ctx, xmlErrorPtr error) {
        Impl* self = Of(ctx);
        if (!error || self->faulted) return;
        std::wstring message = FromUtf8(error->message ? error->message : "malformed XML");
        while (!message.empty() && (message.back() == L'\n' || message.back() == L' ')) message.pop_back();
        // A streamed file that stops inside its root gets the parser's
        // "extra content" message, which would send the reader looking at
        // the wrong end of the file.
        if (error->code == XML_ERR_DOCUMENT_END && self->depth > 0)
            message = L"the file ends before its elements are closed: it may be cut short";
        self->Fault(message.empty() ? L"malformed XML" : message, error->line);
        self->events[self->count - 1].column = error->int2;
    }

    // The next chunk of input to the parser; false once all of it is in.
    bool Feed() {
        if (finished) return false;
        char buffer[kChunk];
        const char* chunk = buffer;
        size_t n = 0;
        if (fromMemory) {
            // The text is the caller's copy already: handed on as it stands.
            chunk = memory.data() + memoryAt;
            n = std::min(kChunk, memory.size() - memoryAt);
            memoryAt += n;
        } else {
            file.read(buffer, static_cast<std::streamsize>(kChunk));
            n = static_cast<size_t>(file.gcount());
        }
        const bool last = n < kChunk;
        ++t_parserReads;
        const int code = xmlParseChunk(ctxt, chunk, static_cast<int>(n), last ? 1 : 0);
        if (last) {
            finished = true;
            FlushText();
        }
        if (code != 0 && !faulted) Fault(L"malformed XML", Line());
        return true;
    }
};

namespace {
xmlSAXHandler Handler() {
    xmlSAXHandler h;
    std::memset(&h, 0, sizeof h);
    h.initialized = XML_SAX2_MAGIC;
    h.startElementNs = CXmlPullReader::Impl::OnStart;
    h.endElementNs = CXmlPullReader::Impl::OnEnd;
    h.characters = CXmlPullReader::Impl::OnCharacters;
    h.ignorableWhitespace = CXmlPullReader::Impl::OnCharacters;
    h.cdataBlock = CXmlPullReader::Impl::OnCdata;
    h.comment = CXmlPullReader::Impl::OnComment;
    h.processingInstruction = CXmlPullReader::Impl::OnInstruction;
    h.reference = CXmlPullReader::Impl::OnReference;
    h.internalSubset = CXmlPullReader::Impl::OnDoctype;
    h.externalSubset = CXmlPullReader::Impl::OnDoctype;
    h.serror = CXmlPullReader::Impl::OnError;
    return h;
}
}  // namespace

CXmlPullReader::CXmlPullReader() = default;
CXmlPullReader::~CXmlPullReader() = default;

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

void CXmlPullReader::Release() { m_impl.reset(); }

void CXmlPullReader::SetCdataAsText(bool on) {
    m_cdataAsText = on;
    if (m_impl) m_impl->cdataAsText = on;
}

void CXmlPullReader::SetMaxDepth(int depth) {
    m_maxDepth = depth < 1 ? 1 : depth > kMaxDepth ? kMaxDepth : depth;
    if (m_impl) m_impl->maxDepth = m_maxDepth;
}

void CXmlPullReader::Reset() {
    Release();
    m_done = false;
    m_error.clear();
    m_reason.clear();
    m_line = m_column = m_depth = 0;
    m_attributes.clear();
}

namespace {
// Why the pass before the parser stopped.
std::wstring ScanRefusal(const CXmlTagScan& scan, size_t maxAttributes) {
    if (scan.DoubleHyphen()) return L"a comment holds \"--\"";
    return Format(L"an element has more than %d attributes", static_cast<int>(maxAttributes));
}
}  // namespace

// The parser is made with the first bytes, from which it tells the
// encoding.
bool CXmlPullReader::Begin(const char* first, size_t size, const char* name) {
    static xmlSAXHandler handler = Handler();
    m_impl->cdataAsText = m_cdataAsText;
    m_impl->maxDepth = m_maxDepth;
    m_impl->ctxt = xmlCreatePushParserCtxt(&handler, m_impl.get(), first, static_cast<int>(size), name);
    if (!m_impl->ctxt) return false;
    xmlCtxtUseOptions(m_impl->ctxt, kOptions);
    return true;
}

bool CXmlPullReader::OpenFile(const std::wstring& path) {
    Reset();
    const std::string name = ToUtf8(path);
    {
        std::ifstream in(name, std::ios::binary);
        std::string head(64 * 1024, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(in.gcount()));
        if (!in && !in.eof()) head.clear();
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
    m_impl = std::make_unique<Impl>();
    m_impl->file.open(name, std::ios::binary);
    if (!m_impl->file || !Begin(nullptr, 0, name.c_str())) {
        Release();
        m_reason = L"the file cannot be read";
        m_error = m_reason;
        m_done = true;
        m_last = Node::Error;
        return false;
    }
    return true;
}

bool CXmlPullReader::OpenMemory(const std::string& bytes) {
    Reset();
    if (RefuseDoctype(bytes.substr(0, 64 * 1024))) return false;
    CXmlTagScan scan(kMaxAttributes);
    if (!scan.Feed(bytes.data(), bytes.size())) {
        m_line = scan.Line();
        m_column = 0;
        Stop(ScanRefusal(scan, kMaxAttributes));
        return false;
    }
    m_impl = std::make_unique<Impl>();
    m_impl->memory = bytes;
    m_impl->fromMemory = true;
    if (!Begin(nullptr, 0, nullptr)) {
        Release();
        m_reason = L"the text cannot be read";
        m_error = m_reason;
        m_done = true;
        m_last = Node::Error;
        return false;
    }
    return true;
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

CXmlPullReader::Node CXmlPullReader::Next() {
    if (m_done) return m_last;
    Impl& in = *m_impl;
    for (;;) {
        if (in.head < in.count) {
            Impl::Event& e = in.events[in.head++];
            m_line = e.line;
            m_column = e.column;
            switch (e.kind) {
                case Impl::Kind::Fault: return Stop(FromUtf8(e.text));
                case Impl::Kind::Start:
                    m_name8.swap(e.name);
                    m_ns8.swap(e.ns);
                    m_nameMade = m_nsMade = false;
                    m_depth = e.depth;
                    m_text.clear();
                    m_attributes.clear();
                    for (size_t k = 0; k < e.attributeCount; ++k)
                        m_attributes.emplace_back(e.attributes[k].first, FromUtf8(e.attributes[k].second));
                    m_last = Node::Start;
                    return m_last;
                case Impl::Kind::End:
                    m_name8.swap(e.name);
                    m_nameMade = false;
                    m_depth = e.depth;
                    m_attributes.clear();
                    m_last = Node::End;
                    return m_last;
                case Impl::Kind::Text:
                    m_text = FromUtf8(e.text);
                    m_attributes.clear();
                    m_last = Node::Text;
                    return m_last;
            }
        }
        in.count = in.head = 0;
        if (!in.Feed()) {
            if (in.count > 0) continue;
            if (!in.ctxt->wellFormed) {
                m_line = in.Line();
                m_column = 0;
                return Stop(L"malformed XML");
            }
            m_done = true;
            m_last = Node::Eof;
            Release();
            return m_last;
        }
    }
}

}  // namespace lumora
