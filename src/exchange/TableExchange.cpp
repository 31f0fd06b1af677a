#include "exchange/TableExchange.h"

#include <cmath>
#include <cwctype>
#include <unordered_map>

#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/ExchangeDb.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::exchange {

namespace {

constexpr CFieldDefBits kLiteralBits = FieldBit::Date | FieldBit::Text | 0x20000 | 0x40000 | 0x80000 | 0x1000000;
constexpr CFieldDefBits kNotRead = 0x20000000;
// Dates cross the database in the form that SQLite and the ODBC drivers
// read as timestamps.
const wchar_t* const kDateFormat = L"%Y-%m-%d %H:%M:%S";

[[noreturn]] void Refuse(const std::wstring& name, const std::wstring& why) { throw db::CDbError({}, 0, {}, why + L": \"" + name + L"\""); }

bool AllDigits(const std::wstring& t, size_t from) {
    if (from >= t.size()) return false;
    for (size_t i = from; i < t.size(); ++i)
        if (t[i] < L'0' || t[i] > L'9') return false;
    return true;
}

bool IsIntegerText(const std::wstring& t) { return AllDigits(t, !t.empty() && t[0] == L'-' ? 1 : 0); }

// A number text of a number field, with "." or "," as its decimal mark.
bool ReadNumber(const std::wstring& text, double& out) {
    std::string s = ToUtf8(Trim(text));
    if (s.empty() || s.size() > 40) return false;
    if (s.find('.') == std::string::npos)
        for (char& c : s)
            if (c == ',') c = '.';
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

int ClampUnit(int unit) { return unit < 0 || unit > 7 ? 4 : unit; }

// The element's own duration unit for the time of its row.
class UnitScope {
public:
    UnitScope(CBaseData& element, int unit) : m_element(element), m_unit(element.DurationUnit) { element.DurationUnit = unit; }
    ~UnitScope() { m_element.DurationUnit = m_unit; }
    UnitScope(const UnitScope&) = delete;
    UnitScope& operator=(const UnitScope&) = delete;

private:
    CBaseData& m_element;
    int32_t m_unit;
};

CFieldDef Def(CBaseArray& c, int field) {
    CFieldDef def;
    c.GetFieldDef(field, &def);
    return def;
}

std::wstring ColumnType(const CFieldDef& def) {
    const CFieldDefBits f = def.Flags;
    if (f & FieldBit::Date) return L"TIMESTAMP";
    if (f & FieldBit::Integer) return L"INTEGER";
    if (f & FieldBit::Number) return L"FLOAT";
    if (f & FieldBit::LongText) return L"VARCHAR(255)";
    if ((f & FieldBit::Text) && def.TextLength > 0) return L"VARCHAR(" + std::to_wstring(def.TextLength) + L")";
    if (f & FieldBit::YesNo) return L"INTEGER";
    return L"VARCHAR(255)";
}

std::wstring StripKey(const std::wstring& text, bool* key) {
    std::wstring t = text;
    bool found = false;
    for (size_t at = t.find(L"(*)"); at != std::wstring::npos; at = t.find(L"(*)")) {
        t.erase(at, 3);
        found = true;
    }
    if (key) *key = found;
    return t;
}

std::wstring IntegerText(int64_t v) { return std::to_wstring(v); }

std::wstring NumberText(double v) {
    std::wstring t;
    NumberToText(v, t);
    return t;
}

std::wstring Cut(const std::wstring& text, int start, int length) {
    if (start <= 0 && length <= 0) return text;
    const size_t from = static_cast<size_t>(std::max(start, 0));
    if (from >= text.size()) return {};
    return length > 0 ? text.substr(from, static_cast<size_t>(length)) : text.substr(from);
}

// The key text of a cell.
std::wstring KeyText(const db::Cell& c) {
    switch (c.kind) {
    case db::Cell::Kind::Null: return {};
    case db::Cell::Kind::Integer: return IntegerText(c.integer);
    case db::Cell::Kind::Real: return IntegerText(static_cast<int64_t>(c.number));
    case db::Cell::Kind::Text: return c.text;
    case db::Cell::Kind::Date: return IntegerText(static_cast<int64_t>(db::WallClockSeconds(c.time)));
    }
    return {};
}

// What a "+" part of a column contributes.
std::wstring JoinedText(const db::Cell& c) {
    if (c.kind == db::Cell::Kind::Text) return c.text;
    if (c.kind == db::Cell::Kind::Real || c.kind == db::Cell::Kind::Integer) {
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L"%.0f", c.number);
        return buffer;
    }
    return {};
}

// One cell into a field.
void SetCell(CBaseData& element, int field, const CFieldDef& def, const db::Cell& c, const SourceSpec& source) {
    std::wstring text;
    switch (c.kind) {
    case db::Cell::Kind::Null: element.SetFieldText(field, text); return;
    case db::Cell::Kind::Text: text = Cut(c.text, source.start, source.length); break;
    case db::Cell::Kind::Date: element.SetDateValue(field, db::WallClockSeconds(c.time)); return;
    case db::Cell::Kind::Integer:
        if (def.Flags & FieldBit::Date) {
            if (c.number > 100) element.SetDateValue(field, static_cast<TimeValue>(std::llround(c.number * 86400.0 - 2208988800.0)));
            return;
        }
        text = IntegerText(c.integer);
        break;
    case db::Cell::Kind::Real:
        if (def.Flags & FieldBit::Date) {
            if (c.number > 100) element.SetDateValue(field, static_cast<TimeValue>(std::llround(c.number * 86400.0 - 2208988800.0)));
            return;
        }
        text = NumberText(c.number);
        break;
    }
    element.SetFieldText(field, text);
}

}  // namespace

bool IsPlainName(const std::wstring& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    bool visible = false;
    for (wchar_t c : name) {
        // Beyond ASCII: the letters of Latin-1 and any character past it
        // that is no punctuation, mark or format character of its own.
        const bool wide = (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) ||
                          (c >= 0x100 && !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x303F) && c != 0xFEFF &&
                           !(c >= 0xFF00 && c <= 0xFF0F) && !(c >= 0xD800 && c <= 0xDFFF));
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' || wide;
        if (!letter && c != L' ') return false;
        visible = visible || letter;
    }
    return visible;
}

std::wstring CutTableName(const std::wstring& name) {
    const size_t at = name.find_first_of(L"$./\\?#");
    return at == std::wstring::npos ? name : name.substr(0, at);
}

void CheckName(const std::wstring& name, const wchar_t* what) {
    if (!IsPlainName(name))
        Refuse(name, std::wstring(L"The ") + what +
                         L" name is refused: a name is made of letters, digits, \"_\" and blanks, at most 128 characters");
}

namespace {

SourceSpec ParseSpec(const std::wstring& text) {
    SourceSpec source;
    const std::wstring body = StripKey(text, &source.key);
    if (body.find(L'+') != std::wstring::npos || body.find(L'"') != std::wstring::npos) {
        source.joined = true;
        size_t at = 0;
        while (true) {
            const size_t plus = body.find(L'+', at);
            std::wstring part = Trim(body.substr(at, plus == std::wstring::npos ? std::wstring::npos : plus - at));
            if (part.empty()) Refuse(text, L"The source has an empty part");
            if (part.front() == L'"') {
                if (part.size() < 2 || part.back() != L'"') Refuse(text, L"The source has an unclosed quotation");
                SourceSpec::Part p;
                p.literal = true;
                for (wchar_t c : part)
                    if (c != L'"') p.text += c;
                source.parts.push_back(std::move(p));
            } else {
                CheckName(part, L"column");
                source.parts.push_back({false, part});
            }
            if (plus == std::wstring::npos) break;
            at = plus + 1;
        }
        return source;
    }
    std::vector<std::wstring> pieces;
    size_t at = 0;
    while (at <= body.size()) {
        const size_t semi = body.find(L';', at);
        std::wstring piece = Trim(body.substr(at, semi == std::wstring::npos ? std::wstring::npos : semi - at));
        if (!piece.empty()) pieces.push_back(std::move(piece));
        if (semi == std::wstring::npos) break;
        at = semi + 1;
    }
    if (pieces.empty() || pieces.size() > 3) Refuse(text, L"The source is no column, column;start;length or parts joined by +");
    CheckName(pieces[0], L"column");
    source.parts.push_back({false, pieces[0]});
    for (size_t i = 1; i < pieces.size(); ++i) {
        if (!AllDigits(pieces[i], 0) || pieces[i].size() > 6) Refuse(text, L"The start and the length of a source are numbers");
        (i == 1 ? source.start : source.length) = std::stoi(pieces[i]);
    }
    return source;
}

}  // namespace

SourceSpec ParseSourceSpec(const std::wstring& text) {
    try {
        return ParseSpec(text);
    } catch (const db::CDbError& e) {
        // The whole source is named, not the piece of it that failed.
        if (e.Text.find(L"\"" + text + L"\"") != std::wstring::npos) throw;
        throw db::CDbError({}, 0, {}, e.Text + L" in the source \"" + text + L"\"");
    }
}

void CheckMappings(const std::vector<CVexoTransportField>& maps) {
    for (const CVexoTransportField& m : maps) ParseSourceSpec(m.ColumnName);
}

std::vector<WrittenColumn> WrittenColumns(CBaseArray& collection, const std::vector<CVexoTransportField>& maps) {
    std::vector<WrittenColumn> columns;
    const int count = collection.GetFieldCount();
    for (const CVexoTransportField& m : maps) {
        if (m.FieldId < 1 || m.FieldId >= count) continue;
        const SourceSpec source = ParseSourceSpec(m.ColumnName);
        if (source.joined) continue;
        columns.push_back({m.FieldId, source.parts[0].text});
    }
    std::stable_sort(columns.begin(), columns.end(), [](const WrittenColumn& a, const WrittenColumn& b) { return a.field < b.field; });
    // One column per name: a second mapping onto it would break the table.
    std::vector<WrittenColumn> unique;
    for (const WrittenColumn& c : columns) {
        bool seen = false;
        for (const WrittenColumn& u : unique) seen = seen || EqualsNoCase(u.column, c.column) || u.field == c.field;
        if (!seen) unique.push_back(c);
    }
    return unique;
}

void DropTable(db::CConnection& database, const std::wstring& table) {
    const std::wstring name = CutTableName(table);
    CheckName(name, L"table");
    try {
        database.Execute(L"DROP TABLE " + database.Quote(name));
    } catch (const db::CDbError&) {
    }
}

void ClearTable(db::CConnection& database, const std::wstring& table) {
    const std::wstring name = CutTableName(table);
    CheckName(name, L"table");
    try {
        database.Execute(L"DELETE FROM " + database.Quote(name) + L" WHERE 1=1");
    } catch (const db::CDbError&) {
    }
}

bool TableExists(db::CConnection& database, const std::wstring& table) {
    const std::wstring name = CutTableName(table);
    CheckName(name, L"table");
    try {
        return database.HasTable(name);
    } catch (const db::CDbError&) {
        return false;
    }
}

void CreateTable(db::CConnection& database, CBaseArray& collection, const std::wstring& table,
                 const std::vector<WrittenColumn>& columns) {
    const std::wstring name = CutTableName(table);
    CheckName(name, L"table");
    for (const WrittenColumn& c : columns) CheckName(c.column, L"column");
    DropTable(database, name);
    std::wstring sql = L"CREATE TABLE " + database.Quote(name) + L" (" + database.Quote(L"ROW") + L" INTEGER NULL";
    for (const WrittenColumn& c : columns)
        sql += L", " + database.Quote(c.column) + L" " + ColumnType(Def(collection, c.field)) + L" NULL";
    database.Execute(sql + L")");
}

int InsertRows(db::CConnection& database, CBaseArray& collection, const std::wstring& table,
               const std::vector<WrittenColumn>& columns, int unit) {
    const std::wstring name = CutTableName(table);
    CheckName(name, L"table");
    if (columns.empty()) return 0;
    std::wstring names, marks;
    std::vector<CFieldDef> defs;
    for (size_t i = 0; i < columns.size(); ++i) {
        CheckName(columns[i].column, L"column");
        names += (i ? L", " : L"") + database.Quote(columns[i].column);
        marks += i ? L", ?" : L"?";
        defs.push_back(Def(collection, columns[i].field));
    }
    auto statement = database.Prepare(L"INSERT INTO " + database.Quote(name) + L" (" + names + L") VALUES (" + marks + L")");
    // Money and percentages go out as plain numbers, dates in one form.
    ValueGuard<std::wstring> currency(CurrencySymbol, std::wstring());
    ValueGuard<wchar_t> percent(PercentSign, L'\0');
    ValueGuard<std::wstring> dates(collection.DateFormat, std::wstring(kDateFormat));
    const int rowUnit = ClampUnit(unit);
    std::vector<db::Param> params(columns.size());
    int written = 0;
    for (CBaseData* element : collection) {
        if (!element || !element->IsVisible()) continue;
        UnitScope scope(*element, rowUnit);
        for (size_t i = 0; i < columns.size(); ++i) {
            std::wstring text;
            element->GetFieldText(columns[i].field, text);
            const CFieldDefBits flags = defs[i].Flags;
            double number = 0;
            if (text.empty() && (flags & FieldBit::Date)) params[i] = db::Param::Null();
            else if (text.empty() && (flags & FieldBit::Number)) params[i] = db::Param::Int(0);
            else if (flags & kLiteralBits) params[i] = db::Param::Str(text);
            else if (IsIntegerText(text) && text.size() < 19) params[i] = db::Param::Int(std::stoll(text));
            else if ((flags & FieldBit::Number) && ReadNumber(text, number)) params[i] = db::Param::Real(number);
            else params[i] = db::Param::Str(text);
        }
        statement->Run(params);
        ++written;
    }
    return written;
}

bool ReadTable(db::CConnection& database, CBaseArray& collection, const std::wstring& table,
               const std::vector<CVexoTransportField>& maps, int unit, ReadResult* result, std::wstring* why) {
    CheckName(table, L"table");
    CheckMappings(maps);
    std::unique_ptr<db::CAnyRowset> rows;
    try {
        rows = database.OpenAny(table);
    } catch (const db::CDbError& e) {
        if (why) *why = e.Message();
        return false;
    }
    const int count = collection.GetFieldCount();
    // The index of a column by its name, without regard to case.
    std::unordered_map<std::wstring, int> columnAt;
    for (size_t i = 0; i < rows->Names().size(); ++i) columnAt.emplace(ToLower(rows->Names()[i]), static_cast<int>(i));
    struct Plain {
        int field;
        int column;
        CFieldDef def;
        SourceSpec source;
    };
    struct Joined {
        int field;
        std::vector<std::pair<bool, std::wstring>> parts;  // literal, or a column's index as text
        std::vector<int> columns;
    };
    std::vector<Plain> plain;
    std::vector<Joined> joined;
    std::vector<std::pair<int, int>> keys;  // field, column (-1: none)
    for (const CVexoTransportField& m : maps) {
        if (m.FieldId < 1 || m.FieldId >= count) continue;
        CFieldDef def = Def(collection, m.FieldId);
        SourceSpec source = ParseSourceSpec(m.ColumnName);
        if (source.joined) {
            Joined j{m.FieldId, {}, {}};
            for (const SourceSpec::Part& p : source.parts) {
                // Parts of a joined source name their columns exactly.
                int at = -1;
                for (size_t i = 0; i < rows->Names().size() && at < 0; ++i)
                    if (rows->Names()[i] == p.text) at = static_cast<int>(i);
                j.parts.emplace_back(p.literal, p.text);
                j.columns.push_back(p.literal ? -1 : at);
            }
            joined.push_back(std::move(j));
            continue;
        }
        auto it = columnAt.find(ToLower(source.parts[0].text));
        const int column = it == columnAt.end() ? -1 : it->second;
        if (source.key) keys.emplace_back(m.FieldId, column);
        if (def.Flags & kNotRead) continue;
        if (column >= 0) plain.push_back({m.FieldId, column, std::move(def), std::move(source)});
    }
    const int rowUnit = ClampUnit(unit);
    CProject* project = collection.GetTypeCode() == DataType::Task ? static_cast<CProject*>(collection.Project) : nullptr;
    // The elements by their key texts, first in index order winning.
    std::unordered_map<std::wstring, CBaseData*> byKey;
    auto keyOf = [&](CBaseData& e) {
        std::wstring k;
        for (const auto& [field, column] : keys) {
            std::wstring t;
            e.GetFieldText(field, t);
            k += ToLower(t);
            k += L'\x1f';
        }
        return k;
    };
    if (!keys.empty())
        for (CBaseData* e : collection)
            if (e) byKey.emplace(keyOf(*e), e);
    ReadResult done;
    std::vector<db::Cell> cells;
    while (rows->Next(cells)) {
        ++done.rows;
        CBaseData* element = nullptr;
        std::wstring key;
        if (!keys.empty()) {
            for (const auto& [field, column] : keys) {
                if (column >= 0) key += ToLower(KeyText(cells[static_cast<size_t>(column)]));
                key += L'\x1f';
            }
            auto it = byKey.find(key);
            if (it != byKey.end()) element = it->second;
        }
        const bool isNew = element == nullptr;
        if (isNew) {
            element = collection.NewElement();
            if (!element) throw db::CDbError(table, rows->Row(), {}, L"the collection makes no new elements");
            if (project) {
                project->DefaultTask.pArray = &project->Tasks;
                static_cast<CTask*>(element)->Copy(project->DefaultTask);
                element->pArray = &collection;
            }
        }
        {
            UnitScope scope(*element, rowUnit);
            for (const Plain& p : plain) SetCell(*element, p.field, p.def, cells[static_cast<size_t>(p.column)], p.source);
            for (const Joined& j : joined) {
                std::wstring text;
                for (size_t i = 0; i < j.parts.size(); ++i) {
                    if (j.parts[i].first) text += j.parts[i].second;
                    else if (j.columns[i] >= 0) text += JoinedText(cells[static_cast<size_t>(j.columns[i])]);
                }
                element->SetFieldText(j.field, text);
            }
        }
        if (isNew) {
            collection.Add(element);
            ++done.added;
            if (!keys.empty()) byKey.emplace(key, element);
        } else {
            ++done.updated;
        }
        element->UpdatePercentages();
    }
    if (result) *result = done;
    return true;
}

}  // namespace lumora::exchange
