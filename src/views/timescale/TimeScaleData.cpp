#include "views/timescale/TimeScaleData.h"

#include "model/records/FieldDef.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/BaseGraphics.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScale.h"

namespace lumora {

void TimeScaleRow::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) ar << Unit << Format << Option;
    else ar >> Unit >> Format >> Option;
}

namespace {

// The axis-row choices: unit and label format (-1 keeps the format).
struct AxisChoice {
    int unit, format;
};
constexpr AxisChoice kAxisChoices[25] = {
    {0, -1}, {1, -1}, {2, -1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {6, 1}, {6, 3}, {7, 1}, {7, 3},
    {7, 2},  {8, -1}, {4, 5}, {4, 6}, {6, 5}, {6, 6}, {7, 5}, {7, 6}, {7, 4}, {11, -1}, {12, -1}, {18, -1},
};

// The display flag of each vertical-lines choice.
constexpr uint32_t kLineChoiceFlags[9] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x100, 0x4000};

// Where the choice texts stand in the menus of the language resources.
bool ChoiceText(int field, int choice, std::wstring& text) {
    if (field >= 11 && field <= 16) return GetMenuString(215, "0/1", choice, text);
    if (field == 17) return GetMenuString(188, "0/4", choice == 8 ? 9 : choice, text);
    if (field == 18) return GetMenuString(188, "0/5", choice, text);
    return false;
}

void CopyStyles(CTimeScaleData& to, const CTimeScaleData& from) {
    to.SetFill(from.Fill());
    to.AxisRowCount = from.AxisRowCount;
    for (int i = 0; i < CTimeScaleData::kRowCount; ++i) to.Rows[i] = from.Rows[i];
    to.DisplayFlags = from.DisplayFlags;
    to.RowLineInterval = from.RowLineInterval;
    to.RowLine = from.RowLine;
    to.SeparateBars = from.SeparateBars;
    to.AxisText = from.AxisText;
    to.ReservedFlag = from.ReservedFlag;
    to.AxisBackground = from.AxisBackground;
    to.AxisFrameLine = from.AxisFrameLine;
    to.LegendBackground = from.LegendBackground;
    to.Properties = from.Properties;
}

}  // namespace

CTimeScaleData::CTimeScaleData() {
    Rows[0] = TimeScaleRow(2, 1, 2);
    Rows[1] = TimeScaleRow(4, 3, 5);
    Rows[2] = TimeScaleRow(6, 1, 8);
    for (int i = 3; i < kRowCount; ++i) Rows[i] = TimeScaleRow(0, 1, 0);
    LegendBackground.Kind = 1;
    LegendBackground.Color1 = 0xFFFFFFFFu;
    LegendBackground.Color2 = 0xFF9ACD32u;
    LegendBackground.GradientMode = 5;
    LegendBackground.Opacity = 1.0f;
}

CTimeScaleData::CTimeScaleData(const CTimeScaleData& other) : CBaseData() {
    CopyStyles(*this, other);
    BandMode = other.BandMode;
}

CTimeScaleData& CTimeScaleData::operator=(const CTimeScaleData& other) {
    if (this != &other) CopyStyles(*this, other);
    return *this;
}

CTimeScaleData::~CTimeScaleData() {
    AxisBackground.DeleteBrush();
    LegendBackground.DeleteBrush();
}

int CTimeScaleData::CountAxisRows() {
    int n = 0;
    for (const auto& r : Rows)
        if (r.Unit != 0) ++n;
    AxisRowCount = n;
    return n;
}

void CTimeScaleData::ApplyAxisChoice(int row, int choice) {
    if (row < 0 || row >= kRowCount || choice < 0 || choice >= 25) return;
    TimeScaleRow& r = Rows[row];
    r.Unit = kAxisChoices[choice].unit;
    if (kAxisChoices[choice].format >= 0) r.Format = kAxisChoices[choice].format;
    r.Option = choice <= 8 ? choice : choice - 1;
}

int CTimeScaleData::GetAxisChoice(int row) const {
    if (row < 0 || row >= kRowCount) return 0;
    const TimeScaleRow& r = Rows[row];
    // Choices 8 and 9 store the same option index; the pair tells them apart.
    if (r.Unit == 4 && r.Format == 4) return 8;
    return r.Option <= 7 ? r.Option : r.Option + 1;
}

void CTimeScaleData::Serialize(CVexoArchive& ar) {
    CBaseData::Serialize(ar);
    AxisText.SerializeStyle(ar);
    RowLine.SerializeStyle(ar);
    AxisBackground.SerializeStyle(ar);
    AxisFrameLine.SerializeStyle(ar);
    if (ar.IsStoring()) {
        // The rows in use are written one after the other, so that none after
        // an empty row is lost; a count that no settings can hold stores none.
        bool countValid = AxisRowCount >= 0 && AxisRowCount <= kRowCount;
        if (!countValid) AxisRowCount = 0;
        int n = countValid ? CountAxisRows() : 0;
        ar << static_cast<int32_t>(n) << DisplayFlags << RowLineInterval << (SeparateBars != 0)
           << (ReservedFlag != 0);
        for (const auto& r : Rows)
            if (n > 0 && r.Unit != 0) const_cast<TimeScaleRow&>(r).Serialize(ar);
        if (ar.Above(13)) LegendBackground.SerializeStyle(ar);
        if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 159)) *a << (SeparateBars != 0);
        if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev300, 302)) *a << BandMode;
        return;
    }
    int32_t n = 0, interval = 0;
    uint32_t flags = 0;
    bool separate = false, reserved = false;
    ar >> n >> flags >> interval >> separate >> reserved;
    DisplayFlags = flags;
    RowLineInterval = interval;
    SeparateBars = separate ? 1 : 0;
    ReservedFlag = reserved ? 1 : 0;
    if (n < 0 || n > kRowCount) n = 0;
    AxisRowCount = n;
    for (int i = 0; i < n; ++i) Rows[i].Serialize(ar);
    for (int i = n; i < kRowCount; ++i) Rows[i].Unit = 0;
    if (ar.Above(13)) LegendBackground.SerializeStyle(ar);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 159)) {
        bool s = false;
        *a >> s;
        SeparateBars = s ? 1 : 0;
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev300, 302)) *a >> BandMode;
}

void CTimeScaleData::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    if (field < 1 || field > 22) return;
    struct Def {
        int caption;
        CFieldDefBits type;
    };
    static const Def kDefs[23] = {
        {0, 0},           {1, 0},           {1, 0},           {1, 0},           {1, 0},           {1, 0},
        {1, 0},           {1, 0},           {1, 0},           {42, 0x1020020B}, {43, 0x1040020B}, {537, 0x10000413},
        {537, 0x10000413}, {537, 0x10000413}, {537, 0x10000413}, {537, 0x10000413}, {537, 0x10000413},
        {565, 0x10000413}, {583, 0x10000413}, {584, 0x10080103}, {112, 0x10020103}, {35, 0x10040103},
        {35, 0x10040103},
    };
    def->Flags = kDefs[field].type;
    if (field >= FieldFirstAxisRow && field <= FieldLastAxisRow) {
        def->Caption = Format(L"%d. %s", field - FieldFirstAxisRow + 1, LoadResString(537));
    } else {
        def->CaptionId = kDefs[field].caption;
        def->GetCaption();
    }
}

std::wstring& CTimeScaleData::GetFieldCaptionRef(int) {
    // The settings belong to no collection: every field shares one empty
    // caption.
    static std::wstring empty;
    empty.clear();
    return empty;
}

int CTimeScaleData::GetValueCount(int field) {
    if (field >= FieldFirstAxisRow && field <= FieldLastAxisRow) return 25;
    if (field == FieldVerticalLines) return 9;
    if (field == FieldRowLineInterval) return 11;
    return 0;
}

bool CTimeScaleData::GetValueText(int field, int index, std::wstring& text) {
    if (field < FieldFirstAxisRow || field > FieldRowLineInterval) return false;
    if (index < 0 || index >= GetValueCount(field)) return false;
    std::wstring t;
    ChoiceText(field, index, t);
    text = t;
    return true;
}

int CTimeScaleData::GetFieldText(int field, std::wstring& text) {
    text.clear();
    if (field == FieldRangeStart || field == FieldRangeEnd) {
        if (!Owner) return 1;
        IViewHost* view = Owner->GetView();
        if (!view) return 1;
        TimeValue t = field == FieldRangeStart ? view->GetViewStart() : view->GetViewEnd();
        text = TIME::Format(t, L"%d.%m.%y");
    } else if (field >= FieldFirstAxisRow && field <= FieldLastAxisRow) {
        ChoiceText(field, GetAxisChoice(field - FieldFirstAxisRow), text);
    } else if (field == FieldVerticalLines) {
        for (int i = 0; i < 9; ++i) {
            if (!(DisplayFlags & kLineChoiceFlags[i])) continue;
            std::wstring t;
            ChoiceText(field, i, t);
            if (!text.empty()) text += L' ';
            text += t;
        }
    } else if (field == FieldRowLineInterval) {
        ChoiceText(field, RowLineInterval, text);
    }
    return 1;
}

bool CTimeScaleData::SetFieldText(int field, std::wstring& text) {
    auto findChoice = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::wstring t;
            if (ChoiceText(field, i, t) && t == text) return i;
        }
        return -1;
    };
    if (field >= FieldFirstAxisRow && field <= FieldLastAxisRow) {
        int i = findChoice(25);
        if (i >= 0) ApplyAxisChoice(field - FieldFirstAxisRow, i);
    } else if (field == FieldVerticalLines) {
        int i = findChoice(9);
        if (i >= 0) DisplayFlags ^= kLineChoiceFlags[i];
    } else if (field == FieldRowLineInterval) {
        int i = findChoice(11);
        if (i >= 0) RowLineInterval = i;
    } else if (field == FieldRangeStart || field == FieldRangeEnd) {
        SetDateValue(field, TIME::Parse(text));
    }
    return true;
}

bool CTimeScaleData::SetDateValue(int field, TimeValue time) {
    if (field != FieldRangeStart && field != FieldRangeEnd) return true;
    if (!Owner || time < 1) return true;
    IViewHost* view = Owner->GetView();
    if (!view) return true;
    if (field == FieldRangeStart) view->SetViewStart(time);
    else view->SetViewEnd(time);
    view->UpdateTimeSlider();
    return true;
}

const CDrawing* CTimeScaleData::GetFieldStyle(int field) const {
    switch (field) {
        case FieldRowLine: return &RowLine;
        case FieldAxisText: return &AxisText;
        case FieldAxisBackground: return &AxisBackground;
        case FieldLegendBackground: return &LegendBackground;
        // Fields 1 to 8 are not shown.
        default: return nullptr;
    }
}

int CTimeScaleData::DrawFieldSample(BaseGraphics& g, int field, const RectF& c) {
    float x = c.X, y = c.Y, w = c.Width, h = c.Height;
    switch (field) {
        case FieldRowLine:
            RowLine.DrawLine(g, x + 4, y + h / 2, x + w - 8, y + h / 2);
            return static_cast<int>(w);
        case FieldAxisText: {
            std::wstring sample = AxisText.GetFontDescription();
            AxisText.DrawString(g, sample, c);
            return static_cast<int>(MeasureStringWidth(AxisText, g, sample));
        }
        case FieldAxisBackground:
        case FieldLegendBackground: {
            CFill& fill = field == FieldAxisBackground ? AxisBackground : LegendBackground;
            float inset = field == FieldAxisBackground ? 4.0f : 2.0f;
            RectF cell = c;
            fill.CreateBrush(&cell);
            fill.FillRect(g, static_cast<int>(x + 4), static_cast<int>(y + inset), static_cast<int>(x + w - 4),
                          static_cast<int>(y + h - inset));
            fill.Outline.DrawRectangle(g, x + 4, y + 4, w - 8, h - 8, 0);
            return static_cast<int>(w);
        }
        default:
            return 0;
    }
}

}  // namespace lumora
