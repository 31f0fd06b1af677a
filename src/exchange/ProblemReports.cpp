#include "exchange/ProblemReports.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cwctype>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/ExchangeDb.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CProblem, CBaseHier)

CProblem::CProblem() = default;

CProblem::~CProblem() = default;

namespace {

void SerializeImage(CVexoArchive& ar, std::vector<uint8_t>& image) {
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(image.size());
        if (!image.empty()) ar.Write(image.data(), image.size());
        return;
    }
    uint32_t count = 0;
    ar >> count;
    ar.CheckCount(count, 1);
    image.resize(count);
    if (count) ar.Read(image.data(), count);
}

}  // namespace

void CProblem::Serialize(CVexoArchive& ar) {
    CBaseHier::Serialize(ar);
    if (ar.IsStoring()) {
        ar << Length << ActPage << OrigLength;
        ar << Company << SerialCode << UserName << Password << GroupName << EMail;
        ar << Hidden;
    } else {
        ar >> Length >> ActPage >> OrigLength;
        ar >> Company >> SerialCode >> UserName >> Password >> GroupName >> EMail;
        ar >> Hidden;
    }
    SerializeImage(ar, PlanImage);
    SerializeImage(ar, LogImage);
}

int CProblem::GetTypeCode(std::wstring* name) {
    if (name) *name = L"Problem";
    return 0;
}

CProblemArray::CProblemArray() : CHierArray(22) { TypeName = L"Problem"; }

CProblemArray::~CProblemArray() { RemoveAll(); }

CBaseData* CProblemArray::NewElement() {
    auto* p = new CProblem;
    p->pArray = this;
    return p;
}

}  // namespace lumora

namespace lumora::exchange {

bool IsReportTableName(const std::wstring& name) {
    if (name.empty()) return false;
    auto letter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_'; };
    if (!letter(name[0])) return false;
    return std::all_of(name.begin() + 1, name.end(), [&](wchar_t c) { return letter(c) || (c >= L'0' && c <= L'9'); });
}

std::vector<std::wstring> ReportTableEntries(const std::wstring& setting, bool noLimits) {
    std::vector<std::wstring> entries;
    if (setting == L";") {
        entries.emplace_back();
    } else if (setting.find(L';') == std::wstring::npos) {
        entries.push_back(setting);
    } else {
        size_t at = 0;
        for (;;) {
            const size_t next = setting.find(L';', at);
            entries.push_back(setting.substr(at, next == std::wstring::npos ? std::wstring::npos : next - at));
            if (next == std::wstring::npos) break;
            at = next + 1;
        }
    }
    if (!noLimits) {
        auto dropFirst = [&](const std::wstring& name) {
            auto it = std::find_if(entries.begin(), entries.end(), [&](const std::wstring& e) { return EqualsNoCase(e, name); });
            if (it != entries.end()) entries.erase(it);
        };
        dropFirst(std::wstring());
        for (const wchar_t* r : kRestrictedTables) dropFirst(r);
    }
    return entries;
}

std::wstring ReportTableOf(const std::wstring& entry) { return entry + kReportTableSuffix; }

std::wstring TableNameForQuestion(const std::wstring& table) {
    std::wstring out = table;
    const std::wstring cut = kReportTableSuffix;
    for (size_t at = out.find(cut); at != std::wstring::npos; at = out.find(cut, at)) out.erase(at, cut.size());
    return out;
}

// --- The stored log ---

std::vector<uint8_t> EncodeReportLog(const std::wstring& rtf) {
    std::vector<uint8_t> plain;
    plain.reserve((rtf.size() + 1) * 2);
    for (wchar_t c : rtf) {
        // Characters beyond the basic plane go as their surrogate pair.
        const uint32_t u = static_cast<uint32_t>(c);
        auto unit = [&](uint32_t v) {
            plain.push_back(static_cast<uint8_t>(v & 0xFF));
            plain.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        };
        if (u >= 0x10000 && u <= 0x10FFFF) {
            unit(0xD800 + ((u - 0x10000) >> 10));
            unit(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            unit(u);
        }
    }
    plain.push_back(0);
    plain.push_back(0);
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<uint8_t> out(8 + size);
    const uint64_t n = plain.size();
    for (int k = 0; k < 8; ++k) out[static_cast<size_t>(k)] = static_cast<uint8_t>(n >> (8 * k));
    if (compress2(out.data() + 8, &size, plain.data(), static_cast<uLong>(plain.size()), 9) != Z_OK)
        throw CProblemError(L"The report log cannot be compressed.");
    out.resize(8 + size);
    return out;
}

bool DecodeReportLog(const std::vector<uint8_t>& stored, std::wstring& text, std::wstring& error) {
    text.clear();
    if (stored.size() < 8) {
        error = L"The report log is damaged: it is shorter than its count.";
        return false;
    }
    uint64_t n = 0;
    for (int k = 0; k < 8; ++k) n |= static_cast<uint64_t>(stored[static_cast<size_t>(k)]) << (8 * k);
    if (n > kMaxLogBytes) {
        error = Format(L"The report log says it holds %llu bytes, more than the program reads.",
                       static_cast<unsigned long long>(n));
        return false;
    }
    std::vector<uint8_t> plain(static_cast<size_t>(n));
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = L"The report log cannot be inflated.";
        return false;
    }
    z.next_in = const_cast<Bytef*>(stored.data() + 8);
    z.avail_in = static_cast<uInt>(stored.size() - 8);
    z.next_out = plain.data();
    z.avail_out = static_cast<uInt>(plain.size());
    int rc = inflate(&z, Z_FINISH);
    // A stream that still has output when the count is used up is longer
    // than its count says.
    if (rc == Z_BUF_ERROR && z.avail_out == 0 && z.avail_in > 0) rc = Z_DATA_ERROR;
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != n) {
        error = L"The report log is damaged: it does not inflate to the length it gives.";
        return false;
    }
    for (size_t at = 0; at + 1 < plain.size(); at += 2) {
        uint32_t u = plain[at] | (static_cast<uint32_t>(plain[at + 1]) << 8);
        if (u == 0) break;
        if (u >= 0xD800 && u < 0xDC00 && at + 3 < plain.size()) {
            const uint32_t low = plain[at + 2] | (static_cast<uint32_t>(plain[at + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        text += static_cast<wchar_t>(u);
    }
    return true;
}

// --- The connection ---

namespace {

// The key=value pairs of a connection string, braced values unbraced.
std::vector<std::pair<std::wstring, std::wstring>> ConnectionPairs(const std::wstring& text) {
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    size_t at = 0;
    while (at < text.size()) {
        const size_t eq = text.find_first_of(L"=;", at);
        if (eq == std::wstring::npos) {
            if (!Trim(text.substr(at)).empty()) pairs.emplace_back(Trim(text.substr(at)), std::wstring());
            break;
        }
        std::wstring key = Trim(text.substr(at, eq - at));
        if (text[eq] == L';') {
            if (!key.empty()) pairs.emplace_back(key, std::wstring());
            at = eq + 1;
            continue;
        }
        size_t v = eq + 1;
        while (v < text.size() && text[v] == L' ') ++v;
        std::wstring value;
        if (v < text.size() && (text[v] == L'{' || text[v] == L'"')) {
            const wchar_t close = text[v] == L'{' ? L'}' : L'"';
            ++v;
            while (v < text.size()) {
                if (text[v] == close) {
                    if (v + 1 < text.size() && text[v + 1] == close) {
                        value += close;
                        v += 2;
                        continue;
                    }
                    ++v;
                    break;
                }
                value += text[v++];
            }
            const size_t end = text.find(L';', v);
            at = end == std::wstring::npos ? text.size() : end + 1;
        } else {
            const size_t end = text.find(L';', v);
            value = Trim(text.substr(v, end == std::wstring::npos ? std::wstring::npos : end - v));
            at = end == std::wstring::npos ? text.size() : end + 1;
        }
        pairs.emplace_back(key, value);
    }
    return pairs;
}

const std::wstring* Find(const std::vector<std::pair<std::wstring, std::wstring>>& pairs, const wchar_t* key) {
    for (const auto& [k, v] : pairs)
        if (EqualsNoCase(k, key)) return &v;
    return nullptr;
}

bool IsTdsDriver(const std::wstring& driver) { return ToLower(driver).find(L"tds") != std::wstring::npos; }

// Keys that loosen the channel's protection or name a password: the
// program sets them itself.
bool IsGuardedKey(const std::wstring& key) {
    for (const wchar_t* k : {L"Encryption", L"Encrypt", L"ca file", L"check certificate hostname", L"PWD", L"Password",
                             L"UID", L"User ID"})
        if (EqualsNoCase(key, k)) return true;
    return false;
}

}  // namespace

std::wstring ProblemConnectionString(const ProblemDbSettings& s) {
    const auto pairs = ConnectionPairs(s.Connection);
    std::wstring out;
    auto add = [&](const std::wstring& key, const std::wstring& value) {
        if (!out.empty()) out += L';';
        out += db::OdbcProperty(key, value);
    };
    bool tds = false;
    if (Find(pairs, L"Provider")) {
        // The OLE DB form of older installations: its server, database and
        // workstation; its security and encryption keys give way to ours.
        add(L"Driver", s.Driver);
        tds = IsTdsDriver(s.Driver);
        if (const std::wstring* v = Find(pairs, L"Data Source")) add(L"Server", *v);
        if (const std::wstring* v = Find(pairs, L"Initial Catalog")) add(L"Database", *v);
        if (const std::wstring* v = Find(pairs, L"Workstation ID")) add(L"WSID", *v);
    } else {
        const std::wstring* driver = Find(pairs, L"Driver");
        tds = driver ? IsTdsDriver(*driver) : IsTdsDriver(s.Driver) && Find(pairs, L"Server");
        for (const auto& [k, v] : pairs)
            if (!IsGuardedKey(k)) add(k, v);
    }
    if (tds) {
        // The channel is always encrypted and the server's certificate
        // checked against the system's authorities and its host name.
        add(L"Encryption", L"require");
        add(L"ca file", L"system");
        add(L"check certificate hostname", L"yes");
        add(L"ClientCharset", L"UTF-8");
    }
    if (!s.Login.empty()) add(L"UID", s.Login);
    return out;
}

std::unique_ptr<db::CConnection> OpenProblemDb(const ProblemDbSettings& settings) {
    if (Trim(settings.Connection).empty())
        throw CProblemError(L"No report database is set (the setting ProblemReportConnStr is empty).");
    return db::OpenOdbc(ProblemConnectionString(settings), false, settings.Login.empty() ? std::wstring() : settings.Password);
}

// --- Listing ---

void AddListedRow(ProblemListing& listing, const ProblemRow& row, const std::wstring& filter,
                  std::vector<std::wstring>& groupNames, CProblemArray* problems) {
    listing.Bytes += static_cast<int64_t>(row.Name.size());
    if (!filter.empty() && row.Name.find(filter) == std::wstring::npos) return;
    const std::wstring group = Trim(row.GroupName);
    auto it = std::find_if(listing.Groups.begin(), listing.Groups.end(),
                           [&](const ProblemListing::Group& g) { return EqualsNoCase(g.Name, group); });
    listing.MaxId = std::max(listing.MaxId, row.Id);
    if (it == listing.Groups.end()) {
        listing.Groups.push_back({group, {}});
        it = listing.Groups.end() - 1;
        if (std::none_of(groupNames.begin(), groupNames.end(), [&](const std::wstring& g) { return EqualsNoCase(g, group); }))
            groupNames.push_back(group);
    }
    it->Reports.push_back({row.Id, row.Name});
    ++listing.Items;
    if (row.Log.empty()) return;
    listing.Bytes += static_cast<int64_t>(row.Log.size());
    if (!row.UserName.empty()) {
        const TimeValue t = TIME::Parse(Trim(row.UserName), kReportTimePattern);
        listing.Latest = std::max(listing.Latest, t);
    }
    std::wstring text, error;
    // A damaged log shows nothing; the report keeps its description.
    DecodeReportLog(row.Log, text, error);
    listing.LogTexts.emplace_back(row.Id, text);
    if (!problems) return;
    auto* p = static_cast<CProblem*>(problems->NewElement());
    p->Id = row.Id;
    p->Length = row.Length;
    p->ActPage = row.ActPage;
    p->OrigLength = row.OrigLength;
    p->Company = row.Company;
    p->SerialCode = row.SerialCode;
    p->UserName = row.UserName;
    p->Password = row.Password;
    p->GroupName = row.GroupName;
    p->EMail = row.EMail;
    p->Name = row.Name;
    p->Hidden = row.Hidden != 0;
    p->LogImage = row.Log;
    problems->Add(p);
}

std::wstring ListingStatus(const ProblemListing& listing, int64_t milliseconds) {
    std::wstring s = Format(L"(%d items, %lld bytes, %d secs)", listing.Items, static_cast<long long>(listing.Bytes),
                            static_cast<int>(milliseconds / 1000));
    if (listing.Latest > 0) s += L"Last: " + TIME::Format(listing.Latest, kReportTimePattern);
    return s;
}

// --- The table ---

namespace {

using db::Column;
using db::ColumnType;
using db::Param;

// The columns read, in the order of the statements below.
const std::vector<Column>& HeadColumns() {
    static const std::vector<Column> c = {
        {1, L"ID", ColumnType::I4, 0},          {2, L"Length", ColumnType::I4, 0},
        {3, L"ActPage", ColumnType::I4, 0},     {4, L"OrigLength", ColumnType::I4, 0},
        {5, L"Company", ColumnType::WStr, 64},  {6, L"SerialCode", ColumnType::WStr, 10},
        {7, L"UserName", ColumnType::WStr, 64}, {8, L"Password", ColumnType::WStr, 64},
        {9, L"GroupName", ColumnType::WStr, 64}, {10, L"EMail", ColumnType::WStr, 255},
        {11, L"Name", ColumnType::WStr, static_cast<int>(kNameRead)}, {12, L"Hidden", ColumnType::I4, 0},
        {13, L"vxm", ColumnType::Bytes, 0},     {14, L"ReservedByID", ColumnType::I4, 0},
        {15, L"ReservedBy", ColumnType::WStr, 50},
    };
    return c;
}

std::wstring HeadSelect(const std::wstring& longColumn, bool hiddenless) {
    return std::wstring(L"SELECT [ID], [Length], [ActPage], [OrigLength], [Company], [SerialCode], [UserName], [Password], "
                        L"[GroupName], [EMail], [Name], ") +
           (hiddenless ? L"[ID], " : L"[Hidden], ") + L"[" + longColumn + L"], [ReservedByID], [ReservedBy] FROM ";
}

ProblemRow RowOf(const std::vector<db::Value>& v, bool planColumn) {
    ProblemRow r;
    r.Id = v[0].integer;
    r.Length = v[1].integer;
    r.ActPage = v[2].integer;
    r.OrigLength = v[3].integer;
    r.Company = v[4].text;
    r.SerialCode = v[5].text;
    r.UserName = v[6].text;
    r.Password = v[7].text;
    r.GroupName = v[8].text;
    r.EMail = v[9].text;
    r.Name = v[10].text;
    r.Hidden = v[11].integer;
    (planColumn ? r.Plan : r.Log) = v[12].bytes;
    r.ReservedById = v[13].integer;
    r.ReservedBy = v[14].text;
    return r;
}

std::wstring Cut(const std::wstring& text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

// Runs `work` in a transaction of its own: committed when it returns,
// rolled back when it throws.
template <class Work>
auto InTransaction(db::CConnection& c, Work work) {
    c.Begin();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            c.Commit();
        } else {
            auto result = work();
            c.Commit();
            return result;
        }
    } catch (...) {
        c.Rollback();
        throw;
    }
}

bool HasRow(db::CConnection& c, const std::wstring& table, const std::wstring& quoted, int32_t id) {
    static const std::vector<Column> idOnly = {{1, L"ID", ColumnType::I4, 0}};
    auto rows = c.Query(table, L"SELECT [ID] FROM " + quoted + L" WHERE ([ID] = ?)", {Param::Int(id)}, idOnly);
    db::Value v;
    return rows->Next(&v);
}

}  // namespace

CProblemDb::CProblemDb(const std::wstring& table, Connect connect)
    : m_table(table.empty() ? std::wstring(kDefaultReportTable) : table), m_connect(std::move(connect)) {
    if (m_table != kNoReportTable && !IsReportTableName(m_table))
        throw CProblemError(L"\"" + m_table +
                            L"\" is no report table name: a name is letters, digits and \"_\", and starts with no digit.");
}

std::wstring CProblemDb::Quoted(db::CConnection& c) const {
    if (m_table == kNoReportTable) throw CProblemError(L"No report database is used.");
    return c.Quote(m_table);
}

ProblemListing CProblemDb::List(bool hiddenOnly, const std::wstring& filter, std::vector<std::wstring>& groupNames,
                                CProblemArray* problems, const std::function<bool()>& stop,
                                const std::function<void(const ProblemListing&)>& rowListed) {
    ProblemListing listing;
    // No report database: nothing lists, and nothing connects.
    if (m_table == kNoReportTable) return listing;
    auto c = m_connect();
    const bool hiddenless = m_table.find(kHiddenlessMarker) != std::wstring::npos;
    std::wstring sql = HeadSelect(L"vxmRTF", hiddenless) + Quoted(*c);
    std::vector<Param> params;
    if (!hiddenless) {
        sql += L" WHERE ([Hidden] = ?)";
        params.push_back(Param::Int(hiddenOnly ? 1 : 0));
    }
    if (problems) problems->RemoveAll();
    auto rows = c->Query(m_table, sql, params, HeadColumns());
    std::vector<db::Value> v(HeadColumns().size());
    const auto start = std::chrono::steady_clock::now();
    bool any = false;
    for (;;) {
        bool more = false;
        try {
            more = rows->Next(v.data());
        } catch (const db::CDbError&) {
            // The first fetch's failure is the listing's; a later one ends
            // the listing with what it has.
            if (!any) throw;
        }
        if (!more) break;
        any = true;
        AddListedRow(listing, RowOf(v, false), filter, groupNames, problems);
        if (rowListed) rowListed(listing);
        if (stop && stop()) break;
    }
    if (any) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        listing.Status = ListingStatus(listing, ms);
    }
    return listing;
}

bool CProblemDb::Read(int32_t id, bool withPlan, ProblemRow& row) {
    auto c = m_connect();
    const bool hiddenless = m_table.find(kHiddenlessMarker) != std::wstring::npos;
    auto rows = c->Query(m_table, HeadSelect(withPlan ? L"vxmFile" : L"vxmRTF", hiddenless) + Quoted(*c) + L" WHERE ([ID] = ?)",
                         {Param::Int(id)}, HeadColumns());
    std::vector<db::Value> v(HeadColumns().size());
    while (rows->Next(v.data())) {
        if (v[0].integer != id) continue;
        row = RowOf(v, withPlan);
        return true;
    }
    return false;
}

int32_t CProblemDb::File(ProblemRow row, int32_t highestListed) {
    auto c = m_connect();
    const std::wstring table = Quoted(*c);
    return InTransaction(*c, [&] {
        int32_t highest = highestListed;
        {
            static const std::vector<Column> idOnly = {{1, L"ID", ColumnType::I4, 0}};
            auto rows = c->Query(m_table, L"SELECT [ID] FROM " + table, {}, idOnly);
            db::Value v;
            while (rows->Next(&v)) highest = std::max(highest, v.integer);
        }
        int32_t id = std::max(highest, 1) + 1;
        auto insert = c->Prepare(L"INSERT INTO " + table +
                                 L" ([ID], [Length], [ActPage], [OrigLength], [Company], [SerialCode], [UserName], [Password], "
                                 L"[GroupName], [EMail], [Name], [Hidden], [vxmFile], [vxmRTF]) "
                                 L"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int attempt = 0;; ++attempt) {
            try {
                insert->Run({Param::Int(id), Param::Int(row.Length), Param::Int(row.ActPage), Param::Int(row.OrigLength),
                             Param::Str(Cut(row.Company, 64)), Param::Str(Cut(row.SerialCode, 10)),
                             Param::Str(Cut(row.UserName, 64)), Param::Str(std::wstring()), Param::Str(Cut(row.GroupName, 64)),
                             Param::Str(std::wstring()), Param::Str(Cut(row.Name, kNameWritten)), Param::Int(row.Hidden),
                             Param::Blob(row.Plan), Param::Blob(row.Log)});
                return id;
            } catch (const db::CDbError&) {
                // Another program took the id since the scan: the next one.
                if (attempt >= 20 || !HasRow(*c, m_table, table, id)) throw;
                ++id;
            }
        }
    });
}

void CProblemDb::SetHidden(int32_t id, bool hidden) {
    auto c = m_connect();
    const std::wstring table = Quoted(*c);
    InTransaction(*c, [&] {
        c->Prepare(L"UPDATE " + table + L" SET [Hidden] = ? WHERE ([ID] = ?)")->Run({Param::Int(hidden ? 1 : 0), Param::Int(id)});
    });
}

void CProblemDb::SetGroup(int32_t id, const std::wstring& group) {
    auto c = m_connect();
    const std::wstring table = Quoted(*c);
    InTransaction(*c, [&] {
        c->Prepare(L"UPDATE " + table + L" SET [GroupName] = ? WHERE ([ID] = ?)")->Run({Param::Str(Cut(group, 64)), Param::Int(id)});
    });
}

void CProblemDb::Delete(int32_t id) {
    auto c = m_connect();
    const std::wstring table = Quoted(*c);
    InTransaction(*c, [&] { c->Prepare(L"DELETE FROM " + table + L" WHERE ([ID] = ?)")->Run({Param::Int(id)}); });
}

bool CProblemDb::Rewrite(const ProblemRow& row) {
    auto c = m_connect();
    const std::wstring table = Quoted(*c);
    const bool hiddenless = m_table.find(kHiddenlessMarker) != std::wstring::npos;
    return InTransaction(*c, [&] {
        if (!HasRow(*c, m_table, table, row.Id)) return false;
        // One change of the row: what the rewrite does not set (the log
        // when none is given, the mail, password and reservation columns)
        // stays as it was.
        std::wstring sql = L"UPDATE " + table +
                           L" SET [Length] = ?, [OrigLength] = ?, [ActPage] = ?, [Company] = ?, [SerialCode] = ?, "
                           L"[UserName] = ?, [GroupName] = ?, [Name] = ?, [vxmFile] = ?";
        std::vector<Param> params = {Param::Int(row.Length),           Param::Int(row.OrigLength),
                                     Param::Int(row.ActPage),          Param::Str(Cut(row.Company, 64)),
                                     Param::Str(Cut(row.SerialCode, 10)), Param::Str(Cut(row.UserName, 64)),
                                     Param::Str(Cut(row.GroupName, 64)), Param::Str(Cut(row.Name, kNameWritten)),
                                     Param::Blob(row.Plan)};
        if (!row.Log.empty()) {
            sql += L", [vxmRTF] = ?";
            params.push_back(Param::Blob(row.Log));
        }
        if (!hiddenless) {
            sql += L", [Hidden] = ?";
            params.push_back(Param::Int(row.Hidden));
        }
        sql += L" WHERE ([ID] = ?)";
        params.push_back(Param::Int(row.Id));
        c->Prepare(sql)->Run(params);
        return true;
    });
}

void SetReportLink(CVexoDoc& doc, const std::wstring& table, int32_t id) {
    doc.PropertyRecord.SetProperty(L"ProblemReportTable", table);
    doc.PropertyRecord.SetProperty(L"ProblemReportId", std::to_wstring(id));
}

void GetReportLink(CVexoDoc& doc, std::wstring& table, int32_t& id) {
    table.clear();
    id = 0;
    std::wstring text;
    doc.PropertyRecord.FindProperty(L"ProblemReportTable", table);
    if (doc.PropertyRecord.FindProperty(L"ProblemReportId", text, true)) id = static_cast<int32_t>(LeadingInteger(text));
}

void LoadReportPlan(CVexoDoc& doc, const std::vector<uint8_t>& image) {
    if (image.empty()) return;
    std::wstring why;
    const bool loaded = doc.LoadOrKeep([&] {
        try {
            doc.LoadFromMemory(image);
        } catch (const std::exception& e) {
            why = FromUtf8(e.what());
            throw;
        }
    });
    if (!loaded)
        throw CProblemError(L"The plan stored with the report cannot be read" + (why.empty() ? std::wstring(L".") : L": " + why));
}

}  // namespace lumora::exchange
