#include <gtest/gtest.h>

#include <zlib.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "model/GeneratedProject.h"
#include "ProjectXmlFixture.h"
#include "document/SampleProject.h"
#include "exchange/OwnXml.h"
#include "model/records/FieldDef.h"
#include "model/records/XmlElements.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/core/TextUtil.h"
#include "model/core/Globals.h"
#include "platform/Base64.h"
#include "platform/XmlFileWriter.h"
#include "platform/XmlReader.h"
#include "model/core/XmlModes.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

using ownxml::SaveXML;

// A stored view whose image is a few fixed bytes.
class StoredView : public CDocView {
public:
    void SerializeView(CVexoArchive&) override {}
};

// A view whose image holds a name and a zoom of its own.
class RecordedView : public CDocView {
public:
    std::wstring Name;
    int32_t Zoom = 0;
    void SerializeView(CVexoArchive& ar) override {
        if (ar.IsStoring()) ar << Name << Zoom;
        else ar >> Name >> Zoom;
    }
};

// Views put back from a document's image are made as the view layer
// makes them, for the lifetime of the guard.
struct ViewFactory {
    ViewFactory() {
        CVexoDoc::SetViewFactory([](CVexoDoc&) { return std::make_unique<StoredView>(); });
    }
    ~ViewFactory() { CVexoDoc::SetViewFactory(nullptr); }
};


class OwnXml : public ::testing::Test {
protected:
    ScriptedMessageHost host;
    FixedNow now;
    TempFolder folder{"lumora_ownxml"};
};

// The element names at one depth of a file, in order, with the texts of
// the elements below them by name (the last of each name).
struct Outline {
    std::vector<std::string> names;
    std::vector<std::map<std::string, std::wstring>> children;
};

// The first line where two texts differ, with its neighbours; empty when
// they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ha = static_cast<bool>(std::getline(ia, la)), hb = static_cast<bool>(std::getline(ib, lb));
        if (!ha && !hb) return {};
        if (ha != hb || la != lb) return "line " + std::to_string(line) + ": '" + la + "' / '" + lb + "'";
    }
}

Outline ReadOutline(const std::wstring& file, int depth) {
    Outline o;
    CXmlPullReader r;
    EXPECT_TRUE(r.OpenFile(file)) << ToUtf8(r.Error());
    std::string child;
    for (;;) {
        const CXmlPullReader::Node n = r.Next();
        if (n == CXmlPullReader::Node::Eof) break;
        if (n == CXmlPullReader::Node::Error) {
            ADD_FAILURE() << ToUtf8(r.Error());
            break;
        }
        if (n == CXmlPullReader::Node::Start && r.Depth() == depth) {
            o.names.push_back(r.NameUtf8());
            o.children.emplace_back();
        } else if (n == CXmlPullReader::Node::Start && r.Depth() == depth + 1) {
            child = r.NameUtf8();
        } else if (n == CXmlPullReader::Node::Text && !o.children.empty() && !child.empty()) {
            o.children.back()[child] = r.Text();
        } else if (n == CXmlPullReader::Node::End) {
            child.clear();
        }
    }
    return o;
}

// One root, the project and its twelve sections in order, then the
// recorded progress and one view per stored view; a well-formed file.
TEST_F(OwnXml, TheDocumentIsWrittenAsOneRootWithTheSectionsInOrder) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    doc.Views.push_back(std::make_unique<StoredView>());
    doc.Views.push_back(std::make_unique<StoredView>());
    const std::wstring file = folder.File("sample.xml");
    const ownxml::ExportResult r = SaveXML(doc, file);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    std::string lint;
    EXPECT_EQ(Xmllint("--noout '" + ToUtf8(file) + "'", &lint), 0) << lint;

    const Outline roots = ReadOutline(file, 1);
    EXPECT_EQ(roots.names, std::vector<std::string>{"Projects"});
    const Outline sections = ReadOutline(file, 2);
    const std::vector<std::string> expected{"Project",  "Calendars",    "ResourcePools", "TaskPools", "XMLPlaces",
                                            "Tasks",    "Resources",    "Links",         "Efforts",   "WeekTasks",
                                            "PeriodValues", "SupplyPools", "Supplies",   "MiscData",  "View",
                                            "View"};
    EXPECT_EQ(sections.names, expected);
    // "ViewDataLen" gives the image's length; the data is base64.
    ASSERT_EQ(sections.children.size(), expected.size());
    const auto& view = sections.children.back();
    ASSERT_TRUE(view.count("ViewData") && view.count("ViewDataLen"));
    EXPECT_GT(std::stoi(ToUtf8(view.at("ViewDataLen"))), 0);
    EXPECT_FALSE(sections.children[13].at("MiscValues").empty());

    // The tasks: every task of the outline, its extras, its fields under
    // their code names, a zero number left out.
    const Outline elements = ReadOutline(file, 3);
    int tasks = 0;
    CProject& p = *doc.GetProject(0);
    CFieldDef def;
    for (size_t k = 0; k < elements.names.size(); ++k) {
        if (elements.names[k] != "Task") continue;
        const auto& c = elements.children[k];
        auto* t = static_cast<CTask*>(p.Tasks.GetAt(tasks++));
        SCOPED_TRACE(ToUtf8(t->Name));
        for (const char* extra : {"IsCollapsed", "EmptyRows", "TextPosX", "TextPosY", "Manual"})
            EXPECT_TRUE(c.count(extra)) << extra;
        EXPECT_EQ(c.count("PlaceSucc"), t->PlaceSucc ? 1u : 0u);
        for (int f = 0; f < p.Tasks.GetFieldCount(); ++f) {
            p.Tasks.GetFieldDef(f, &def);
            const std::string name = ToUtf8(XmlElementName(def.CodeName));
            if (name.empty() || (def.Flags & 0x80000000u) || !c.count(name)) continue;
            if ((def.Flags & 0x4) && !(def.Flags & 0x1000)) {
                EXPECT_NE(TextToDouble(c.at(name)), 0.0) << name << ": a zero number is left out";
            }
        }
        EXPECT_EQ(c.count("Name") ? c.at("Name") : L"", t->Name);
    }
    EXPECT_EQ(tasks, p.Tasks.GetSize());
}

// A failed export leaves the target as it was.
TEST_F(OwnXml, AFailedExportLeavesTheTargetAsItWas) {
    CVexoDoc doc;
    BuildPlainPlan(doc);
    const std::wstring file = folder.File("kept.xml");
    WriteText(file, "kept");
    const ownxml::ExportResult r = SaveXML(doc, folder.File("no/such/folder/out.xml"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(L"no/such/folder"), std::wstring::npos) << ToUtf8(r.error);
    EXPECT_EQ(ReadText(file), "kept");
    EXPECT_FALSE(TextMode.Get().*XmlWriteMode);
    EXPECT_FALSE(TextMode.Get().*XmlReadMode);
}

// Text positions: "%g", and a fixed form without an exponent.
TEST(OwnXmlForms, TextPositionsHaveNoExponent) {
    const std::pair<float, const wchar_t*> cases[] = {
        {0.5f, L"0.5"}, {12.0f, L"12"}, {1e-05f, L"0.00001"}, {-2.25f, L"-2.25"}, {0.0f, L"0"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(ownxml::TextPositionText(value), text) << value;
}

// Every catalogue: each written field name leads back to its field; the
// only names that two fields share are the supplies' planned and actual
// amount and hours, which the reader tells apart by their order.
TEST_F(OwnXml, EveryWrittenFieldNameLeadsBackToItsField) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    doc.InitFieldDefs();
    CProject& p = *doc.GetProject(0);
    EXPECT_EQ(XmlElementName(L"Done %"), L"DonePercent");
    EXPECT_EQ(XmlElementName(L"Cost/Unit of work"), L"CostPerUnitofwork");
    const std::pair<const char*, CBaseArray*> lists[] = {
        {"projects", &doc.Projects()},       {"resource pools", &doc.ResourcePools()}, {"task pools", &doc.TaskPools()},
        {"places", &doc.GetPlaceArray()},    {"tasks", &p.Tasks},                      {"assignments", &p.Assignments},
        {"links", &p.Links},                 {"efforts", &p.Efforts},                  {"week tasks", &p.WeekTasks},
        {"period values", &p.Actuals},       {"supply pools", &doc.SupplyPools()},     {"supplies", &p.Supplies}};
    std::set<std::string> shared;
    for (const auto& [label, list] : lists) {
        SCOPED_TRACE(label);
        std::map<std::wstring, int> seen;
        CFieldDef def;
        for (int f = 0; f < list->GetFieldCount(); ++f) {
            list->GetFieldDef(f, &def);
            if (def.Flags & 0x80000000u) continue;
            const std::wstring name = XmlElementName(def.CodeName);
            if (name.empty()) continue;
            std::wstring lower = name;
            for (wchar_t& ch : lower) ch = static_cast<wchar_t>(std::towlower(ch));
            const auto [it, added] = seen.emplace(lower, f);
            if (!added) shared.insert(std::string(label) + " " + ToUtf8(name));
            EXPECT_EQ(list->FindXmlField(name, true, true), it->second) << ToUtf8(name);
        }
    }
    EXPECT_EQ(shared, (std::set<std::string>{"supplies Amount", "supplies Hour", "supply pools Amount", "supply pools Hour"}));
}

// Out, into a new document, out again: the tasks, outline, links,
// calendars, resources and assignments as they were, the view read back;
// from the read document on, each round gives the same bytes.
TEST_F(OwnXml, ExportImportExportGivesTheSameBytes) {
    CVexoDoc source;
    BuildPlainPlan(source);
    source.Views.push_back(std::make_unique<StoredView>());
    std::vector<std::string> texts;
    CVexoDoc* from = &source;
    std::vector<std::unique_ptr<CVexoDoc>> rounds;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::wstring file = folder.File(("round" + std::to_string(round) + ".xml").c_str());
        ASSERT_TRUE(SaveXML(*from, file).ok);
        texts.push_back(ReadText(file));
        auto target = std::make_unique<CVexoDoc>();
        target->Views.push_back(std::make_unique<StoredView>());
        const ownxml::ImportResult in = ownxml::OpenXML(*target, file);
        ASSERT_TRUE(in.ok) << ToUtf8(in.error);
        EXPECT_TRUE(in.refusedLinks.empty());
        EXPECT_EQ(in.views, 1);
        EXPECT_EQ(Summary(*target, false, true), Summary(source, false, true));
        from = target.get();
        rounds.push_back(std::move(target));
    }
    EXPECT_EQ(FirstDifference(texts[2], texts[1]), "");
}

// The sample as read from its own file: out, into a new document, out
// again gives the same bytes; the change stamps, the resources' outline
// texts (none) and the task pools' project come back as they were.
TEST_F(OwnXml, TheSampleGoesOutAndComesBackToTheSameBytes) {
    ViewFactory views;
    CVexoDoc source;
    LoadSample(source, folder);
    source.Views.push_back(std::make_unique<StoredView>());
    const std::wstring first = folder.File("first.xml"), second = folder.File("second.xml");
    ASSERT_TRUE(SaveXML(source, first).ok);
    CVexoDoc doc;
    const ownxml::ImportResult in = ownxml::OpenXML(doc, first);
    ASSERT_TRUE(in.ok) << ToUtf8(in.error);
    EXPECT_EQ(in.views, 1);
    ASSERT_TRUE(SaveXML(doc, second).ok);
    const std::string a = ReadText(first), b = ReadText(second);
    EXPECT_EQ(FirstDifference(b, a), "");
    EXPECT_NE(a.find("<ProjName>"), std::string::npos);
    std::string lint;
    EXPECT_EQ(Xmllint("--noout '" + ToUtf8(second) + "'", &lint), 0) << lint;
    EXPECT_EQ(Summary(doc, false, true), Summary(source, false, true));
}

// The run after an import (the commit's, over the touched tasks) leaves
// what a whole run gives: the crews' hours set the durations, the tasks are
// recalculated whole and their effort sums must be taken whole too.
TEST_F(OwnXml, TheRunAfterAnImportLeavesWhatAWholeRunGives) {
    ViewFactory views;
    CVexoDoc built, source;
    BuildSampleProject(built, 2, 3, true);
    ASSERT_TRUE(built.OnSaveDocument(folder.File("crews.vxd")));
    ASSERT_TRUE(source.OnOpenDocument(folder.File("crews.vxd")));
    source.Views.push_back(std::make_unique<StoredView>());
    const std::wstring file = folder.File("crews.xml");
    ASSERT_TRUE(SaveXML(source, file).ok);
    CVexoDoc doc;
    ASSERT_TRUE(ownxml::OpenXML(doc, file).ok);
    // As imported, before anything (a save) runs the document again.
    std::vector<double> imported;
    for (CBaseData* d : doc.GetProject(0)->Tasks) imported.push_back(static_cast<CTask*>(d)->EffortAmount());
    doc.RecalcAll();
    std::vector<double> whole;
    for (CBaseData* d : doc.GetProject(0)->Tasks) whole.push_back(static_cast<CTask*>(d)->EffortAmount());
    EXPECT_EQ(imported, whole);
    // No task has efforts: none has an effort amount.
    EXPECT_EQ(whole, std::vector<double>(whole.size(), 0.0));
}

// Refused with the reason and its line; the document's bytes as before and
// no step.
TEST_F(OwnXml, ABadFileChangesNothing) {
    CVexoDoc source;
    BuildPlainPlan(source);
    source.Views.push_back(std::make_unique<StoredView>());
    const std::wstring good = folder.File("good.xml");
    ASSERT_TRUE(SaveXML(source, good).ok);
    const std::string text = ReadText(good);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    // A view whose image is random bytes, packed as the writer packs one.
    std::vector<uint8_t> noise(4000);
    std::mt19937 rng(7);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
    uLongf packedSize = compressBound(static_cast<uLong>(noise.size()));
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, noise.data(), static_cast<uLong>(noise.size())), Z_OK);
    packed.resize(packedSize);
    const std::string randomView = "<View><ViewData>" + EncodeBase64Lines(packed) + "</ViewData><ViewDataLen>" +
                                   std::to_string(noise.size()) + "</ViewDataLen></View>";
    const size_t view = text.find("<View>");
    const size_t viewEnd = text.find("</View>") + 7;
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"length 2^31", text.substr(0, text.find("<ViewDataLen>")) + "<ViewDataLen>2147483648</ViewDataLen>" +
                            text.substr(text.find("</ViewDataLen>") + 14),
         "ViewDataLen"},
        {"random image", text.substr(0, view) + randomView + text.substr(viewEnd), "view image"},
        {"bad packing", text.substr(0, text.find("<ViewData>") + 10) + "AAAA" + text.substr(text.find("</ViewData>")),
         "unpack"},
        {"entity", replaced("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                            "<?xml version=\"1.0\"?>\n<!DOCTYPE Projects [<!ENTITY a \"aaaaaaaaaa\">]>"),
         "document type"},
        {"10 MB text", replaced("<Name>", "<Name>" + std::string(10 << 20, 'x')), "text"},
        {"truncated", text.substr(0, text.size() / 2), ""},
        {"other root", "<?xml version=\"1.0\"?>\n<Project><Tasks/></Project>\n", "root"},
    };
    ViewFactory views;
    CVexoDoc doc;
    LoadSample(doc, folder);
    doc.Views.push_back(std::make_unique<StoredView>());
    const std::vector<uint8_t> before = Bytes(doc);
    const size_t steps = doc.UndoStack.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = folder.File("bad.xml");
        WriteText(file, c.text);
        const ownxml::ImportResult r = ownxml::OpenXML(doc, file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(file), std::wstring::npos) << ToUtf8(r.error);
        EXPECT_NE(r.error.find(FromUtf8(c.reason)), std::wstring::npos) << ToUtf8(r.error);
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_EQ(doc.UndoStack.size(), steps);
    }
    // Every switch the import raises is given back on its way out.
    EXPECT_FALSE(TextMode.Get().*XmlWriteMode);
    EXPECT_FALSE(TextMode.Get().*XmlReadMode);
    EXPECT_FALSE(ExchangeUniqueIds);
    EXPECT_FALSE(IdExchangeMode);
    EXPECT_EQ(CalendarCacheBypass.load(), 0);
}

// A file read into an open document is one undo step; undone, the plan is
// the sample's again.
TEST_F(OwnXml, AnImportIsOneUndoStep) {
    CVexoDoc source;
    BuildPlainPlan(source);
    const std::wstring file = folder.File("plan.xml");
    ASSERT_TRUE(SaveXML(source, file).ok);
    ViewFactory views;
    CVexoDoc doc;
    LoadSample(doc, folder);
    doc.Views.push_back(std::make_unique<StoredView>());
    const std::string before = Summary(doc, false, true);
    const std::vector<uint8_t> bytes = Bytes(doc);
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(ownxml::OpenXML(doc, file).ok);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(Summary(doc, false, true), Summary(source, false, true));
    doc.Undo(1);
    EXPECT_EQ(Summary(doc, false, true), before);
    EXPECT_TRUE(Bytes(doc) == bytes) << "the document's image as before";
}

// The sample comes back with the same plan, and the place-chain setting
// read from the file leaves no question of pinning the buffered tasks
// pending: the file's tasks bring their own starts.
TEST_F(OwnXml, TheSampleComesBackWithTheSamePlanAndAsksNothing) {
    ViewFactory views;
    CVexoDoc source;
    LoadSample(source, folder);
    const std::wstring file = folder.File("sample.xml");
    ASSERT_TRUE(SaveXML(source, file).ok);
    CVexoDoc doc;
    ASSERT_TRUE(ownxml::OpenXML(doc, file).ok);
    EXPECT_EQ(doc.GetProject(0)->SummaryTask.BufferFlags & 1, source.GetProject(0)->SummaryTask.BufferFlags & 1);
    EXPECT_FALSE(doc.GetProject(0)->BuffersPending);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(Summary(doc, false, true), Summary(source, false, true));
    // The places keep their outline: each its path of names.
    ASSERT_EQ(doc.GetPlaceArray().GetSize(), source.GetPlaceArray().GetSize());
    int below = 0;
    for (int i = 0; i < source.GetPlaceArray().GetSize(); ++i) {
        auto* a = static_cast<CPlace*>(source.GetPlaceArray().GetAt(i));
        auto* b = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(i));
        EXPECT_EQ(b->FullText(1), a->FullText(1));
        if (a->FullText(1).find(L'>') != std::wstring::npos) ++below;
    }
    EXPECT_GT(below, 0) << "the sample has places below places";
}

// The first lines tell the own XML from project XML.
TEST_F(OwnXml, TheFirstLinesTellTheFormat) {
    const std::pair<std::string, bool> cases[] = {
        {"<?xml version=\"1.0\"?>\n<Projects>\n", true},
        {"<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">\n<Name>Projects</Name>\n", false},
        {"<?xml version=\"1.0\"?>\n<Other/>\n", false},
        {std::string(9, '\n') + "<Projects>\n", false}};
    for (const auto& [text, own] : cases) {
        const std::wstring file = folder.File("which.xml");
        WriteText(file, text);
        EXPECT_EQ(ownxml::IsOwnXmlFile(file), own) << text;
    }
}

}  // namespace
}  // namespace lumora::test


namespace lumora::test {
namespace {

// A generated document of every kind the file carries: tasks on 500
// floors in their place chains and links, five task pools, twenty
// resources with an assignment on every tenth task, efforts, week tasks,
// two supply pools with supplies, recorded actuals, calendars 1 and 3 (no
// 2) and three views; written and read once, so that it stands as a
// document read from a file.
void BuildWholeDocument(CVexoDoc& into, const TempFolder& folder, int taskCount) {
    GeneratedProject g(taskCount, std::make_unique<CVexoDoc>());
    auto& doc = static_cast<CVexoDoc&>(*g.doc);
    CProject& p = *g.project;
    p.StatusTime = p.SummaryTask.MustStart;
    for (size_t k = 0; k < g.floors.size(); ++k) g.floors[k]->Code = Format(L"F%zu", k + 1);
    doc.GetPlaceArray().RenumberOutline();
    auto* night = static_cast<CCalendar*>(doc.Calendars().NewElement());
    night->Id = 3;
    night->Name = L"Night shift";
    for (int d = 1; d <= 5; ++d) night->WorkWeek.Days[d].SetSingleInterval(22 * 3600, 86400);
    for (int d = 6; d <= 7; ++d) night->WorkWeek.Days[d].Clear();
    night->WorkWeek.CalcWorkTimes();
    doc.Calendars().Add(night);
    std::vector<CTaskPool*> pools;
    for (int k = 0; k < 5; ++k) {
        auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        pool->Code = Format(L"P%d", k);
        pool->Name = Format(L"Trade %d", k);
        doc.TaskPools().Add(pool);
        pools.push_back(pool);
    }
    doc.TaskPools().RenumberOutline();
    for (int r = 0; r < 20; ++r) {
        auto* pool = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        pool->Code = Format(L"R%02d", r);
        pool->Name = Format(L"Crew %d", r);
        doc.ResourcePools().Add(pool);
    }
    CSupplyPool* group = doc.SupplyPools().CreateElement();
    group->Code = L"G";
    group->Name = L"Steel";
    doc.SupplyPools().Insert(group, nullptr, nullptr, false);
    CSupplyPool* bars = doc.SupplyPools().CreateElement();
    bars->Code = L"G1";
    bars->Name = L"Bars";
    bars->Lead = CPeriod(int64_t{2 * 28800});
    bars->Parent = group;
    doc.SupplyPools().Insert(bars, nullptr, nullptr, false);
    doc.SupplyPools().RenumberOutline();
    const TimeValue day = TIME::MakeTime(2025, 1, 8, 8);
    for (int i = 0; i < taskCount; ++i) {
        CTask* t = p.Tasks.GetTask(i);
        t->Name = Format(L"Task %d", i + 1);
        t->Code = pools[static_cast<size_t>(i % 5)]->Code;
        t->SetTaskPool(pools[static_cast<size_t>(i % 5)]);
        if (i % 7 == 3) {
            t->CalendarId = 3;
            t->SetCalendarPtr(night);
        }
        if (i % 10 == 0) {
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->Code = a->Name = Format(L"R%02d", (i / 10) % 20);
            p.Assignments.Add(a);
            t->AttachAssignment(a);
        }
        if (i % 50 == 1) {
            CEffort* e = p.Efforts.CreateElement();
            e->Task = t;
            e->EffortCode = Format(L"E%d", i);
            e->EffortName = L"Formwork";
            e->Amount.Value = 10 + i % 30;
            p.Efforts.AddEffort(e);
            t->Efforts.push_back(e);
        }
        if (i % 100 == 2) {
            CWeekTask* w = p.WeekTasks.CreateElement();
            w->Task = t;
            w->Code = Format(L"W%d", i);
            w->Name = L"Week plan";
            w->PlanAmount.Value = 5;
            p.WeekTasks.Add(w);
        }
        if (i % 100 == 4) {
            CSupply* s = p.Supplies.CreateElement();
            s->Task = t;
            // As a supply picked from its pool takes the pool's values.
            s->Master = bars;
            s->Code = bars->Code;
            s->Name = bars->Name;
            s->Lead = bars->Lead;
            p.Supplies.Add(s);
            t->Supplies.push_back(s);
        }
        if (i % 200 == 5) {
            auto* a = static_cast<CActuals*>(p.Actuals.NewElement());
            a->ActualOwnerKind = CActuals::KindTask;
            a->TaskID = a->OwnerID = t->Id;
            a->ResID = -1;
            a->ActStartDate = day + 86400 * (i % 9);
            a->ActFinishDate = a->ActStartDate + 3600;
            a->Value.Value = 1 + i % 4;
            p.Actuals.Add(a);
        }
    }
    p.Tasks.RenumberOutline();
    for (int v = 0; v < 3; ++v) {
        auto view = std::make_unique<RecordedView>();
        view->Name = Format(L"View %d", v + 1);
        view->Zoom = 100 + 25 * v;
        doc.Views.push_back(std::move(view));
    }
    doc.RelinkData(0);
    doc.RecalcAll();
    // A document's own file numbers its calendars afresh; the program's
    // XML keeps their ids.
    const std::wstring path = folder.File("whole0.xml");
    ASSERT_TRUE(ownxml::SaveXML(doc, path).ok);
    ASSERT_TRUE(ownxml::OpenXML(into, path).ok);
}

// What the exchange must give back beside the plan: the places' outline,
// the pools, the recorded actuals, the efforts, week tasks, supplies and
// the views' records.
std::string WholeSummary(CVexoDoc& doc) {
    std::ostringstream s;
    s << Summary(doc, false, true);
    CProject& p = *doc.GetProject(0);
    for (CBaseData* d : doc.GetPlaceArray()) {
        auto* place = static_cast<CPlace*>(d);
        s << "place " << place->Id << " " << ToUtf8(place->OutlineNumber) << " " << ToUtf8(place->FullText(1)) << "\n";
    }
    for (CBaseData* d : doc.TaskPools()) s << "task pool " << d->Id << " " << ToUtf8(static_cast<CTaskPool*>(d)->Code) << "\n";
    int pooled = 0, nights = 0;
    for (CBaseData* d : p.Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->TaskPool) ++pooled;
        if (t->CalendarId == 3 && t->GetCalendar() && t->GetCalendar()->Id == 3) ++nights;
    }
    s << "pooled " << pooled << " night shift " << nights << "\n";
    for (CBaseData* d : p.Actuals) {
        auto* a = static_cast<CActuals*>(d);
        s << "actual " << a->TaskID << " " << a->ActStartDate << " " << a->Value.Value << "\n";
    }
    for (CBaseData* d : p.Efforts) {
        auto* e = static_cast<CEffort*>(d);
        s << "effort " << ToUtf8(e->EffortCode) << " task " << (e->Task ? e->Task->Id : -1) << " " << e->Amount.Value << "\n";
    }
    for (CBaseData* d : p.WeekTasks) {
        auto* w = static_cast<CWeekTask*>(d);
        s << "week task " << ToUtf8(w->Code) << " task " << (w->Task ? w->Task->Id : -1) << "\n";
    }
    for (CBaseData* d : p.Supplies) {
        auto* x = static_cast<CSupply*>(d);
        s << "supply " << ToUtf8(x->Code) << " task " << (x->Task ? x->Task->Id : -1) << " pool "
          << (x->Master ? ToUtf8(x->Master->Code) : "-") << "\n";
    }
    for (const std::unique_ptr<CDocView>& v : doc.Views) {
        auto* r = dynamic_cast<RecordedView*>(v.get());
        s << "view " << (r ? ToUtf8(r->Name) + " " + std::to_string(r->Zoom) : "-") << "\n";
    }
    return s.str();
}

// A generated document with everything the file carries: out, into a new
// document, out again gives the same bytes, and what was read is what was
// written. 2,000 tasks keep the run short; LUMORA_OWNXML_TASKS=20000 runs
// the full size.
TEST_F(OwnXml, AWholeGeneratedDocumentComesBackToTheSameBytes) {
    const char* size = std::getenv("LUMORA_OWNXML_TASKS");
    const int kTasks = size ? std::clamp(std::atoi(size), 100, 100000) : 2000;
    CVexoDoc::SetViewFactory([](CVexoDoc&) { return std::make_unique<RecordedView>(); });
    struct Reset {
        ~Reset() { CVexoDoc::SetViewFactory(nullptr); }
    } reset;
    CVexoDoc source;
    BuildWholeDocument(source, folder, kTasks);
    ASSERT_EQ(source.Views.size(), 3u);
    const std::wstring first = folder.File("whole1.xml"), second = folder.File("whole2.xml");
    ASSERT_TRUE(SaveXML(source, first).ok);
    CVexoDoc doc;
    const ownxml::ImportResult in = ownxml::OpenXML(doc, first);
    ASSERT_TRUE(in.ok) << ToUtf8(in.error);
    EXPECT_EQ(in.tasks, kTasks);
    EXPECT_EQ(in.views, 3);
    EXPECT_TRUE(in.refusedLinks.empty());
    ASSERT_TRUE(SaveXML(doc, second).ok);
    EXPECT_EQ(FirstDifference(ReadText(second), ReadText(first)), "");
    const std::string expected = WholeSummary(source), got = WholeSummary(doc);
    EXPECT_EQ(FirstDifference(got, expected), "");
    EXPECT_NE(expected.find("view View 3 150"), std::string::npos);
    EXPECT_NE(expected.find("night shift " + std::to_string((kTasks + 3) / 7) + "\n"), std::string::npos) << "calendar 3 reaches its tasks";
    std::string lint;
    EXPECT_EQ(Xmllint("--noout '" + ToUtf8(second) + "'", &lint), 0) << lint.substr(0, 400);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// A view image packed and written as the file holds it.
std::string PackedView(const std::vector<uint8_t>& image) {
    uLongf size = compressBound(static_cast<uLong>(image.size()));
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(compress(packed.data(), &size, image.data(), static_cast<uLong>(image.size())), Z_OK);
    packed.resize(size);
    return EncodeBase64Lines(packed);
}

// Up to revision 151 a view's data before its length is the older form: a
// version record and the view's own record. From 152, and with the length
// first, the document's image of one view.
TEST_F(OwnXml, ViewsOfRevision151AreReadInTheirOlderForm) {
    CVexoDoc::SetViewFactory([](CVexoDoc&) { return std::make_unique<RecordedView>(); });
    struct Reset {
        ~Reset() { CVexoDoc::SetViewFactory(nullptr); }
    } reset;
    CVexoDoc source;
    BuildPlainPlan(source);
    auto view = std::make_unique<RecordedView>();
    view->Name = L"Site plan";
    view->Zoom = 150;
    RecordedView& kept = *view;
    source.Views.push_back(std::move(view));
    const std::wstring file = folder.File("views.xml");
    ASSERT_TRUE(SaveXML(source, file).ok);
    const std::string text = ReadText(file);
    std::vector<uint8_t> current;
    source.SaveToMemory(current, nullptr, &kept);
    CVexoArchive older;
    CVexoVersion version;
    version.SetCurrent();
    version.Revision = 151;
    version.Serialize(older);
    older.SetVersion(version);
    kept.SerializeView(older);
    const std::vector<uint8_t> olderImage = older.TakeBytes();

    const size_t revision = text.find("<Revision>");
    ASSERT_NE(revision, std::string::npos);
    const size_t revisionEnd = text.find("</Revision>", revision);
    const size_t viewAt = text.find("<View>"), viewEnd = text.find("</View>") + 7;
    auto file151 = [&](const std::string& revisionText, const std::string& viewText) {
        return text.substr(0, revision) + "<Revision>" + revisionText + text.substr(revisionEnd, viewAt - revisionEnd) +
               viewText + text.substr(viewEnd);
    };
    auto dataFirst = [](const std::vector<uint8_t>& image) {
        return "<View><ViewData>" + PackedView(image) + "</ViewData><ViewDataLen>" + std::to_string(image.size()) +
               "</ViewDataLen></View>";
    };
    auto lengthFirst = [](const std::vector<uint8_t>& image) {
        return "<View><ViewDataLen>" + std::to_string(image.size()) + "</ViewDataLen><ViewData>" + PackedView(image) +
               "</ViewData></View>";
    };
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        {"151, older form", file151("151", dataFirst(olderImage)), true},
        {"151, length first, current image", file151("151", lengthFirst(current)), true},
        {"152, current image", file151("152", dataFirst(current)), true},
        {"152, older form refused", file151("152", dataFirst(olderImage)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(file, c.text);
        CVexoDoc doc;
        const ownxml::ImportResult r = ownxml::OpenXML(doc, file);
        ASSERT_EQ(r.ok, c.ok) << ToUtf8(r.error);
        if (!c.ok) continue;
        ASSERT_EQ(doc.Views.size(), 1u);
        auto* read = dynamic_cast<RecordedView*>(doc.Views[0].get());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Name, L"Site plan");
        EXPECT_EQ(read->Zoom, 150);
    }
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// An element whose fields are named as a user may name them: with blanks,
// "%" and "/".
class Measured : public CBaseData {
public:
    int GetFieldText(int field, std::wstring& text) override {
        if (field < 9) return CBaseData::GetFieldText(field, text);
        text = texts[field];
        return 1;
    }
    bool SetFieldTextPlain(int field, std::wstring& text) override {
        texts[field] = text;
        return true;
    }
    const wchar_t* GetXmlName() override { return L"Measured"; }
    std::map<int, std::wstring> texts;
};

class MeasuredArray : public CBaseArray {
public:
    static constexpr const wchar_t* kNames[] = {L"Done %", L"Cost/Unit of work", L"Per cent done", L"Plan amount/day %"};
    MeasuredArray() : CBaseArray(13) { InitFieldDefs(); }
    CBaseData* NewElement() override {
        auto* e = new Measured;
        e->pArray = this;
        return e;
    }
    void GetFieldDef(int field, CFieldDef* def) override {
        FillBaseFieldDef(field, def);
        if (field >= 9) {
            def->CodeName = def->Caption = kNames[field - 9];
            def->Flags = 0x13;
        }
        FinishFieldDef(field, def);
    }
};

// Fields written under their rewritten names ("%" as "Percent", "/" as
// "Per", no blanks) come back to the same fields, each to its own.
TEST(OwnXmlFieldNames, FieldsNamedWithPercentAndSlashReadBack) {
    ScriptedMessageHost host;
    TempFolder folder{"lumora_ownxml"};
    MeasuredArray out;
    auto* e = static_cast<Measured*>(out.NewElement());
    out.Add(e);
    for (int f = 9; f < 13; ++f) e->texts[f] = Format(L"value %d", f);
    const std::wstring file = folder.File("names.xml");
    {
        CXmlFileWriter w;
        ASSERT_EQ(w.Create(file), 0);
        w.SetIndent(true);
        w.StartDocument();
        w.StartElement(L"List");
        ASSERT_EQ(WriteXmlElementsWith(out, &w, true, false, nullptr), 1);
        w.FullEndElement();
        w.EndDocument();
        ASSERT_EQ(w.Commit(), 0);
    }
    const std::string text = ReadText(file);
    for (const char* written : {"<DonePercent>", "<CostPerUnitofwork>", "<Percentdone>", "<PlanamountPerdayPercent>"})
        EXPECT_NE(text.find(written), std::string::npos) << written;

    // Read as the import reads: each child's name looked up in the list.
    MeasuredArray in;
    auto* back = static_cast<Measured*>(in.NewElement());
    CXmlPullReader r;
    ASSERT_TRUE(r.OpenFile(file));
    std::string name;
    for (CXmlPullReader::Node n = r.Next(); n != CXmlPullReader::Node::Eof && n != CXmlPullReader::Node::Error;
         n = r.Next()) {
        if (n == CXmlPullReader::Node::Start) name = r.NameUtf8();
        if (n != CXmlPullReader::Node::Text || r.Depth() != 3) continue;
        const int f = in.FindXmlField(FromUtf8(name), true, true);
        std::wstring value = r.Text();
        if (f >= 9) back->SetFieldTextPlain(f, value);
    }
    for (int f = 9; f < 13; ++f) EXPECT_EQ(back->texts[f], e->texts[f]) << ToUtf8(MeasuredArray::kNames[f - 9]);
    delete back;
}

// A document of two projects goes out as one root with each project
// followed by its own sections; read back, the first project comes in and
// the user is told that one more was left out.
TEST_F(OwnXml, SeveralProjectsGoUnderOneRootAndTheFirstComesBack) {
    CVexoDoc source;
    BuildPlainPlan(source);
    auto* second = new CProject;
    second->Name = L"Second";
    source.AddProject(second);
    CTask* other = static_cast<CTask*>(second->Tasks.NewElement());
    other->Name = L"Only in the second";
    other->Plan.Dur = 8 * 3600;
    second->Tasks.InsertTask(other, nullptr, second->Tasks.GetLastRoot(), false, false);
    const std::wstring file = folder.File("two.xml");
    ASSERT_TRUE(SaveXML(source, file).ok);
    std::string lint;
    EXPECT_EQ(Xmllint("--noout '" + ToUtf8(file) + "'", &lint), 0) << lint;
    EXPECT_EQ(ReadOutline(file, 1).names, std::vector<std::string>{"Projects"});
    const std::vector<std::string> sections = ReadOutline(file, 2).names;
    const std::vector<std::string> one{"Project", "Calendars", "ResourcePools", "TaskPools", "XMLPlaces",
                                       "Tasks", "Resources", "Links", "Efforts", "WeekTasks",
                                       "PeriodValues", "SupplyPools", "Supplies", "MiscData"};
    std::vector<std::string> both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(sections, both);
    const Outline projects = ReadOutline(file, 2);
    EXPECT_EQ(projects.children[0].at("ProjName"), L"Plain plan");
    EXPECT_EQ(projects.children[one.size()].at("ProjName"), L"Second");

    CVexoDoc doc;
    const ownxml::ImportResult in = ownxml::OpenXML(doc, file);
    ASSERT_TRUE(in.ok) << ToUtf8(in.error);
    EXPECT_EQ(in.skippedProjects, 1);
    ASSERT_EQ(doc.Projects().GetSize(), 1);
    EXPECT_EQ(Summary(doc, false, true), Summary(source, false, true));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find(L"2 projects"), std::wstring::npos) << ToUtf8(host.shown[0].text);
}


// The fields the export leaves out from the stored values alone: a text it
// calls empty is empty, one it calls zero reads as 0, under the export's
// modes, for every field of every task and assignment. The plan has summary
// rows, a mapped, a summed and a conditional field, a formula and recorded
// actuals, which answer before the stored members and must not be skipped.
TEST_F(OwnXml, FieldsLeftOutFromTheirStoredValuesAreThoseTheTextsLeaveOut) {
    GeneratedProject g(60, std::make_unique<CVexoDoc>(), 3);
    CProject& p = *g.project;
    CTaskArray& tasks = p.Tasks;
    CResArray& assignments = p.Assignments;
    CResourcePoolArray& pools = g.doc->ResourcePools();
    for (int r = 0; r < 3; ++r) {
        auto* pool = static_cast<CResourcePool*>(pools.NewElement());
        pool->Code = Format(L"R%d", r);
        pool->Availability.Value = 2;
        pools.Add(pool);
    }
    for (int i = 0; i < tasks.GetSize(); ++i) {
        if (tasks.GetTask(i)->HasChildren()) continue;
        auto* a = static_cast<CRes*>(assignments.NewElement());
        a->Id = i + 1;
        a->Code = Format(L"R%d", i % 3);
        a->Resource = pools.FindByCode(a->Code);
        a->Plan.Pcs = i % 4 == 0 ? 0 : 1.5;
        assignments.Add(a);
        tasks.GetTask(i)->AttachAssignment(a);
    }
    for (int i = 0; i < tasks.GetSize(); ++i) {
        CTask* t = tasks.GetTask(i);
        t->Name = Format(L"Task %d", i);
        if (t->HasChildren()) t->ExtraForWrite().Text[0] = L"Group";
        else t->ExtraForWrite().Number[0].Value = 3;
        if (i % 7 == 0) t->ExtraForWrite().Number[5].Value = 0.25;
        if (i % 5 == 0) t->ExtraForWrite().Text[3] = L"Note";
        if (i % 4 == 0) t->ExtraForWrite().UserDates[2] = TIME::MakeTime(2026, 3, 2, 8);
        if (i % 9 == 0) t->ActualFieldsForWrite().push_back(TaskField::Number1 + 6);
        if (i % 3 == 0) t->Plan.CostAll = 120;
    }
    // Summed from the children, mapped from the parent, conditional, computed.
    tasks.SetMasterFieldSetting(TaskField::Number1, 1);
    tasks.SetMasterFieldOption(TaskField::Text1 + 1, TaskField::ParentBase + TaskField::Text1);
    tasks.GetFieldConditions(TaskField::Number1 + 2).push_back({L"1", L"42"});
    tasks.GetFormulaRef(TaskField::Number1 + 3) = L"2+3";
    for (CBaseData* d : assignments) {
        auto* a = static_cast<CRes*>(d);
        if (a->Id % 2) a->Number[1].Value = 4;
        if (a->Id % 3 == 0) a->Text[2] = L"Crew";
    }
    assignments.SetMasterFieldOption(75, 1000 + TaskField::Name);
    p.Recalculate();
    ASSERT_GT(assignments.GetSize(), 50);

    TextFormScope writeMode(XmlWriteMode, true);
    TextFormScope readMode(XmlReadMode, true);
    ValueGuard<bool> unique(ExchangeUniqueIds, true);
    ValueGuard<bool> ids(IdExchangeMode, true);
    TextFormScope grouping(&TextForm::Grouping, false);
    TextFormScope units(&TextForm::UnitNames, false);
    int told = 0, overridden = 0;
    auto check = [&](CBaseData& e, CBaseArray* own, auto hasOwn, auto blank, const char* kind) {
        for (int f = 0; f < e.GetFieldCount(); ++f) {
            std::wstring text;
            e.GetFieldText(f, text);
            const bool isBlank = text.empty() || TextToDouble(text) == 0.0;
            if (!own || !hasOwn(*own, f)) {
                overridden += !isBlank;
                continue;
            }
            const int answer = blank(f);
            told += answer != XmlFieldUnknown;
            if (answer == XmlFieldEmpty) EXPECT_TRUE(text.empty()) << kind << " " << e.Id << " field " << f << ": " << ToUtf8(text);
            if (answer == XmlFieldZero) EXPECT_TRUE(isBlank) << kind << " " << e.Id << " field " << f << ": " << ToUtf8(text);
        }
    };
    for (int i = 0; i < tasks.GetSize(); ++i) {
        CTask& t = *tasks.GetTask(i);
        check(t, t.OwnTextCollection(), &CTask::HasOwnTextIn, [&](int f) { return t.BlankOwnFieldText(f); }, "task");
    }
    for (CBaseData* d : assignments) {
        auto& a = *static_cast<CRes*>(d);
        check(a, a.OwnTextCollection(), &CRes::HasOwnTextIn, [&](int f) { return a.BlankOwnFieldText(f); }, "assignment");
    }
    // Most fields are told without their texts, and the overrides were met.
    EXPECT_GT(told, 200 * tasks.GetSize() + 100 * assignments.GetSize());
    EXPECT_GT(overridden, 0);
    // A field overridden for some tasks is not told for any.
    for (int f : {int{TaskField::Number1}, TaskField::Text1 + 1, TaskField::Number1 + 2, TaskField::Number1 + 3})
        EXPECT_FALSE(CTask::HasOwnTextIn(tasks, f)) << f;
    EXPECT_FALSE(CRes::HasOwnTextIn(assignments, 75));
}

// A task's place row, written from one walk of the places, is the row its
// place has in the places' outline.
TEST_F(OwnXml, ThePlaceRowOfEachTaskIsItsPlacesRowInTheOutline) {
    GeneratedProject g(40, std::make_unique<CVexoDoc>());
    auto& doc = static_cast<CVexoDoc&>(*g.doc);
    const std::wstring file = folder.File("rows.xml");
    ASSERT_TRUE(SaveXML(doc, file).ok);
    const Outline elements = ReadOutline(file, 3);
    std::map<int, int> rows;
    for (size_t i = 0; i < elements.names.size(); ++i) {
        if (elements.names[i] != "Task") continue;
        const auto& c = elements.children[i];
        const auto row = c.find("PlaceRow");
        rows[static_cast<int>(LeadingInteger(c.at("ID")))] = row == c.end() ? 0 : static_cast<int>(LeadingInteger(row->second));
    }
    ASSERT_EQ(rows.size(), static_cast<size_t>(g.project->Tasks.GetSize()));
    std::set<int> distinct;
    for (int i = 0; i < g.project->Tasks.GetSize(); ++i) {
        CTask* t = g.project->Tasks.GetTask(i);
        EXPECT_EQ(rows.at(t->Id), t->GetPlaceRow()) << t->Id;
        distinct.insert(rows.at(t->Id));
    }
    EXPECT_GT(distinct.size(), 3u);
}

}  // namespace
}  // namespace lumora::test
