// The 88 option fields of the options object: what the properties pane and
// the option dialogs list, show and set, and what the XML copy writes.
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "model/records/FieldDef.h"
#include "model/options/VexoData.h"
#include "model/core/TextUtil.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

enum class Kind : uint8_t { None, Line, Bar, Fill, Text, Symbol, YesNo, Folder, Choice, Shown, Pdf };

constexpr uint32_t kLineWord = 0x10080103, kFillWord = 0x10040103, kTextWord = 0x10020103, kSymbolWord = 0x11000103,
                   kYesNoWord = 0x10000A03, kFolderWord = 0x10000413, kShownWord = 0x10000013, kPdfWord = 0x10000207;

// How a caption is given: by its string, as a fixed text, as the second
// line of its string (the whole string when it has one line), or as the
// whole string taken as text.
enum class Caption : uint8_t { Id, Fixed, SecondLine, WholeText };

struct OptionFieldEntry {
    const wchar_t* key;  // null: no key name
    int captionId;
    const wchar_t* fixedCaption;
    Caption caption;
    Kind kind;
    uint8_t group;
};

constexpr uint32_t WordOf(Kind kind) {
    switch (kind) {
    case Kind::Line: return kLineWord;
    case Kind::Bar:
    case Kind::Fill: return kFillWord;
    case Kind::Text: return kTextWord;
    case Kind::Symbol: return kSymbolWord;
    case Kind::YesNo: return kYesNoWord;
    case Kind::Folder:
    case Kind::Choice: return kFolderWord;
    case Kind::Shown: return kShownWord;
    case Kind::Pdf: return kPdfWord;
    case Kind::None: break;
    }
    return 0x2;
}

#define F(key, id, kind, group) {key, id, nullptr, Caption::Id, Kind::kind, group}
#define T(key, text, kind, group) {key, -1, text, Caption::Fixed, Kind::kind, group}
#define L2(id, kind, group) {nullptr, id, nullptr, Caption::SecondLine, Kind::kind, group}
#define W(id, kind, group) {nullptr, id, nullptr, Caption::WholeText, Kind::kind, group}

const OptionFieldEntry kFields[CVexoData::kFieldCount] = {
    F(L"YearLine", 577, Line, 0),            // 0
    F(L"QuarterLine", 578, Line, 0),
    F(L"MonthLine", 579, Line, 0),
    F(L"FortnightLine", 580, Line, 0),
    F(L"WeekLine", 36, Line, 0),
    F(L"DayLine", 581, Line, 0),             // 5
    F(L"HourLine", 582, Line, 0),
    F(L"ProgressLine", 923, Line, 0),
    F(L"TgtProgressLine", 34544, Line, 0),
    F(L"PrevProgressLine", 34126, Line, 0),
    F(L"PresentLine", 34020, Line, 0),       // 10
    F(nullptr, 905, Line, 0),
    F(nullptr, 906, Line, 0),
    F(L"EnableAutoSave", 33250, YesNo, 4),
    F(L"AutoSavePeriod", 33251, Shown, 4),
    F(L"ModelDir", 747, Folder, 1),          // 15
    F(L"SampleDir", 766, Folder, 1),
    F(L"TransportDir", 748, Folder, 1),
    T(L"ICalendarDir", L"iCalendar", Folder, 1),
    F(L"MapDir", 657, Folder, 1),
    F(L"MultiProjDir", 110, Folder, 1),      // 20
    F(L"DefaultDoc", 34535, Folder, 4),
    T(L"BrintaASCIIDir", L"Brinta ASCII", Folder, 1),
    F(L"PanelFont", 38, Text, 0),
    F(L"CriticalLinkLine", 709, Line, 0),
    F(L"AdjustingLinkLine", 34138, Line, 0),  // 25
    F(L"NonCriticalLinkLine", 710, Line, 0),
    F(L"PlannedBar", 586, Bar, 0),
    F(L"ActualBar", 587, Bar, 0),
    F(L"TargetBar", 588, Bar, 0),
    F(L"RemainingBar", 589, Bar, 0),         // 30
    F(L"FloatBar", 590, Bar, 0),
    F(L"AlarmBar", 591, Bar, 0),
    F(L"PeriodValueBar", 34327, Bar, 0),
    {nullptr, -1, nullptr, Caption::Id, Kind::None, 0},
    F(L"CriticalBar", 709, Bar, 0),          // 35
    F(L"NonCriticalBar", 710, Bar, 0),
    F(L"OverLoadBar", 34600, Bar, 0),
    F(L"UnderLoadBar", 34851, Bar, 0),
    F(L"NoLoadBar", 34852, Bar, 0),
    F(L"HolidayFill", 721, Fill, 0),         // 40
    F(L"FreeFill", 810, Fill, 0),
    F(L"VerticalAreaFill", 619, Fill, 0),
    F(L"GraphFill", 717, Fill, 0),
    F(nullptr, 34713, Fill, 0),
    F(L"ElementNameFill", 34077, Fill, 0),   // 45
    F(L"ElementNameFont", 34077, Text, 0),
    F(L"HideNullValues", 833, YesNo, 3),
    F(nullptr, 34447, YesNo, 4),
    F(nullptr, 34448, Shown, 3),
    F(L"HideErrorValues", 34307, YesNo, 4),  // 50
    T(L"CurrentYear", L"{year}", Shown, 4),
    F(nullptr, 568, YesNo, 4),
    F(nullptr, 34415, YesNo, 3),
    F(nullptr, 34439, YesNo, 3),
    F(nullptr, 34416, YesNo, 3),             // 55
    F(nullptr, 34418, YesNo, 3),
    F(nullptr, 34426, YesNo, 3),
    F(nullptr, 34474, YesNo, 3),
    F(nullptr, 34477, YesNo, 3),
    F(nullptr, 34436, Choice, 3),            // 60
    F(nullptr, 34473, Symbol, 0),
    F(nullptr, 34497, YesNo, 2),
    F(nullptr, 34498, YesNo, 2),
    F(nullptr, 34499, YesNo, 2),
    F(nullptr, 34500, YesNo, 2),             // 65
    F(nullptr, 34664, YesNo, 2),
    F(nullptr, 34734, YesNo, 2),
    F(nullptr, 34579, YesNo, 3),
    F(nullptr, 34580, YesNo, 3),
    F(nullptr, 34581, YesNo, 3),             // 70
    F(nullptr, 34584, Pdf, 4),
    F(nullptr, 34742, YesNo, 3),
    F(nullptr, 34743, YesNo, 3),
    F(nullptr, 34744, YesNo, 3),
    L2(34771, YesNo, 3),                     // 75
    L2(34866, YesNo, 3),
    L2(34867, YesNo, 3),
    L2(34875, YesNo, 3),
    F(nullptr, 34886, Choice, 3),
    F(L"BAKDir", 34320, Folder, 1),          // 80
    F(L"BAKPeriod", 34905, Shown, 4),
    F(L"RemoveBackup", 34321, YesNo, 4),
    F(L"EnableBackup", 34920, YesNo, 4),
    W(34908, YesNo, 0),
    W(34922, YesNo, 3),                      // 85
    F(L"DataFolder", 34962, Folder, 1),
    W(34963, YesNo, 3),
};

#undef F
#undef T
#undef L2
#undef W

// The OptionFlags index of each flag field; -1 for the others.
int FlagIndexOf(int field) {
    switch (field) {
    case 57: return OptionFlag::CheckMissingPools;
    case 58: return OptionFlag::WarnOutsideLimits;
    case 59: return OptionFlag::RandomStyles;
    case 62: return OptionFlag::Option62;
    case 63: return OptionFlag::Option63;
    case 64: return OptionFlag::Option64;
    case 65: return OptionFlag::ActualsWidenDates;
    case 66: return OptionFlag::Option66;
    case 67: return OptionFlag::Option67;
    case 68: return OptionFlag::ShowQuantityUnits;
    case 69: return OptionFlag::ShowPriceUnits;
    case 70: return OptionFlag::Option70;
    case 72: return OptionFlag::Option72;
    case 73: return OptionFlag::Option73;
    case 74: return OptionFlag::MoveActualsWithTask;
    case 75: return OptionFlag::Option75;
    case 76: return OptionFlag::Option76;
    case 77: return OptionFlag::Option77;
    case 78: return OptionFlag::Option78;
    case 85: return OptionFlag::Option85;
    case 87: return OptionFlag::FixUnconstrained;
    default: return -1;
    }
}

const OptionFieldEntry* EntryOf(int field) {
    if (field < 0 || field >= CVexoData::kFieldCount || field == 34) return nullptr;
    return &kFields[field];
}

}  // namespace

bool* CVexoData::FlagOf(int field) {
    const int index = FlagIndexOf(field);
    return index < 0 ? nullptr : &OptionFlags[static_cast<size_t>(index)];
}

void CVexoData::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    const OptionFieldEntry* entry = EntryOf(field);
    if (!entry) return;
    switch (entry->caption) {
    case Caption::Id: def->CaptionId = entry->captionId; break;
    case Caption::Fixed: def->Caption = entry->fixedCaption; break;
    case Caption::WholeText: def->Caption = LoadResString(entry->captionId); break;
    case Caption::SecondLine: {
        const std::wstring whole = LoadResString(entry->captionId);
        const size_t nl = whole.find(L'\n');
        def->Caption = nl == std::wstring::npos ? whole : whole.substr(nl + 1);
        break;
    }
    }
    def->Flags = WordOf(entry->kind);
    // The previous progress line is offered only with its setting.
    if (field == 9 && !PreviousProgress) def->Flags = 0;
    def->Group = entry->group;
    if (entry->key) {
        def->CodeName = entry->key;
        def->TextLength = 255;
    }
}

int CVexoData::GetValueCount(int field) {
    if (field == 60) return 5;
    if (field == 79) return static_cast<int>(CSortStringArray(UserLevelNames).size());
    return 0;
}

bool CVexoData::GetValueText(int field, int index, std::wstring& text) {
    if (field == 60) {
        static const int kChoices[5] = {650, 543, 541, 542, 540};
        if (index >= 0 && index < 5) text = LoadResString(kChoices[index]);
    } else if (field == 79) {
        const CSortStringArray names(UserLevelNames);
        text = index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                        : std::wstring();
    }
    return false;
}

namespace {

CLine* LineOf(CVexoData& d, int field) {
    switch (field) {
    case 0: return &d.YearLine;
    case 1: return &d.QuarterLine;
    case 2: return &d.MonthLine;
    case 3: return &d.FortnightLine;
    case 4: return &d.WeekLine;
    case 5: return &d.DayLine;
    case 6: return &d.HourLine;
    case 7: return &d.ProgressLine;
    case 8: return &d.TgtProgressLine;
    case 9: return &d.PrevProgressLine;
    case 10: return &d.PresentLine;
    case 11: return &d.ProjectStartLine;
    case 12: return &d.ProjectFinishLine;
    case 24: return &d.CriticalLinkLine;
    case 25: return &d.AdjustingLinkLine;
    case 26: return &d.NonCriticalLinkLine;
    default: return nullptr;
    }
}

CBar* BarOf(CVexoData& d, int field) {
    switch (field) {
    case 27: return &d.PlannedBar;
    case 28: return &d.ActualBar;
    case 29: return &d.TargetBar;
    case 30: return &d.RemainingBar;
    case 31: return &d.FloatBar;
    case 32: return &d.AlarmBar;
    case 33: return &d.PeriodValueBar;
    case 35: return &d.CriticalBar;
    case 36: return &d.NonCriticalBar;
    case 37: return &d.OverLoadBar;
    case 38: return &d.UnderLoadBar;
    case 39: return &d.NoLoadBar;
    default: return nullptr;
    }
}

CFill* FillOf(CVexoData& d, int field) {
    switch (field) {
    case 40: return &d.HolidayFill;
    case 41: return &d.FreeFill;
    case 42: return &d.VerticalAreaFill;
    case 43: return &d.GraphFill;
    case 44: return &d.PeriodBandFill;
    case 45: return &d.ElementNameFill;
    default: return BarOf(d, field);
    }
}

CText* TextStyleOf(CVexoData& d, int field) {
    if (field == 23) return &d.PanelFont;
    if (field == 46) return &d.ElementNameFont;
    return nullptr;
}

std::wstring* TextMemberOf(CVexoData& d, int field) {
    switch (field) {
    case 15: return &d.ModelDir;
    case 16: return &d.SampleDir;
    case 17: return &d.TransportDir;
    case 18: return &d.ICalendarDir;
    case 19: return &d.MapDir;
    case 20: return &d.MultiProjDir;
    case 21: return &d.DefaultDoc;
    case 22: return &d.BrintaASCIIDir;
    case 51: return &d.CurrentYear;
    case 80: return &d.BAKDir;
    case 86: return &d.DataFolder;
    default: return nullptr;
    }
}

bool* BoolMemberOf(CVexoData& d, int field) {
    switch (field) {
    case 13: return &d.EnableAutoSave;
    case 47: return &d.HideZeroValues;
    case 48: return &d.DisableUndo;  // shown negated
    case 50: return &d.HideErrorValues;
    case 52: return &d.GridZoom;
    case 53: return &d.Option53;
    case 54: return &d.Option54;
    case 55: return &d.Option55;
    case 56: return &d.Option56;
    case 82: return &d.RemoveBackup;
    case 83: return &d.EnableBackup;
    case 84: return &d.ShowResPcs;
    default: return nullptr;
    }
}

}  // namespace

CDrawing* CVexoData::StyleMember(int field) {
    if (CLine* line = LineOf(*this, field)) return line;
    if (CFill* fill = FillOf(*this, field)) return fill;
    if (CText* text = TextStyleOf(*this, field)) return text;
    if (field == 61) return &DefaultSymbol;
    return nullptr;
}

void CVexoData::GetStyleOf(int field, CDrawing& style) {
    if (CLine* line = LineOf(*this, field)) {
        if (auto* out = dynamic_cast<CLine*>(&style)) *out = *line;
    } else if (CFill* fill = FillOf(*this, field)) {
        // A bar gives its fill part.
        if (auto* out = dynamic_cast<CFill*>(&style)) out->CFill::operator=(*fill);
    } else if (CText* text = TextStyleOf(*this, field)) {
        if (auto* out = dynamic_cast<CText*>(&style)) out->CText::operator=(*text);
    } else if (field == 61) {
        if (auto* out = dynamic_cast<CDrawingSymbol*>(&style)) {
            out->Shape = DefaultSymbol.Shape;
            out->Color = DefaultSymbol.Color;
            out->LineWidth = DefaultSymbol.LineWidth;
            out->Size = DefaultSymbol.Size;
        }
    }
}

int CVexoData::GetFieldText(int field, std::wstring& text) {
    const OptionFieldEntry* entry = EntryOf(field);
    if (!entry) return 1;
    auto yesNo = [this, &text](bool value) {
        text = WritingXml ? std::wstring(value ? L"1" : L"0") : BoolToText(value);
    };
    switch (entry->kind) {
    case Kind::Line:
        if (WritingXml) text = LineOf(*this, field)->ToString();
        return 1;
    case Kind::Bar:
        if (WritingXml) text = BarOf(*this, field)->ToString();
        return 1;
    case Kind::Fill:
        if (WritingXml) text = FillOf(*this, field)->ToString(true);
        return 1;
    case Kind::Text:
        if (WritingXml) text = TextStyleOf(*this, field)->ToString();
        return 1;
    case Kind::Symbol:
        if (WritingXml)
            text = Format(L"%d,%d,%d,%u", DefaultSymbol.Shape, DefaultSymbol.Size, DefaultSymbol.LineWidth,
                          DefaultSymbol.Color);
        return 1;
    case Kind::YesNo:
        if (field == 48) {
            yesNo(!DisableUndo);
        } else if (bool* member = BoolMemberOf(*this, field)) {
            yesNo(*member);
        } else if (bool* flag = FlagOf(field)) {
            yesNo(*flag);
        }
        return 1;
    case Kind::Folder:
    case Kind::Shown:
    case Kind::Pdf:
    case Kind::Choice:
        break;
    case Kind::None: return 1;
    }
    switch (field) {
    case 14: text = Format(L"%.1f min", AutoSavePeriod / 60.0); break;
    case 49: text = Format(L"%d", UndoDepth); break;
    case 71: text = Format(L"%d", PDFSharpness); break;
    case 60: GetValueText(60, Option60, text); break;
    case 79: GetValueText(79, Host ? Host->UserLevel() : -1, text); break;
    case 81: CNumber(BAKPeriod).Format(text, 0); break;
    default:
        if (std::wstring* member = TextMemberOf(*this, field)) text = *member;
        break;
    }
    return 1;
}

bool CVexoData::SetFieldText(int field, std::wstring& text) {
    if (field < 13 || field >= kFieldCount || field == 34) return true;
    const OptionFieldEntry& entry = kFields[field];
    if (entry.kind == Kind::Line || entry.kind == Kind::Bar || entry.kind == Kind::Fill || entry.kind == Kind::Text ||
        entry.kind == Kind::Symbol)
        return true;
    auto restartNote = [this] {
        if (Host) Host->ShowRestartNote();
    };
    if (entry.kind == Kind::YesNo) {
        const bool value = TextToBool(text);
        if (field == 48) {
            DisableUndo = !value;
            restartNote();
        } else if (bool* member = BoolMemberOf(*this, field)) {
            *member = value;
            if (field == 52 && Host) Host->RelayoutViews();
        } else if (bool* flag = FlagOf(field)) {
            *flag = value;
            if (field >= 62 && field <= 66 && Host) Host->ProjectDatesChanged();
        }
        return true;
    }
    switch (field) {
    case 14: {
        const double seconds = std::trunc(TextToDouble(text) * 60.0);
        AutoSavePeriod = seconds < 10 ? 10 : seconds > 2147483647.0 ? 2147483647 : static_cast<int32_t>(seconds);
        if (Host) Host->AutosaveChanged();
        break;
    }
    case 15:
        ModelDir = text;
        if (Host) Host->PostFrameMessage(0xD908);
        break;
    case 20:
        MultiProjDir = text;
        if (Host) Host->PostFrameMessage(0xD907);
        break;
    case 80:
        BAKDir = text;
        if (Host) Host->PostFrameMessage(0xD908);
        break;
    case 49: {
        const double v = std::trunc(TextToDouble(text));
        UndoDepth = v < -2147483648.0 || v > 2147483647.0 ? 0 : static_cast<int32_t>(v);
        restartNote();
        break;
    }
    case 60:
        for (int k = 0; k < 5; ++k) {
            std::wstring choice;
            GetValueText(60, k, choice);
            if (choice == text) {
                Option60 = k;
                break;
            }
        }
        break;
    case 71: {
        const double v = std::trunc(TextToDouble(text));
        PDFSharpness = v < 1 ? 0 : v > 21 ? 21 : static_cast<int32_t>(v);
        break;
    }
    case 79: {
        const int current = Host ? Host->UserLevel() : -1;
        const int count = GetValueCount(79);
        for (int k = 0; k < count; ++k) {
            std::wstring choice;
            GetValueText(79, k, choice);
            if (choice == text && k != current) {
                if (Host) Host->SetUserLevel(k);
                restartNote();
                break;
            }
        }
        break;
    }
    case 81: BAKPeriod = CNumber().Parse(text); break;
    case 86:
        DataFolder = text;
        if (Host) Host->DataFolderChanged(text);
        // The options file stays as it is until the program starts with the
        // new folder.
        DoNotSave = true;
        restartNote();
        break;
    default:
        if (std::wstring* member = TextMemberOf(*this, field)) *member = text;
        break;
    }
    return true;
}

std::wstring CVexoData::XmlNameOf(int field) {
    CFieldDef def;
    GetFieldDef(field, &def);
    if (!def.CodeName.empty()) return def.CodeName;
    return XmlElementName(def.Caption.empty() ? def.GetCaption() : def.Caption);
}

std::wstring CVexoData::XmlElementName(std::wstring_view caption) {
    std::wstring out;
    for (wchar_t c : caption) {
        if (c == L'%') {
            out += L"Percent";
        } else if (c == L'/') {
            out += L"Per";
        } else if (std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L'-' || c == L'.' || c > 0x7F) {
            // Characters the XML writer would take as markup or a break of
            // the name are left out.
            out.push_back(c);
        }
    }
    if (!out.empty() && (std::iswdigit(static_cast<wint_t>(out[0])) || out[0] == L'-' || out[0] == L'.'))
        out.insert(out.begin(), L'_');
    return out;
}

}  // namespace lumora
