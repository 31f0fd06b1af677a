// Damaged archives: every truncation and many random byte changes of a
// fixture must end in the archive or file exception, or in a load that
// completes, and never in a crash or another error. The sanitizer build
// runs this with many more iterations (LUMORA_FUZZ_ITERATIONS).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "ArchiveFixture.h"
#include "FuzzCases.h"
#include "ModelFixture.h"
#include "model/records/BaseCalc.h"
#include "model/calendars/Calendar.h"
#include "model/records/Styles.h"
#include "model/records/archive/VexoArchive.h"

using namespace lumora;
using namespace lumora::test;

namespace {

int Iterations() { return FuzzIterations(400); }

// What the fixture holds: a version record, a collection with elements and
// field settings, value blocks, styles and a partial image.
struct Payload {
    Payload() {
        doc.AddProject(project);
        items.Project = project;
        items.InitFieldDefs();
        items.InitValueLists();
    }
    ~Payload() = default;

    void Run(CVexoArchive& ar) {
        version.Serialize(ar);
        items.SerializeAll(ar);
        items.SerializeFieldSettings(ar, true);
        block.Serialize(ar);
        res.Serialize(ar);
        bar.SerializeStyle(ar);
        symbol.SerializeStyle(ar);
        marker.SerializeStyle(ar);
        items.SerializeItems(ar, &ids);
        doc.Calendars().SerializeAll(ar);
        doc.Milestones().SerializeAll(ar);
    }

    CVexoDocBase doc;
    CProject* project = new CProject;
    CTestArray items;
    CVexoVersion version;
    BASECALC block;
    BASECALC_RES res;
    CBar bar;
    CSymbol symbol;
    CDrawingSymbol marker;
    std::vector<int> ids = {1, 3};
};

Image Fixture(int revision) {
    Payload p;
    p.version.SetCurrent();
    p.version.SetRevision(revision);
    for (int k = 0; k < 3; ++k) {
        CTestItem* e = p.items.AddItem(L"e");
        e->SetHyperLinks({CHyperLink(k, L"http://x")});
        e->SetComments({CComment(1, L"c"), CComment(2, L"d")});
        e->Properties = {StringData(L"Memo", L"m"), StringData(L"StartInd", L"2")};
        e->SetQumoId(L"q");
        e->FillForWrite().CornerRadius = k;
    }
    p.items.MakeUniqueName(9, L"Nimi");
    p.items.Descriptions[10] = L"tip";
    p.items.FieldProperties[10] = {StringData(L"P", L"v")};
    p.items.Formulas[10] = L"[1003]+[9]";
    p.items.SourceFields[9] = 10;
    p.items.PeriodExpressions[9] = L"month=now";
    p.items.ValueLists[2] = {L"a", L"b"};
    p.items.LockedFields = {3, 4};
    p.block.Amount = 3;
    p.block.CostType[2] = 5;
    p.block.IncomeAll = 6;
    p.res.Start = 400000000;
    p.res.UnitHour = 2;
    p.symbol.FaceName = L"Symbol";
    p.marker.Size = 7;
    auto* cal = static_cast<CCalendar*>(p.doc.Calendars().NewElement());
    cal->Name = L"Cal";
    p.doc.Calendars().Insert(cal, nullptr, nullptr, false);
    cal->AddException(1718928000, 1719014399, L"Holiday");
    cal->Exceptions[0].SetComments({CComment(1, L"c")});
    CHoliday* line = p.doc.Milestones().InsertNamed(static_cast<CHoliday*>(p.doc.Milestones().NewElement()));
    line->Name = L"Line";
    line->StartInd = 2;
    return SaveImage(revision, [&](CVexoArchive& ar) { p.Run(ar); });
}

enum class Outcome { Loaded, ArchiveError, FileError };

Outcome TryLoad(const Image& img) {
    Payload p;
    try {
        auto set = CVexoArchiveSet::ForLoad(img.main, img.streams, img.revision);
        p.Run(set->Main());
        return Outcome::Loaded;
    } catch (const CArchiveException&) {
        return Outcome::ArchiveError;
    } catch (const CFileException&) {
        return Outcome::FileError;
    }
}

// Image of archive k (-1: main) of the fixture.
ByteVec& Part(Image& img, int k) { return k < 0 ? img.main : *img.streams[static_cast<size_t>(k)]; }

std::vector<int> NonEmptyParts(const Image& img) {
    std::vector<int> parts = {-1};
    for (int k = 0; k < 7; ++k) {
        if (img.streams[static_cast<size_t>(k)] && !img.streams[static_cast<size_t>(k)]->empty()) parts.push_back(k);
    }
    return parts;
}

}  // namespace

TEST(ArchiveFuzz, FixturesLoadWhole) {
    for (int revision : {280, 406}) {
        SCOPED_TRACE(revision);
        const Image img = Fixture(revision);
        EXPECT_EQ(TryLoad(img), Outcome::Loaded);
    }
}

TEST(ArchiveFuzz, EveryTruncationRaisesAnArchiveOrFileError) {
    for (int revision : {280, 406}) {
        const Image img = Fixture(revision);
        for (int part : NonEmptyParts(img)) {
            const size_t size = Part(const_cast<Image&>(img), part).size();
            // Every cut of short parts; a spread of cuts of long ones.
            const size_t step = std::max<size_t>(1, size / 600);
            // An empty image of the first three streams means "no stream".
            for (size_t cut = part >= 0 && part < 3 ? 1 : 0; cut < size; cut += step) {
                Image damaged = img;
                Part(damaged, part).resize(cut);
                const Outcome o = TryLoad(damaged);
                EXPECT_NE(o, Outcome::Loaded) << "revision " << revision << " archive " << part << " cut at " << cut;
            }
        }
    }
}

TEST(ArchiveFuzz, RandomByteChangesNeverCrash) {
    std::mt19937 rng(20240601);
    const Image fixtures[] = {Fixture(280), Fixture(406)};
    const int n = Iterations();
    int failures = 0;
    for (int it = 0; it < n; ++it) {
        Image img = fixtures[it % 2];
        const std::vector<int> parts = NonEmptyParts(img);
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int c = 0; c < changes; ++c) {
            ByteVec& bytes = Part(img, parts[rng() % parts.size()]);
            const size_t pos = rng() % bytes.size();
            switch (rng() % 3) {
                case 0: bytes[pos] = static_cast<uint8_t>(rng()); break;
                case 1: bytes[pos] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
                default: bytes[pos] = (rng() % 2) ? 0xFF : 0x7F; break;
            }
        }
        if (TryLoad(img) != Outcome::Loaded) ++failures;
    }
    // Most changes are noticed; the rest load into some state.
    EXPECT_GT(failures, 0);
}
