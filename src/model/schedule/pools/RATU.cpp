// The work-content library: its items' fields, the collection's catalogue
// and the reader of the compressed library file.
#include "model/schedule/pools/RATU.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <unordered_map>

#include "model/records/FieldDef.h"
#include "platform/Deflate.h"
#include "platform/DelimitedText.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "model/core/SplitText.h"
#include "model/core/Types.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CRATU, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CRATUArray, CHierArray)

// --- The item ---

namespace {

int DecimalsOf(CBaseArray* array, int field) {
    if (!array) return 3;
    CFieldDef def;
    array->GetFieldDef(field, &def);
    return std::clamp<int>(def.Decimals, 0, 16);
}

}  // namespace

int CRATU::GetFieldText(int field, std::wstring& text) {
    text.clear();
    switch (field) {
        case RatuField::Hier:
            if (HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            break;
        case RatuField::Column2: text = Column2Text; break;
        case RatuField::Code: text = RATUCode; break;
        case RatuField::Name: text = Name; break;
        case RatuField::Unit: text = Unit; break;
        case RatuField::UnitHour: UnitHour.Format(text, DecimalsOf(pArray, field)); break;
        case RatuField::DayCapac: DayCapac.Format(text, DecimalsOf(pArray, field)); break;
        case RatuField::Crew: text = RATURes; break;
        case RatuField::Www: text = Www; break;
        case RatuField::Reference: text = RATU; break;
        default: break;
    }
    return 1;
}

bool CRATU::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case RatuField::Column2: Column2Text = text; break;
        case RatuField::Code: RATUCode = text; break;
        case RatuField::Name: Name = text; break;
        case RatuField::Unit: Unit = text; break;
        case RatuField::UnitHour: {
            CNumber n;
            UnitHour.Value = n.Parse(text);
            break;
        }
        case RatuField::DayCapac: {
            CNumber n;
            const double v = n.Parse(text);
            DayCapac.Value = IsNoValue(v) ? 0.0 : v;
            break;
        }
        case RatuField::Crew: RATURes = text; break;
        case RatuField::Www: Www = text; break;
        case RatuField::Reference: RATU = text; break;
        default: return false;
    }
    return true;
}

void CRATU::Serialize(CVexoArchive& ar) { CBaseHier::Serialize(ar); }

std::wstring& CRATU::GetDisplayText(std::wstring& text, int mode) const {
    if (mode == 0 || mode == 3) text = RATUCode + L"  " + Name;
    if (!Unit.empty()) text += L" (" + Unit + L")";
    return text;
}

std::vector<CRATU*> CRATU::Descendants() const {
    std::vector<CRATU*> out;
    WalkBelow(*this, 0, [&](CRATU* item, int) {
        out.push_back(item);
        return 0;
    });
    return out;
}

bool CRATU::HasCheckedInSubtree() const {
    if (Checked) return true;
    for (const CRATU* item : Descendants())
        if (item->Checked) return true;
    return false;
}

// --- The collection ---

CRATUArray::CRATUArray() : CHierArray(CRATU::kFieldCount) {
    TypeName = L"RATU";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

namespace {

struct RatuFieldRow {
    int field;
    const wchar_t* name;
    int captionId;
    const wchar_t* caption;
    const wchar_t* exportName;
    int type;
    CFieldDefBits flags;
    int width;
    int decimals;  // -1: the collection's
};

constexpr RatuFieldRow kRatuFields[] = {
    {2, L"Hier", 63, nullptr, L"Hier", 0, 0x10004112, 255, -1},
    {4, L"RATUCode", 66, nullptr, nullptr, 0, 0x10000013, 255, -1},
    {5, L"RATUName", 57645, nullptr, L"Name", 0, 0x10002113, 255, -1},
    {6, L"Unit", 435, nullptr, nullptr, 4, 0x10000013, 16, -1},
    {7, L"UnitHour", 34125, nullptr, nullptr, 4, 0x14000206, 255, 3},
    {8, L"DayCapac", 181, nullptr, nullptr, 4, 0x14000207, 255, 3},
    {9, L"RATURes", 68, nullptr, nullptr, 0, 0x10000013, 255, -1},
    {10, L"www", -1, L"WWW", nullptr, 4, 0x10000013, 16, -1},
    {11, L"www", -1, L"RATU", nullptr, 4, 0x10000013, 16, -1},
};

}  // namespace

void CRATUArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field), 0, 16));
    for (const RatuFieldRow& r : kRatuFields) {
        if (r.field != field) continue;
        def->CodeName = r.name;
        def->CaptionId = r.captionId;
        if (r.caption) def->Caption = r.caption;
        if (r.exportName) def->ProjectXmlName = r.exportName;
        def->Group = r.type;
        def->Flags = r.flags;
        def->TextLength = r.width;
        if (r.decimals >= 0) def->Decimals = static_cast<uint8_t>(r.decimals);
    }
    FinishFieldDef(field, def);
}

void CRATUArray::GetGridColumns(std::vector<DefaultColumn>& columns) {
    columns.clear();
    columns.push_back({0, 40});
    for (int field = 0; field < CRATU::kFieldCount; ++field) columns.push_back({field, 40});
}

CBaseData* CRATUArray::NewElement() {
    auto* item = new CRATU;
    item->pArray = this;
    return item;
}

std::vector<CRATU*> CRATUArray::Roots() const {
    std::vector<CRATU*> out;
    const size_t cap = static_cast<size_t>(GetSize());
    for (CBaseHier* h = FirstRoot; h && out.size() < cap; h = h->NextSibling()) out.push_back(static_cast<CRATU*>(h));
    return out;
}

CRATU* CRATUArray::FindByReference(const std::wstring& reference) const {
    if (reference.empty()) return nullptr;
    for (CBaseData* d : *this)
        if (auto* item = static_cast<CRATU*>(d); item->RATU == reference) return item;
    return nullptr;
}

std::wstring CRATUArray::DatPath(const std::wstring& listPath) {
    std::filesystem::path p = PathOf(listPath);
    p.replace_extension(".DAT");
    return TextOf(p);
}

void CRATUArray::SwapContents(CRATUArray& other) {
    m_items.swap(other.m_items);
    for (CBaseData* d : m_items) d->pArray = this;
    for (CBaseData* d : other.m_items) d->pArray = &other;
    CBaseHier* root = FirstRoot;
    FirstRoot = other.FirstRoot.get();
    other.FirstRoot = root;
    std::swap(MaxLevel, other.MaxLevel);
    std::swap(HighestId, other.HighestId);
    ++m_membershipVersion;
    ++other.m_membershipVersion;
    ForgetTail();
    other.ForgetTail();
    IdsChanged();
    other.IdsChanged();
}

namespace {

// The outline level at the start of a column, as a C library reads an
// integer: blanks, a sign, digits; 0 when no number begins there.
int LeadingInteger(const std::wstring& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at)
        value = std::min<long long>(value * 10 + (text[at] - L'0'), INT_MAX / 2);
    return static_cast<int>(negative ? -value : value);
}

void ApplyCrew(CRATU& item, const std::wstring& column) {
    std::vector<std::wstring> pieces;
    for (std::wstring& p : SplitAt(column, L'+', 0))
        if (!p.empty()) pieces.push_back(std::move(p));
    if (pieces.size() != 2) {
        item.RATURes = column;
        return;
    }
    const int a = LeadingInteger(Trim(pieces[0])), b = LeadingInteger(Trim(pieces[1]));
    if (a >= 1 && b >= 1) item.RATURes = Format(L"%d RAM;%d RM", a, b);
    else if (a >= 1 && b == 0) item.RATURes = Format(L"%d RAM", a);
    else if (a == 0 && b >= 1) item.RATURes = Format(L"%d RM", b);
    else item.RATURes.clear();
    item.CrewSize = static_cast<double>(a) + b;
    // Each member of the crew works eight hours a day.
    const double hours = item.UnitHour.Value;
    if (!IsNoValue(hours) && hours > 0) item.DayCapac.Value = item.CrewSize * 8.0 / hours;
}

void ApplyLine(CRATU& item, const std::wstring& line) {
    // Columns past the fifteenth are read past.
    const std::vector<std::wstring> columns = SplitAt(line, L'\t', 16);
    auto column = [&](size_t k) -> const std::wstring& {
        static const std::wstring none;
        return k < columns.size() && k < 15 ? columns[k] : none;
    };
    item.Level = LeadingInteger(column(0));
    item.Column2Text = Trim(column(1));
    item.RATUCode = column(7);
    item.OutlineNumber = item.RATUCode;
    std::replace(item.OutlineNumber.begin(), item.OutlineNumber.end(), L' ', L'.');
    item.Name = Trim(column(8));
    std::wstring hours = Trim(column(9)), output = Trim(column(10));
    item.SetFieldText(RatuField::UnitHour, hours);
    item.SetFieldText(RatuField::DayCapac, output);
    if (columns.size() > 11) ApplyCrew(item, column(11));
    item.Unit = Trim(column(12));
    item.RATU = Trim(column(13));
    item.Www = Trim(column(14));
}

}  // namespace

bool CRATUArray::ReadText(const std::wstring& source, std::wstring* error) {
    auto refuse = [&](const std::wstring& why) {
        if (error) *error = why;
        return false;
    };
    std::wstring text;
    text.reserve(source.size());
    for (wchar_t c : source)
        if (c != L'\n') text += c;
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), L'\r')) + 1;
    if (lines > kMaxItems) return refuse(Format(L"more than %d items.", static_cast<int>(kMaxItems)));

    // Built aside: a refused file leaves the shown library as it was.
    CRATUArray aside;
    aside.Reserve(static_cast<int>(lines));
    size_t from = 0;
    for (size_t k = 0; k < lines; ++k) {
        size_t to = text.find(L'\r', from);
        if (to == std::wstring::npos) to = text.size();
        auto* item = static_cast<CRATU*>(aside.NewElement());
        ApplyLine(*item, text.substr(from, to - from));
        aside.CBaseArray::Add(item);
        from = to + 1;
    }

    // The outline in one pass in file order, each item against the one
    // before it; the last item seen at each level answers "the nearest
    // earlier item of that level".
    std::unordered_map<int, size_t> lastAtLevel;
    std::vector<int> depth(lines, 0);
    int maxLevel = 0;
    for (size_t k = 0; k < lines; ++k) {
        auto* item = static_cast<CRATU*>(aside[static_cast<int>(k)]);
        auto* previous = k ? static_cast<CRATU*>(aside[static_cast<int>(k - 1)]) : nullptr;
        if (!previous) {
            aside.FirstRoot = item;
        } else if (item->Level > previous->Level) {
            previous->FirstChild = item;
            item->Parent = previous;
            item->Level = previous->Level + 1;
            depth[k] = depth[k - 1] + 1;
        } else if (item->Level == previous->Level) {
            previous->Next = item;
            item->Parent = previous->Parent;
            depth[k] = depth[k - 1];
        } else if (auto found = lastAtLevel.find(item->Level); found != lastAtLevel.end()) {
            auto* sibling = static_cast<CRATU*>(aside[static_cast<int>(found->second)]);
            sibling->Next = item;
            item->Parent = sibling->Parent;
            depth[k] = depth[found->second];
        }
        // An item of a smaller level that no earlier item has stays outside
        // the outline.
        if (depth[k] > kMaxDepth) return refuse(Format(L"the outline is deeper than %d levels.", kMaxDepth));
        lastAtLevel[item->Level] = k;
        maxLevel = std::max(maxLevel, item->Level);
    }
    aside.MaxLevel = maxLevel;
    SwapContents(aside);
    OutlineChanged = true;
    return true;
}

bool CRATUArray::ReadDatFile(const std::wstring& listPath, std::wstring* error) {
    const std::wstring path = DatPath(listPath);
    std::error_code ec;
    const auto size = std::filesystem::file_size(PathOf(path), ec);
    // Missing or empty: the library stays as it was, quietly.
    if (ec || size == 0) return true;
    auto refuse = [&](const std::wstring& why) {
        WriteLog(L"Work-content library " + path + L" refused: " + why);
        if (error) *error = why;
        return false;
    };
    std::string packed;
    std::wstring why;
    // A stream packs text well below a tenth; a file larger than the text
    // limit cannot hold a sound library.
    if (!ReadWholeFile(path, packed, kMaxTextBytes, &why)) return refuse(why);
    std::vector<uint8_t> plain;
    if (!InflateWhole(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), kMaxTextBytes, plain, why))
        return refuse(why);
    packed.clear();
    packed.shrink_to_fit();
    // The text ends at its first zero byte.
    const auto end = std::find(plain.begin(), plain.end(), uint8_t(0));
    const std::wstring text =
        FromCp1252(std::string_view(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(end - plain.begin())));
    plain.clear();
    plain.shrink_to_fit();
    if (!ReadText(text, &why)) return refuse(why);
    return true;
}

}  // namespace lumora
