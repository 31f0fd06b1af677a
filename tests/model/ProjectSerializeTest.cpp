// A project with every kind of element its record holds, stored and read
// back through the archives of a document pass and through a memory copy,
// compared element by element through the field interface; copies at an
// older save revision; damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/Time.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TimeValue At(int m, int d, int h = 8) { return TIME::MakeTime(2025, m, d, h, 0, 0); }

// A document whose saves take an older revision.
class CSaveAsDoc : public CVexoDocBase {
public:
    int GetSaveAsRevision() const override { return saveAs; }
    int saveAs = 0;
};

// --- Comparison ---

// The bytes that one write of `write` gives in a single image.
template <class F>
ByteVec RecordBytes(F&& write) {
    CVexoArchive ar;
    ar.Version.SetCurrent();
    ar.LinkAllToSelf();
    ar.UndoImageFlag = 1;
    write(ar);
    return ar.Bytes();
}

std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
    return s;
}

void ExpectSameBytes(const ByteVec& a, const ByteVec& b, const std::string& what) {
    if (a == b) return;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    auto window = [at](const ByteVec& v) {
        std::ostringstream out;
        for (size_t i = at >= 8 ? at - 8 : 0; i < v.size() && i < at + 24; ++i) out << std::hex << int(v[i]) << ' ';
        return out.str();
    };
    ADD_FAILURE() << what << " differ from byte " << at << " of " << a.size() << " / " << b.size() << "\n  "
                  << window(a) << "\n  " << window(b);
}

// Two objects agree on every field the field interface offers (text, value
// and date of each) and on their own stored record. Records that do not hold
// the creation and change stamps take them from the clock when read, so those
// two fields are compared only where the record keeps them.
void ExpectSameObject(CBaseData& a, CBaseData& b, const std::string& what, bool stampsStored = true) {
    const int n = a.GetFieldCount();
    ASSERT_EQ(n, b.GetFieldCount()) << what;
    int differing = 0;
    for (int f = 0; f < n && differing < 10; ++f) {
        if (!stampsStored && (f == BaseField::Created || f == BaseField::Changed)) continue;
        std::wstring ta, tb;
        a.GetFieldText(f, ta);
        b.GetFieldText(f, tb);
        const double va = a.GetFieldValue(f), vb = b.GetFieldValue(f);
        const bool sameValue = va == vb || (std::isnan(va) && std::isnan(vb));
        const TimeValue da = a.GetDateValue(f), db = b.GetDateValue(f);
        if (ta != tb || !sameValue || da != db) {
            ++differing;
            ADD_FAILURE() << what << " field " << f << ": \"" << Narrow(ta) << "\" / \"" << Narrow(tb) << "\", " << va
                          << " / " << vb << ", " << da << " / " << db;
        }
    }
    // The record of an object on its own may carry the stamps the file leaves out.
    const TimeValue created = b.Created, changed = b.Changed;
    if (!stampsStored) {
        b.Created = a.Created;
        b.Changed = a.Changed;
    }
    ExpectSameBytes(RecordBytes([&](CVexoArchive& ar) { a.Serialize(ar); }),
                    RecordBytes([&](CVexoArchive& ar) { b.Serialize(ar); }), what + ": stored records");
    b.Created = created;
    b.Changed = changed;
}

void ExpectSameList(CBaseDataList& a, CBaseDataList& b, const std::string& what, bool stampsStored = true) {
    ASSERT_EQ(a.GetSize(), b.GetSize()) << what;
    for (int i = 0; i < a.GetSize(); ++i) {
        ExpectSameObject(*a.GetAt(i), *b.GetAt(i), what + " " + std::to_string(i), stampsStored);
        EXPECT_EQ(a.GetAt(i)->Id, b.GetAt(i)->Id) << what << " " << i;
    }
}

template <class S>
ByteVec StyleBytes(S& style) {
    return RecordBytes([&](CVexoArchive& ar) { style.SerializeStyle(ar); });
}

template <class A>
void ExpectSameStyles(A& a, A& b, const char* what) {
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(StyleBytes(a[i]), StyleBytes(b[i])) << what << " " << i;
}

int IdOf(const CBaseData* d) { return d ? d->Id : -1; }

// Everything of two projects that the record holds.
void ExpectSameProject(CProject& a, CProject& b) {
    ExpectSameObject(a, b, "project");
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Code, b.Code);
    EXPECT_EQ(a.ProjectStart, b.ProjectStart);
    EXPECT_EQ(a.StatusTime, b.StatusTime);
    EXPECT_EQ(a.ProjectFinish, b.ProjectFinish);
    EXPECT_EQ(a.MaxOutlineLevel, b.MaxOutlineLevel);
    EXPECT_EQ(a.SourceProjectNo, b.SourceProjectNo);
    EXPECT_EQ(a.ReservedText, b.ReservedText);
    EXPECT_EQ(a.Import, b.Import);
    EXPECT_EQ(a.Export, b.Export);
    EXPECT_EQ(a.AutoImport, b.AutoImport);
    EXPECT_EQ(a.AutoExport, b.AutoExport);
    EXPECT_EQ(a.Hankekoodi, b.Hankekoodi);
    EXPECT_EQ(a.Hankenimi, b.Hankenimi);
    EXPECT_EQ(a.Aikaleima, b.Aikaleima);
    EXPECT_EQ(a.StartFinishHistory, b.StartFinishHistory);
    EXPECT_EQ(a.SaveLog, b.SaveLog);
    EXPECT_EQ(a.AskSaveComment, b.AskSaveComment);
    EXPECT_EQ(a.DurationUnit, b.DurationUnit);
    ExpectSameStyles(a.Bars, b.Bars, "bar");
    ExpectSameStyles(a.BarTexts, b.BarTexts, "bar text");
    ExpectSameStyles(a.BarFills, b.BarFills, "bar fill");
    ExpectSameStyles(a.StartSymbols, b.StartSymbols, "start symbol");
    ExpectSameStyles(a.SecondSymbols, b.SecondSymbols, "second symbol");
    CFill fillA = a.Fill(), fillB = b.Fill();
    EXPECT_EQ(StyleBytes(fillA), StyleBytes(fillB));
    EXPECT_EQ(StyleBytes(a.Text), StyleBytes(b.Text));
    for (size_t i = 0; i < a.BarPositions.size(); ++i) {
        EXPECT_EQ(a.BarPositions[i].Top, b.BarPositions[i].Top) << i;
        EXPECT_EQ(a.BarPositions[i].Height, b.BarPositions[i].Height) << i;
    }
    for (size_t i = 0; i < a.ValueRows.size(); ++i) ExpectSameObject(a.ValueRows[i], b.ValueRows[i], "value row");
    ExpectSameObject(a.SummaryTask, b.SummaryTask, "summary task");
    ExpectSameObject(a.DefaultTask, b.DefaultTask, "default task");

    ExpectSameList(a.Tasks, b.Tasks, "task");
    ExpectSameList(a.Assignments, b.Assignments, "assignment");
    ExpectSameList(a.Links, b.Links, "link");
    ExpectSameList(a.Actuals, b.Actuals, "actual");
    ExpectSameList(a.Efforts, b.Efforts, "effort");
    ExpectSameList(a.Supplies, b.Supplies, "supply");
    ExpectSameList(a.WeekTasks, b.WeekTasks, "week task");
    ExpectSameList(a.Targets, b.Targets, "target", false);
    ExpectSameList(a.Targets.TaskItems, b.Targets.TaskItems, "task target item", false);
    ExpectSameList(a.Targets.ResItems, b.Targets.ResItems, "assignment target item", false);
    ExpectSameList(a.Budget, b.Budget, "budget row", false);
    ExpectSameList(a.CalculationRows, b.CalculationRows, "calculation row");
    ExpectSameList(a.Progress, b.Progress, "progress snapshot", false);
    ExpectSameList(a.Progress.TaskItems, b.Progress.TaskItems, "task progress item", false);
    ExpectSameList(a.Progress.ResItems, b.Progress.ResItems, "assignment progress item", false);
    ExpectSameList(a.Notes, b.Notes, "note", false);

    // The pointers between the elements come back as ids.
    ASSERT_EQ(a.Tasks.GetSize(), b.Tasks.GetSize());
    for (int i = 0; i < a.Tasks.GetSize(); ++i) {
        CTask* ta = a.Tasks.GetTask(i);
        CTask* tb = b.Tasks.GetTask(i);
        EXPECT_EQ(IdOf(ta->Parent), IdOf(tb->Parent)) << "task " << i;
        EXPECT_EQ(ta->OutlineNumber, tb->OutlineNumber) << "task " << i;
        EXPECT_EQ(IdOf(ta->FirstRes), IdOf(tb->FirstRes)) << "task " << i;
        EXPECT_EQ(ta->Links.size(), tb->Links.size()) << "task " << i;
        EXPECT_EQ(ta->GetPlace() ? ta->GetPlace()->Code : L"-", tb->GetPlace() ? tb->GetPlace()->Code : L"-");
    }
    for (int i = 0; i < a.Links.GetSize() && i < b.Links.GetSize(); ++i) {
        auto* la = static_cast<CLink*>(a.Links.GetAt(i));
        auto* lb = static_cast<CLink*>(b.Links.GetAt(i));
        EXPECT_EQ(IdOf(la->Pred), IdOf(lb->Pred));
        EXPECT_EQ(IdOf(la->Succ), IdOf(lb->Succ));
        EXPECT_EQ(la->Type, lb->Type);
    }
    for (int i = 0; i < a.Notes.GetSize() && i < b.Notes.GetSize(); ++i) {
        EXPECT_EQ(a.Notes.GetNote(i)->Text, b.Notes.GetNote(i)->Text);
        EXPECT_EQ(IdOf(a.Notes.GetNote(i)->Attached), IdOf(b.Notes.GetNote(i)->Attached));
        EXPECT_EQ(a.Notes.GetNote(i)->Picture, b.Notes.GetNote(i)->Picture);
    }
    for (int i = 0; i < a.CalculationRows.GetSize() && i < b.CalculationRows.GetSize(); ++i)
        EXPECT_EQ(IdOf(a.CalculationRows.GetRow(i)->Task), IdOf(b.CalculationRows.GetRow(i)->Task));
    for (int i = 0; i < a.Progress.GetSize() && i < b.Progress.GetSize(); ++i)
        EXPECT_EQ(a.Progress.GetSnapshot(i)->Name, b.Progress.GetSnapshot(i)->Name);
    EXPECT_EQ(a.Progress.CurrentId, b.Progress.CurrentId);
}

// --- The fixture ---

// The list as a read gives it: written into an image and read back.
void ReadBack(CBaseArray& list) {
    const ByteVec image = RecordBytes([&](CVexoArchive& ar) { list.SerializeAll(ar); });
    CVexoArchive in(image);
    in.Version.SetCurrent();
    in.LinkAllToSelf();
    in.UndoImageFlag = 1;
    list.SerializeAll(in);
}

// The document-wide collections that a project's record names but does not
// hold: calendars, task pools and resources. Places are in the record.
void FillDocument(CVexoDocBase& doc) {
    for (auto [id, name] : {std::pair{1, L"Standard"}, std::pair{2, L"Night shift"}}) {
        auto* c = new CCalendar;
        c->Id = id;
        c->Name = name;
        doc.Calendars().Add(c);
    }
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    pool->Code = L"FND";
    pool->Name = L"Foundations";
    doc.TaskPools().Add(pool);
    auto* resource = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    resource->Code = L"CR1";
    resource->Name = L"Crane";
    doc.ResourcePools().Add(resource);
}

class ProjectSerializeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillDocument(doc);
        project = new CProject;
        doc.AddProject(project);
        Fill(*project);
    }

    CTask* AddTask(CProject& p, const std::wstring& name, CTask* parent = nullptr) {
        auto* t = static_cast<CTask*>(p.Tasks.NewElement());
        t->Name = name;
        t->Code = L"C-" + name;
        t->Parent = parent;
        t->Plan.Start = At(3, 3);
        t->Plan.Finish = At(3, 5, 16);
        t->Plan.Dur = 3 * 28800;
        t->ExtraForWrite().Text[0] = L"text of " + name;
        // As the field setter does: the user text is offered as a choice.
        p.Tasks.AddToValueList(0, t->Extra().Text[0]);
        t->ExtraForWrite().Number[1].Value = 12.5;
        t->CalendarId = 2;
        CBaseHier* after = parent ? nullptr : p.Tasks.GetLastRoot();
        p.Tasks.InsertTask(t, nullptr, after, false, false);
        return t;
    }

    CPlace* AddPlace(const std::wstring& code) {
        CPlaceArray& places = doc.GetPlaceArray();
        auto* place = static_cast<CPlace*>(places.NewElement());
        place->Code = code;
        place->Name = L"Block " + code;
        places.Insert(place, nullptr, places.GetLastRoot(), false);
        return place;
    }

    // Something in every list and every setting of the record.
    void Fill(CProject& p) {
        p.Name = L"Site A";
        p.Code = L"SA";
        p.ProjectStart = At(3, 3);
        p.StatusTime = At(3, 10);
        p.ProjectFinish = At(6, 30);
        p.MaxOutlineLevel = 3;
        p.SourceProjectNo = 4;
        p.ReservedText = L"reserved";
        p.Import = L"/in/site.xml";
        p.Export = L"/out/site.xml";
        p.AutoImport = true;
        p.AutoExport = true;
        p.Hankekoodi = L"H-1";
        p.Hankenimi = L"Hanke";
        p.Aikaleima = At(2, 1);
        p.StartFinishHistory = {At(3, 1), At(3, 2), At(3, 4)};
        p.Bars[2].Kind = 3;
        p.BarTexts[1].Size = 14.0f;
        p.BarFills[3].Kind = 2;
        p.BarPositions[4].Top = 12.0f;
        p.BarPositions[4].Height = 33.0f;
        p.StartSymbols[5].Shape = 3;
        p.SecondSymbols[6].Size = 17;
        p.FillForWrite().Kind = 1;
        p.Text.Size = 9.0f;
        p.ValueRows[1].Cost = 1000;
        p.ValueRows[2].CostTypes[3] = 30;
        p.SummaryTask.SetProperty(L"Memo", L"summary");
        p.DefaultTask.Plan.Dur = 28800;
        p.DefaultTask.ExtraForWrite().Text[2] = L"default text";
        p.Tasks.AddToValueList(2, p.DefaultTask.Extra().Text[2]);

        CPlace* block = AddPlace(L"A");
        // A read place list numbers its outline.
        doc.GetPlaceArray().RenumberOutline();
        CTask* root = AddTask(p, L"Frame");
        CTask* dig = AddTask(p, L"Dig", root);
        CTask* pour = AddTask(p, L"Pour", root);
        CTask* cure = AddTask(p, L"Cure", root);
        CTask* roof = AddTask(p, L"Roof");
        CTask* walls = AddTask(p, L"Walls", roof);
        dig->SetPlace(block, false);
        pour->SetPlace(block, false);
        dig->Code = L"FND";
        // One link of each type.
        const std::pair<CTask*, CTask*> ends[] = {{dig, pour}, {pour, cure}, {cure, walls}, {dig, walls}};
        const int types[] = {LinkType::FinishStart, LinkType::StartStart, LinkType::FinishFinish, LinkType::StartFinish};
        for (int i = 0; i < 4; ++i) {
            auto* l = static_cast<CLink*>(p.Links.NewElement());
            l->Pred = ends[i].first;
            l->Succ = ends[i].second;
            l->Type = types[i];
            l->Lag = CPeriod(static_cast<int64_t>(3600 * (i + 1)));
            ASSERT_TRUE(p.AddLink(l)) << i;
        }
        for (CTask* t : {dig, pour}) {
            auto* r = static_cast<CRes*>(p.Assignments.NewElement());
            r->Name = L"Crane";
            r->Code = L"CR1";
            r->Text[0] = L"on " + t->Name;
            p.Assignments.Add(r);
            // As a load does: the text joins the resources' value list.
            p.Assignments.AddToValueList(0, r->Text[0]);
            t->AttachAssignment(r);
        }
        auto* actual = static_cast<CActuals*>(p.Actuals.NewElement());
        actual->ActualOwnerKind = CActuals::KindTask;
        actual->TaskID = dig->Id;
        actual->OwnerID = dig->Id;
        actual->ResID = -1;
        actual->Value.Value = 6;
        p.Actuals.Add(actual);
        ReadBack(p.Actuals);  // a read actual links its owners
        auto* effort = static_cast<CEffort*>(p.Efforts.NewElement());
        effort->Task = pour;
        effort->EffortCode = L"E1";
        effort->EffortName = L"Formwork";
        effort->Amount.Value = 40;
        p.Efforts.AddEffort(effort);
        pour->Efforts.push_back(effort);
        CSupply* supply = p.Supplies.CreateElement();
        supply->Task = walls;
        supply->Code = L"S1";
        supply->Lead = CPeriod(static_cast<int64_t>(28800));
        p.Supplies.Add(supply);
        walls->Supplies.push_back(supply);
        auto* week = static_cast<CWeekTask*>(p.WeekTasks.NewElement());
        week->Task = dig;
        week->Code = L"W1";
        week->Name = L"Dig week";
        week->PlanAmount.Value = 5;
        p.WeekTasks.Add(week);
        dig->TgtForWrite().Start = At(3, 3);
        dig->TgtForWrite().Finish = At(3, 4);
        p.Targets.AddTarget(L"Baseline", true);
        p.Tasks.SaveTargets(p.Targets);
        auto* budget = static_cast<CBudgetData*>(p.Budget.NewElement());
        budget->PeriodStart = At(3, 1, 0);
        budget->PeriodFinish = At(4, 1, 0);
        budget->Cost = 5000;
        budget->IncomeTypes[2] = 70;
        budget->SetTimeUnitFromSpan();
        p.Budget.Add(budget);
        auto* row = static_cast<CCalculationRow*>(p.CalculationRows.NewElement());
        row->RowCode = L"R1";
        row->RowName = L"Concrete";
        row->Unit = L"m3";
        row->Amount.Value = 12;
        row->Cost.Value = 2400;
        row->UnitCost.Value = 200;  // as a read row computes it
        row->Task = pour;
        row->TaskId = pour->Id;
        p.CalculationRows.Add(row);
        auto* snapshot = static_cast<CProgressInfo*>(p.Progress.NewElement());
        snapshot->Name = L"Week 10";
        snapshot->Start = At(3, 7);
        snapshot->DisplayFlags = 3;
        p.Progress.Add(snapshot);
        p.Progress.CurrentId = snapshot->Id;
        auto* taskItem = new CTaskProgressItem;
        taskItem->pArray = &p.Progress.TaskItems;
        taskItem->ProgId = snapshot->Id;
        taskItem->TaskId = dig->Id;
        taskItem->Moment = At(3, 7);
        taskItem->Plan.Start = At(3, 3);
        taskItem->Tgt.Finish = At(3, 5);
        p.Progress.TaskItems.Add(taskItem);
        auto* resItem = new CResProgressItem;
        resItem->pArray = &p.Progress.ResItems;
        resItem->ProgId = snapshot->Id;
        resItem->ResId = p.Assignments.GetAt(0)->Id;
        resItem->Moment = At(3, 7);
        p.Progress.ResItems.Add(resItem);
        for (CBaseData* target : {static_cast<CBaseData*>(dig), p.Assignments.GetAt(1)}) {
            auto* note = static_cast<CNote*>(p.Notes.NewElement());
            note->Text = L"Note on " + std::to_wstring(target->Id);
            note->Memo = L"memo";
            note->BoxX = 5;
            note->Attached = target;
            note->AttachType = target->GetTypeCode();
            note->AttachId = target->Id;
            note->Picture = {0x89, 'P', 'N', 'G', 1, 2, 3};
            note->PictureWidth = 2;
            note->PictureHeight = 1;
            p.Notes.Add(note);
        }
        p.SaveLog = L"Saved: earlier\r\n\r\n";
        p.SummaryTask.SetProperty(L"SaveLog", p.SaveLog);

        // A load ends in the fix-ups and the recalculation: the original
        // holds their results.
        p.Tasks.RenumberOutline();
        p.ResolveLoadedReferences(false);
        p.DistributeActuals();
        p.SumEfforts(nullptr);
        p.Recalculate();
        p.CalcSpanStarts();
        p.CalcSpanFinishes();
        p.CalcSupplies(nullptr);
    }

    // Saves through the eight archives of a document pass, at the revision
    // that the document's saves take or at `revision`.
    Image Save(CProject& p, CSaveAsDoc& from, int revision = CVexoVersion::CurrentRevision) {
        const int kept = from.saveAs;
        if (revision != CVexoVersion::CurrentRevision) from.saveAs = revision;
        auto set = CVexoArchiveSet::ForSave(from.saveAs > 0 ? from.saveAs : CVexoVersion::CurrentRevision);
        set->SetDocument(&from);
        p.Serialize(set->Main());
        from.saveAs = kept;
        Image img;
        img.revision = set->Main().GetRevision();
        img.main = set->Main().Bytes();
        for (int k = 0; k < 7; ++k) img.streams[static_cast<size_t>(k)] = set->Stream(k).Bytes();
        return img;
    }

    // Reads an image into a new project of `into`.
    CProject* Load(const Image& img, CVexoDocBase& into) {
        auto* p = new CProject;
        into.AddProject(p);
        auto set = CVexoArchiveSet::ForLoad(img.main, img.streams, img.revision);
        set->SetDocument(&into);
        p->Serialize(set->Main());
        EXPECT_EQ(set->Main().Remaining(), 0u) << "main archive not read to its end";
        return p;
    }

    // A second document with the same document-wide collections.
    static std::unique_ptr<CSaveAsDoc> OtherDocument() {
        auto other = std::make_unique<CSaveAsDoc>();
        other->Projects().RemoveAll();
        other->Calendars().RemoveAll();
        FillDocument(*other);
        return other;
    }

    CSaveAsDoc doc;
    CProject* project = nullptr;
    ScriptedMessageHost messages;
};

TEST_F(ProjectSerializeTest, EveryElementRoundTripsThroughTheArchivesOfADocumentPass) {
    ASSERT_EQ(project->Tasks.GetSize(), 6);
    ASSERT_EQ(project->Links.GetSize(), 4);
    ASSERT_EQ(project->Notes.GetSize(), 2);
    ASSERT_FALSE(project->Targets.TaskItems.IsEmpty());
    const Image img = Save(*project, doc);
    EXPECT_EQ(img.revision, 408);
    auto other = OtherDocument();
    CProject* back = Load(img, *other);
    EXPECT_TRUE(back->Serialized);
    ExpectSameProject(*project, *back);
    EXPECT_EQ(other->GetPlaceArray().GetSize(), doc.GetPlaceArray().GetSize());
    // What was read is stored again whole.
    auto third = OtherDocument();
    CProject* again = Load(Save(*back, *other), *third);
    ExpectSameProject(*back, *again);
}

// A load ends in a scheduling run: a run must not add to the project
// summary's numbers what the previous run left there.
TEST_F(ProjectSerializeTest, RunsAgainLeaveTheSummaryNumbersAlone) {
    std::vector<double> before;
    for (const auto& n : project->SummaryTask.Extra().Number) before.push_back(n.Value);
    project->Recalculate();
    project->Recalculate();
    std::vector<double> after;
    for (const auto& n : project->SummaryTask.Extra().Number) after.push_back(n.Value);
    EXPECT_EQ(after, before);
    // User numbers sum over sub-tasks: four leaves of 12.5 each.
    EXPECT_EQ(after[1], 50.0);
}

TEST_F(ProjectSerializeTest, CopyByArchiveGivesAnEqualProject) {
    auto other = OtherDocument();
    auto* copy = new CProject;
    other->AddProject(copy);
    CProject::CopyByArchive(*copy, *project);
    ExpectSameProject(*project, *copy);
}

// A copy within the process is read back at once: it keeps the current
// revision whatever revision files are saved with, so nothing is lost.
TEST_F(ProjectSerializeTest, CopiesKeepTheCurrentRevisionWhenSavesTakeAnOlderOne) {
    doc.saveAs = 180;
    CProject* p = project;

    // A save does take the older revision: the notes, supplies and week
    // tasks of later revisions stay out of the file.
    const Image img = Save(*p, doc);
    EXPECT_EQ(img.revision, 180);
    auto fromFile = OtherDocument();
    CProject* loaded = Load(img, *fromFile);
    EXPECT_TRUE(loaded->Notes.IsEmpty());
    EXPECT_TRUE(loaded->Supplies.IsEmpty());
    EXPECT_TRUE(loaded->WeekTasks.IsEmpty());

    auto target = OtherDocument();
    auto* copy = new CProject;
    target->AddProject(copy);
    CProject::CopyByArchive(*copy, *p);
    EXPECT_EQ(p->Version.Revision, 408);
    doc.saveAs = 0;  // so that the comparison's own images are whole
    ExpectSameProject(*p, *copy);
}

// Older files: rows of later revisions are absent and keep the defaults.
TEST_F(ProjectSerializeTest, OlderRevisionsLeaveTheLaterRowsAtTheirDefaults) {
    struct Row {
        int revision;
        bool symbols, progress, supplies, notes, weekTasks;
    };
    const Row rows[] = {
        {180, false, false, false, false, false},
        {261, true, true, false, false, false},
        {300, true, true, true, true, true},
    };
    const CProject fresh;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.revision);
        const Image img = Save(*project, doc, r.revision);
        EXPECT_EQ(img.revision, r.revision);
        auto other = OtherDocument();
        CProject* back = Load(img, *other);
        EXPECT_EQ(back->StartSymbols[5].Shape, r.symbols ? 3 : fresh.StartSymbols[5].Shape);
        EXPECT_EQ(back->Progress.GetSize(), r.progress ? 1 : 0);
        EXPECT_EQ(back->Supplies.GetSize(), r.supplies ? 1 : 0);
        EXPECT_EQ(back->Notes.GetSize(), r.notes ? 2 : 0);
        EXPECT_EQ(back->WeekTasks.GetSize(), r.weekTasks ? 1 : 0);
        // Rows of every revision here.
        EXPECT_EQ(back->Tasks.GetSize(), 6);
        EXPECT_EQ(back->Links.GetSize(), 4);
        EXPECT_EQ(back->Import, L"/in/site.xml");
        if (r.revision > 188) {
            EXPECT_EQ(back->StartFinishHistory, project->StartFinishHistory);
        }
        EXPECT_EQ(back->Efforts.GetSize(), 1);
    }
}

// Revision 261 keeps the progress snapshots in Rev256 only.
TEST_F(ProjectSerializeTest, Revision261HasNoThrowawayProgressList) {
    const Image at261 = Save(*project, doc, 261);
    const Image at262 = Save(*project, doc, 262);
    // 262 adds an empty progress list (16 bytes of counts) to Rev200 and the
    // supplies to Rev256.
    EXPECT_EQ(at262.Stream(CVexoArchive::Rev200).size(), at261.Stream(CVexoArchive::Rev200).size() + 16);
    auto other = OtherDocument();
    CProject* back = Load(at261, *other);
    EXPECT_EQ(back->Progress.GetSize(), 1);
}

TEST_F(ProjectSerializeTest, DurationUnitAboveSevenReadsAsFour) {
    project->SummaryTask.DurationUnit = 9;
    auto other = OtherDocument();
    CProject* back = Load(Save(*project, doc), *other);
    EXPECT_EQ(back->DurationUnit, 4);
}

// A damaged record raises the archive exception and leaves the project
// as it was before the load.
TEST_F(ProjectSerializeTest, DamagedRecordsRaiseAndLeaveTheProjectAsItWas) {
    const Image img = Save(*project, doc);
    struct Cut {
        const char* what;
        int stream;  // -1: main
        double at;   // fraction of the archive kept
    };
    const Cut cuts[] = {
        {"in the head", -1, 0.001}, {"in the tasks", -1, 0.2},    {"in the links", -1, 0.6},
        {"near the end", -1, 0.98}, {"in Rev153", CVexoArchive::Rev153, 0.5},
        {"in Rev256", CVexoArchive::Rev256, 0.5}, {"in Rev275", CVexoArchive::Rev275, 0.9},
        {"in Rev300", CVexoArchive::Rev300, 0.3},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        Image damaged = img;
        ByteVec& bytes = c.stream < 0 ? damaged.main : *damaged.streams[static_cast<size_t>(c.stream)];
        ASSERT_FALSE(bytes.empty());
        bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * c.at));

        auto other = OtherDocument();
        auto* target = new CProject;
        other->AddProject(target);
        CProject::CopyByArchive(*target, *project);
        target->Name = L"Before";
        const ByteVec before = RecordBytes([&](CVexoArchive& ar) { target->Serialize(ar); });
        auto set = CVexoArchiveSet::ForLoad(damaged.main, damaged.streams, damaged.revision);
        set->SetDocument(other.get());
        bool raised = false;
        try {
            target->Serialize(set->Main());
        } catch (const CArchiveException&) {
            raised = true;
        } catch (const CFileException&) {
            raised = true;
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(target->Name, L"Before");
        EXPECT_EQ(target->Tasks.GetSize(), 6);
        EXPECT_EQ(RecordBytes([&](CVexoArchive& ar) { target->Serialize(ar); }), before);
    }
}

// Counts that claim more than the archive holds.
TEST_F(ProjectSerializeTest, CorruptedCountsRaiseAndLeaveTheProjectAsItWas) {
    project->StartFinishHistory.clear();
    const Image img = Save(*project, doc);
    // Patch each 32-bit word of the main archive in turn to a huge count and
    // make sure every failure is an archive error with the project intact.
    int raisedCount = 0;
    for (size_t at = 0; at + 4 <= img.main.size(); at += 97) {
        Image damaged = img;
        for (int k = 0; k < 4; ++k) damaged.main[at + static_cast<size_t>(k)] = 0x7F;
        auto other = OtherDocument();
        auto* target = new CProject;
        other->AddProject(target);
        target->Name = L"Before";
        auto set = CVexoArchiveSet::ForLoad(damaged.main, damaged.streams, damaged.revision);
        set->SetDocument(other.get());
        try {
            target->Serialize(set->Main());
        } catch (const CArchiveException&) {
            ++raisedCount;
            EXPECT_EQ(target->Name, L"Before") << at;
            EXPECT_TRUE(target->Tasks.IsEmpty()) << at;
        } catch (const CFileException&) {
            ++raisedCount;
            EXPECT_EQ(target->Name, L"Before") << at;
            EXPECT_TRUE(target->Tasks.IsEmpty()) << at;
        }
    }
    EXPECT_GT(raisedCount, 0);
}

// The settings part: the rows that a document carries reach it only with
// the exchange switch on, and the notes come back and find their targets.
TEST_F(ProjectSerializeTest, SettingsPartRoundTripsAndResolvesNotes) {
    auto set = CVexoArchiveSet::ForSave(406);
    set->SetDocument(&doc);
    project->SerializeSettings(set->Main());
    Image img;
    img.main = set->Main().Bytes();
    for (int k = 0; k < 7; ++k) img.streams[static_cast<size_t>(k)] = set->Stream(k).Bytes();

    auto other = OtherDocument();
    auto* back = new CProject;
    other->AddProject(back);
    // The notes name tasks and assignments by id: the lists are there.
    CProject::CopyByArchive(*back, *project);
    back->Notes.RemoveAll();
    back->Name = L"Other";
    auto in = CVexoArchiveSet::ForLoad(img.main, img.streams, 406);
    in->SetDocument(other.get());
    back->SerializeSettings(in->Main());
    EXPECT_EQ(back->Name, L"Site A");
    EXPECT_EQ(back->Import, project->Import);
    ASSERT_EQ(back->Notes.GetSize(), 2);
    EXPECT_EQ(IdOf(back->Notes.GetNote(0)->Attached), project->Notes.GetNote(0)->Attached->Id);
    EXPECT_EQ(back->Notes.GetNote(0)->Attached, back->Tasks.FindById(project->Notes.GetNote(0)->Attached->Id));
    EXPECT_EQ(back->Notes.GetNote(1)->Attached,
              back->Assignments.FindById(project->Notes.GetNote(1)->Attached->Id));
    EXPECT_EQ(back->Progress.GetSize(), 1);
}

// A note whose task or assignment is gone is dropped by the fix-ups; one
// of another kind is never looked up.
TEST_F(ProjectSerializeTest, NotesWithoutTargetsAreDeletedByTheFixUps) {
    struct Case {
        int type;
        int id;
        bool kept;
    };
    const int taskId = project->Tasks.GetAt(1)->Id;
    const int resId = project->Assignments.GetAt(0)->Id;
    const Case cases[] = {
        {DataType::Task, taskId, true},      {DataType::Task, 999, false},
        {DataType::Assignment, resId, true}, {DataType::Assignment, 999, false},
        {DataType::Place, 1, false},         {0, -1, false},
    };
    project->Notes.RemoveAll();
    for (const Case& c : cases) {
        auto* note = static_cast<CNote*>(project->Notes.NewElement());
        note->AttachType = c.type;
        note->AttachId = c.id;
        note->Text = std::to_wstring(c.type) + L":" + std::to_wstring(c.id);
        project->Notes.Add(note);
    }
    project->ResolveLoadedReferences(false);
    std::vector<std::wstring> left;
    for (int i = 0; i < project->Notes.GetSize(); ++i) {
        CNote* n = project->Notes.GetNote(i);
        left.push_back(n->Text);
        ASSERT_NE(n->Attached, nullptr);
        EXPECT_EQ(n->Attached->Id, n->AttachId);
    }
    EXPECT_EQ(left, (std::vector<std::wstring>{std::to_wstring(DataType::Task) + L":" + std::to_wstring(taskId),
                                               std::to_wstring(DataType::Assignment) + L":" + std::to_wstring(resId)}));
}

}  // namespace

namespace {

// An effort's record: the identifiers travel as properties, a stored lead
// moves into the splits' offsets and an empty split is dropped.
TEST_F(ProjectSerializeTest, EffortRecordsMoveTheLeadIntoTheSplits) {
    auto* e = static_cast<CEffort*>(project->Efforts.GetAt(0));
    e->ID1 = L"first";
    e->ID2 = L"second";
    e->Lead = CPeriod(static_cast<int64_t>(3600));
    e->Splits.clear();
    CEffortSplit kept;
    kept.Start = At(3, 4);
    kept.Finish = At(3, 4, 12);
    kept.SetOffset(600);
    kept.SetWork(14400);
    CEffortSplit empty;
    empty.Start = empty.Finish = At(3, 5);
    e->AddSplit(kept);
    e->AddSplit(empty);
    Image img = SaveImage(406, [&](CVexoArchive& ar) { project->Efforts.SerializeAll(ar); });
    auto other = OtherDocument();
    auto* p = new CProject;
    other->AddProject(p);
    LoadImage(img, [&](CVexoArchive& ar) { p->Efforts.SerializeAll(ar); });
    ASSERT_EQ(p->Efforts.GetSize(), 1);
    auto* back = static_cast<CEffort*>(p->Efforts.GetAt(0));
    EXPECT_EQ(back->ID1, L"first");
    EXPECT_EQ(back->ID2, L"second");
    EXPECT_EQ(back->Lead.Seconds, 0);
    ASSERT_EQ(back->GetSplitCount(), 1);
    EXPECT_EQ(back->GetSplit(0).GetOffset(), 3600 + 600);
    EXPECT_EQ(back->GetSplit(0).GetWork(), 14400);
    EXPECT_EQ(back->EffortCode, L"E1");
    EXPECT_EQ(back->Amount.Value, 40);
}

}  // namespace
