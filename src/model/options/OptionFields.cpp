// The 88 option fields of the options object: what the properties pane and
// the option dialogs list, show and set, and what the XML copy writes.
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "model/records/FieldDef.h"
#include "model/options/OptionField.h"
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
    case OptionField::CheckMissingPools: return OptionFlag::CheckMissingPools;
    case OptionField::WarnOutsideLimits: return OptionFlag::WarnOutsideLimits;
    case OptionField::RandomStyles: return OptionFlag::RandomStyles;
    case OptionField::Option62: return OptionFlag::Option62;
    case OptionField::Option63: return OptionFlag::Option63;
    case OptionField::Option64: return OptionFlag::Option64;
    case OptionField::ActualsWidenDates: return OptionFlag::ActualsWidenDates;
    case OptionField::Option66: return OptionFlag::Option66;
    case OptionField::Option67: return OptionFlag::Option67;
    case OptionField::ShowQuantityUnits: return OptionFlag::ShowQuantityUnits;
    case OptionField::ShowPriceUnits: return OptionFlag::ShowPriceUnits;
    case OptionField::Option70: return OptionFlag::Option70;
    case OptionField::Option72: return OptionFlag::Option72;
    case OptionField::Option73: return OptionFlag::Option73;
    case OptionField::MoveActualsWithTask: return OptionFlag::MoveActualsWithTask;
    case OptionField::Option75: return OptionFlag::Option75;
    case OptionField::Option76: return OptionFlag::Option76;
    case OptionField::Option77: return OptionFlag::Option77;
    case OptionField::Option78: return OptionFlag::Option78;
    case OptionField::Option85: return OptionFlag::Option85;
    case OptionField::FixUnconstrained: return OptionFlag::FixUnconstrained;
    default: return -1;
    }
}

const OptionFieldEntry* EntryOf(int field) {
    if (field < 0 || field >= CVexoData::kFieldCount || field == OptionField::Unused34) return nullptr;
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
    if (field == OptionField::PrevProgressLine && !PreviousProgress) def->Flags = 0;
    def->Group = entry->group;
    if (entry->key) {
        def->CodeName = entry->key;
        def->TextLength = 255;
    }
}

int CVexoData::GetValueCount(int field) {
    if (field == OptionField::Option60) return 5;
    if (field == OptionField::UserLevel) return static_cast<int>(CSortStringArray(UserLevelNames).size());
    return 0;
}

bool CVexoData::GetValueText(int field, int index, std::wstring& text) {
    if (field == OptionField::Option60) {
        static const int kChoices[5] = {650, 543, 541, 542, 540};
        if (index >= 0 && index < 5) text = LoadResString(kChoices[index]);
    } else if (field == OptionField::UserLevel) {
        const CSortStringArray names(UserLevelNames);
        text = index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                        : std::wstring();
    }
    return false;
}

namespace {

CLine* LineOf(CVexoData& d, int field) {
    switch (field) {
    case OptionField::YearLine: return &d.YearLine;
    case OptionField::QuarterLine: return &d.QuarterLine;
    case OptionField::MonthLine: return &d.MonthLine;
    case OptionField::FortnightLine: return &d.FortnightLine;
    case OptionField::WeekLine: return &d.WeekLine;
    case OptionField::DayLine: return &d.DayLine;
    case OptionField::HourLine: return &d.HourLine;
    case OptionField::ProgressLine: return &d.ProgressLine;
    case OptionField::TgtProgressLine: return &d.TgtProgressLine;
    case OptionField::PrevProgressLine: return &d.PrevProgressLine;
    case OptionField::PresentLine: return &d.PresentLine;
    case OptionField::ProjectStartLine: return &d.ProjectStartLine;
    case OptionField::ProjectFinishLine: return &d.ProjectFinishLine;
    case OptionField::CriticalLinkLine: return &d.CriticalLinkLine;
    case OptionField::AdjustingLinkLine: return &d.AdjustingLinkLine;
    case OptionField::NonCriticalLinkLine: return &d.NonCriticalLinkLine;
    default: return nullptr;
    }
}

CBar* BarOf(CVexoData& d, int field) {
    switch (field) {
    case OptionField::PlannedBar: return &d.PlannedBar;
    case OptionField::ActualBar: return &d.ActualBar;
    case OptionField::TargetBar: return &d.TargetBar;
    case OptionField::RemainingBar: return &d.RemainingBar;
    case OptionField::FloatBar: return &d.FloatBar;
    case OptionField::AlarmBar: return &d.AlarmBar;
    case OptionField::PeriodValueBar: return &d.PeriodValueBar;
    case OptionField::CriticalBar: return &d.CriticalBar;
    case OptionField::NonCriticalBar: return &d.NonCriticalBar;
    case OptionField::OverLoadBar: return &d.OverLoadBar;
    case OptionField::UnderLoadBar: return &d.UnderLoadBar;
    case OptionField::NoLoadBar: return &d.NoLoadBar;
    default: return nullptr;
    }
}

CFill* FillOf(CVexoData& d, int field) {
    switch (field) {
    case OptionField::HolidayFill: return &d.HolidayFill;
    case OptionField::FreeFill: return &d.FreeFill;
    case OptionField::VerticalAreaFill: return &d.VerticalAreaFill;
    case OptionField::GraphFill: return &d.GraphFill;
    case OptionField::PeriodBandFill: return &d.PeriodBandFill;
    case OptionField::ElementNameFill: return &d.ElementNameFill;
    default: return BarOf(d, field);
    }
}

CText* TextStyleOf(CVexoData& d, int field) {
    if (field == OptionField::PanelFont) return &d.PanelFont;
    if (field == OptionField::ElementNameFont) return &d.ElementNameFont;
    return nullptr;
}

std::wstring* TextMemberOf(CVexoData& d, int field) {
    switch (field) {
    case OptionField::ModelDir: return &d.ModelDir;
    case OptionField::SampleDir: return &d.SampleDir;
    case OptionField::TransportDir: return &d.TransportDir;
    case OptionField::ICalendarDir: return &d.ICalendarDir;
    case OptionField::MapDir: return &d.MapDir;
    case OptionField::MultiProjDir: return &d.MultiProjDir;
    case OptionField::DefaultDoc: return &d.DefaultDoc;
    case OptionField::BrintaASCIIDir: return &d.BrintaASCIIDir;
    case OptionField::CurrentYear: return &d.CurrentYear;
    case OptionField::BAKDir: return &d.BAKDir;
    case OptionField::DataFolder: return &d.DataFolder;
    default: return nullptr;
    }
}

bool* BoolMemberOf(CVexoData& d, int field) {
    switch (field) {
    case OptionField::EnableAutoSave: return &d.EnableAutoSave;
    case OptionField::HideNullValues: return &d.HideZeroValues;
    case OptionField::Undo: return &d.DisableUndo;  // shown negated
    case OptionField::HideErrorValues: return &d.HideErrorValues;
    case OptionField::GridZoom: return &d.GridZoom;
    case OptionField::Option53: return &d.Option53;
    case OptionField::Option54: return &d.Option54;
    case OptionField::Option55: return &d.Option55;
    case OptionField::Option56: return &d.Option56;
    case OptionField::RemoveBackup: return &d.RemoveBackup;
    case OptionField::EnableBackup: return &d.EnableBackup;
    case OptionField::ShowResPcs: return &d.ShowResPcs;
    default: return nullptr;
    }
}

}  // namespace

CDrawing* CVexoData::StyleMember(int field) {
    if (CLine* line = LineOf(*this, field)) return line;
    if (CFill* fill = FillOf(*this, field)) return fill;
    if (CText* text = TextStyleOf(*this, field)) return text;
    if (field == OptionField::DefaultSymbol) return &DefaultSymbol;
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
    } else if (field == OptionField::DefaultSymbol) {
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
        if (field == OptionField::Undo) {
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
    case OptionField::AutoSavePeriod: text = Format(L"%.1f min", AutoSavePeriod / 60.0); break;
    case OptionField::UndoDepth: text = Format(L"%d", UndoDepth); break;
    case OptionField::PDFSharpness: text = Format(L"%d", PDFSharpness); break;
    case OptionField::Option60: GetValueText(OptionField::Option60, Option60, text); break;
    case OptionField::UserLevel: GetValueText(OptionField::UserLevel, Host ? Host->UserLevel() : -1, text); break;
    case OptionField::BAKPeriod: CNumber(BAKPeriod).Format(text, 0); break;
    default:
        if (std::wstring* member = TextMemberOf(*this, field)) text = *member;
        break;
    }
    return 1;
}

bool CVexoData::SetFieldText(int field, std::wstring& text) {
    if (field < 13 || field >= kFieldCount || field == OptionField::Unused34) return true;
    const OptionFieldEntry& entry = kFields[field];
    if (entry.kind == Kind::Line || entry.kind == Kind::Bar || entry.kind == Kind::Fill || entry.kind == Kind::Text ||
        entry.kind == Kind::Symbol)
        return true;
    auto restartNote = [this] {
        if (Host) Host->ShowRestartNote();
    };
    if (entry.kind == Kind::YesNo) {
        const bool value = TextToBool(text);
        if (field == OptionField::Undo) {
            DisableUndo = !value;
            restartNote();
        } else if (bool* member = BoolMemberOf(*this, field)) {
            *member = value;
            if (field == OptionField::GridZoom && Host) Host->RelayoutViews();
        } else if (bool* flag = FlagOf(field)) {
            *flag = value;
            if (field >= 62 && field <= 66 && Host) Host->ProjectDatesChanged();
        }
        return true;
    }
    switch (field) {
    case OptionField::AutoSavePeriod: {
        const double seconds = std::trunc(TextToDouble(text) * 60.0);
        AutoSavePeriod = seconds < 10 ? 10 : seconds > 2147483647.0 ? 2147483647 : static_cast<int32_t>(seconds);
        if (Host) Host->AutosaveChanged();
        break;
    }
    case OptionField::ModelDir:
        ModelDir = text;
        if (Host) Host->PostFrameMessage(0xD908);
        break;
    case OptionField::MultiProjDir:
        MultiProjDir = text;
        if (Host) Host->PostFrameMessage(0xD907);
        break;
    case OptionField::BAKDir:
        BAKDir = text;
        if (Host) Host->PostFrameMessage(0xD908);
        break;
    case OptionField::UndoDepth: {
        const double v = std::trunc(TextToDouble(text));
        UndoDepth = v < -2147483648.0 || v > 2147483647.0 ? 0 : static_cast<int32_t>(v);
        restartNote();
        break;
    }
    case OptionField::Option60:
        for (int k = 0; k < 5; ++k) {
            std::wstring choice;
            GetValueText(OptionField::Option60, k, choice);
            if (choice == text) {
                Option60 = k;
                break;
            }
        }
        break;
    case OptionField::PDFSharpness: {
        const double v = std::trunc(TextToDouble(text));
        PDFSharpness = v < 1 ? 0 : v > 21 ? 21 : static_cast<int32_t>(v);
        break;
    }
    case OptionField::UserLevel: {
        const int current = Host ? Host->UserLevel() : -1;
        const int count = GetValueCount(OptionField::UserLevel);
        for (int k = 0; k < count; ++k) {
            std::wstring choice;
            GetValueText(OptionField::UserLevel, k, choice);
            if (choice == text && k != current) {
                if (Host) Host->SetUserLevel(k);
                restartNote();
                break;
            }
        }
        break;
    }
    case OptionField::BAKPeriod: BAKPeriod = CNumber().Parse(text); break;
    case OptionField::DataFolder:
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
