// The options file: one record of the options object, a version record and
// then the options in a fixed order, each later group present from the
// revision that introduced it. Reading a file of an older revision leaves
// the groups it lacks at the values the object already holds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/records/FieldDef.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/XmlFileWriter.h"

namespace lumora {

namespace {

constexpr uint32_t kUntouchedGroupMask = 0x00C0C0C0u;

void Flag(CVexoArchive& ar, bool& value) {
    uint8_t b = value ? 1 : 0;
    ar.Io(b);
    value = b != 0;
}

// A palette: a plain int count, then its entries. Loading empties it first
// unless told to append.
template <class Style>
void Palette(CVexoArchive& ar, std::vector<Style>& palette, bool append = false) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(palette.size());
        for (Style& s : palette) s.SerializeStyle(ar);
        return;
    }
    // Every entry takes at least one byte: a count beyond what is left is
    // damage, found before anything is allocated.
    const int32_t n = ReadRecordCount(ar, 1);
    if (!append) palette.clear();
    for (int32_t k = 0; k < n; ++k) {
        Style s;
        s.SerializeStyle(ar);
        palette.push_back(s);
    }
}

bool IsFillClassDefault(const CFill& f) { return f.Kind == 1 && f.Color1 == 0xFF5F9EA0u && f.Color2 == 0xFFADD8E6u; }

CFill LightBlueBands() {
    CFill f;
    f.Kind = 1;
    f.Color1 = f.Color2 = 0xFF87CEFAu;
    f.Opacity = 0.3f;
    f.Outline = CLine();
    f.HatchPattern = f.GradientMode = f.TextureIndex = f.CornerRadius = 0;
    return f;
}

// The parts of a connection text that hold a password ("Password=",
// "Pwd=", case ignored), each up to its ";".
bool IsPasswordPart(std::wstring_view part) {
    size_t start = part.find_first_not_of(L' ');
    if (start == std::wstring_view::npos) return false;
    const std::wstring key = ToUpper(std::wstring(part.substr(start, part.find(L'=', start) - start)));
    return part.find(L'=') != std::wstring_view::npos && (Trim(key) == L"PASSWORD" || Trim(key) == L"PWD");
}

// The connection text without its password parts, and the password.
std::wstring WithoutPassword(const std::wstring& text, std::wstring* password) {
    std::wstring out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(L';', pos);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring_view part = std::wstring_view(text).substr(pos, end - pos);
        if (IsPasswordPart(part)) {
            if (password) *password = std::wstring(part.substr(part.find(L'=') + 1));
        } else if (!part.empty()) {
            if (!out.empty()) out.push_back(L';');
            out += part;
        }
        pos = end + 1;
    }
    return out;
}

bool IsLanguageFolder(const std::wstring& name) {
    for (const wchar_t* code : {L"Fin", L"Eng", L"Sve", L"Ger", L"Rus", L"Nor", L"Dan"})
        if (EqualsNoCase(name, code)) return true;
    return false;
}

constexpr const wchar_t* kConnectionSecret = L"OptionsDbPassword";

}  // namespace

void CVexoData::SetDefaultFieldLists() {
    if (TypeFieldLists.size() < kTypeFieldListCount) TypeFieldLists.resize(kTypeFieldListCount);
    if (TypeFieldLists[3].empty()) TypeFieldLists[3] = {14, 15};
    if (TypeFieldLists[4].empty()) TypeFieldLists[4] = {10, 11};
    if (TypeFieldLists[7].empty()) TypeFieldLists[7] = {13, 14};
}

void CVexoData::SerializeRecord(CVexoArchive& ar, RecordSlot& slot) {
    // Without the record the rest of the pass cannot be read or written in
    // step: the pass ends here as a damaged file would.
    if (!slot.Record) throw CArchiveException(CArchiveException::badSchema);
    slot.Record->Serialize(ar);
    if (slot.AfterPass) slot.AfterPass(*slot.Record);
}

void CVexoData::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        WriteRecordAt(ar, CVexoVersion::CurrentRevision);
        return;
    }
    FileVersion.Serialize(ar);
    ar.SetVersion(FileVersion);
    if (ar.GetRevision() < 300) {
        SerializeBefore300(ar);
        return;
    }
    SerializeBody(ar, false);
}

void CVexoData::WriteRecordAt(CVexoArchive& ar, int32_t revision) {
    FileVersion.Major = 0;
    FileVersion.Minor = 1;
    FileVersion.Revision = revision;
    FileVersion.Compressed = 1;
    ar.SetVersion(FileVersion);
    FileVersion.Serialize(ar);
    SerializeBody(ar, revision < 300);
}

void CVexoData::SerializeBefore300(CVexoArchive& ar) { SerializeBody(ar, true); }

void CVexoData::SerializeBody(CVexoArchive& ar, bool before300) {
    const bool storing = ar.IsStoring();
    const int32_t rev = ar.GetRevision();
    auto from = [rev](int32_t revision) { return rev >= revision; };

    // The first block: present in every revision.
    YearLine.SerializeStyle(ar);
    QuarterLine.SerializeStyle(ar);
    MonthLine.SerializeStyle(ar);
    FortnightLine.SerializeStyle(ar);
    WeekLine.SerializeStyle(ar);
    DayLine.SerializeStyle(ar);
    HourLine.SerializeStyle(ar);
    DefaultText1.SerializeStyle(ar);
    DefaultFill1.SerializeStyle(ar);
    DefaultLine1.SerializeStyle(ar);
    PresentLine.SerializeStyle(ar);
    DefaultFill2.SerializeStyle(ar);
    DefaultText2.SerializeStyle(ar);
    DefaultFill3.SerializeStyle(ar);
    DefaultText3.SerializeStyle(ar);
    DefaultLine2.SerializeStyle(ar);
    DefaultFill4.SerializeStyle(ar);
    DefaultFill5.SerializeStyle(ar);
    DefaultFill6.SerializeStyle(ar);
    DefaultLine3.SerializeStyle(ar);
    DefaultFill7.SerializeStyle(ar);
    DefaultLine4.SerializeStyle(ar);
    DefaultText4.SerializeStyle(ar);
    GraphFill.SerializeStyle(ar);
    DefaultLine5.SerializeStyle(ar);
    DefaultText5.SerializeStyle(ar);
    DefaultText6.SerializeStyle(ar);
    DefaultFill8.SerializeStyle(ar);
    DefaultLine6.SerializeStyle(ar);
    ElementNameFill.SerializeStyle(ar);
    ElementNameFont.SerializeStyle(ar);
    DefaultFill9.SerializeStyle(ar);
    DefaultFill10.SerializeStyle(ar);
    PlannedBar.SerializeStyle(ar);
    ActualBar.SerializeStyle(ar);
    TargetBar.SerializeStyle(ar);
    RemainingBar.SerializeStyle(ar);
    FloatBar.SerializeStyle(ar);
    CriticalBar.SerializeStyle(ar);
    NonCriticalBar.SerializeStyle(ar);
    AlarmBar.SerializeStyle(ar);
    DefaultBar1.SerializeStyle(ar);
    CriticalLinkLine.SerializeStyle(ar);
    NonCriticalLinkLine.SerializeStyle(ar);

    ar.Io(ChartColor1).Io(ChartColor2).Io(ChartColor3);  // G1
    if (from(21)) {
        Palette(ar, BarPalette);
        Palette(ar, FillPalette);
        Palette(ar, LinePalette);
    }
    if (from(50)) Palette(ar, TextPalette);
    if (from(32)) ar.Io(MatrixColor1).Io(MatrixColor2).Io(MatrixColor3).Io(MatrixColor4);
    if (from(35)) {
        SerializeRecord(ar, DefaultGridLayout);
        SerializeRecord(ar, GanttData);
        SerializeRecord(ar, ChartTimeScale);
        SerializeRecord(ar, GraphData);
        SerializeRecord(ar, TimeTableData);
        SerializeRecord(ar, BudgetTableData);
    }
    if (from(36)) {
        DefaultFill11.SerializeStyle(ar);
        ChartFill.SerializeStyle(ar);
        TimeTableFill.SerializeStyle(ar);
        GraphViewFill.SerializeStyle(ar);
        FormFill.SerializeStyle(ar);
        PeriodBandFill.SerializeStyle(ar);
        MatrixFill.SerializeStyle(ar);
        // Old files kept the fill class's colours here, which hide the
        // bands; they become light blue.
        if (!storing && IsFillClassDefault(PeriodBandFill)) PeriodBandFill = LightBlueBands();
    }
    if (from(37)) SerializeRecord(ar, MatrixTableData);
    if (from(38)) SerializeRecord(ar, FormTimeScale);
    if (from(40)) {
        MatrixScaleFill.SerializeStyle(ar);
        MatrixScaleLine.SerializeStyle(ar);
        MatrixScaleText.SerializeStyle(ar);
        MatrixScaleFill2.SerializeStyle(ar);
    }
    if (from(41)) {
        HolidayFill.SerializeStyle(ar);
        BudgetScaleLine.SerializeStyle(ar);
        BudgetScaleText.SerializeStyle(ar);
        VerticalAreaFill.SerializeStyle(ar);
    }
    if (from(54)) DefaultFill12.SerializeStyle(ar);
    if (from(60)) NewLinkLine.SerializeStyle(ar);
    if (from(63)) {
        Flag(ar, ViewSwitch1);
        Flag(ar, ViewSwitch2);
    }
    if (from(68)) Palette(ar, SymbolPalette, true);
    if (from(71)) {  // G17
        if (HiddenGroups.size() < 20) HiddenGroups.resize(20, 0);
        if (storing) {
            HiddenGroupMask = 0;
            for (int g = 0; g < 20; ++g)
                if (HiddenGroups[static_cast<size_t>(g)]) HiddenGroupMask |= 1u << g;
            ar << HiddenGroupMask;
        } else {
            ar >> HiddenGroupMask;
            if (HiddenGroupMask == kUntouchedGroupMask) {
                HiddenGroupMask = 0;
            } else {
                for (int g = 0; g < 20; ++g)
                    if (HiddenGroupMask & (1u << g)) HiddenGroups[static_cast<size_t>(g)] = 1;
            }
        }
    }
    if (from(78)) {
        PlaceDiagramLine1.SerializeStyle(ar);
        PlaceDiagramLine2.SerializeStyle(ar);
        PlaceDiagramLine3.SerializeStyle(ar);
        PlaceDiagramLine4.SerializeStyle(ar);
        PlaceDiagramLine5.SerializeStyle(ar);
    }
    if (from(88)) ProgressLine.SerializeStyle(ar);
    if (from(90)) ar.Io(ModelDir);
    if (from(93)) PanelFont.SerializeStyle(ar);
    if (from(101)) {  // G22
        HiddenFieldLists.resize(kDataTypeCount);
        if (storing) {
            for (size_t t = 0; t < 22; ++t) {
                std::vector<int32_t>& list = HiddenFieldLists[t];
                list.clear();
                if (t < HiddenFields.size())
                    for (size_t f = 0; f < kFieldsPerType && f < HiddenFields[t].size(); ++f)
                        if (HiddenFields[t][f]) list.push_back(static_cast<int32_t>(f));
            }
            for (size_t t = 0; t < 17; ++t) {
                ar.WriteCount(HiddenFieldLists[t].size());
                for (int32_t f : HiddenFieldLists[t]) ar << f;
            }
        } else {
            HiddenFields.assign(kDataTypeCount, std::vector<uint8_t>(kFieldsPerType, 0));
            for (size_t t = 0; t < 17; ++t) {
                const uint64_t n = ar.ReadCount();
                ar.CheckCount(static_cast<int64_t>(n), 4);
                std::vector<int32_t>& list = HiddenFieldLists[t];
                list.clear();
                for (uint64_t k = 0; k < n; ++k) {
                    int32_t f = 0;
                    ar >> f;
                    if (k >= kFieldsPerType) continue;
                    list.push_back(f);
                    if (f >= 0 && static_cast<size_t>(f) < kFieldsPerType) HiddenFields[t][static_cast<size_t>(f)] = 1;
                }
            }
        }
    }
    if (from(104)) {
        ar.Io(LanguageLibrary);
        // The name picks a language folder: nothing else may come of it.
        if (!storing && !IsLanguageFolder(LanguageLibrary)) LanguageLibrary.clear();
    }
    if (from(106)) ar.Io(TransportDir);
    if (from(111)) ar.Io(ReservedText1).Io(ReservedText2);
    if (from(117)) Flag(ar, ReservedFlag);
    if (from(118)) ar.Io(SampleDir);
    if (from(119)) ar.Io(ICalendarDir);
    if (from(128)) ar.Io(MapDir).Io(MultiProjDir);
    if (!storing) {
        std::wstring root = ConfigFolder;
        if (!root.empty() && root.back() != L'/') root.push_back(L'/');
        if (ModelDir.empty()) ModelDir = root + L"Mallit_3_5";
        if (SampleDir.empty()) SampleDir = root + L"Esimerkit_3_5";
        if (MapDir.empty()) MapDir = root + L"Mallit_3_5";
        if (MultiProjDir.empty()) MultiProjDir = root + L"Esimerkit_3_5";
    }
    if (from(129)) {  // G30
        if (storing) {
            if (!DbConnection.empty()) DbConnectionWork = DbConnection;
            // The password stays out of the file; the secret store keeps it.
            std::wstring password;
            std::wstring text = WithoutPassword(DbConnectionWork, &password);
            if (Host && !password.empty()) Host->SealSecret(kConnectionSecret, password);
            ar << text;
        } else {
            ar >> DbConnectionWork;
            DbConnection = DbConnectionWork;
            if (Host && !DbConnection.empty()) {
                std::wstring password;
                WithoutPassword(DbConnection, &password);
                const std::wstring kept = Host->UnsealSecret(kConnectionSecret);
                if (password.empty() && !kept.empty()) DbConnection += L";Password=" + kept;
            }
        }
        DbConnectionWork.clear();
    }
    if (from(131)) DefaultFill8.SerializeStyle(ar);
    if (from(132)) Flag(ar, HideZeroValues);
    if (from(147)) ar.Io(BrintaDatabaseFile);
    if (before300 && from(194)) ar.Io(LegacyText);
    if (from(220)) {
        PeriodValueBar.SerializeStyle(ar);
        PlaceDiagramLine6.SerializeStyle(ar);
    }
    if (from(227)) {
        Flag(ar, Option53);
        Flag(ar, Option55);
        uint8_t bytes[100];
        for (size_t k = 0; k < 100; ++k) bytes[k] = OptionFlags[k] ? 1 : 0;
        if (storing) {
            ar.Write(bytes, sizeof bytes);
        } else {
            ar.Read(bytes, sizeof bytes);
            for (size_t k = 0; k < 100; ++k) OptionFlags[k] = bytes[k] != 0;
        }
    }
    if (from(229)) Flag(ar, Option56);
    DoNotSave = false;
    if (from(232)) {
        if (TypeFieldLists.size() < kTypeFieldListCount) TypeFieldLists.resize(kTypeFieldListCount);
        for (size_t t = 0; t < 22; ++t) {
            TypeFieldLists[t].Serialize(ar);
            TypeFieldLists[t].clear();
        }
        for (size_t t = 22; t < TypeFieldLists.size(); ++t) TypeFieldLists[t].clear();
    }
    if (from(236)) ar.Io(UndoDepth);
    if (from(240)) ar.Io(Option60);
    if (from(241)) {
        Flag(ar, Option54);
        FreeFill.SerializeStyle(ar);
    }
    if (from(244)) AdjustingLinkLine.SerializeStyle(ar);
    if (from(246)) {
        ProjectStartLine.SerializeStyle(ar);
        ProjectFinishLine.SerializeStyle(ar);
    }
    if (from(250)) PrevProgressLine.SerializeStyle(ar);
    if (from(253)) DefaultSymbol.SerializeStyle(ar);
    if (from(256)) TgtProgressLine.SerializeStyle(ar);
    if (!before300) {
        if (from(351)) {
            OverLoadBar.SerializeStyle(ar);
            UnderLoadBar.SerializeStyle(ar);
            NoLoadBar.SerializeStyle(ar);
        } else if (!storing) {
            Option76 = true;
            Option77 = true;
        }
    }
    if (storing) return;
    if (rev < 272) {
        ElementNameFont.Color = ArgbBlack;
        ElementNameFont.Font.Reset();
    }
    SetDefaultFieldLists();
    if (rev < 271) {
        ShowPriceUnits = true;
        Option70 = true;
    }
}

bool CVexoData::Load(const std::wstring& path) {
    DoNotSave = true;
    std::ifstream in(PathOf(path), std::ios::binary);
    if (in) {
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        try {
            CVexoArchive ar(std::move(bytes));
            Serialize(ar);
            // Note styles follow the fill palette.
            for (const CFill& fill : FillPalette) {
                CNoteStyle note;
                note.Fill = fill;
                NoteStylePalette.push_back(note);
            }
        } catch (const std::exception& e) {
            WriteLog(L"Options file " + path + L": " + FromUtf8(e.what()));
        }
    }
    // The lists come from their own files, which a missing or damaged
    // options file must not keep from being read.
    LoadSkins();
    LoadFilters();
    LoadFieldNames();
    LoadDocViews();
    LoadImportMap();
    LoadHelpTopics();
    return true;
}

bool CVexoData::Save(const std::wstring& path) {
    if (!DoNotSave) {
        if (!HasAllRecords()) {
            // A view's default settings record was not given (a program
            // without the views): the old file stays rather than being cut
            // short.
            WriteLog(L"Options file " + path + L" kept: a view settings record is missing");
        } else {
            CVexoArchive ar;
            Serialize(ar);
            const std::vector<uint8_t>& bytes = ar.Bytes();
            const std::filesystem::path target = PathOf(path);
            std::filesystem::path temp = target;
            temp += ".tmp";
            {
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                if (!out) throw CFileException(CFileException::accessDenied, path);
                out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                out.flush();
                if (!out) {
                    out.close();
                    std::error_code ec;
                    std::filesystem::remove(temp, ec);
                    throw CFileException(CFileException::diskFull, path);
                }
            }
            std::error_code ec;
            std::filesystem::rename(temp, target, ec);
            if (ec) {
                std::filesystem::remove(temp, ec);
                throw CFileException(CFileException::accessDenied, path);
            }
        }
    }
    if (!Host || Host->CfgToXml() == 0) return true;
    std::wstring xmlPath = path;
    const size_t slash = xmlPath.find_last_of(L'/');
    const size_t dot = xmlPath.find_last_of(L'.');
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) xmlPath.resize(dot);
    WriteXml(xmlPath + L".XML");
    return true;
}

void CVexoData::WriteXml(const std::wstring& path) {
    CXmlFileWriter writer;
    auto failed = [&writer](const char* message, long code) {
        if (code == 0) return false;
        std::printf(message, static_cast<unsigned long>(code));
        std::printf("\n");
        std::fflush(stdout);
        writer.Close();
        return true;
    };
    if (failed("Error creating file writer, error is %08.8lx", writer.Create(path))) return;
    if (failed("Error, Method: SetProperty XmlWriterProperty_Indent, error is %08.8lx", writer.SetIndent(true))) return;
    if (failed("Error, Method: WriteStartDocument, error is %08.8lx", writer.StartDocument())) return;
    if (failed("Error, Method: WriteStartElement, error is %08.8lx", writer.StartElement(L"AppData"))) return;
    WritingXml = true;
    for (int field = 0; field < GetFieldCount(); ++field) {
        CFieldDef def;
        GetFieldDef(field, &def);
        if (def.Flags & 0x80000000u) continue;
        const std::wstring name = XmlNameOf(field);
        std::wstring text;
        GetFieldText(field, text);
        if (name.empty() || text.empty()) continue;
        if ((def.Flags & 0x4) && !(def.Flags & 0x1000) && TextToDouble(text) == 0.0) continue;
        writer.WriteElementString(name, text);
    }
    WritingXml = false;
    if (failed("Error, Method: WriteFullEndElement, error is %08.8lx", writer.FullEndElement())) return;
    if (failed("Error, Method: WriteEndDocument, error is %08.8lx", writer.EndDocument())) return;
    if (failed("Error, Method: Flush, error is %08.8lx", writer.Flush())) return;
    writer.Close();
}

}  // namespace lumora
