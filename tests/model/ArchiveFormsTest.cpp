// The version record, the linking of revision archives and the archive
// forms of the drawing styles.
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include <limits>

#include "model/records/Styles.h"
#include "model/core/Values.h"
#include "model/records/archive/VexoArchive.h"

using namespace lumora;
using namespace lumora::test;

TEST(VersionRecord, CurrentRecordBytes) {
    CVexoVersion v;
    v.SetCurrent();
    CVexoArchive out;
    v.Serialize(out);
    EXPECT_EQ(v.Text, L"Vexo project management ver. 0.001:408");
    EXPECT_EQ(out.Bytes(), B().str(L"Vexo project management ver. 0.001:408").i32(0).i32(155).i32(253).u8(1).v);

    CVexoArchive in(out.Bytes());
    CVexoVersion r;
    r.Minor = 5;
    r.Serialize(in);
    EXPECT_EQ(r.Revision, 408);
    EXPECT_EQ(r.Minor, 0);
    EXPECT_EQ(r.OwnFile, 1);
    EXPECT_EQ(r.Compressed, 1);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(VersionRecord, ReadingRules) {
    struct Case {
        const char* what;
        ByteVec bytes;
        int revision;
        int ownFile;
        int compressed;
    };
    ByteVec narrow = {28};
    for (char c : std::string("VEXO PROJECT MANAGEMENT VER.")) narrow.push_back(static_cast<uint8_t>(c));
    const Case cases[] = {
        {"third integer is the revision", B().str(L"Vexo project management ver. x").i32(0).i32(999).i32(140).u8(1).v, 140, 1, 1},
        {"revision 115 has no flag byte", B().str(L"Vexo project management ver.").i32(0).i32(0).i32(115).v, 115, 1, 0},
        {"revision 116 has it", B().str(L"vexo project MANAGEMENT ver.").i32(0).i32(-137).i32(253).u8(7).v, 116, 1, 1},
        {"another program", B().str(L"Other program 1.0").i32(0).i32(153).i32(253).u8(0).v, 406, 0, 0},
        {"shorter than the marker", B().str(L"Vexo").i32(0).i32(153).i32(253).u8(1).v, 406, 0, 1},
        {"narrow text in capitals", B().bytes(narrow).i32(0).i32(47).i32(253).u8(1).v, 300, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoArchive in(c.bytes);
        CVexoVersion v;
        v.Serialize(in);
        EXPECT_EQ(v.Revision, c.revision);
        EXPECT_EQ(v.OwnFile, c.ownFile);
        EXPECT_EQ(v.Compressed, c.compressed);
        EXPECT_EQ(in.Remaining(), 0u);
    }
    // A record that ends early raises the archive exception.
    const ByteVec cut = B().str(L"Vexo project management ver.").i32(0).i32(153).i32(253).v;
    CVexoArchive in(cut);
    CVexoVersion v;
    EXPECT_THROW(v.Serialize(in), CArchiveException);
}

TEST(RevisionLinks, SavePassLinksEachArchiveToItselfAndTheLaterOnes) {
    auto set = CVexoArchiveSet::ForSave(406);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(set->Main().Links[static_cast<size_t>(k)], &set->Stream(k));
        for (int j = 0; j < 7; ++j) {
            EXPECT_EQ(set->Stream(k).Links[static_cast<size_t>(j)], j <= k ? &set->Stream(k) : &set->Stream(j));
        }
    }
    EXPECT_EQ(CVexoArchive::StreamOf(258), CVexoArchive::Rev200);
    EXPECT_EQ(CVexoArchive::StreamOf(259), CVexoArchive::Rev256);
    EXPECT_EQ(CVexoArchive::StreamOf(351), CVexoArchive::Rev350);
}

TEST(RevisionLinks, LoadPassLinksTheStreamsTheRevisionHas) {
    std::array<std::optional<ByteVec>, 7> streams;
    for (auto& s : streams) s = ByteVec{1};
    struct Case {
        int revision;
        std::array<bool, 7> linked;
    };
    const Case cases[] = {
        {152, {0, 0, 0, 0, 0, 0, 0}}, {153, {1, 0, 0, 0, 0, 0, 0}}, {258, {1, 1, 0, 0, 0, 0, 0}},
        {259, {1, 1, 1, 0, 0, 0, 0}}, {350, {1, 1, 1, 1, 1, 0, 0}}, {351, {1, 1, 1, 1, 1, 1, 0}},
        {399, {1, 1, 1, 1, 1, 1, 0}}, {400, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        auto set = CVexoArchiveSet::ForLoad({}, streams, c.revision);
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(set->Main().Links[static_cast<size_t>(k)] != nullptr, c.linked[static_cast<size_t>(k)]) << k;
        }
    }
    // Link 0 of the Rev200 archive is its own from revision 237 on.
    EXPECT_EQ(CVexoArchiveSet::ForLoad({}, streams, 236)->Stream(1).Links[0], nullptr);
    auto at237 = CVexoArchiveSet::ForLoad({}, streams, 237);
    EXPECT_EQ(at237->Stream(1).Links[0], &at237->Stream(1));
    EXPECT_EQ(at237->Stream(0).Links[1], &at237->Stream(1));

    // Empty images of the first three streams stay unlinked, later ones not.
    for (auto& s : streams) s = ByteVec{};
    auto empty = CVexoArchiveSet::ForLoad({}, streams, 406);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(empty->Main().Links[static_cast<size_t>(k)] != nullptr, k >= 3) << k;
    // With Shift held nothing is linked.
    auto shifted = CVexoArchiveSet::ForLoad({}, streams, 406, true);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(shifted->Main().Links[static_cast<size_t>(k)], nullptr);
}

// --- Styles ---

namespace {
template <class S>
ByteVec StoreStyle(S& style, int revision) {
    CVexoArchive out;
    out.SetRevision(revision);
    style.SerializeStyle(out);
    return out.Bytes();
}

template <class S>
void LoadStyle(S& style, const ByteVec& bytes, int revision) {
    CVexoArchive in(bytes);
    in.SetRevision(revision);
    style.SerializeStyle(in);
    EXPECT_EQ(in.Remaining(), 0u);
}
}  // namespace

TEST(StyleArchive, FillForms) {
    CFill def;
    EXPECT_EQ(StoreStyle(def, 105), ByteVec{1});
    CFill f;
    f.Kind = 3;
    f.CornerRadius = 9;
    LoadStyle(f, ByteVec{1}, 105);
    EXPECT_TRUE(f.IsDefault());

    CFill r;
    r.CornerRadius = 6;
    const ByteVec full = StoreStyle(r, 406);
    EXPECT_EQ(full, B().u8(0)
                        .i32(1)
                        .i32(0)
                        .u32(0xFF5F9EA0u)
                        .u32(0xFFADD8E6u)
                        .i32(0)
                        .i32(0)
                        .defaultLine()
                        .i32(6)
                        .f32(1.0f)
                        .v);
    CFill back;
    LoadStyle(back, full, 406);
    EXPECT_EQ(back.CornerRadius, 6);

    // Before 105 no default byte; before 29 no radius; before 135 no opacity.
    struct Row {
        int revision;
        size_t size;
    };
    for (Row row : {Row{104, 24 + 28 + 4}, Row{28, 24 + 28}, Row{135, 1 + 24 + 28 + 4 + 4}, Row{134, 1 + 24 + 28 + 4}}) {
        SCOPED_TRACE(row.revision);
        CFill x;
        x.Opacity = 0.5f;
        x.CornerRadius = 2;
        const ByteVec b = StoreStyle(x, row.revision);
        EXPECT_EQ(b.size(), row.size);
        CFill y;
        LoadStyle(y, b, row.revision);
        EXPECT_EQ(y.CornerRadius, row.revision > 28 ? 2 : 0);
        EXPECT_FLOAT_EQ(y.Opacity, row.revision > 134 ? 0.5f : 1.0f);
    }
}

TEST(StyleArchive, LineTextSymbolAndBarForms) {
    // A line read with width 25 and dash style 9 becomes 1.0 and solid.
    CLine l;
    LoadStyle(l, B().f32(25.0f).i32(9).u32(7).f32(1).f32(2).f32(3).f32(4).v, 406);
    EXPECT_FLOAT_EQ(l.Width, 1.0f);
    EXPECT_EQ(l.DashStyle, 0);
    EXPECT_EQ(l.Color, 7u);
    EXPECT_FLOAT_EQ(l.DashPattern[3], 4.0f);

    CText t;
    EXPECT_EQ(StoreStyle(t, 406), B().u32(0xFF000000u).f32(11.0f).i32(0).str(L"").v);
    EXPECT_TRUE(StoreStyle(t, 1).empty());
    CText v;
    v.FaceName = L"Verdana";
    LoadStyle(v, B().u32(5).f32(14.0f).i32(3).str(L"").v, 406);
    EXPECT_EQ(v.FaceName, L"Arial");
    EXPECT_EQ(v.StyleBits, 3);
    CText w;
    w.FaceName = L"Verdana";
    LoadStyle(v, StoreStyle(w, 406), 406);
    EXPECT_EQ(v.FaceName, L"Verdana");

    CSymbol s;
    s.Character = 0x2022;
    EXPECT_EQ(StoreStyle(s, 406), B().u32(0xFF000000u).f32(11.0f).i32(0).str(L"WingDings").u16(0x2022).v);

    CBar bar;
    bar.StartSymbol.Kind = 2;
    bar.EndSymbol.Color = 9;
    const ByteVec bb = StoreStyle(bar, 406);
    EXPECT_EQ(bb, B().u8(1).i32(2).u32(0xFF000000u).i32(4).u32(9).v);
    CBar bar2;
    LoadStyle(bar2, bb, 406);
    EXPECT_EQ(bar2.StartSymbol.Kind, 2);
    EXPECT_EQ(bar2.EndSymbol.Color, 9u);

    CDrawingSymbol d;
    d.Size = 12;
    EXPECT_EQ(StoreStyle(d, 69), B().i32(0).u32(0xFF000000u).i32(3).i32(12).v);
    CDrawingSymbol e;
    e.Size = 33;
    LoadStyle(e, B().i32(5).u32(1).i32(2).v, 68);
    EXPECT_EQ(e.Shape, 5);
    EXPECT_EQ(e.Size, 33);

    CNoteStyle note;
    EXPECT_TRUE(StoreStyle(note, 406).empty());
}

TEST(StyleArchive, AStyleThatEndsEarlyRaises) {
    CFill f;
    f.Kind = 2;
    ByteVec b = StoreStyle(f, 406);
    b.resize(b.size() - 3);
    CVexoArchive in(b);
    CFill g;
    EXPECT_THROW(g.SerializeStyle(in), CArchiveException);
}

// --- Value objects ---

TEST(ValueArchive, DateFormatAndNumbers) {
    CDateFmt f;
    f.FormatIndex = 3;
    f.Pattern = L"%d/%m";
    f.Separator = 2;
    f.WeekdayPosition = 1;
    f.TimePart = 2;
    CVexoArchive out;
    f.Serialize(out);
    const ByteVec expected = B().i32(3).str(L"%d/%m").i32(2).i32(1).i32(2).v;
    EXPECT_EQ(out.Bytes(), expected);
    CVexoArchive in(expected);
    CDateFmt g;
    g.Serialize(in);
    EXPECT_EQ(g.Pattern, L"%d/%m");
    EXPECT_EQ(g.TimePart, 2);

    // A format that ends early raises instead of leaving the archive out
    // of step.
    ByteVec cut = expected;
    cut.resize(cut.size() - 2);
    CVexoArchive short_(cut);
    CDateFmt h;
    EXPECT_THROW(h.Serialize(short_), CArchiveException);

    CNumber n(2.5);
    CCurrency c(-1.25);
    CVexoArchive nout;
    nout << n;
    nout << c;
    EXPECT_EQ(nout.Bytes(), B().f64(2.5).f64(-1.25).v);
    CVexoArchive nin(B().f64(std::numeric_limits<double>::quiet_NaN()).f64(7).v);
    CNumber m(4);
    CCurrency d;
    nin >> m;
    nin >> d;
    EXPECT_EQ(m.Value, 0.0);
    EXPECT_EQ(d.Value, 7.0);
}
