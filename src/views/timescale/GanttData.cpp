#include "views/timescale/GanttData.h"

#include <algorithm>
#include <cwctype>

#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewHosts.h"
#include "views/paint/StylePaint.h"

namespace lumora {

RectF BarBand(const RectF& row, const CBarPos& pos) {
    RectF band = row;
    float pct = BarSize(pos) / 100;
    band.Height = pct * row.Height;
    if (BarPlace(pos) == 50) band.Y += (1 - pct) * row.Height * 0.5f;
    else if (BarPlace(pos) == 100) band.Y += (1 - pct) * row.Height;
    return band;
}

CGANTTData::CGANTTData() {
    SetBarSize(BarPos[BarLayer::Progress], 20);
    SetBarSize(BarPos[BarLayer::Target], 20);
    SetBarSize(BarPos[BarLayer::Remaining], 0);
    UserBar.Pos = CBarPos{};
}

// The fields that both a copy and an assignment take.
void CGANTTData::CopySharedFrom(const CGANTTData& other) {
    SumBarsDrawn = other.SumBarsDrawn;
    BarPos = other.BarPos;
    SecondTextValue1 = other.SecondTextValue1;
    SecondTextValue2 = other.SecondTextValue2;
    LinkShowBits = other.LinkShowBits;
    ShowBar0 = other.ShowBar0;
    ShowBar1 = other.ShowBar1;
    ShowBar2 = other.ShowBar2;
    ShowBar3 = other.ShowBar3;
    ShowBar4 = other.ShowBar4;
    ShowBar5 = other.ShowBar5;
    ShowBar6 = other.ShowBar6;
    ShowBar1Second = other.ShowBar1Second;
    BarTextField = other.BarTextField;
    BarTextStyle = other.BarTextStyle;
    MarkLinkConflicts = other.MarkLinkConflicts;
    LegendMode = other.LegendMode;
    ThreeWayOption = other.ThreeWayOption;
    YesNoOption = other.YesNoOption;
    ToggleOption = other.ToggleOption;
    ResourceSymbolBits = other.ResourceSymbolBits;
    ExtraByte = other.ExtraByte;
    ShowDateMarks = other.ShowDateMarks;
    SupplyBits = other.SupplyBits;
    ExtraSwitch = other.ExtraSwitch;
    OverLoads = other.OverLoads;
    Finished = other.Finished;
    Started = other.Started;
    NotStarted = other.NotStarted;
    HierLines = other.HierLines;
    ShowPlaceLegendLeft = other.ShowPlaceLegendLeft;
    ShowPlaceLegendRight = other.ShowPlaceLegendRight;
}

CGANTTData::CGANTTData(const CGANTTData& other) : CTimeScaleData(other) {
    CopySharedFrom(other);
    // A copy takes every field; assignment shares only the fields above.
    ShowUserBar = other.ShowUserBar;
    ShowLinks = other.ShowLinks;
    PixelOption = other.PixelOption;
    BarTextOption = other.BarTextOption;
    OwnerPart = other.OwnerPart;
    SecondTextStyle = other.SecondTextStyle;
    ChartSwitch = other.ChartSwitch;
    UseTaskColor = other.UseTaskColor;
    UserBar = other.UserBar;
    IdList1 = other.IdList1;
    IdList2 = other.IdList2;
    UserBarMode = other.UserBarMode;
    WeekTaskTexts = other.WeekTaskTexts;
    WeekTaskTextField = other.WeekTaskTextField;
    BarTextHierarchically = other.BarTextHierarchically;
}

CGANTTData& CGANTTData::operator=(const CGANTTData& other) {
    if (this == &other) return *this;
    CTimeScaleData::operator=(other);
    CopySharedFrom(other);
    // The Gantt settings also share the band mode.
    BandMode = other.BandMode;
    return *this;
}

CGANTTData::~CGANTTData() = default;

namespace {

// A flag byte stored as 0 or 1 and read as not zero.
void IoFlag(CArchive& ar, uint8_t& flag) {
    if (ar.IsStoring()) {
        ar << static_cast<uint8_t>(flag != 0);
    } else {
        uint8_t b = 0;
        ar >> b;
        flag = b != 0;
    }
}

void IoBarPos(CArchive& ar, CBarPos& pos) { ar.Io(pos.Top).Io(pos.Height); }

// The leading number of a text ("35 %" is 35; no number is 0), read the same
// way whatever the process locale.
double LeadingNumber(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    double value = 0, scale = 0;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            if (scale > 0) {
                value += (c - L'0') * scale;
                scale /= 10;
            } else {
                value = value * 10 + (c - L'0');
            }
        } else if (c == L'.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return negative ? -value : value;
}

int LeadingInt(const std::wstring& text) {
    double v = LeadingNumber(Trim(text));
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// The bar position of each size field 26 .. 32.
constexpr int kSizeFieldLayer[7] = {0, 1, 2, 5, 3, 4, 6};

constexpr int kBarTextOptionTexts[8] = {51, 629, 577, 578, 579, 580, 36, 581};
constexpr int kThreeWayTexts[3] = {479, 828, 34138};

}  // namespace

void CGANTTData::StoreKeyedSettings() {
    auto put = [&](const wchar_t* key, int value) { SetProperty(key, Format(L"%d", value)); };
    put(L"SumBarsDrawn", SumBarsDrawn);
    put(L"UseTaskColor", UseTaskColor);
    put(L"OverLoads", OverLoads);
    put(L"WT1", WeekTaskTextField[0]);
    put(L"WT2", WeekTaskTextField[1]);
    put(L"WT3", WeekTaskTextField[2]);
    put(L"ShowLinks", ShowLinks);
    put(L"Finished", Finished);
    put(L"Started", Started);
    put(L"NotStarted", NotStarted);
    put(L"HierLines", HierLines);
    put(L"ShowPlaceLegendLeft", ShowPlaceLegendLeft);
    put(L"ShowPlaceLegendRight", ShowPlaceLegendRight);
    put(L"BarTextHierarchically", BarTextHierarchically);
}

void CGANTTData::LoadKeyedSettings() {
    std::wstring v;
    // The first six read an absent key as an empty text, that is as 0.
    auto number = [&](const wchar_t* key) {
        FindProperty(key, v, true);
        return LeadingInt(v);
    };
    SumBarsDrawn = static_cast<uint8_t>(number(L"SumBarsDrawn"));
    UseTaskColor = static_cast<uint8_t>(number(L"UseTaskColor"));
    OverLoads = number(L"OverLoads") != 0;
    WeekTaskTextField[0] = number(L"WT1");
    WeekTaskTextField[1] = number(L"WT2");
    WeekTaskTextField[2] = number(L"WT3");
    // The other eight keep their value when their key is absent.
    auto flag = [&](const wchar_t* key, uint8_t& out) {
        if (FindProperty(key, v, true)) out = static_cast<uint8_t>(LeadingInt(v)) != 0;
    };
    auto byte = [&](const wchar_t* key, int32_t& out) {
        if (FindProperty(key, v, true)) out = static_cast<uint8_t>(LeadingInt(v));
    };
    flag(L"ShowLinks", ShowLinks);
    byte(L"Finished", Finished);
    byte(L"Started", Started);
    byte(L"NotStarted", NotStarted);
    flag(L"HierLines", HierLines);
    flag(L"ShowPlaceLegendLeft", ShowPlaceLegendLeft);
    flag(L"ShowPlaceLegendRight", ShowPlaceLegendRight);
    flag(L"BarTextHierarchically", BarTextHierarchically);
}

void CGANTTData::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    if (storing) StoreKeyedSettings();
    if (ar.Above(97)) CTimeScaleData::Serialize(ar);
    if (!storing) LoadKeyedSettings();
    for (int i = 0; i < 4; ++i) IoBarPos(ar, BarPos[static_cast<size_t>(i)]);
    ar.Io(LinkShowBits);
    IoFlag(ar, ShowBar1);
    IoFlag(ar, ShowBar2);
    // The older single link choice becomes bits.
    if (!storing && !ar.Above(243)) {
        if (LinkShowBits == 1) LinkShowBits = 7;
        else if (LinkShowBits == 2) LinkShowBits = 6;
    }
    if (ar.Above(1)) {
        IoFlag(ar, ShowBar0);
        for (auto& f : BarTextField) ar.Io(f);
        BarTextStyle.SerializeStyle(ar);
    }
    if (ar.Above(15)) {
        IoFlag(ar, MarkLinkConflicts);
        ar.Io(LegendMode);
    }
    if (ar.Above(19)) {
        IoBarPos(ar, BarPos[4]);
        IoBarPos(ar, BarPos[5]);
    }
    if (ar.Above(71)) ar.Io(ResourceSymbolBits);
    if (!storing && !ar.Above(251)) ResourceSymbolBits |= 2;
    if (ar.Above(75)) {
        int32_t word = 0;
        if (storing) {
            word = (ThreeWayOption & 3) | (ShowDateMarks ? 0x4 : 0) | (ShowBar1Second ? 0x8 : 0) |
                   (ShowBar6 ? 0x10 : 0) | ((SupplyBits & 1) ? 0x20 : 0) | (ExtraSwitch ? 0x40 : 0) |
                   ((SupplyBits & 2) ? 0x80 : 0);
        }
        ar.Io(word).Io(YesNoOption).Io(ToggleOption);
        if (!storing) {
            ThreeWayOption = word & 3;
            ShowDateMarks = (word & 0x4) != 0;
            ShowBar1Second = (word & 0x8) != 0;
            ShowBar6 = (word & 0x10) != 0;
            SupplyBits = static_cast<uint8_t>(((word & 0x20) ? 1 : 0) | ((word & 0x80) ? 2 : 0));
            ExtraSwitch = (word & 0x40) != 0;
            if (!ar.Above(229)) YesNoOption = 0;
        }
    }
    if (ar.Above(76)) ar.Io(ExtraByte);
    if (ar.Above(126)) ar.Io(PixelOption);
    if (ar.Above(141)) ar.Io(BarTextOption);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 160)) {
        a->Io(SecondTextValue2).Io(SecondTextValue1);
        SecondTextStyle.SerializeStyle(*a);
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 221)) IoBarPos(*a, BarPos[6]);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev300, 302)) a->Io(SumBarsDrawn).Io(UseTaskColor);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev350, 350)) UserBar.Serialize(*a);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev350, 352)) IdList1.Serialize(*a);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev350, 353)) IdList2.Serialize(*a);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev350, 355)) {
        IoFlag(*a, UserBarMode);
        IoFlag(*a, ShowUserBar);
    }
}

void CGANTTData::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (field <= 22) {
        CTimeScaleData::GetFieldDef(field, def);
        return;
    }
    def->Reset();
    if (field >= kFieldCount) return;
    struct Def {
        int caption;
        uint32_t type;
    };
    static const Def kDefs[19] = {
        {585, 0x10000e03},   {585, 0x10000e03}, {585, 0x10000e03}, {586, 0x10000413}, {587, 0x10000413},
        {588, 0x10000413},   {589, 0x10000413}, {590, 0x10000413}, {591, 0x10000413}, {34327, 0x10000413},
        {564, 0x10000413},   {564, 0x10000413}, {564, 0x10000413}, {564, 0x10020103}, {758, 0x10000413},
        {817, 0x10000413},   {595, 0x10020103}, {779, 0x10000413}, {783, 0x10000e03},
    };
    const Def& d = kDefs[field - 23];
    def->Flags = d.type;
    if (field >= 23 && field <= 25) {
        static const int kSecond[3] = {709, 34138, 710};
        def->Caption = LoadResString(585) + L":" + LoadResString(kSecond[field - 23]);
    } else if (field >= 33 && field <= 35) {
        def->Caption = Format(L"%d. %s", field - 32, LoadResString(564));
    } else {
        def->CaptionId = d.caption;
        def->GetCaption();
    }
}

int CGANTTData::GetValueCount(int field) {
    if (field >= 23 && field <= 25) return 2;
    if (field >= 26 && field <= 32) return 11;
    if (field >= 33 && field <= 35) {
        CBaseArray* fields = OwnerPart ? OwnerPart->GetFieldArray() : nullptr;
        return fields ? fields->GetFieldCount() : 0;
    }
    if (field == 37) return 8;
    if (field == 38) return 11;
    if (field == 40) return 3;
    if (field <= 22) return CTimeScaleData::GetValueCount(field);
    return 0;
}

bool CGANTTData::ChoiceOf(int field, int index, std::wstring& text) {
    text.clear();
    if (index < 0 || index >= GetValueCount(field)) return false;
    if (field >= 23 && field <= 25) text = LoadResString(index == 0 ? 34094 : 34093);
    else if (field >= 26 && field <= 32) text = Format(L"%d %%", 10 * index);
    else if (field >= 33 && field <= 35) {
        CFieldDef def;
        OwnerPart->GetFieldArray()->GetFieldDef(index, &def);
        if (def.CaptionId >= 0 || !def.Caption.empty()) text = def.GetCaption();
    } else if (field == 37) text = LoadResString(kBarTextOptionTexts[index]);
    else if (field == 38) text = Format(L"%d px", index);
    else if (field == 40) text = LoadResString(kThreeWayTexts[index]);
    else return false;
    return true;
}

bool CGANTTData::GetValueText(int field, int index, std::wstring& text) {
    if (field <= 22) return CTimeScaleData::GetValueText(field, index, text);
    return ChoiceOf(field, index, text);
}

int CGANTTData::GetFieldText(int field, std::wstring& text) {
    if (field < 23 || field > 41) return CTimeScaleData::GetFieldText(field, text);
    text.clear();
    static const uint8_t kLinkBit[3] = {4, 2, 1};
    if (field <= 25) {
        ChoiceOf(field, (LinkShowBits & kLinkBit[field - 23]) ? 1 : 0, text);
    } else if (field <= 32) {
        float size = BarSize(BarPos[static_cast<size_t>(kSizeFieldLayer[field - 26])]);
        text = Format(L"%d %%", static_cast<int>(size / 100 * 100));
    } else if (field <= 35) {
        ChoiceOf(field, TextFields()[static_cast<size_t>(field - 33)], text);
    } else if (field == 37) {
        ChoiceOf(field, BarTextOption, text);
    } else if (field == 38) {
        text = Format(L"%d px", PixelOption);
    } else if (field == 40) {
        ChoiceOf(field, ThreeWayOption, text);
    } else if (field == 41) {
        text = BoolToText(YesNoOption != 0);
    }
    return 1;
}

bool CGANTTData::SetFieldText(int field, std::wstring& text) {
    if (field < 23 || field > 41) return CTimeScaleData::SetFieldText(field, text);
    auto match = [&]() {
        int n = GetValueCount(field);
        for (int i = 0; i < n; ++i) {
            std::wstring t;
            if (ChoiceOf(field, i, t) && t == text) return i;
        }
        return -1;
    };
    static const uint8_t kLinkBit[3] = {4, 2, 1};
    bool choiceField = true;
    if (field <= 25) {
        int i = match();
        uint8_t bit = kLinkBit[field - 23];
        if (i == 1) LinkShowBits |= bit;
        else if (i == 0) LinkShowBits &= static_cast<uint8_t>(~bit);
    } else if (field <= 32) {
        choiceField = false;
        int layer = kSizeFieldLayer[field - 26];
        float size = static_cast<float>(LeadingNumber(text));
        SetBarSize(BarPos[static_cast<size_t>(layer)], size);
        uint8_t shown = size != 0;
        switch (layer) {
            case 1: ShowBar1 = shown; break;
            case 2: ShowBar2 = shown; break;
            case 3: ShowBar3 = shown; break;
            case 4: ShowBar4 = shown; break;
            case 5: ShowBar5 = shown; break;
            case 6: ShowBar6 = shown; break;
            default: break;
        }
    } else if (field <= 35) {
        int i = match();
        if (i >= 0) (WeekTaskTexts ? WeekTaskTextField : BarTextField)[static_cast<size_t>(field - 33)] = i;
    } else if (field == 37) {
        int i = match();
        if (i >= 0) BarTextOption = i;
    } else if (field == 38) {
        choiceField = false;
        PixelOption = static_cast<int32_t>(LeadingNumber(text));
    } else if (field == 40) {
        int i = match();
        if (i >= 0) ThreeWayOption = i;
    } else if (field == 41) {
        choiceField = false;
        YesNoOption = TextToBool(text) ? 1 : 0;
    } else {
        choiceField = false;
    }
    if (choiceField) CTimeScaleData::SetFieldText(field, text);
    return true;
}

int CGANTTData::DrawFieldSample(BaseGraphics& g, int field, const RectF& c) {
    if (field == 36 || field == 39) {
        CText& style = field == 36 ? BarTextStyle : SecondTextStyle;
        std::wstring sample = style.GetFontDescription();
        style.DrawString(g, sample, c);
        return static_cast<int>(MeasureStringWidth(style, g, sample));
    }
    return CTimeScaleData::DrawFieldSample(g, field, c);
}

const CDrawing* CGANTTData::GetFieldStyle(int field) const {
    if (field == 36) return &BarTextStyle;
    if (field == 39) return &SecondTextStyle;
    return CTimeScaleData::GetFieldStyle(field);
}

SettingsTreeItem CGANTTData::SettingsTree() const {
    auto shown = [&](uint8_t flag, int layer) { return flag && BarSize(BarPos[static_cast<size_t>(layer)]) / 100 > 0; };
    SettingsTreeItem root{40, 0, false, {}};
    SettingsTreeItem links{585, 32971, ShowLinks != 0, {}};
    links.Children = {{709, 33238, (LinkShowBits & 4) != 0, {}},
                      {34138, 33239, (LinkShowBits & 2) != 0, {}},
                      {34388, 33237, (LinkShowBits & 1) != 0, {}}};
    SettingsTreeItem symbols{491, 0, false, {}};
    symbols.Children = {{106, 106, (ResourceSymbolBits & 2) != 0, {}},
                        {34277, 34277, ShowDateMarks != 0, {}},
                        {107, 33730, (ResourceSymbolBits & 1) != 0, {}},
                        {34551, 34551, (SupplyBits & 1) != 0, {}},
                        {34673, 34673, (SupplyBits & 2) != 0, {}}};
    root.Children = {links,
                     symbols,
                     {702, 33178, shown(ShowBar0, 0), {}},
                     {712, 32972, shown(ShowBar1, 1), {}},
                     {711, 32973, shown(ShowBar2, 2), {}},
                     {34564, 34565, shown(ShowBar1Second, 1), {}},
                     {713, 33117, shown(ShowBar3, 3), {}},
                     {34277, 34277, ShowDateMarks != 0, {}},
                     {34421, 34421, (DisplayFlags & 0x80000) != 0, {}},
                     {34629, 33920, (DisplayFlags & 0x8000000) != 0, {}},
                     {34631, 34631, ExtraSwitch != 0, {}}};
    return root;
}

uint8_t& CGANTTData::ShownFlag(int position) {
    uint8_t* flags[8] = {&ShowBar0, &ShowBar1, &ShowBar2, &ShowBar3, &ShowBar4, &ShowBar5, &ShowBar6, &ShowUserBar};
    return *flags[std::clamp(position, 0, 7)];
}

bool CGANTTData::IsLayerShown(int layer) const {
    if (layer < 0 || layer > 6) return false;
    const uint8_t flags[7] = {ShowBar0, ShowBar1, ShowBar2, ShowBar3, ShowBar4, ShowBar5, 1};
    return flags[layer] && BarSize(BarPos[static_cast<size_t>(layer)]) / 100 > 0;
}

}  // namespace lumora
