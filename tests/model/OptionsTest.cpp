#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "model/records/FieldDef.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// A view settings record as the view layers would give one: a number and a
// text, stored as they are.
class FakeRecord : public CBaseData {
public:
    explicit FakeRecord(int32_t n = 0, std::wstring t = L"") : Number(n), Text(std::move(t)) {}
    void Serialize(CVexoArchive& ar) override { ar.Io(Number).Io(Text); }
    int32_t Number;
    std::wstring Text;
};

void FillSlots(CVexoData& d, int seed) {
    CVexoData::RecordSlot* slots[] = {&d.DefaultGridLayout, &d.GanttData,       &d.ChartTimeScale,
                                      &d.GraphData,         &d.TimeTableData,   &d.BudgetTableData,
                                      &d.MatrixTableData,   &d.FormTimeScale};
    int k = 0;
    for (CVexoData::RecordSlot* slot : slots) slot->Record = std::make_unique<FakeRecord>(seed + k++, L"view");
}

int32_t NumberOf(CVexoData::RecordSlot& slot) { return static_cast<FakeRecord&>(*slot.Record).Number; }

// Records what the options ask of the program.
struct ScriptedHost : IOptionsHost {
    int restartNotes = 0;
    int galleries = 0;
    size_t lastItems = 0;
    int level = 1;
    int xml = 0;
    std::vector<unsigned> posted;
    std::map<std::wstring, std::wstring> secrets;
    void ShowRestartNote() override { ++restartNotes; }
    void RefreshGallery(int, size_t items) override {
        ++galleries;
        lastItems = items;
    }
    void PostFrameMessage(unsigned m) override { posted.push_back(m); }
    int UserLevel() override { return level; }
    void SetUserLevel(int l) override { level = l; }
    int CfgToXml() override { return xml; }
    void SealSecret(const std::wstring& n, const std::wstring& v) override { secrets[n] = v; }
    std::wstring UnsealSecret(const std::wstring& n) override { return secrets.count(n) ? secrets[n] : L""; }
};

std::vector<uint8_t> Store(CVexoData& d) {
    CVexoArchive ar;
    d.Serialize(ar);
    return ar.TakeBytes();
}

std::vector<uint8_t> StoreAt(CVexoData& d, int32_t revision) {
    CVexoArchive ar;
    d.WriteRecordAt(ar, revision);
    return ar.TakeBytes();
}

void Read(CVexoData& d, const std::vector<uint8_t>& bytes) {
    CVexoArchive ar(bytes);
    d.Serialize(ar);
}

size_t Find(const std::vector<uint8_t>& hay, const std::vector<uint8_t>& needle) {
    auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
    return it == hay.end() ? std::string::npos : static_cast<size_t>(it - hay.begin());
}

std::vector<uint8_t> Le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> Utf16(const std::wstring& s) {
    std::vector<uint8_t> out;
    for (wchar_t c : s) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("lumora-options-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::wstring PathIn(const char* name) { return TextOf(folder / name); }
    fs::path folder;
};

// --- The object and its palettes ---

TEST(OptionsObject, ANewObjectHasItsDefaultsFlagsAndThreeNoteStyles) {
    CVexoData d;
    EXPECT_EQ(d.NoteStylePalette.size(), 3u);
    EXPECT_EQ(d.NoteStylePalette[0].Fill.Color2, 0xFFFFFF00u);
    EXPECT_EQ(d.NoteStylePalette[2].Fill.Color2, 0xFF008000u);
    EXPECT_TRUE(d.FillPalette.empty() && d.LinePalette.empty() && d.TextPalette.empty() && d.BarPalette.empty() &&
                d.SymbolPalette.empty());
    // Options 57, 58, 59, 69 and 70 start set, every other flag byte clear.
    for (int field = 0; field < CVexoData::kFieldCount; ++field) {
        const bool* flag = d.FlagOf(field);
        if (!flag) continue;
        const bool on = field == 57 || field == 58 || field == 59 || field == 69 || field == 70;
        EXPECT_EQ(*flag, on) << field;
    }
    EXPECT_TRUE(d.CheckMissingPools);
    EXPECT_TRUE(d.HideNullValues);
    EXPECT_EQ(d.OverLoadBar.Kind, 3);
    EXPECT_FLOAT_EQ(d.OverLoadBar.Opacity, 0.5f);
    EXPECT_EQ(d.FloatBar.Kind, 4);
    EXPECT_EQ(d.DefaultSymbol.Shape, 56);
    EXPECT_EQ(d.ElementNameFill.Outline.DashStyle, 5);
    EXPECT_EQ(d.HiddenGroupMask, 0x00C0C0C0u);
}

TEST(OptionsObject, FlagMembersFollowTheirBytesThroughCopies) {
    CVexoData a;
    a.CheckMissingPools = false;
    EXPECT_FALSE(a.OptionFlags[OptionFlag::CheckMissingPools]);
    a.OptionFlags[OptionFlag::FixUnconstrained] = true;
    EXPECT_TRUE(a.OfferScheduleFixesCheck);
    CVexoData b;
    b = a;
    EXPECT_FALSE(b.CheckMissingPools);
    b.CheckMissingPools = true;
    EXPECT_FALSE(a.CheckMissingPools);  // b's flag points into b
    CVexoData c(a);
    EXPECT_TRUE(c.OfferScheduleFixesCheck);
    EXPECT_EQ(&c.OfferScheduleFixesCheck, &c.OptionFlags[OptionFlag::FixUnconstrained]);
}

TEST(OptionsObject, FoldersGetOneTrailingSlash) {
    CVexoData d;
    d.ModelDir = L"/srv/models";
    d.SampleDir = L"/srv/samples/";
    EXPECT_EQ(d.GetModelDir(), L"/srv/models/");
    EXPECT_EQ(d.ModelDir, L"/srv/models/");
    EXPECT_EQ(d.GetSampleDir(), L"/srv/samples/");
    EXPECT_EQ(d.GetTransportDir(), L"");
}

CFill FillOf(Argb c) {
    CFill f;
    f.SetColor(c);
    return f;
}
CLine LineOf(Argb c) {
    CLine l;
    l.Color = c;
    return l;
}
CDrawingSymbol SymbolOf(Argb c) {
    CDrawingSymbol s;
    s.Color = c;
    return s;
}

TEST(OptionsObject, AddingToAPaletteSkipsEqualStylesAndInsertsAtTheGivenEntry) {
    CVexoData d;
    ScriptedHost host;
    d.Host = &host;
    for (Argb c = 1; c <= 5; ++c) {
        d.AddFillToPalette(FillOf(c), nullptr);
        d.AddLineToPalette(LineOf(c), nullptr);
        d.AddSymbolToPalette(SymbolOf(c), nullptr);
    }
    ASSERT_EQ(d.FillPalette.size(), 5u);
    const int before = host.galleries;
    // Equal but for the corner radius: taken as the same fill.
    CFill rounded = FillOf(3);
    rounded.CornerRadius = 9;
    d.AddFillToPalette(rounded, nullptr);
    EXPECT_EQ(d.FillPalette.size(), 5u);
    EXPECT_EQ(host.galleries, before);

    d.AddFillToPalette(FillOf(77), &d.FillPalette[2]);
    d.AddLineToPalette(LineOf(77), &d.LinePalette[2]);
    d.AddSymbolToPalette(SymbolOf(77), &d.SymbolPalette[2]);
    ASSERT_EQ(d.FillPalette.size(), 6u);
    EXPECT_EQ(d.FillPalette[2].Color2, 77u);
    EXPECT_EQ(d.FillPalette[3].Color2, 3u);
    EXPECT_EQ(d.LinePalette[2].Color, 77u);
    EXPECT_EQ(d.SymbolPalette[2].Color, 77u);
    EXPECT_EQ(host.lastItems, 6u + 851u);

    // An entry equal to a later one is inserted before it all the same.
    d.AddLineToPalette(LineOf(5), &d.LinePalette[0]);
    EXPECT_EQ(d.LinePalette.size(), 7u);

    // A text whose face differs is another style.
    CText arial, serif;
    serif.FaceName = L"Serif";
    d.AddTextToPalette(arial, nullptr);
    d.AddTextToPalette(serif, nullptr);
    d.AddTextToPalette(arial, nullptr);
    EXPECT_EQ(d.TextPalette.size(), 2u);
}

TEST(OptionsObject, SwappingExchangesEntriesOfThePaletteOnly) {
    CVexoData d;
    for (Argb c = 1; c <= 3; ++c) d.AddLineToPalette(LineOf(c), nullptr);
    d.LinePalette[0].DashPattern[1] = 8;
    d.SwapPaletteLines(&d.LinePalette[0], &d.LinePalette[2]);
    EXPECT_EQ(d.LinePalette[0].Color, 3u);
    EXPECT_EQ(d.LinePalette[2].Color, 1u);
    EXPECT_EQ(d.LinePalette[2].DashPattern[1], 8);
    d.SwapPaletteLines(&d.LinePalette[1], &d.LinePalette[1]);
    CLine outside;
    d.SwapPaletteLines(&d.LinePalette[1], &outside);
    EXPECT_EQ(d.LinePalette[1].Color, 2u);
}

// --- Option fields ---

TEST(OptionFields, TextsAndSettingsFollowTheCatalogue) {
    CVexoData d;
    ScriptedHost host;
    d.Host = &host;
    struct Case {
        int field;
        std::wstring text;
        std::function<bool(CVexoData&)> check;
        std::wstring shown;  // empty: not checked
    };
    const std::vector<Case> cases = {
        {14, L"0.1", [](CVexoData& o) { return o.AutoSavePeriod == 10; }, L"0.2 min"},
        {14, L"2", [](CVexoData& o) { return o.AutoSavePeriod == 120; }, L"2.0 min"},
        {14, L"minutes", [](CVexoData& o) { return o.AutoSavePeriod == 10; }, L""},
        {71, L"-5", [](CVexoData& o) { return o.PDFSharpness == 0; }, L"0"},
        {71, L"50", [](CVexoData& o) { return o.PDFSharpness == 21; }, L"21"},
        {71, L"7", [](CVexoData& o) { return o.PDFSharpness == 7; }, L"7"},
        {49, L"many", [](CVexoData& o) { return o.UndoDepth == 0; }, L"0"},
        {49, L"12", [](CVexoData& o) { return o.UndoDepth == 12; }, L"12"},
        {57, L"No", [](CVexoData& o) { return !o.CheckMissingPools; }, L"No"},
        {87, L"Yes", [](CVexoData& o) { return o.OfferScheduleFixesCheck; }, L"Yes"},
        {47, L"0", [](CVexoData& o) { return !o.HideZeroValues; }, L"No"},
        {60, L"Dotted", [](CVexoData& o) { return o.Option60 == 2; }, L"Dotted"},
        {60, L"Wavy", [](CVexoData& o) { return o.Option60 == 2; }, L"Dotted"},
        {21, L"/srv/default.vxd", [](CVexoData& o) { return o.DefaultDoc == L"/srv/default.vxd"; }, L"/srv/default.vxd"},
        // Styles and the reserved field are not set from text.
        {0, L"5,0,255", [](CVexoData& o) { return o.YearLine.Width == 3.0f; }, L""},
        {34, L"1", [](CVexoData&) { return true; }, L""},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        EXPECT_TRUE(d.SetFieldText(c.field, text));
        EXPECT_TRUE(c.check(d)) << c.field << " " << ToUtf8(c.text);
        if (!c.shown.empty()) {
            EXPECT_EQ(d.FieldText(c.field), c.shown) << c.field;
        }
    }
}

TEST(OptionFields, UndoAndUserLevelChangesTellOfTheRestartOnlyWhenSomethingChanged) {
    CVexoData d;
    ScriptedHost host;
    d.Host = &host;
    d.UserLevelNames = L"Basic;Planner;Expert";
    d.DisableUndo = true;
    std::wstring yes = L"Yes";
    d.SetFieldText(48, yes);
    EXPECT_FALSE(d.DisableUndo);
    EXPECT_EQ(host.restartNotes, 1);
    EXPECT_EQ(d.FieldText(48), L"Yes");

    std::wstring same = L"Planner";
    d.SetFieldText(79, same);
    EXPECT_EQ(host.level, 1);
    EXPECT_EQ(host.restartNotes, 1);
    std::wstring other = L"Expert";
    d.SetFieldText(79, other);
    EXPECT_EQ(host.level, 2);
    EXPECT_EQ(host.restartNotes, 2);
    EXPECT_EQ(d.GetFieldOptionCount(79), 3);
    std::wstring outside = L"kept";
    d.GetFieldOptionText(79, 5, outside);
    EXPECT_EQ(outside, L"");

    std::wstring folder = L"/srv/common";
    d.SetFieldText(86, folder);
    EXPECT_TRUE(d.DoNotSave);
    std::wstring models = L"/srv/models";
    d.SetFieldText(15, models);
    EXPECT_EQ(host.posted, std::vector<unsigned>{0xD908u});
}

TEST(OptionFields, DefinitionsCarryTypeWordsKeysAndGroups) {
    CVexoData d;
    EXPECT_EQ(d.GetFieldCount(), 88);
    CFieldDef def;
    d.GetFieldDef(34, &def);
    EXPECT_EQ(def.Flags, 0x2u);
    EXPECT_EQ(def.CaptionId, -1);
    std::wstring text = L"untouched";
    d.GetFieldText(34, text);
    EXPECT_EQ(text, L"untouched");

    d.GetFieldDef(9, &def);
    EXPECT_EQ(def.Flags, 0u);
    d.PreviousProgress = true;
    d.GetFieldDef(9, &def);
    EXPECT_EQ(def.Flags, 0x10080103u);

    d.GetFieldDef(71, &def);
    EXPECT_EQ(def.Flags, 0x10000207u);
    EXPECT_EQ(def.Group, 4);
    d.GetFieldDef(18, &def);
    EXPECT_EQ(def.Caption, L"iCalendar");
    EXPECT_EQ(def.CodeName, L"ICalendarDir");
    EXPECT_EQ(def.TextLength, 255);
    // Fields 75 to 78 take the second line of their string.
    d.GetFieldDef(76, &def);
    EXPECT_EQ(def.Caption, L"Row lines");

    // Without the XML form the style fields leave the text as given.
    for (int field : {0, 27, 40, 23, 61}) {
        std::wstring t;
        d.GetFieldText(field, t);
        EXPECT_TRUE(t.empty()) << field;
    }
    CLine line;
    d.GetStyleOf(0, line);
    EXPECT_EQ(line.Color, 0xFFFF0000u);
    CFill fill;
    d.GetStyleOf(37, fill);  // a bar gives its fill part
    EXPECT_EQ(fill.Kind, 3);
}

// --- The stored record ---

TEST(OptionsRecord, ARecordOfThisRevisionReadsBackWithItsExceptions) {
    CVexoData a;
    FillSlots(a, 100);
    ScriptedHost host;
    a.Host = &host;
    a.YearLine.Color = 0xFF112233u;
    a.NonCriticalLinkLine.Width = 4;
    a.ChartColor2 = 0xFF445566u;
    a.MatrixColor4 = 0xFF778899u;
    a.AddFillToPalette(FillOf(0xFF010101u), nullptr);
    a.AddLineToPalette(LineOf(0xFF020202u), nullptr);
    CBar bar;
    bar.StartSymbol.Kind = 7;
    bar.EndSymbol.Kind = 9;
    a.BarPalette.push_back(bar);
    a.TextPalette.push_back(CText(14.0f, L"Serif"));
    a.SymbolPalette.push_back(SymbolOf(0xFF030303u));
    a.HiddenGroups.assign(20, 0);
    a.HiddenGroups[4] = 1;
    a.HiddenFields.assign(30, std::vector<uint8_t>(512, 0));
    a.HiddenFields[2][17] = 1;
    a.HiddenFields[25][3] = 1;  // data types from 17 on are not stored
    a.ModelDir = L"/srv/models";
    a.LanguageLibrary = L"Eng";
    a.ReservedText2 = L"reserved";
    a.DbConnection = L"Driver=x;Password=secret;Database=plan";
    a.BrintaDatabaseFile = L"/srv/b.mdb";
    a.HideZeroValues = false;
    a.Option55 = false;
    a.OptionFlags[OptionFlag::Option85] = true;
    a.OptionFlags[60] = true;  // a byte of no option is kept as well
    a.Option56 = false;
    a.TypeFieldLists[5] = {1, 2, 3};
    a.UndoDepth = 9;
    a.Option60 = 3;
    a.Option54 = true;
    a.FreeFill.Color1 = 0xFF0A0A0Au;
    a.ProjectFinishLine.Color = 0xFF0B0B0Bu;
    a.TgtProgressLine.Color = 0xFF0C0C0Cu;
    a.DefaultSymbol.Size = 30;
    a.NoLoadBar.Color1 = 0xFF0D0D0Du;
    a.PeriodBandFill.Color1 = 0xFF0E0E0Eu;
    static_cast<FakeRecord&>(*a.TimeTableData.Record).Text = L"fields";
    a.TimeTableData.AfterPass = [](CBaseData& r) { static_cast<FakeRecord&>(r).Text.clear(); };

    const std::vector<uint8_t> bytes = Store(a);
    // The version record heads the file.
    CVexoArchive head(bytes);
    std::wstring marker;
    int32_t major = -1, low = -1, high = -1;
    uint8_t flag = 0;
    head >> marker >> major >> low >> high >> flag;
    EXPECT_EQ(marker, L"Vexo project management ver. 0.001:408");
    EXPECT_EQ(std::vector<int32_t>({major, low, high}), std::vector<int32_t>({0, 155, 253}));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Find(bytes, Utf16(L"secret")), std::string::npos);
    EXPECT_EQ(a.DbConnectionWork, L"");

    CVexoData b;
    FillSlots(b, 0);
    ScriptedHost readerHost = host;
    b.Host = &readerHost;
    b.DoNotSave = true;
    Read(b, bytes);
    EXPECT_FALSE(b.DoNotSave);
    EXPECT_EQ(b.YearLine.Color, 0xFF112233u);
    EXPECT_EQ(b.NonCriticalLinkLine.Width, 4.0f);
    EXPECT_EQ(b.ChartColor2, 0xFF445566u);
    EXPECT_EQ(b.MatrixColor4, 0xFF778899u);
    ASSERT_EQ(b.FillPalette.size(), 1u);
    EXPECT_EQ(b.FillPalette[0].Color2, 0xFF010101u);
    ASSERT_EQ(b.BarPalette.size(), 1u);
    EXPECT_EQ(b.BarPalette[0].StartSymbol.Kind, 7);
    EXPECT_EQ(b.BarPalette[0].EndSymbol.Kind, 9);
    EXPECT_EQ(b.TextPalette.at(0).FaceName, L"Serif");
    EXPECT_EQ(b.SymbolPalette.at(0).Color, 0xFF030303u);
    EXPECT_EQ(NumberOf(b.GraphData), 103);
    EXPECT_EQ(NumberOf(b.FormTimeScale), 107);
    EXPECT_EQ(static_cast<FakeRecord&>(*b.TimeTableData.Record).Text, L"fields");  // no pass hook on b
    EXPECT_TRUE(b.IsGroupHidden(4));
    EXPECT_FALSE(b.IsGroupHidden(5));
    EXPECT_TRUE(b.IsFieldHidden(2, 17));
    EXPECT_FALSE(b.IsFieldHidden(25, 3));
    EXPECT_EQ(b.ModelDir, L"/srv/models");
    EXPECT_EQ(b.LanguageLibrary, L"Eng");
    EXPECT_EQ(b.ReservedText2, L"reserved");
    // The password comes back from the secret store.
    EXPECT_EQ(b.DbConnection, L"Driver=x;Database=plan;Password=secret");
    EXPECT_EQ(b.DbConnectionWork, L"");
    EXPECT_EQ(b.BrintaDatabaseFile, L"/srv/b.mdb");
    EXPECT_FALSE(b.HideZeroValues);
    EXPECT_FALSE(b.Option55);
    EXPECT_FALSE(b.Option56);
    EXPECT_TRUE(b.Option85);
    EXPECT_TRUE(b.OptionFlags[60]);
    // Panel field lists are read and dropped: the defaults come back.
    EXPECT_TRUE(b.TypeFieldLists[5].empty());
    EXPECT_EQ(b.TypeFieldLists[3], CVexoUIntArray({14, 15}));
    EXPECT_EQ(b.TypeFieldLists[7], CVexoUIntArray({13, 14}));
    EXPECT_EQ(b.UndoDepth, 9);
    EXPECT_EQ(b.Option60, 3);
    EXPECT_TRUE(b.Option54);
    EXPECT_EQ(b.FreeFill.Color1, 0xFF0A0A0Au);
    EXPECT_EQ(b.ProjectFinishLine.Color, 0xFF0B0B0Bu);
    EXPECT_EQ(b.TgtProgressLine.Color, 0xFF0C0C0Cu);
    EXPECT_EQ(b.DefaultSymbol.Size, 30);
    EXPECT_EQ(b.NoLoadBar.Color1, 0xFF0D0D0Du);
    EXPECT_EQ(b.PeriodBandFill.Color1, 0xFF0E0E0Eu);
    EXPECT_EQ(a.TypeFieldLists[5].size(), 0u);  // the writer empties them too
}

TEST(OptionsRecord, TheLanguageLibraryNamesOnlyALanguageFolder) {
    for (const auto& [stored, read] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"Fin", L"Fin"}, {L"dan", L"dan"}, {L"../../etc", L""}, {L"Eng/../x", L""}, {L"", L""}}) {
        CVexoData a;
        FillSlots(a, 0);
        a.LanguageLibrary = stored;
        CVexoData b;
        FillSlots(b, 0);
        Read(b, Store(a));
        EXPECT_EQ(b.LanguageLibrary, read) << ToUtf8(stored);
    }
}

TEST(OptionsRecord, TheFillClassDefaultOfThePeriodBandsComesBackLightBlue) {
    CVexoData a;
    FillSlots(a, 0);
    CVexoData b;
    FillSlots(b, 0);
    Read(b, Store(a));
    EXPECT_EQ(b.PeriodBandFill.Kind, 1);
    EXPECT_EQ(b.PeriodBandFill.Color1, 0xFF87CEFAu);
    EXPECT_EQ(b.PeriodBandFill.Color2, 0xFF87CEFAu);
    EXPECT_FLOAT_EQ(b.PeriodBandFill.Opacity, 0.3f);
}

TEST(OptionsRecord, ARevision20FileHoldsTheFirstBlockAndThreeColours) {
    // Written by hand in the revision-20 forms of the styles.
    CVexoArchive ar;
    CVexoVersion v;
    v.Major = 0;
    v.Revision = 20;
    ar.SetVersion(v);
    v.Serialize(ar);
    const char* kinds = "LLLLLLLTFLLFTFTLFFFLFLTFLTTFLFTFFBBBBBBBBBLL";
    ASSERT_EQ(std::strlen(kinds), 44u);
    for (int k = 0; kinds[k]; ++k) {
        switch (kinds[k]) {
        case 'L': {
            CLine l;
            l.Color = k == 0 ? 0xFF000001u : k == 43 ? 0xFF000043u : ArgbBlack;
            l.SerializeStyle(ar);
            break;
        }
        case 'F': {
            CFill f;
            f.SerializeStyle(ar);
            break;
        }
        case 'T': {
            CText t;
            t.SerializeStyle(ar);
            break;
        }
        default: {
            CBar b;
            b.Color1 = k == 40 ? 0xFF000041u : b.Color1;
            b.SerializeStyle(ar);
        }
        }
    }
    ar << 0xFF0000A1u << 0xFF0000A2u << 0xFF0000A3u;

    CVexoData d;
    d.ConfigFolder = L"/srv/common/";
    d.FillPalette.push_back(FillOf(5));
    d.ElementNameFont.Color = 0xFF00FF00u;
    d.OptionFlags[OptionFlag::ShowPriceUnits] = false;
    d.DoNotSave = true;
    Read(d, ar.TakeBytes());
    EXPECT_EQ(d.YearLine.Color, 0xFF000001u);
    EXPECT_EQ(d.NonCriticalLinkLine.Color, 0xFF000043u);
    EXPECT_EQ(d.AlarmBar.Color1, 0xFF000041u);
    EXPECT_EQ(d.ChartColor3, 0xFF0000A3u);
    EXPECT_EQ(d.FillPalette.size(), 1u);
    EXPECT_EQ(d.ModelDir, L"/srv/common/Mallit_3_5");
    EXPECT_EQ(d.MultiProjDir, L"/srv/common/Esimerkit_3_5");
    EXPECT_EQ(d.ElementNameFont.Color, ArgbBlack);
    EXPECT_TRUE(d.ShowPriceUnits);
    EXPECT_TRUE(d.Option70);
    EXPECT_FALSE(d.DoNotSave);
    EXPECT_EQ(d.TypeFieldLists[4], CVexoUIntArray({10, 11}));
}

TEST(OptionsRecord, Revision250ReadsTheLegacyTextAndRevision320LacksTheLoadBars) {
    CVexoData a;
    FillSlots(a, 0);
    a.BrintaDatabaseFile = L"BRINTA";
    a.LegacyText = L"LEGACY";
    a.OverLoadBar.Color2 = 0xFF123456u;
    const std::vector<uint8_t> old = StoreAt(a, 250);
    // The legacy text follows the database file directly.
    const size_t brinta = Find(old, Utf16(L"BRINTA"));
    const size_t legacy = Find(old, Utf16(L"LEGACY"));
    ASSERT_NE(brinta, std::string::npos);
    EXPECT_EQ(legacy, brinta + 12 + 4);

    CVexoData b;
    FillSlots(b, 0);
    b.Option76 = false;
    Read(b, old);
    EXPECT_EQ(b.LegacyText, L"LEGACY");
    EXPECT_FALSE(b.Option76);
    EXPECT_EQ(b.OverLoadBar.Color2, 0xFFFF0000u);

    const std::vector<uint8_t> mid = StoreAt(a, 320);
    EXPECT_EQ(Find(mid, Utf16(L"LEGACY")), std::string::npos);
    CVexoData c;
    FillSlots(c, 0);
    Read(c, mid);
    EXPECT_TRUE(c.Option76);
    EXPECT_TRUE(c.Option77);
    EXPECT_EQ(c.OverLoadBar.Color2, 0xFFFF0000u);
    EXPECT_EQ(c.LegacyText, L"");
}

TEST(OptionsRecord, GroupMasksAndHiddenFieldListsApplyAsStored) {
    CVexoData a;
    FillSlots(a, 0);
    a.HiddenGroups.assign(20, 0);
    for (int g : {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}) a.HiddenGroups[static_cast<size_t>(g)] = 1;
    a.HiddenFields.assign(2, std::vector<uint8_t>(512, 0));
    a.HiddenFields[1][12] = 1;
    a.HiddenFields[1][13] = 1;
    std::vector<uint8_t> bytes = Store(a);
    const size_t mask = Find(bytes, Le32(0x000AAAAAu));
    ASSERT_NE(mask, std::string::npos);
    std::vector<uint8_t> list = {2, 0};
    for (uint8_t b : Le32(12)) list.push_back(b);
    for (uint8_t b : Le32(13)) list.push_back(b);
    const size_t at = Find(bytes, list);
    ASSERT_NE(at, std::string::npos);

    struct Case {
        uint32_t mask;
        std::vector<int> hidden;
    };
    for (const Case& c : std::vector<Case>{{0x00C0C0C0u, {6}}, {0x5u, {0, 2, 6}}}) {
        std::vector<uint8_t> patched = bytes;
        std::copy_n(Le32(c.mask).begin(), 4, patched.begin() + static_cast<std::ptrdiff_t>(mask));
        // 600 is no field number: only 12 is hidden.
        std::copy_n(Le32(600).begin(), 4, patched.begin() + static_cast<std::ptrdiff_t>(at + 6));
        CVexoData b;
        FillSlots(b, 0);
        b.HiddenGroups.assign(20, 0);
        b.HiddenGroups[6] = 1;
        Read(b, patched);
        std::vector<int> hidden;
        for (int g = 0; g < 20; ++g)
            if (b.IsGroupHidden(g)) hidden.push_back(g);
        EXPECT_EQ(hidden, c.hidden) << std::hex << c.mask;
        EXPECT_EQ(b.HiddenGroupMask, c.mask == 0x00C0C0C0u ? 0u : c.mask);
        int count = 0;
        for (int f = 0; f < 512; ++f) count += b.IsFieldHidden(1, f);
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(b.IsFieldHidden(1, 12));
    }
}

TEST(OptionsRecord, AHugePaletteCountIsTheArchiveErrorAndAllocatesNothing) {
    CVexoData a;
    FillSlots(a, 0);
    a.ChartColor3 = 0x12345678u;
    std::vector<uint8_t> bytes = Store(a);
    const size_t at = Find(bytes, Le32(0x12345678u));
    ASSERT_NE(at, std::string::npos);
    std::copy_n(Le32(0x7FFFFFFFu).begin(), 4, bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
    CVexoData b;
    FillSlots(b, 0);
    EXPECT_THROW(Read(b, bytes), CException);
    EXPECT_TRUE(b.BarPalette.empty());
    EXPECT_EQ(b.ChartColor3, 0x12345678u);
}

TEST(OptionsRecord, AnEmptyRecordSlotEndsTheReadAndKeepsWhatCameBefore) {
    CVexoData a;
    FillSlots(a, 0);
    a.MatrixColor1 = 0xFF00AA00u;
    a.UndoDepth = 3;
    CVexoData b;
    FillSlots(b, 0);
    b.GraphData.Record.reset();
    EXPECT_THROW(Read(b, Store(a)), CException);
    EXPECT_EQ(b.MatrixColor1, 0xFF00AA00u);
    EXPECT_EQ(b.UndoDepth, 30);
}

// --- The options file ---

TEST_F(OptionsFileTest, AFileCutInTheHiddenFieldListsKeepsWhatWasReadAndIsNotSavedBack) {
    CVexoData a;
    FillSlots(a, 0);
    a.ChartColor1 = 0xFF00C0DEu;
    a.AddFillToPalette(FillOf(0xFF0000AAu), nullptr);
    a.HiddenFields.assign(1, std::vector<uint8_t>(512, 1));
    a.LanguageLibrary = L"LANGLIB";
    const std::vector<uint8_t> whole = Store(a);
    // The language library follows the 2 KB of hidden-field lists.
    const size_t next = Find(whole, Utf16(L"LANGLIB"));
    ASSERT_NE(next, std::string::npos);
    ASSERT_GT(next, 2048u);
    const size_t prefix = next - 1100;
    const std::wstring path = PathIn("KarvoLumora_3_5.cfg");
    {
        std::ofstream out(PathOf(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(prefix));
    }
    CVexoData b;
    FillSlots(b, 0);
    b.ConfigFolder = TextOf(folder) + L"/";
    EXPECT_TRUE(b.Load(path));
    EXPECT_EQ(b.ChartColor1, 0xFF00C0DEu);
    ASSERT_EQ(b.FillPalette.size(), 1u);
    EXPECT_TRUE(b.DoNotSave);
    EXPECT_EQ(b.NoteStylePalette.size(), 3u);  // the load stopped before its note styles
    const auto sizeBefore = fs::file_size(folder / "KarvoLumora_3_5.cfg");
    b.Save(path);
    EXPECT_EQ(fs::file_size(folder / "KarvoLumora_3_5.cfg"), sizeBefore);
}

TEST_F(OptionsFileTest, SaveAndLoadGoThroughTheFileAndAddANoteStylePerFill) {
    CVexoData a;
    FillSlots(a, 5);
    for (Argb c = 1; c <= 3; ++c) a.AddFillToPalette(FillOf(0xFF000000u + c), nullptr);
    a.UndoDepth = 17;
    const std::wstring path = PathIn("KarvoLumora_3_5.cfg");
    EXPECT_TRUE(a.Save(path));
    EXPECT_FALSE(fs::exists(folder / "KarvoLumora_3_5.cfg.tmp"));
    CVexoData b;
    FillSlots(b, 0);
    b.ConfigFolder = TextOf(folder) + L"/";
    b.Load(path);
    EXPECT_EQ(b.UndoDepth, 17);
    EXPECT_EQ(NumberOf(b.GanttData), 6);
    ASSERT_EQ(b.NoteStylePalette.size(), 6u);
    EXPECT_EQ(b.NoteStylePalette[5].Fill.Color2, 0xFF000003u);

    // A missing slot keeps the old file; so does the save guard.
    CVexoData c;
    FillSlots(c, 0);
    c.UndoDepth = 2;
    c.GraphData.Record.reset();
    c.Save(path);
    c.GraphData.Record = std::make_unique<FakeRecord>();
    std::wstring common = L"/elsewhere";
    c.SetFieldText(86, common);
    c.Save(path);
    CVexoData d;
    FillSlots(d, 0);
    d.Load(path);
    EXPECT_EQ(d.UndoDepth, 17);
    // A file that cannot be opened leaves the defaults and the guard set.
    CVexoData e;
    e.Load(PathIn("missing.cfg"));
    EXPECT_TRUE(e.DoNotSave);
    EXPECT_EQ(e.UndoDepth, 30);
}

std::map<std::string, std::string> XmlElements(const fs::path& file, std::string* root) {
    std::map<std::string, std::string> out;
    xmlDocPtr doc = xmlReadFile(file.string().c_str(), nullptr, 0);
    if (!doc) return out;
    xmlNodePtr top = xmlDocGetRootElement(doc);
    *root = reinterpret_cast<const char*>(top->name);
    for (xmlNodePtr n = top->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        xmlChar* content = xmlNodeGetContent(n);
        out[reinterpret_cast<const char*>(n->name)] = reinterpret_cast<const char*>(content);
        xmlFree(content);
    }
    xmlFreeDoc(doc);
    return out;
}

TEST_F(OptionsFileTest, TheXmlCopyHasOneElementPerFieldWithAText) {
    CVexoData d;
    FillSlots(d, 0);
    ScriptedHost host;
    host.xml = 1;
    d.Host = &host;
    d.PDFSharpness = 0;
    d.ModelDir = L"/srv/models";
    std::wstring common = L"/elsewhere";
    d.SetFieldText(86, common);  // the options file is then not written
    const std::wstring path = PathIn("KarvoLumora_3_5.cfg");
    EXPECT_TRUE(d.Save(path));
    EXPECT_FALSE(fs::exists(folder / "KarvoLumora_3_5.cfg"));
    std::string root;
    const auto elements = XmlElements(folder / "KarvoLumora_3_5.XML", &root);
    EXPECT_EQ(root, "AppData");
    EXPECT_EQ(elements.at("YearLine"), "3,0,4294901760");
    EXPECT_EQ(elements.at("EnableBackup"), "1");
    EXPECT_EQ(elements.at("EnableAutoSave"), "0");
    EXPECT_EQ(elements.at("ModelDir"), "/srv/models");
    EXPECT_EQ(elements.at("DataFolder"), "/elsewhere");
    EXPECT_EQ(elements.count("PDFsharpness"), 0u);
    EXPECT_EQ(elements.count("PDFSharpness"), 0u);
    EXPECT_EQ(elements.count("SampleDir"), 0u);  // empty texts are left out
    // Fields without a key are named by their caption, spaces removed.
    EXPECT_EQ(elements.at("Undoinuse"), "1");
    EXPECT_EQ(elements.at("Undosteps"), "30");
    EXPECT_EQ(elements.count("PDFSharpness"), 0u);
    EXPECT_FALSE(d.WritingXml);

    d.PDFSharpness = 4;
    d.Save(path);
    EXPECT_EQ(XmlElements(folder / "KarvoLumora_3_5.XML", &root).at("PDFsharpness"), "4");
}

TEST(OptionFields, XmlNamesComeFromKeysElseCaptionsWithoutSpacesPercentOrSlash) {
    CVexoData d;
    EXPECT_EQ(d.XmlNameOf(0), L"YearLine");
    EXPECT_EQ(d.XmlNameOf(44), L"Periodbands");
    EXPECT_EQ(CVexoData::XmlElementName(L"Load % per h/day"), L"LoadPercentperhPerday");
    EXPECT_EQ(CVexoData::XmlElementName(L"Backup age (days)"), L"Backupagedays");
}

}  // namespace
}  // namespace lumora::test
