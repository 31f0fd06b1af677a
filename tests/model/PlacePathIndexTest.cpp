// The path index of a place list: it makes, finds and drops the same places
// as CPlaceArray::CreatePath, which searches the whole list for every step,
// over paths with blanks, separators at the ends, letter case and paths
// that places present before already spell in other ways.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/places/PlacePathIndex.h"
#include "model/schedule/project/DocumentBase.h"

using namespace lumora;

namespace {

// A place present before the paths go in: its code and the index (in this
// list) of its parent, -1 for a root.
struct Present {
    const wchar_t* code;
    int parent;
};

struct Case {
    const char* name;
    std::vector<Present> present;
    std::vector<const wchar_t*> paths;
};

void AddPresent(CPlaceArray& places, const std::vector<Present>& present) {
    std::vector<CPlace*> made;
    for (const Present& p : present) {
        auto* place = static_cast<CPlace*>(places.NewElement());
        place->Code = p.code;
        place->Name = p.code;
        if (p.parent >= 0) {
            place->Parent = made[static_cast<size_t>(p.parent)];
            places.Insert(place, nullptr, nullptr, false);
        } else {
            places.AppendRoot(place);
        }
        made.push_back(place);
    }
}

// The outline with each place's array position, and the answers.
std::wstring Dump(CPlaceArray& places, const std::vector<bool>& answers) {
    std::wstring s;
    places.ForEachInOutline([&](CBaseHier* h) {
        auto* p = static_cast<CPlace*>(h);
        int depth = 0;
        for (const CPlace* q = p->ParentPlace(); q; q = q->ParentPlace()) ++depth;
        s += std::wstring(static_cast<size_t>(depth) * 2, L' ') + L"[" + p->Code + L"] #" +
             std::to_wstring(places.IndexOf(p)) + L" ext=" + std::to_wstring(p->Extent.Value) + L"\n";
    });
    s += L"size " + std::to_wstring(places.GetSize()) + L", answers";
    for (bool a : answers) s += a ? L" 1" : L" 0";
    return s;
}

class PlacePathIndexTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlacePathIndexTest, MakesWhatCreatePathMakes) {
    const Case& c = GetParam();
    CVexoDocBase byList, byIndex;
    AddPresent(byList.GetPlaceArray(), c.present);
    AddPresent(byIndex.GetPlaceArray(), c.present);
    std::vector<bool> listAnswers, indexAnswers;
    for (const wchar_t* path : c.paths) {
        auto* p = static_cast<CPlace*>(byList.GetPlaceArray().NewElement());
        const bool in = byList.GetPlaceArray().CreatePath(nullptr, p, path, true);
        if (!in) delete p;
        listAnswers.push_back(in);
    }
    {
        CPlacePathIndex index(byIndex.GetPlaceArray());
        for (const wchar_t* path : c.paths) {
            auto* p = static_cast<CPlace*>(byIndex.GetPlaceArray().NewElement());
            const bool in = index.InsertByPath(p, path, true);
            if (!in) delete p;
            indexAnswers.push_back(in);
        }
    }
    EXPECT_EQ(Dump(byIndex.GetPlaceArray(), indexAnswers), Dump(byList.GetPlaceArray(), listAnswers));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PlacePathIndexTest,
    ::testing::Values(
        Case{"SharedHeads", {}, {L"House A>Floor 1", L"House A > Floor 2 ", L"house a>floor 1", L"HOUSE A", L"Site"}},
        Case{"Siblings", {}, {L"C", L"B", L"A", L"B>1", L"A>1", L"C>1", L"B>2", L"b>1"}},
        Case{"SeparatorsAtTheEnds", {}, {L">A", L">A>B", L"A>", L"A>>B", L" > ", L">", L"A> >B", L"A>B>"}},
        Case{"DeepAndRepeated", {}, {L"L", L"L>L", L"L>L>L", L"L>L>L>L", L"l>l", L"L>L>L>L>L>L>L>L"}},
        Case{"PresentPlaces",
             {{L"House A", -1}, {L"Floor 1", 0}, {L"Attic", -1}},
             {L"House A>Floor 1", L"house a>Floor 2", L"Attic>Beam", L"House A>Floor 1>Flat 3", L"New"}},
        // A present code with the separator in it spells the same path as
        // a place and its child: the first in the list is the one taken.
        Case{"PresentCodesSpellPaths",
             {{L"A>B", -1}, {L"A", -1}, {L"B", 1}, {L"", -1}, {L"X", 3}},
             {L"A>B>C", L"A>B", L">X>Y", L"A>B>D>E", L"A>C"}},
        Case{"PresentBlanksAndCase",
             {{L" Pad ", -1}, {L"pad", -1}, {L"Q", 1}},
             {L"Pad>Q>R", L" Pad >S", L"PAD>q"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A path 1,000 levels deep, and 10,000 places of two levels: each place's
// path is found through the index, not by a search of the list for each of
// its steps. Searching would take minutes; the bound is far from both.
TEST(PlacePathIndex, ManyPlacesAndDeepPathsGoInWithoutSearchingTheList) {
    CVexoDocBase doc;
    CPlaceArray& places = doc.GetPlaceArray();
    const auto start = std::chrono::steady_clock::now();
    {
        CPlacePathIndex index(places);
        std::wstring path = L"L";
        for (int k = 0; k < 1000; ++k, path += L">L") {
            auto* p = static_cast<CPlace*>(places.NewElement());
            ASSERT_TRUE(index.InsertByPath(p, path, true));
        }
        for (int k = 0; k < 10000; ++k) {
            auto* p = static_cast<CPlace*>(places.NewElement());
            ASSERT_TRUE(index.InsertByPath(p, L"House " + std::to_wstring(k / 10) + L">Floor " + std::to_wstring(k % 10), true));
        }
        auto* again = static_cast<CPlace*>(places.NewElement());
        EXPECT_FALSE(index.InsertByPath(again, L"house 999>FLOOR 9", true));
        delete again;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(places.GetSize(), 1000 + 10000 + 1000);
    EXPECT_EQ(places.FindByFullText(L"House 999>Floor 9")->ParentPlace()->Code, L"House 999");
    EXPECT_LT(seconds, 30.0);
}

}  // namespace
