#include "platform/Workbook.h"

#include <freexl.h>
#include <libxml/xmlreader.h>
#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <filesystem>
#include <map>
#include <exception>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>

#include "platform/CheckedNumbers.h"
#include "platform/FilePath.h"
#include "platform/Text.h"
#include "platform/XmlTagScan.h"

namespace lumora {

const WorkbookCell* WorkbookSheet::Cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= static_cast<int>(Rows.size())) return nullptr;
    const auto& cells = Rows[static_cast<size_t>(row)];
    if (column >= static_cast<int>(cells.size())) return nullptr;
    const WorkbookCell& c = cells[static_cast<size_t>(column)];
    return c.Type == WorkbookCell::Kind::Empty ? nullptr : &c;
}

// --- Dates: days since 1899-12-30 (which absorbs the 1900 leap-year slip
// for every date from March 1900 on) ---

namespace {
// A whole decimal number of an attribute, or `otherwise` when the text is
// none or lies past an int: the file's digits never overflow our sums.
int WholeNumber(std::string_view text, int otherwise) {
    long long v = 0;
    if (!ParseInteger(FromUtf8(std::string(text)), v) || v < INT_MIN || v > INT_MAX) return otherwise;
    return static_cast<int>(v);
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

constexpr int64_t kSerialEpoch = -25569;  // 1899-12-30 in days from 1970-01-01
}  // namespace

double WorkbookDate(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kSerialEpoch;
    return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

bool WorkbookDateParts(double serial, int& year, int& month, int& day, int& hour, int& minute, int& second) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0) return false;
    // To the nearest second: a stored fraction is rarely exact.
    auto seconds = static_cast<int64_t>(std::llround(serial * 86400.0));
    const int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    CivilFromDays(days + kSerialEpoch, year, month, day);
    hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    minute = static_cast<int>(rest / 60);
    second = static_cast<int>(rest % 60);
    return true;
}

// --- Reading .xlsx ---

namespace {
struct Refused {
    std::wstring reason;
};

class ZipWorkbook {
public:
    ZipWorkbook(const std::wstring& path, const WorkbookLimits& limits) : m_limits(limits) {
        m_zip = unzOpen64(ToUtf8(path).c_str());
        if (!m_zip) throw Refused{L"it is no workbook (not a zip file)"};
        try {
            ListEntries();
        } catch (...) {
            unzClose(m_zip);
            throw;
        }
    }
    void ListEntries() {
        int rc = unzGoToFirstFile(m_zip);
        while (rc == UNZ_OK) {
            char name[1024];
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                throw Refused{L"its zip directory is damaged"};
            unz64_file_pos pos{};
            unzGetFilePos64(m_zip, &pos);
            m_entries[ToLower(FromUtf8(name))] = Entry{pos, info.uncompressed_size};
            rc = unzGoToNextFile(m_zip);
            if (m_entries.size() > 100000) throw Refused{L"it holds too many zip entries"};
        }
        if (rc != UNZ_END_OF_LIST_OF_FILE) throw Refused{L"its zip directory is damaged"};
    }
    ~ZipWorkbook() {
        if (m_zip) unzClose(m_zip);
    }
    ZipWorkbook(const ZipWorkbook&) = delete;
    ZipWorkbook& operator=(const ZipWorkbook&) = delete;

    bool Has(const std::string& name) const { return m_entries.count(ToLower(FromUtf8(name))) > 0; }

    // The entry's bytes, refused above the limit whatever the directory says.
    std::string Read(const std::string& name) {
        auto it = m_entries.find(ToLower(FromUtf8(name)));
        if (it == m_entries.end()) throw Refused{L"the part " + FromUtf8(name) + L" is missing"};
        const std::wstring what = FromUtf8(name);
        if (it->second.size > m_limits.MaxEntryBytes)
            throw Refused{Format(L"the part %s unpacks to %lld bytes, more than the %lld allowed", what,
                                 static_cast<long long>(it->second.size),
                                 static_cast<long long>(m_limits.MaxEntryBytes))};
        unz64_file_pos pos = it->second.pos;
        if (unzGoToFilePos64(m_zip, &pos) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw Refused{L"the part " + what + L" cannot be opened"};
        std::string out;
        out.reserve(static_cast<size_t>(it->second.size));
        char buffer[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                throw Refused{L"the part " + what + L" is damaged"};
            }
            if (n == 0) break;
            if (out.size() + static_cast<size_t>(n) > m_limits.MaxEntryBytes) {
                unzCloseCurrentFile(m_zip);
                throw Refused{Format(L"the part %s unpacks to more than the %lld bytes allowed", what,
                                     static_cast<long long>(m_limits.MaxEntryBytes))};
            }
            out.append(buffer, static_cast<size_t>(n));
        }
        if (unzCloseCurrentFile(m_zip) == UNZ_CRCERROR) throw Refused{L"the part " + what + L" fails its check sum"};
        return out;
    }

private:
    struct Entry {
        unz64_file_pos pos;
        uint64_t size;
    };
    unzFile m_zip = nullptr;
    const WorkbookLimits& m_limits;
    std::unordered_map<std::wstring, Entry> m_entries;
};

// No sheet part's element has more attributes than this.
constexpr size_t kMaxPartAttributes = 256;

// A document type is refused outright, so that no entity can expand.
void CheckPart(const std::string& bytes, const std::string& part) {
    if (bytes.find("<!DOCTYPE") != std::string::npos || bytes.find("<!ENTITY") != std::string::npos)
        throw Refused{L"the part " + FromUtf8(part) + L" declares a document type"};
    // Before the parser: its duplicate check on a long start tag, and its
    // reports of each "--" in a comment, are quadratic.
    CXmlTagScan scan(kMaxPartAttributes);
    if (!scan.Feed(bytes.data(), bytes.size())) {
        if (scan.DoubleHyphen())
            throw Refused{Format(L"the part %s has a comment that holds \"--\" (line %d)", FromUtf8(part), scan.Line())};
        throw Refused{Format(L"the part %s has an element of more than %d attributes (line %d)", FromUtf8(part),
                             static_cast<int>(kMaxPartAttributes), scan.Line())};
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw Refused{L"the part " + FromUtf8(part) + L" is too large"};
}

// A pull reader over one part: no entities, no document type, no network.
class PartReader {
public:
    // The reader reads the bytes in place: they live as long as it.
    PartReader(std::string bytes, const std::string& part) : m_bytes(std::move(bytes)), m_part(part) {
        CheckPart(m_bytes, part);
        m_reader = xmlReaderForMemory(m_bytes.data(), static_cast<int>(m_bytes.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!m_reader) throw Refused{L"the part " + FromUtf8(part) + L" cannot be read"};
    }
    ~PartReader() { xmlFreeTextReader(m_reader); }
    PartReader(const PartReader&) = delete;
    PartReader& operator=(const PartReader&) = delete;

    // The next node; false at the end.
    bool Next() {
        const int rc = xmlTextReaderRead(m_reader);
        if (rc < 0) throw Refused{L"the part " + FromUtf8(m_part) + L" is no well-formed XML"};
        return rc == 1;
    }
    bool IsStart(const char* local) const {
        return xmlTextReaderNodeType(m_reader) == XML_READER_TYPE_ELEMENT && LocalIs(local);
    }
    bool IsEnd(const char* local) const {
        return (xmlTextReaderNodeType(m_reader) == XML_READER_TYPE_END_ELEMENT ||
                (xmlTextReaderNodeType(m_reader) == XML_READER_TYPE_ELEMENT && xmlTextReaderIsEmptyElement(m_reader))) &&
               LocalIs(local);
    }
    bool IsEmpty() const { return xmlTextReaderIsEmptyElement(m_reader) == 1; }
    bool IsText() const {
        const int t = xmlTextReaderNodeType(m_reader);
        return t == XML_READER_TYPE_TEXT || t == XML_READER_TYPE_CDATA || t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
               t == XML_READER_TYPE_WHITESPACE;
    }
    std::string Value() const {
        const xmlChar* v = xmlTextReaderConstValue(m_reader);
        return v ? reinterpret_cast<const char*>(v) : std::string();
    }
    // An attribute by its local name; empty when absent.
    std::string Attribute(const char* local) const {
        std::string out;
        if (xmlTextReaderMoveToFirstAttribute(m_reader) != 1) return out;
        do {
            const xmlChar* name = xmlTextReaderConstLocalName(m_reader);
            if (name && std::strcmp(reinterpret_cast<const char*>(name), local) == 0) {
                const xmlChar* v = xmlTextReaderConstValue(m_reader);
                if (v) out = reinterpret_cast<const char*>(v);
                break;
            }
        } while (xmlTextReaderMoveToNextAttribute(m_reader) == 1);
        xmlTextReaderMoveToElement(m_reader);
        return out;
    }
    // The text up to the end of the current element.
    std::string ElementText() {
        std::string out;
        if (IsEmpty()) return out;
        const int depth = xmlTextReaderDepth(m_reader);
        while (Next()) {
            if (xmlTextReaderNodeType(m_reader) == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(m_reader) == depth)
                break;
            if (IsText()) out += Value();
            if (out.size() > (size_t{32} << 20)) throw Refused{L"a text of the workbook is too long"};
        }
        return out;
    }

private:
    bool LocalIs(const char* local) const {
        const xmlChar* name = xmlTextReaderConstLocalName(m_reader);
        return name && std::strcmp(reinterpret_cast<const char*>(name), local) == 0;
    }
    std::string m_bytes;
    xmlTextReaderPtr m_reader = nullptr;
    std::string m_part;
};

bool IsBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A format code shows a date when, outside quoted texts, escapes and
// bracketed colours, it holds a day, month, year, hour or second part.
bool IsDateFormatCode(const std::string& code) {
    bool quoted = false;
    int bracket = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '\\' || c == '_' || c == '*') ++i;
        else if (c == '[') ++bracket;
        else if (c == ']') bracket = std::max(0, bracket - 1);
        else if (!bracket && std::strchr("dDmMyYhHsS", c)) return true;
    }
    return false;
}

// "AB12" as row 11, column 27 (from 0); false when it is no cell reference.
bool ParseCellRef(std::string_view ref, int& row, int& column) {
    size_t i = 0;
    if (i < ref.size() && ref[i] == '$') ++i;
    long long c = 0, r = 0;
    size_t letters = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
        c = c * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        if (++letters > 3) return false;
        ++i;
    }
    if (i < ref.size() && ref[i] == '$') ++i;
    size_t digits = 0;
    while (i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i]))) {
        r = r * 10 + (ref[i] - '0');
        if (++digits > 7) return false;
        ++i;
    }
    if (i != ref.size() || letters == 0 || digits == 0 || r < 1) return false;
    row = static_cast<int>(r - 1);
    column = static_cast<int>(c - 1);
    return true;
}

double ParseNumber(const std::string& text, bool& ok) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    ok = end && end != text.c_str() && *end == '\0' && std::isfinite(v);
    return v;
}

// The target of a relationship, as a part name from the workbook's folder.
std::string PartOf(const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::string t = target;
    std::string base = "xl/";
    while (t.rfind("../", 0) == 0) {
        t = t.substr(3);
        base.clear();
    }
    return base + t;
}

class XlsxReader {
public:
    XlsxReader(const std::wstring& path, const WorkbookLimits& limits) : m_zip(path, limits), m_limits(limits) {}

    void Read(Workbook& book) {
        ReadStyles();
        ReadStrings();
        const auto rels = ReadRelations();
        struct SheetRef {
            std::wstring name;
            std::string part;
        };
        std::vector<SheetRef> refs;
        std::vector<std::pair<WorkbookName, std::string>> names;
        {
            PartReader r(m_zip.Read("xl/workbook.xml"), "xl/workbook.xml");
            while (r.Next()) {
                if (r.IsStart("sheet")) {
                    auto it = rels.find(r.Attribute("id"));
                    if (it == rels.end()) continue;
                    refs.push_back({FromUtf8(r.Attribute("name")), PartOf(it->second)});
                    if (refs.size() > 4096) throw Refused{L"it holds too many sheets"};
                } else if (r.IsStart("definedName")) {
                    WorkbookName n;
                    n.Name = FromUtf8(r.Attribute("name"));
                    const std::string local = r.Attribute("localSheetId");
                    n.Sheet = WholeNumber(local, -1);
                    std::string ref = r.ElementText();
                    if (n.Name.rfind(L"_xlnm.", 0) == 0 || names.size() > 10000) continue;
                    names.emplace_back(n, ref);
                }
            }
        }
        for (const SheetRef& ref : refs) {
            WorkbookSheet sheet;
            sheet.Name = ref.name;
            if (m_zip.Has(ref.part)) ReadSheet(ref.part, sheet);
            book.Sheets.push_back(std::move(sheet));
        }
        for (auto& [n, ref] : names)
            if (ResolveName(book, n, ref)) book.Names.push_back(n);
    }

private:
    std::map<std::string, std::string> ReadRelations() {
        std::map<std::string, std::string> rels;
        const char* part = "xl/_rels/workbook.xml.rels";
        PartReader r(m_zip.Read(part), part);
        while (r.Next())
            if (r.IsStart("Relationship")) rels[r.Attribute("Id")] = r.Attribute("Target");
        return rels;
    }

    void ReadStyles() {
        if (!m_zip.Has("xl/styles.xml")) return;
        PartReader r(m_zip.Read("xl/styles.xml"), "xl/styles.xml");
        std::set<int> dateFormats;
        bool inXfs = false;
        while (r.Next()) {
            if (r.IsStart("numFmt")) {
                if (IsDateFormatCode(r.Attribute("formatCode"))) dateFormats.insert(WholeNumber(r.Attribute("numFmtId"), -1));
            } else if (r.IsStart("cellXfs")) {
                inXfs = !r.IsEmpty();
            } else if (r.IsEnd("cellXfs")) {
                inXfs = false;
            } else if (inXfs && r.IsStart("xf")) {
                const int id = WholeNumber(r.Attribute("numFmtId"), 0);
                m_dateStyles.push_back(IsBuiltInDateFormat(id) || dateFormats.count(id) > 0);
                if (m_dateStyles.size() > 1000000) throw Refused{L"it holds too many cell formats"};
            }
        }
    }

    void ReadStrings() {
        if (!m_zip.Has("xl/sharedStrings.xml")) return;
        PartReader r(m_zip.Read("xl/sharedStrings.xml"), "xl/sharedStrings.xml");
        std::string current;
        bool inItem = false, inPhonetic = false;
        while (r.Next()) {
            if (r.IsStart("si")) {
                current.clear();
                inItem = true;
                if (r.IsEmpty()) {
                    Push(current);
                    inItem = false;
                }
            } else if (r.IsEnd("si") && inItem) {
                Push(current);
                inItem = false;
            } else if (r.IsStart("rPh")) {
                inPhonetic = !r.IsEmpty();
            } else if (r.IsEnd("rPh")) {
                inPhonetic = false;
            } else if (inItem && !inPhonetic && r.IsStart("t")) {
                current += r.ElementText();
            }
        }
    }
    void Push(const std::string& text) {
        if (m_strings.size() >= m_limits.MaxStrings) throw Refused{L"it holds too many shared strings"};
        m_strings.push_back(FromUtf8(text));
    }

    // A sheet holds most of a workbook's nodes: its cells come through the
    // parser's callbacks, where a pull reader would build and free a node
    // for each of them.
    struct SheetState {
        XlsxReader& Owner;
        const std::string& Part;
        WorkbookSheet& Sheet;
        xmlParserCtxtPtr Context = nullptr;
        std::optional<Refused> Failure{};
        // Any other throw (out of memory) must not unwind through the
        // parser's frames: it is carried out past them.
        std::exception_ptr Other{};
        int Row = -1, Column = -1, Depth = 0;
        bool First = true, InCell = false, HasValue = false, HasInline = false;
        // The text being gathered (a cell's value or inline text) and the
        // depth of the element that holds it.
        std::string* Into = nullptr;
        int IntoDepth = 0;
        std::string Type{}, Style{}, Value{}, Inline{};
    };

    static std::string_view AttributeOf(int count, const xmlChar** attributes, const char* local) {
        for (int i = 0; i < count; ++i) {
            const xmlChar** a = attributes + 5 * i;
            if (a[0] && std::strcmp(reinterpret_cast<const char*>(a[0]), local) == 0)
                return {reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3])};
        }
        return {};
    }

    template <class F>
    static void Guarded(void* context, F body) {
        auto* st = static_cast<SheetState*>(context);
        if (st->Failure || st->Other) return;
        try {
            body(*st);
        } catch (Refused& refused) {
            st->Failure = std::move(refused);
            xmlStopParser(st->Context);
        } catch (...) {
            st->Other = std::current_exception();
            xmlStopParser(st->Context);
        }
    }

    static void OnStart(void* context, const xmlChar* local, const xmlChar*, const xmlChar*, int, const xmlChar**,
                        int attributeCount, int, const xmlChar** attributes) {
        Guarded(context, [&](SheetState& st) {
            ++st.Depth;
            const char* name = reinterpret_cast<const char*>(local);
            if (st.InCell) {
                if (st.Into) return;
                if (std::strcmp(name, "v") == 0) {
                    st.Value.clear();
                    st.HasValue = true;
                    st.Into = &st.Value;
                    st.IntoDepth = st.Depth;
                } else if (std::strcmp(name, "t") == 0) {
                    st.HasInline = true;
                    st.Into = &st.Inline;
                    st.IntoDepth = st.Depth;
                }
                return;
            }
            const XlsxReader& owner = st.Owner;
            if (std::strcmp(name, "row") == 0) {
                const std::string at(AttributeOf(attributeCount, attributes, "r"));
                // An unreadable number counts as row 0, which is refused below.
                const long long next = at.empty() ? st.Row + 1LL : WholeNumber(at, 0) - 1LL;
                if (next <= st.Row || next >= owner.m_limits.MaxRows)
                    throw Refused{Format(L"a row of %s lies outside 1 to %d or out of order", FromUtf8(st.Part),
                                         owner.m_limits.MaxRows)};
                st.Row = static_cast<int>(next);
                st.Column = -1;
            } else if (std::strcmp(name, "c") == 0) {
                if (st.Row < 0) throw Refused{L"a cell of " + FromUtf8(st.Part) + L" stands outside a row"};
                const std::string_view ref = AttributeOf(attributeCount, attributes, "r");
                int cr = st.Row, cc = st.Column + 1;
                if (!ref.empty() && (!ParseCellRef(ref, cr, cc) || cr != st.Row))
                    throw Refused{L"the cell reference " + FromUtf8(std::string(ref)) + L" of " + FromUtf8(st.Part) +
                                  L" is not valid"};
                if (cc <= st.Column || cc >= owner.m_limits.MaxColumns)
                    throw Refused{Format(L"a column of %s lies outside 1 to %d or out of order", FromUtf8(st.Part),
                                         owner.m_limits.MaxColumns)};
                st.Column = cc;
                st.Type.assign(AttributeOf(attributeCount, attributes, "t"));
                st.Style.assign(AttributeOf(attributeCount, attributes, "s"));
                st.Value.clear();
                st.Inline.clear();
                st.HasValue = st.HasInline = false;
                st.InCell = true;
            }
        });
    }

    static void OnEnd(void* context, const xmlChar* local, const xmlChar*, const xmlChar*) {
        Guarded(context, [&](SheetState& st) {
            const int depth = st.Depth--;
            if (st.Into) {
                if (depth == st.IntoDepth) st.Into = nullptr;
                return;
            }
            if (st.InCell && std::strcmp(reinterpret_cast<const char*>(local), "c") == 0) {
                st.InCell = false;
                st.Owner.TakeCell(st);
            }
        });
    }

    static void OnText(void* context, const xmlChar* text, int length) {
        Guarded(context, [&](SheetState& st) {
            if (!st.Into) return;
            st.Into->append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
            if (st.Into->size() > (size_t{32} << 20)) throw Refused{L"a text of the workbook is too long"};
        });
    }

    static void Quiet(void*, const xmlError*) {}

    void ReadSheet(const std::string& part, WorkbookSheet& sheet) {
        const std::string bytes = m_zip.Read(part);
        CheckPart(bytes, part);
        SheetState st{*this, part, sheet};
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &OnStart;
        sax.endElementNs = &OnEnd;
        sax.characters = &OnText;
        sax.cdataBlock = &OnText;
        sax.ignorableWhitespace = &OnText;
        sax.serror = reinterpret_cast<xmlStructuredErrorFunc>(&Quiet);
        st.Context = xmlCreatePushParserCtxt(&sax, &st, nullptr, 0, nullptr);
        if (!st.Context) throw Refused{L"the part " + FromUtf8(part) + L" cannot be read"};
        xmlCtxtUseOptions(st.Context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        constexpr size_t kChunk = size_t{1} << 20;
        int rc = 0;
        for (size_t at = 0; rc == 0 && !st.Failure && !st.Other;) {
            const size_t n = std::min(kChunk, bytes.size() - at);
            const bool last = at + n == bytes.size();
            rc = xmlParseChunk(st.Context, bytes.data() + at, static_cast<int>(n), last ? 1 : 0);
            at += n;
            if (last) break;
        }
        const bool wellFormed = st.Context->wellFormed != 0 && rc == 0;
        xmlFreeParserCtxt(st.Context);
        if (st.Other) std::rethrow_exception(st.Other);
        if (st.Failure) throw *st.Failure;
        if (!wellFormed) throw Refused{L"the part " + FromUtf8(part) + L" is no well-formed XML"};
    }

    void TakeCell(SheetState& st) {
        WorkbookCell cell;
        CellOf(st.Type, st.HasValue, st.Value, st.HasInline, st.Inline, cell);
        if (cell.Type == WorkbookCell::Kind::Number && !st.Style.empty()) {
            const long s = WholeNumber(st.Style, -1);
            cell.IsDate = s >= 0 && static_cast<size_t>(s) < m_dateStyles.size() && m_dateStyles[static_cast<size_t>(s)];
        }
        if (cell.Type == WorkbookCell::Kind::Empty) return;
        if (++m_cells > m_limits.MaxCells) throw Refused{L"it holds too many cells"};
        WorkbookSheet& sheet = st.Sheet;
        const int row = st.Row, column = st.Column;
        if (sheet.Rows.size() <= static_cast<size_t>(row)) sheet.Rows.resize(static_cast<size_t>(row) + 1);
        auto& cells = sheet.Rows[static_cast<size_t>(row)];
        if (cells.size() <= static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column) + 1);
        cells[static_cast<size_t>(column)] = std::move(cell);
        if (st.First) {
            sheet.FirstRow = row;
            sheet.FirstColumn = column;
            sheet.LastColumn = column + 1;
            st.First = false;
        }
        sheet.FirstColumn = std::min(sheet.FirstColumn, column);
        sheet.LastColumn = std::max(sheet.LastColumn, column + 1);
        sheet.LastRow = row + 1;
    }

    void CellOf(const std::string& type, bool hasValue, const std::string& value, bool hasInline,
                const std::string& inline_, WorkbookCell& cell) {
        if (type == "inlineStr") {
            if (hasInline) cell.Type = WorkbookCell::Kind::Text, cell.Text = FromUtf8(inline_);
        } else if (type == "s") {
            if (!hasValue) return;
            bool ok = false;
            const double index = ParseNumber(value, ok);
            if (!ok || index < 0 || index >= static_cast<double>(m_strings.size()) || index != std::floor(index))
                throw Refused{L"a cell names the shared string " + FromUtf8(value) + L", which does not exist"};
            cell.Type = WorkbookCell::Kind::Text;
            cell.Text = m_strings[static_cast<size_t>(index)];
        } else if (type == "str" || type == "e") {
            if (hasValue) cell.Type = WorkbookCell::Kind::Text, cell.Text = FromUtf8(value);
        } else if (hasValue) {
            bool ok = false;
            const double v = ParseNumber(value, ok);
            if (ok) {
                cell.Type = WorkbookCell::Kind::Number;
                cell.Number = v;
            } else {
                cell.Type = WorkbookCell::Kind::Text;
                cell.Text = FromUtf8(value);
            }
        }
    }

    // "Sheet1!$A$1:$C$10" or "'My sheet'!A1".
    static bool ResolveName(const Workbook& book, WorkbookName& n, std::string ref) {
        const size_t bang = ref.rfind('!');
        if (bang == std::string::npos) return false;
        std::string sheet = ref.substr(0, bang);
        std::string area = ref.substr(bang + 1);
        if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
            sheet = sheet.substr(1, sheet.size() - 2);
            std::wstring w = FromUtf8(sheet);
            ReplaceAll(w, L"''", L"'");
            sheet = ToUtf8(w);
        }
        const std::wstring wanted = FromUtf8(sheet);
        int index = -1;
        for (size_t i = 0; i < book.Sheets.size(); ++i)
            if (EqualsNoCase(book.Sheets[i].Name, wanted)) index = static_cast<int>(i);
        if (index < 0) return false;
        const size_t colon = area.find(':');
        const std::string a = area.substr(0, colon);
        const std::string b = colon == std::string::npos ? a : area.substr(colon + 1);
        if (!ParseCellRef(a, n.FirstRow, n.FirstColumn) || !ParseCellRef(b, n.LastRow, n.LastColumn)) return false;
        if (n.LastRow < n.FirstRow) std::swap(n.LastRow, n.FirstRow);
        if (n.LastColumn < n.FirstColumn) std::swap(n.LastColumn, n.FirstColumn);
        n.Sheet = index;
        return true;
    }

    ZipWorkbook m_zip;
    const WorkbookLimits& m_limits;
    std::vector<bool> m_dateStyles;
    std::vector<std::wstring> m_strings;
    uint64_t m_cells = 0;
};

// --- Reading .xls ---

void ReadXls(const std::wstring& path, Workbook& book, const WorkbookLimits& limits) {
    const void* handle = nullptr;
    if (freexl_open(ToUtf8(path).c_str(), &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        throw Refused{L"it is no readable Excel 97-2003 workbook"};
    }
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 4096)
        throw Refused{L"its sheet list cannot be read"};
    uint64_t cells = 0;
    for (unsigned short s = 0; s < count; ++s) {
        WorkbookSheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name) sheet.Name = FromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            throw Refused{L"the sheet " + sheet.Name + L" cannot be read"};
        if (rows > static_cast<unsigned>(limits.MaxRows) || columns > limits.MaxColumns)
            throw Refused{L"the sheet " + sheet.Name + L" is larger than a workbook sheet can be"};
        cells += static_cast<uint64_t>(rows) * columns;
        if (cells > limits.MaxCells) throw Refused{L"it holds too many cells"};
        bool first = true;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v{};
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
                WorkbookCell cell;
                switch (v.type) {
                    case FREEXL_CELL_INT: cell.Type = WorkbookCell::Kind::Number, cell.Number = v.value.int_value; break;
                    case FREEXL_CELL_DOUBLE: cell.Type = WorkbookCell::Kind::Number, cell.Number = v.value.double_value; break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        cell.Type = WorkbookCell::Kind::Text;
                        cell.Text = v.value.text_value ? FromUtf8(v.value.text_value) : std::wstring();
                        break;
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: {
                        int y = 1899, mo = 12, d = 30, h = 0, mi = 0, se = 0;
                        const char* t = v.value.text_value ? v.value.text_value : "";
                        if (v.type == FREEXL_CELL_TIME) std::sscanf(t, "%d:%d:%d", &h, &mi, &se);
                        else std::sscanf(t, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se);
                        cell.Type = WorkbookCell::Kind::Number;
                        cell.IsDate = true;
                        cell.Number = WorkbookDate(y, mo, d, h, mi, se);
                        break;
                    }
                    default: continue;
                }
                if (sheet.Rows.size() <= r) sheet.Rows.resize(r + 1);
                auto& line = sheet.Rows[r];
                if (line.size() <= c) line.resize(static_cast<size_t>(c) + 1);
                line[c] = std::move(cell);
                if (first) {
                    sheet.FirstRow = static_cast<int>(r);
                    sheet.FirstColumn = c;
                    first = false;
                }
                sheet.FirstColumn = std::min(sheet.FirstColumn, static_cast<int>(c));
                sheet.LastColumn = std::max(sheet.LastColumn, c + 1);
                sheet.LastRow = static_cast<int>(r) + 1;
            }
        }
        book.Sheets.push_back(std::move(sheet));
    }
}
}  // namespace

bool ReadWorkbook(const std::wstring& path, Workbook& out, std::wstring& error, const WorkbookLimits& limits) {
    out = Workbook{};
    error.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(PathOf(path), ec)) {
        error = L"The workbook " + path + L" cannot be opened.";
        return false;
    }
    try {
        if (EndsWithNoCase(path, L".xls")) {
            ReadXls(path, out, limits);
        } else {
            XlsxReader reader(path, limits);
            reader.Read(out);
        }
        return true;
    } catch (const Refused& r) {
        out = Workbook{};
        error = L"The workbook " + path + L" cannot be read: " + r.reason + L".";
    } catch (const std::bad_alloc&) {
        out = Workbook{};
        error = L"The workbook " + path + L" is too large to be read.";
    }
    return false;
}

// --- Writing .xlsx ---

struct CWorkbookWriter::Impl {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* date = nullptr;
    std::string target, partial;
    std::set<std::wstring> names;
    lxw_error firstError = LXW_NO_ERROR;
    void Note(lxw_error e) {
        if (e != LXW_NO_ERROR && firstError == LXW_NO_ERROR) firstError = e;
    }
};

CWorkbookWriter::CWorkbookWriter() : m(std::make_unique<Impl>()) {}

CWorkbookWriter::~CWorkbookWriter() {
    if (m->book) {
        workbook_close(m->book);
        std::error_code ec;
        std::filesystem::remove(m->partial, ec);
    }
}

bool CWorkbookWriter::Create(const std::wstring& path) {
    m->target = ToUtf8(path);
    m->partial = m->target + ".partial";
    lxw_workbook_options options{};
    // Rows are written in order: the writer keeps one row at a time.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    m->book = workbook_new_opt(m->partial.c_str(), &options);
    if (!m->book) return false;
    m->date = workbook_add_format(m->book);
    format_set_num_format_index(m->date, 14);
    return true;
}

bool CWorkbookWriter::AddSheet(const std::wstring& name) {
    if (!m->book) return false;
    std::wstring clean;
    for (wchar_t c : name) clean += std::wcschr(L"[]:*?/\\", c) || c < 0x20 ? L'_' : c;
    while (!clean.empty() && clean.front() == L'\'') clean.erase(0, 1);
    while (!clean.empty() && clean.back() == L'\'') clean.pop_back();
    if (clean.empty()) clean = L"Sheet";
    if (clean.size() > 31) clean.resize(31);
    std::wstring unique = clean;
    for (int n = 2; m->names.count(ToLower(unique)); ++n) {
        const std::wstring suffix = Format(L" (%d)", n);
        unique = clean.substr(0, 31 - suffix.size()) + suffix;
    }
    m->names.insert(ToLower(unique));
    m->sheet = workbook_add_worksheet(m->book, ToUtf8(unique).c_str());
    return m->sheet != nullptr;
}

void CWorkbookWriter::WriteString(int row, int column, const std::wstring& text) {
    if (!m->sheet || text.empty()) return;
    std::string bytes = ToUtf8(text.size() > 32767 ? text.substr(0, 32767) : text);
    m->Note(worksheet_write_string(m->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), bytes.c_str(), nullptr));
}

void CWorkbookWriter::WriteNumber(int row, int column, double value) {
    if (!m->sheet || !std::isfinite(value)) return;
    m->Note(worksheet_write_number(m->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr));
}

void CWorkbookWriter::WriteDate(int row, int column, double serial) {
    if (!m->sheet || !std::isfinite(serial)) return;
    m->Note(worksheet_write_number(m->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), serial, m->date));
}

bool CWorkbookWriter::Save(std::wstring& error) {
    if (!m->book) {
        error = L"The workbook cannot be created.";
        return false;
    }
    const lxw_error rc = workbook_close(m->book);
    m->book = nullptr;
    std::error_code ec;
    const lxw_error failed = rc != LXW_NO_ERROR ? rc : m->firstError;
    if (failed == LXW_NO_ERROR) {
        std::filesystem::rename(m->partial, m->target, ec);
        if (!ec) return true;
    }
    std::filesystem::remove(m->partial, ec);
    error = L"The workbook " + FromUtf8(m->target) + L" cannot be written";
    if (failed != LXW_NO_ERROR) error += L": " + FromUtf8(lxw_strerror(failed));
    error += L".";
    return false;
}

}  // namespace lumora
