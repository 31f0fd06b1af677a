#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

class LinkTest : public TaskTest {};

TEST_F(LinkTest, PercentageLagFollowsThePredecessorsDuration) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    p->Plan.Dur = 28800;  // one working day of 8 hours
    CLink* l = Link(p, s);
    ASSERT_NE(l, nullptr);
    l->DurPct = 0.5;
    EXPECT_EQ(l->GetLag().Seconds, 14400);
    EXPECT_EQ(l->Lag.Seconds, 14400);
    // Setting the lag keeps it a percentage, now a quarter.
    EXPECT_EQ(l->SetLag(7200), 7200);
    EXPECT_DOUBLE_EQ(l->DurPct, 0.25);
    p->Plan.Dur = 57600;
    EXPECT_EQ(l->GetLag().Seconds, 14400);
    // A typed lag is absolute.
    EXPECT_TRUE(l->SetText(13, L"2 h"));
    EXPECT_EQ(l->DurPct, 0.0);
    EXPECT_EQ(l->GetLag().Seconds, 7200);
    EXPECT_EQ(l->ErpChanged, 1);
    // Field 18 is the percentage times 100.
    EXPECT_TRUE(l->SetText(18, L"50"));
    EXPECT_EQ(l->GetLag().Seconds, 28800);
    // A predecessor of kind 6 has no duration.
    p->Type = 6;
    EXPECT_EQ(l->GetLag().Seconds, 0);
    EXPECT_EQ(p->Plan.Dur, 0);
}

TEST_F(LinkTest, LagsFromOutsideAreComputedWideAndClamped) {
    CLink l;
    struct Case {
        const wchar_t* text;
        int64_t lag;
    } cases[] = {
        {L"10", 60},
        {L"-5", -30},
        {L"357913941", 2147483646},
        {L"357913942", 0x7fffffff},   // would wrap in 32 bits
        {L"99999999999", 0x7fffffff},
        {L"-99999999999", -0x7fffffff},
        // Past 64 bits, and past 64 bits only once multiplied by six.
        {L"18446744073709551616", 0x7fffffff},
        {L"9223372036854775807", 0x7fffffff},
        {L"-9223372036854775808", -0x7fffffff},
        {L"-999999999999999999999999999999", -0x7fffffff},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        l.DurPct = 0.5;
        EXPECT_TRUE(l.SetFieldTextPlain(13, text));
        EXPECT_EQ(l.Lag.Seconds, c.lag) << std::string(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(l.DurPct, 0.5) << "project XML leaves the percentage";
    }
    CLink big;
    EXPECT_EQ(big.SetLag(5000000000LL), 0x7fffffff);
}

TEST_F(LinkTest, TypesFromText) {
    struct Case {
        std::wstring text;
        int type;
    };
    const Case cases[] = {
        {LoadResString(34252), 1}, {LoadResString(34254), 2}, {LoadResString(34253), 3}, {LoadResString(34255), 4},
        {L"SS", 1},  {L"SF", 3},  {L"FS", 2},  {L"FF", 4},  {L"AA", 1},  {L"AL", 3},  {L"LA", 2},
        {L"LL", 4},  {L"SA", 3},  {L"AS", 2},  {L"3", 1},   {L"2", 3},   {L"1", 2},   {L"0", 4},
        {L"Alku-alku", 1}, {L"Alku-loppu", 3}, {L"Loppu-alku", 2}, {L"Loppu-loppu", 4},
        // Compared with case; unknown texts leave the type.
        {L"fs", 7}, {L"XX", 7}, {L"", 7},
    };
    for (const Case& c : cases) {
        CLink l;
        l.Type = 7;
        l.ParseType(c.text);
        EXPECT_EQ(l.Type, c.type) << std::string(c.text.begin(), c.text.end());
    }
    // Field 10: the numeric modes read the number itself.
    CLink l;
    EXPECT_TRUE(l.SetText(10, L"1"));
    EXPECT_EQ(l.Type, 2);
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        EXPECT_TRUE(l.SetText(10, L"1"));
        EXPECT_EQ(l.Type, 1);
        EXPECT_EQ(l.FieldText(10), L"1");
    }
    EXPECT_EQ(l.FieldText(10), LoadResString(34252));
    const std::pair<int, int> erp[] = {{1, 0}, {2, 2}, {3, 1}, {4, 3}, {0, -1}};
    for (auto [type, code] : erp) {
        l.Type = type;
        EXPECT_EQ(l.GetErpLinkType(), code);
    }
}

TEST_F(LinkTest, FinishLinkBecomingAStartLinkClearsTheSuccessorsStartDates) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    CLink* l = Link(p, s, LinkType::FinishFinish);
    s->MustStart = At(2024, 5, 6, 8);
    s->StartNoEarlier = At(2024, 5, 6, 8);
    s->StartNoLater = At(2024, 5, 9, 8);
    s->MustFinish = At(2024, 5, 10, 16);
    EXPECT_TRUE(l->SetText(10, L"FS"));
    EXPECT_EQ(l->Type, 2);
    EXPECT_EQ(s->MustStart, 0);
    EXPECT_EQ(s->StartNoEarlier, 0);
    EXPECT_EQ(s->StartNoLater, 0);
    EXPECT_EQ(s->MustFinish, At(2024, 5, 10, 16));
}

TEST_F(LinkTest, EndsInOneParentChainAreRefused) {
    CTask* parent = AddTask(L"Parent");
    CTask* child = AddTask(L"Child", parent);
    CTask* other = AddTask(L"Other");
    CTask* third = AddTask(L"Third");
    CLink* l = Link(other, child);
    ASSERT_NE(l, nullptr);
    // The parent of the successor cannot be its predecessor.
    EXPECT_TRUE(l->SetText(11, Format(L"%d", parent->Id)));
    EXPECT_EQ(l->Pred, other);
    EXPECT_TRUE(l->SetText(11, Format(L"%d", third->Id)));
    EXPECT_EQ(l->Pred, third);
    // A task that does not exist keeps the end.
    EXPECT_TRUE(l->SetText(11, L"999"));
    EXPECT_EQ(l->Pred, third);
    // A loop is refused too.
    CLink* back = Link(child, other);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->SetText(12, Format(L"%d", third->Id)));
    EXPECT_EQ(back->Succ, other);
    EXPECT_EQ(Link(child, third), nullptr);
}

TEST_F(LinkTest, FinishStartMovesToTheNextWorkingInstant) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    s->Plan.Dur = 28800;
    p->Plan.Start = At(2024, 5, 3, 8);
    p->Plan.Finish = At(2024, 5, 4, 10);  // Saturday
    CLink* l = Link(p, s);
    l->PushSuccessor();
    EXPECT_EQ(s->Plan.Start, At(2024, 5, 6, 8));
    EXPECT_EQ(s->Plan.Finish, At(2024, 5, 6, 16));
    EXPECT_EQ(s->Mark, 1);
    // A candidate that is not later leaves the successor's dates.
    p->Plan.Finish = At(2024, 5, 3, 12);
    l->PushSuccessor();
    EXPECT_EQ(s->Plan.Start, At(2024, 5, 6, 8));
}

TEST_F(LinkTest, FloatsAndCriticality) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    p->Plan.Start = At(2024, 5, 6, 8);
    p->Plan.Finish = At(2024, 5, 6, 16);
    s->Plan.Start = At(2024, 5, 8, 8);
    s->Plan.Finish = At(2024, 5, 8, 16);
    s->LateStart = At(2024, 5, 9, 8);
    s->LateFinish = At(2024, 5, 9, 16);
    CLink* l = Link(p, s);
    // Monday 16:00 to Wednesday 08:00: one working day.
    EXPECT_FALSE(l->CalcFloat());
    EXPECT_EQ(l->LinkFloat.Seconds, 28800);
    EXPECT_EQ(l->GetTotalFloat().Seconds, 2 * 28800);
    EXPECT_FALSE(l->HasConflict());
    s->Plan.Start = At(2024, 5, 6, 16);
    s->LateStart = s->Plan.Start;
    EXPECT_TRUE(l->CalcFloat());
    EXPECT_TRUE(l->HasConflict());
    s->MustStart = s->Plan.Start;
    EXPECT_FALSE(l->HasConflict()) << "a fixed successor is not driven by the link";
}

TEST_F(LinkTest, LabelAndTexts) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    CLink* l = Link(p, s);
    l->Lag.Seconds = 0;
    std::wstring pred, succ, lag;
    p->GetLabel(pred, 3);
    s->GetLabel(succ, 3);
    std::wstring label;
    l->GetLabel(label, 0);
    EXPECT_EQ(label, Trim(pred + L" -> " + succ + L"  " + LoadResString(34254) + L"  " + l->FieldText(13)));
    EXPECT_EQ(l->FieldText(17), LoadResString(l->LinkFloat.Seconds == 0 ? 34093 : 34094));
    // The calendar choices; choice 0 reads as the "no" word.
    EXPECT_EQ(project->Links.GetValueCount(21), 3);
    std::wstring choice;
    EXPECT_TRUE(project->Links.GetValueText(21, 0, choice));
    EXPECT_EQ(choice, LoadResString(34094));
    EXPECT_EQ(l->TaskCalendar, 1);
    EXPECT_TRUE(l->SetText(21, LoadResString(616)));
    EXPECT_EQ(l->TaskCalendar, 2);
    EXPECT_TRUE(l->SetText(21, L"none of them"));
    EXPECT_EQ(l->TaskCalendar, 2);
    // A list without project offers no tasks to choose.
    CLinkArray loose;
    EXPECT_EQ(loose.GetValueCount(11), 0);
    EXPECT_EQ(loose.GetValueCount(12), 0);
    std::wstring cols, values;
    l->AppendSqlColumns(cols, values);
    EXPECT_EQ(cols, L",START_ID,END_ID");
    EXPECT_EQ(values, Format(L",%d,%d", p->Id, s->Id));
}

TEST_F(LinkTest, CatalogueHasTwentyTwoFields) {
    CLinkArray& links = project->Links;
    EXPECT_EQ(links.GetFieldCount(), 22);
    CFieldDef def;
    links.GetFieldDef(9, &def);
    EXPECT_EQ(def.CodeName, L"UniqueID");
    EXPECT_EQ(def.Flags & FieldBit::Shown, 0u);
    links.GetFieldDef(11, &def);
    EXPECT_EQ(def.CaptionId, 615);
    EXPECT_EQ(def.ProjectXmlName, L"PredecessorUID");
    EXPECT_NE(def.Flags & FieldBit::Shown, 0u);
    links.GetFieldDef(21, &def);
    EXPECT_EQ(def.CodeName, L"TaskCalendar");
    EXPECT_EQ(def.Group, 3);
    links.GetFieldDef(1, &def);
    EXPECT_EQ(def.CodeName, L"ID");
    std::vector<DefaultColumn> columns;
    links.GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns[3].field, 11);
    EXPECT_EQ(columns[3].width, 150);
}

// --- Archive ---

class LinkArchiveTest : public LinkTest {
protected:
    // A link of the project, stored at a revision.
    Image Store(int32_t revision, CLink& l) {
        return SaveImage(revision, [&](CVexoArchive& ar) { l.Serialize(ar); });
    }
    std::unique_ptr<CLink> Load(const Image& img) {
        std::unique_ptr<CLink> l(static_cast<CLink*>(project->Links.NewElement()));
        LoadImage(img, [&](CVexoArchive& ar) { l->Serialize(ar); });
        return l;
    }
};

TEST_F(LinkArchiveTest, StoredFieldsFollowTheRevision) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    p->CalendarId = 2;
    CLink* l = Link(p, s, LinkType::FinishFinish);
    l->Lag.Seconds = 3600;
    l->LinkFloat.Seconds = 5000000000LL;
    l->DurPct = 0.0;
    l->ExtraForWrite().Name = L"L1";
    l->ExtraForWrite().Line.Width = 2.5f;
    l->TaskCalendar = 2;

    struct Case {
        int32_t revision;
        int64_t lag;
        float width;
        int32_t taskCalendar;
        int32_t calendarId;
    };
    const Case cases[] = {
        // Without a lag, without a line, without the property bag, taking the
        // predecessor's calendar.
        {41, 0, 1.0f, 0, 2},
        {45, 0, 2.5f, 0, 2},
        {255, 3600, 2.5f, 2, -1},
        {406, 3600, 2.5f, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        Image img = Store(c.revision, *l);
        auto back = Load(img);
        EXPECT_EQ(back->Pred, p);
        EXPECT_EQ(back->Succ, s);
        EXPECT_EQ(back->Type, LinkType::FinishFinish);
        EXPECT_EQ(back->Extra().Name, L"L1");
        EXPECT_EQ(back->LinkFloat.Seconds, 0x7fffffff);
        EXPECT_EQ(back->Lag.Seconds, c.lag);
        EXPECT_FLOAT_EQ(back->Extra().Line.Width, c.width);
        EXPECT_EQ(back->TaskCalendar, c.taskCalendar);
        EXPECT_EQ(back->CalendarId, c.calendarId);
    }
    // Storing clamps the member itself.
    EXPECT_EQ(l->LinkFloat.Seconds, 0x7fffffff);
}

TEST_F(LinkArchiveTest, MainArchiveLayoutAtRevision406) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    CLink* l = Link(p, s, LinkType::StartStart);
    l->Created = l->Changed = At(2024, 5, 6, 8);
    l->Lag.Seconds = -600;
    l->LinkFloat.Seconds = 1200;
    l->DurPct = 0.0;
    l->ExtraForWrite().Name = L"N";
    // The base part as a plain object with the same members stores it.
    CBaseData base;
    base.Id = l->Id;
    base.Created = base.Changed = l->Created;
    base.Properties.emplace_back(L"TaskCal", L"1");
    const Image baseImg = SaveImage(406, [&](CVexoArchive& ar) { base.Serialize(ar); });
    const Image img = Store(406, *l);
    B expected;
    expected.bytes(baseImg.main).i32(p->Id).i32(s->Id).i32(1).i64(1200).f64(0.0).str(L"N").i64(-600).defaultLine();
    EXPECT_EQ(img.main, expected.v);
    EXPECT_EQ(img.Stream(CVexoArchive::Rev153), baseImg.Stream(CVexoArchive::Rev153));
}

TEST_F(LinkArchiveTest, MissingEndsLoadAsNull) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    CLink* l = Link(p, s);
    // A successor that the file names but the project lacks.
    l->Succ = nullptr;
    l->SuccId = 999;
    auto back = Load(Store(406, *l));
    EXPECT_EQ(back->Pred, p);
    EXPECT_EQ(back->Succ, nullptr);
    EXPECT_FALSE(back->IsActive());
}

TEST_F(LinkArchiveTest, UndoImageKeepsTheLagAtEveryRevision) {
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    p->CalendarId = 2;
    CLink* l = Link(p, s);
    l->Lag.Seconds = 900;
    l->PredId = p->Id;
    l->SuccId = s->Id;
    const Image img = SaveImage(45, [&](CVexoArchive& ar) { l->SerializeWith(ar, true); });
    std::unique_ptr<CLink> back(static_cast<CLink*>(project->Links.NewElement()));
    LoadImage(img, [&](CVexoArchive& ar) { back->SerializeWith(ar, true); });
    EXPECT_EQ(back->Lag.Seconds, 900);
    EXPECT_EQ(back->CalendarId, -1);
    EXPECT_EQ(back->Succ, s);
}

// --- Link list ---

TEST_F(LinkTest, AreLinkedDirectlyOrThroughAChain) {
    CTask* a = AddTask(L"A");
    CTask* x = AddTask(L"X");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    CTask* d = AddTask(L"D");
    CTask* e = AddTask(L"E");
    CTask* eChild = AddTask(L"E1", e);
    Link(a, x);
    Link(x, b);
    Link(c, a);
    Link(d, eChild);
    auto linked = [](CTask* u, CTask* v, bool deep) {
        CBaseDataPtrArray visited;
        return CLinkArray::AreLinked(u, v, visited, deep);
    };
    EXPECT_TRUE(linked(a, x, false));
    EXPECT_TRUE(linked(x, a, false));
    EXPECT_TRUE(linked(a, c, false));
    EXPECT_FALSE(linked(a, b, false));
    EXPECT_TRUE(linked(a, b, true));
    EXPECT_FALSE(linked(b, a, true)) << "the chain runs the other way";
    EXPECT_FALSE(linked(d, e, false));
    EXPECT_TRUE(linked(d, e, true));
    EXPECT_FALSE(linked(nullptr, a, true));
    // Place neighbours.
    CTask* f = AddTask(L"F");
    CTask* g = AddTask(L"G");
    f->PlaceSucc = g;
    EXPECT_TRUE(linked(g, f, false));
    // A successor met a second time counts as linked.
    CTask* h = AddTask(L"H");
    CTask* i = AddTask(L"I");
    CTask* j = AddTask(L"J");
    CTask* k = AddTask(L"K");
    Link(h, i);
    Link(h, j);
    Link(i, k);
    Link(j, k);
    EXPECT_TRUE(linked(h, f, true));
}

TEST_F(LinkTest, RemovingLinksRecordsTheirNumbersAndRebuildsTheTaskLists) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    Link(a, b, LinkType::FinishStart, 11);
    Link(b, c, LinkType::FinishFinish, 12);
    CLink* outside = Link(a, c, LinkType::FinishStart, 13);
    b->AskedPin = 1;
    b->AskedClearAlap = 0;
    c->AskedClearAlap = 1;
    CBaseDataList set;
    set.Append(a);
    set.Append(b);
    set.Append(b);  // named twice, removed once
    project->Links.RemoveLinksBetween(set);
    set.Clear();
    set.Append(b);
    set.Append(c);
    project->Links.RemoveLinksBetween(set);
    ASSERT_EQ(project->Links.GetSize(), 1);
    EXPECT_EQ(project->Links.GetLink(0), outside);
    EXPECT_EQ(b->AskedPin, 0);
    EXPECT_EQ(b->AskedClearAlap, 1);
    EXPECT_EQ(c->AskedClearAlap, 0);
    EXPECT_EQ((std::vector<uint32_t>(project->MirvoDeletedLinkIds.begin(), project->MirvoDeletedLinkIds.end())),
              (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(a->Links, std::vector<CLink*>{outside});
    EXPECT_TRUE(b->Links.empty());
    EXPECT_EQ(c->Links, std::vector<CLink*>{outside});
}

TEST_F(LinkTest, InvalidLinksAreReportedAndRemoved) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CLink* good = Link(a, b);
    for (const wchar_t* name : {L"first", L""}) {
        auto* bad = static_cast<CLink*>(project->Links.NewElement());
        bad->Pred = a;
        bad->ExtraForWrite().Name = name;
        bad->ErpId = 40;
        project->Links.Add(bad);
    }
    a->Links.push_back(project->Links.GetLink(1));
    project->Links.RemoveInvalidLinks(true);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, L"Removed invalid link:\r\n\r\nfirst\r\n");
    ASSERT_EQ(project->Links.GetSize(), 1);
    EXPECT_EQ(a->Links, std::vector<CLink*>{good});
    EXPECT_EQ(project->MirvoDeletedLinkIds.size(), 1u);
    project->Links.RemoveInvalidLinks(true);
    EXPECT_EQ(messages.shown.size(), 1u) << "nothing to report";
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(LinkTest, UndoImageOfTheListRebuildsTheTaskLists) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    Link(a, b)->Lag.Seconds = 600;
    Link(b, c, LinkType::StartStart);
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { project->Links.SerializeState(ar); });
    // The user removes a link; undo brings the list back.
    CBaseDataList set;
    set.Append(a);
    set.Append(b);
    project->Links.RemoveLinksBetween(set);
    ASSERT_EQ(project->Links.GetSize(), 1);
    LoadImage(img, [&](CVexoArchive& ar) { project->Links.SerializeState(ar); });
    ASSERT_EQ(project->Links.GetSize(), 2);
    CLink* first = project->Links.GetLink(0);
    EXPECT_EQ(first->Pred, a);
    EXPECT_EQ(first->Succ, b);
    EXPECT_EQ(first->Lag.Seconds, 600);
    EXPECT_EQ(a->Links, std::vector<CLink*>{first});
    EXPECT_EQ(b->Links.size(), 2u);
    EXPECT_EQ(c->Links.size(), 1u);
}

TEST_F(LinkTest, ReplaceTaskMovesEitherEnd) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* n = AddTask(L"N");
    CLink* ab = Link(a, b);
    CLink* ba = Link(b, a, LinkType::FinishFinish);
    ASSERT_EQ(ba, nullptr) << "a loop is refused";
    CTask* c = AddTask(L"C");
    CLink* ca = Link(c, a);
    project->Links.ReplaceTask(a, n);
    EXPECT_EQ(ab->Pred, n);
    EXPECT_EQ(ca->Succ, n);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(LinkTest, DuplicatesAreRefusedOrToggledAway) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CLink* first = Link(a, b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Link(a, b), nullptr);
    EXPECT_NE(Link(a, b, LinkType::StartStart), nullptr) << "another type is another link";
    // Asked, Yes takes the existing link away as well.
    auto* again = static_cast<CLink*>(project->Links.NewElement());
    again->Pred = a;
    again->Succ = b;
    again->Type = LinkType::FinishStart;
    messages.Push(Msg::IdYes);
    EXPECT_FALSE(project->AddLink(again, false, true, false, true, true));
    ASSERT_EQ(project->Links.GetSize(), 1);
    EXPECT_EQ(project->Links.GetLink(0)->Type, LinkType::StartStart);
    EXPECT_EQ(a->Links.size(), 1u);
    EXPECT_EQ(b->Links.size(), 1u);
}

}  // namespace
}  // namespace lumora::test
