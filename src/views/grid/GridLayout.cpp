#include "views/grid/GridLayout.h"

#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CQGroup, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CGridLayout, CBaseData)

// --- CQGroup ---

CQGroup& CQGroup::operator=(const CQGroup& o) {
    if (this == &o) return *this;
    Field = o.Field;
    Descending = o.Descending;
    Interval = o.Interval;
    SortOnly = o.SortOnly;
    Colour = o.Colour;
    Option = o.Option;
    HeadingText = o.HeadingText;
    Line = o.Line;
    ValueText = o.ValueText;
    Flag = o.Flag;
    SecondFill = o.SecondFill;
    SetFill(o.Fill());
    return *this;
}

void CQGroup::Serialize(CVexoArchive& ar) {
    if (!ar.Above(46)) return;
    if (ar.IsStoring()) {
        ar << Field << Descending << Interval << SortOnly << Colour << Option << ValueText << (Flag != 0);
    } else {
        bool flag = false;
        ar >> Field >> Descending >> Interval >> SortOnly >> Colour >> Option >> ValueText >> flag;
        Flag = flag ? 1 : 0;
    }
    HeadingText.SerializeStyle(ar);
    Line.SerializeStyle(ar);
    if (ar.Above(111)) {
        SecondFill.SerializeStyle(ar);
        SerializeFill(ar);
    }
}

// --- CGridLayout ---

const wchar_t* DateSeparatorText(int index) {
    static const wchar_t* const kSeparators[] = {L".", L",", L";", L":", L"/", L"\\", L"-", L" "};
    return index >= 0 && index < 8 ? kSeparators[index] : nullptr;
}

CGridLayout::CGridLayout() {
    GridLine.Width = 1.0f;
    GridLine.Color = 0xFFC0C0C0u;
}

CGridLayout::~CGridLayout() = default;

CArrayOfGridColumnArrays& CGridLayout::GetTypeSheets(int type) {
    if (type < 0) type = CurrentType;
    if (type < 0 || type >= kGridDataTypes) throw CInvalidArgException("no such data type");
    return Types[static_cast<size_t>(type)];
}

const CArrayOfGridColumnArrays& CGridLayout::GetTypeSheets(int type) const {
    return const_cast<CGridLayout*>(this)->GetTypeSheets(type);
}

CGridColumnArray& CGridLayout::GetColumnArray(int type, int set) {
    if (type < 0) type = CurrentType;
    if (type < 0 || type >= kGridDataTypes) throw CInvalidArgException("no such data type");
    CurrentType = type;
    CArrayOfGridColumnArrays& sheets = Types[static_cast<size_t>(type)];
    if (sheets.IsEmpty() && Owner) {
        Owner->LoadDefaultLayout();
        CurrentType = type;
    }
    if (set < 0) set = CurrentSheet;
    return sheets.GetAt(set);
}

void CGridLayout::CopyFrom(const CGridLayout& o) {
    if (this == &o) return;
    FrozenColumns = o.FrozenColumns;
    HeaderHeight = o.HeaderHeight;
    RowHeight = o.RowHeight;
    HeaderText = o.HeaderText;
    GridLine = o.GridLine;
    LevelStyles = o.LevelStyles;
    Wrap = o.Wrap;
    StyleBits = o.StyleBits;
    InfoFill = o.InfoFill;
    HeaderFill = o.HeaderFill;
    DatePattern = o.DatePattern;
    DateText = o.DateText;
    DateSeparator = o.DateSeparator;
    WeekdayPart = o.WeekdayPart;
    TimePart = o.TimePart;
    LocationTask = o.LocationTask;
    HideRowHeader = o.HideRowHeader;
    NoElementInfo = o.NoElementInfo;
    GroupOption1 = o.GroupOption1;
    const int first = CopyScope == 0 ? 0 : CopyScope;
    const int last = CopyScope == 0 ? kGridDataTypes - 1 : CopyScope;
    if (first < 0 || last >= kGridDataTypes) return;
    for (int t = first; t <= last; ++t) Types[static_cast<size_t>(t)].CopyFrom(o.Types[static_cast<size_t>(t)]);
}

int CGridLayout::ScrollColumns(int step) {
    CArrayOfGridColumnArrays& sheets = GetTypeSheets(CurrentType);
    if (CurrentSheet < 0 || CurrentSheet >= sheets.GetSize()) return 0;
    const int count = sheets.GetAt(CurrentSheet).GetSize();
    ColumnCount = count;
    if (FirstScrolledColumn + step > count - 1) step = count - 1 - FirstScrolledColumn;
    if (FirstScrolledColumn + step >= count) return 0;
    FirstScrolledColumn += step;
    return step;
}

int CGridLayout::GetKeyCount() const {
    int n = 0;
    while (n < kGridKeys && Keys[static_cast<size_t>(n)].Field > 0) ++n;
    return n;
}

int CGridLayout::FindKeyOfColumn(int column) {
    CArrayOfGridColumnArrays& sheets = GetTypeSheets(CurrentType);
    if (CurrentSheet < 0 || CurrentSheet >= sheets.GetSize()) return -1;
    CGridColumnArray& set = sheets.GetAt(CurrentSheet);
    if (column < 0 || column >= set.GetSize()) return -1;
    const int field = set.GetAt(column).FieldId;
    const int n = GetKeyCount();
    for (int k = 0; k < n; ++k)
        if (Keys[static_cast<size_t>(k)].Field == field) return k;
    return -1;
}

CBaseArray* CGridLayout::GetDataArray() const { return Owner ? Owner->GetLayoutDataArray() : nullptr; }

void CGridLayout::SetRowHeight(float height) {
    height = std::max(height, 5.0f);
    if (LocationTask) AltRowHeight = height;
    else RowHeight = height;
}

void CGridLayout::ClearKeys() {
    for (CQGroup& k : Keys) {
        k.Field = -1;
        k.Descending = 0;
        k.Interval = 0;
    }
}

void CGridLayout::BindSheets(int firstType, int lastType, bool loading) {
    CBaseArray* current = GetDataArray();
    for (int t = firstType; t <= lastType; ++t) {
        CArrayOfGridColumnArrays& sheets = Types[static_cast<size_t>(t)];
        // Each type's sheets take that type's own collection, so that loading
        // drops only columns whose field the type's collection lacks.
        CBaseArray* a = t == CurrentType ? current : (Owner ? Owner->GetLayoutDataArrayOf(t) : nullptr);
        if (a || !loading) sheets.SetDataArray(a);
        else sheets.SetDataArray(nullptr);
    }
}

void CGridLayout::SerializeTypes(CVexoArchive& ar, int firstType, int lastType) {
    BindSheets(firstType, lastType, ar.IsLoading());
    for (int t = firstType; t <= lastType; ++t) Types[static_cast<size_t>(t)].Serialize(ar);
}

void CGridLayout::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    CVexoArchive* rev300 = ar.LinkAbove(CVexoArchive::Rev300, 313);
    if (rev300) rev300->Io(CurrentSheet);

    int32_t sheetWord = CurrentSheet;
    if (storing) {
        if (rev300) sheetWord = 0;
        const int32_t scrolledWord = GroupOption1 ? 1 : 0;
        ar << ColumnCount << FrozenColumns << HeaderHeight << RowHeight << sheetWord << scrolledWord << TopRow
           << CurrentType;
    } else {
        int32_t scrolledWord = 0;
        ar >> ColumnCount >> FrozenColumns >> HeaderHeight >> RowHeight >> sheetWord >> scrolledWord >> TopRow >>
            CurrentType;
        if (!rev300) {
            CurrentSheet = ar.GetLink(CVexoArchive::Rev300) ? 0 : sheetWord;
        }
        if (ar.Above(177)) GroupOption1 = scrolledWord != 0 ? 1 : 0;
        FirstScrolledColumn = scrolledWord;
        if (CurrentType < 0 || CurrentType >= kGridDataTypes) CurrentType = 0;
    }

    if (ar.Above(15)) {
        bool level = LevelStyles != 0, wrap = Wrap != 0;
        ar.Io(level);
        ar.Io(wrap);
        ar.Io(StyleBits);
        LevelStyles = level ? 1 : 0;
        Wrap = wrap ? 1 : 0;
    }
    if (ar.Above(33)) {
        ar.Io(DatePattern);
        if (storing) ar << DateText;
        else ar >> DateText;
        ar.Io(DateSeparator);
        ar.Io(WeekdayPart);
        ar.Io(TimePart);
    }
    if (ar.Above(121)) ar.Io(GroupLevel);
    if (ar.Above(123)) {
        bool o3 = GroupOption3 != 0;
        ar.Io(o3);
        GroupOption3 = o3 ? 1 : 0;
    }
    if (ar.Above(124)) {
        bool o2 = GroupOption2 != 0;
        ar.Io(o2);
        GroupOption2 = o2 ? 1 : 0;
    }

    SerializeTypes(ar, 0, ar.Above(2) ? 16 : 10);
    if (!storing && ar.GetRevision() < 280 && ar.GetLink(CVexoArchive::Rev275)) {
        CArrayOfGridColumnArrays& tasks = Types[1];
        for (int s = 0; s < tasks.GetSize(); ++s) {
            CGridColumnArray& set = tasks.GetAt(s);
            for (int c = 0; c < set.GetSize(); ++c)
                if (set.GetAt(c).FieldId > 477) set.GetAt(c).FieldId += 2;
        }
    }
    if (CVexoArchive* rev153 = ar.LinkAbove(CVexoArchive::Rev153, 156)) {
        BindSheets(17, 21, !storing);
        for (int t = 17; t <= 21; ++t) Types[static_cast<size_t>(t)].Serialize(*rev153);
    }

    for (CQGroup& k : Keys) k.Serialize(ar);

    GridLine.SerializeStyle(ar);
    if (ar.Above(17)) HeaderText.SerializeStyle(ar);
    if (ar.Above(18)) {
        InfoFill.SerializeStyle(ar);
        HeaderFill.SerializeStyle(ar);
    }
    if (CVexoArchive* rev153 = ar.LinkAbove(CVexoArchive::Rev153, 172)) {
        bool hide = HideRowHeader != 0, info = NoElementInfo != 0;
        rev153->Io(hide);
        rev153->Io(info);
        HideRowHeader = hide ? 1 : 0;
        NoElementInfo = info ? 1 : 0;
    }
    if (CVexoArchive* rev275 = ar.LinkAbove(CVexoArchive::Rev275, 274)) {
        BindSheets(22, kGridDataTypes - 1, !storing);
        for (int t = 22; t < kGridDataTypes; ++t) Types[static_cast<size_t>(t)].Serialize(*rev275);
    }
}

// --- Settings fields ---

namespace {
struct LayoutSettingRow {
    int field;
    int caption;
    CFieldDefBits kind;
};
constexpr LayoutSettingRow kLayoutSettings[] = {
    {9, 57645, SettingKind::Text},
    {10, 38, SettingKind::TextStyle},
    {11, 593, SettingKind::FillStyle},
    {12, 438, SettingKind::LineStyle},
    {13, 595, SettingKind::FillStyle},
};
const LayoutSettingRow* FindLayoutSetting(int field) {
    for (const auto& r : kLayoutSettings)
        if (r.field == field) return &r;
    return nullptr;
}
}  // namespace

void CGridLayout::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    if (const LayoutSettingRow* r = FindLayoutSetting(field)) {
        def->CaptionId = r->caption;
        def->Flags = r->kind;
        return;
    }
    def->CaptionId = 1;
    def->Flags = SettingKind::Hidden;
}

void CGridLayout::GetFieldName(int field, std::wstring& text) {
    if (const LayoutSettingRow* r = FindLayoutSetting(field)) text = LoadResString(r->caption);
}

std::wstring& CGridLayout::GetFieldCaptionRef(int) {
    static std::wstring empty;
    empty.clear();
    return empty;
}

int CGridLayout::GetFieldText(int field, std::wstring& text) {
    if (field == 9) {
        text.clear();
        CArrayOfGridColumnArrays& sheets = GetTypeSheets(CurrentType);
        if (CurrentSheet >= 0 && CurrentSheet < sheets.GetSize()) text = sheets.GetAt(CurrentSheet).Name;
        return 1;
    }
    if (field >= 10 && field <= 13) {
        text.clear();
        if (field == 10) text = HeaderText.ToString();
        else if (field == 12) text = GridLine.ToString();
        else text = (field == 11 ? HeaderFill : InfoFill).ToString(true);
        return 1;
    }
    return CBaseData::GetFieldText(field, text);
}

bool CGridLayout::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case 9: {
            CArrayOfGridColumnArrays& sheets = GetTypeSheets(CurrentType);
            if (CurrentSheet < 0 || CurrentSheet >= sheets.GetSize()) return false;
            sheets.GetAt(CurrentSheet).Name = text;
            if (Owner) Owner->SheetsRenamed();
            return true;
        }
        case 10: HeaderText.FromString(text); return true;
        case 11: HeaderFill.FromString(text); return true;
        case 12: GridLine.FromString(text); return true;
        case 13: InfoFill.FromString(text); return true;
        default: return CBaseData::SetFieldText(field, text);
    }
}

CDrawing* CGridLayout::GetSettingStyle(int field) {
    switch (field) {
        case 10: return &HeaderText;
        case 11: return &HeaderFill;
        case 12: return &GridLine;
        case 13: return &InfoFill;
        default: return nullptr;
    }
}

void CGridLayout::GetStyleOf(int field, CDrawing& style) {
    if (field == 10) {
        if (auto* t = dynamic_cast<CText*>(&style)) *t = HeaderText;
    } else if (field == 12) {
        if (auto* l = dynamic_cast<CLine*>(&style)) *l = GridLine;
    } else if (field == 11 || field == 13) {
        if (auto* f = dynamic_cast<CFill*>(&style)) *f = field == 11 ? HeaderFill : InfoFill;
    }
}

void CGridLayout::SetStyleOf(int field, const CDrawing& style) {
    if (field == 10) {
        if (auto* t = dynamic_cast<const CText*>(&style)) HeaderText = *t;
    } else if (field == 12) {
        if (auto* l = dynamic_cast<const CLine*>(&style)) GridLine = *l;
    } else if (field == 11 || field == 13) {
        if (auto* f = dynamic_cast<const CFill*>(&style)) (field == 11 ? HeaderFill : InfoFill) = *f;
    }
}

}  // namespace lumora
