// Documents whose records hold dates and durations far outside any plan, as
// damaged files do: they open, and the run after the load takes the time of
// the project's size, with the dates inside the time range.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <climits>
#include <functional>

#include "DocumentFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/StoredTime.h"
#include "model/core/Time.h"
#include "platform/CompoundFile.h"
#include "platform/Resources.h"
#include "platform/ZlibBomb.h"
#include "DocumentImage.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

class DocumentLimitsTest : public DocumentTest {};

TEST_F(DocumentLimitsTest, FarOutDatesAndDurationsOpenAndRunAtOnce) {
    constexpr TimeValue far = TimeValue{1} << 45;
    constexpr int64_t D = 86400;
    struct Case {
        const char* what;
        std::function<void(CVexoDoc&, CTask&)> damage;
    };
    const Case cases[] = {
        {"a start far past the time range",
         [](CVexoDoc&, CTask& t) {
             t.Plan.Start = far;
             t.Plan.Finish = far + D;
         }},
        {"a start far before 1970", [](CVexoDoc&, CTask& t) { t.Plan.Start = -far; }},
        {"a fixed start far out", [](CVexoDoc&, CTask& t) { t.MustStart = far; }},
        {"every fixed date far out",
         [](CVexoDoc&, CTask& t) {
             for (TimeValue* d : {&t.MustStart, &t.MustFinish, &t.StartNoEarlier, &t.StartNoLater, &t.FinishNoEarlier,
                                  &t.FinishNoLater, &t.LateStart, &t.LateFinish})
                 *d = far;
         }},
        {"fixed dates before 1970", [](CVexoDoc&, CTask& t) { t.MustFinish = t.StartNoEarlier = -far; }},
        {"an exception from far before 1970 to far past 2100",
         [](CVexoDoc& doc, CTask&) {
             CHoliday h;
             h.StartDate = -far;
             h.FinishDate = far;
             doc.Calendars().GetCalendar(0)->Exceptions.Add(h);
         }},
        {"a duration of 2^31-1 seconds", [](CVexoDoc&, CTask& t) { t.Plan.Dur = 0x7fffffff; }},
        {"a negative duration", [](CVexoDoc&, CTask& t) { t.Plan.Dur = -1000 * D; }},
        {"an exception from 1980 to 2100",
         [](CVexoDoc& doc, CTask&) {
             for (int c = 0; c < 2; ++c)
                 doc.Calendars().GetCalendar(c)->AddException(TIME::MakeTime(1980, 1, 1), CCalendar::kCap - 1, L"Closed");
         }},
        {"overlapping exceptions and a far start",
         [](CVexoDoc& doc, CTask& t) {
             CCalendar* cal = doc.Calendars().GetCalendar(0);
             CHoliday h;
             h.StartDate = TIME::MakeTime(2023, 11, 14, 9);
             h.FinishDate = TIME::MakeTime(2023, 11, 20) - 1;
             cal->InsertException(h);
             h.StartDate = TIME::MakeTime(2023, 11, 15, 10);
             cal->InsertException(h);
             t.Plan.Start = far;
             t.MustStart = -far;
         }},
    };
    const std::wstring path = dir.File("far.vxd");
    auto save = [&](const std::function<void(CVexoDoc&, CTask&)>& damage) {
        CVexoDoc doc;
        Fill(doc);
        FillProjectMembers(doc);
        CProject* p = doc.GetProject(0);
        ASSERT_GE(p->Tasks.GetSize(), 2);
        damage(doc, *p->Tasks.GetTask(0));
        ASSERT_TRUE(doc.DoSave(&path, true));
        doc.OnCloseDocument();
    };
    auto timedOpen = [&](CVexoDoc& doc) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(doc.OnOpenDocument(path));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // What the open of the same document undamaged takes on this machine.
    save([](CVexoDoc&, CTask&) {});
    double plain = 0;
    {
        CVexoDoc doc;
        plain = timedOpen(doc);
        doc.OnCloseDocument();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save(c.damage);
        CVexoDoc doc;
        // A walk over the days of the dates would take minutes.
        EXPECT_LT(timedOpen(doc), 2 * plain + 1.0);
        CProject* p = doc.GetProject(0);
        for (int i = 0; i < p->Tasks.GetSize(); ++i) {
            const CTask* t = p->Tasks.GetTask(i);
            EXPECT_GE(t->Plan.Start, 0) << i;
            EXPECT_LE(t->Plan.Start, CCalendar::kCap) << i;
            // The run may place a finish one duration past the range.
            EXPECT_GE(t->Plan.Finish, 0) << i;
            EXPECT_LE(t->Plan.Finish, CCalendar::kCap + MaxDuration) << i;
            EXPECT_LE(t->Plan.Dur, MaxDuration) << i;
            for (TimeValue d : {t->MustStart, t->MustFinish, t->StartNoEarlier, t->StartNoLater, t->FinishNoEarlier,
                                t->FinishNoLater}) {
                EXPECT_GE(d, 0) << i;
                EXPECT_LE(d, CCalendar::kCap) << i;
            }
        }
        // An exception covers whole days: its finish may reach the end of
        // the last day.
        for (CBaseData* d : doc.Calendars()) {
            const auto* cal = static_cast<const CCalendar*>(d);
            for (int k = 0; k < cal->GetExceptionCount(); ++k) {
                const CHoliday& h = cal->GetException(k);
                EXPECT_GE(h.StartDate, 0) << k;
                EXPECT_LE(h.FinishDate, CCalendar::kCap + 86400) << k;
            }
        }
        doc.OnCloseDocument();
    }
}

// Times that no walk of the run reads, as damage leaves them: alarms,
// actual moments, a week task's dates, the project's own dates. Each is read
// into the plans' range, so that nothing later adds to or subtracts from a
// value near the ends of the 64-bit range.
TEST_F(DocumentLimitsTest, EveryTimeOfARecordIsReadIntoThePlansRange) {
    constexpr TimeValue far = TimeValue{1} << 62;
    const std::wstring path = dir.File("times.vxd");
    {
        CVexoDoc doc;
        Fill(doc);
        FillProjectMembers(doc);
        CProject* p = doc.GetProject(0);
        CTask* t = p->Tasks.GetTask(0);
        t->StartAlarm = far;
        t->FinishAlarm = -far;
        auto* week = static_cast<CWeekTask*>(p->WeekTasks.GetAt(0));
        week->EarlyStart = -far;
        week->EarlyFinish = far;
        week->ActStart = far;
        week->ActFinish = -far;
        ASSERT_GT(doc.GetPlaceArray().GetSize(), 0);
        auto* place = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(0));
        place->StartAlarm = -far;
        place->FinishAlarm = far;
        p->ProjectFinish = far;
        ASSERT_TRUE(doc.DoSave(&path, true));
        doc.OnCloseDocument();
    }
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    CProject* p = doc.GetProject(0);
    auto inRange = [](TimeValue v) { return v == OpenEndTime || (v >= 0 && v <= kLastStoredTime); };
    const CTask* t = p->Tasks.GetTask(0);
    EXPECT_EQ(t->StartAlarm, kLastStoredTime);
    EXPECT_EQ(t->FinishAlarm, 0);
    EXPECT_TRUE(inRange(t->ActMoment));
    const auto* week = static_cast<const CWeekTask*>(p->WeekTasks.GetAt(0));
    for (TimeValue v : {week->EarlyStart, week->EarlyFinish, week->ActStart, week->ActFinish, week->ActMoment})
        EXPECT_TRUE(inRange(v)) << v;
    const auto* place = static_cast<const CPlace*>(doc.GetPlaceArray().GetAt(0));
    EXPECT_EQ(place->StartAlarm, 0);
    EXPECT_EQ(place->FinishAlarm, kLastStoredTime);
    for (TimeValue v : {p->ProjectStart, p->StatusTime, p->ProjectFinish}) EXPECT_TRUE(inRange(v)) << v;
    // Times that the run does not make again: a recorded actual's dates
    // (the finish of an old record made from its start) and a supply's date,
    // each list written and read back alone.
    auto readBack = [&](CBaseArray& list, int32_t revision) {
        auto out = CVexoArchiveSet::ForSave(revision);
        out->SetDocument(&doc);
        list.SerializeAll(out->Main());
        std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
        for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = out->Stream(k).Bytes();
        auto in = CVexoArchiveSet::ForLoad(out->Main().Bytes(), streams, revision);
        in->SetDocument(&doc);
        list.SerializeAll(in->Main());
        EXPECT_EQ(list.GetSize(), 1);
    };
    for (const int32_t revision : {CVexoVersion::CurrentRevision, 152}) {
        SCOPED_TRACE(revision);
        p->Actuals.RemoveAll();
        auto* actual = static_cast<CActuals*>(p->Actuals.NewElement());
        actual->ActStartDate = far;
        actual->ActFinishDate = -far;
        p->Actuals.Add(actual);
        readBack(p->Actuals, revision);
        const auto* read = static_cast<const CActuals*>(p->Actuals.GetAt(0));
        EXPECT_EQ(read->ActStartDate, kLastStoredTime);
        EXPECT_EQ(read->ActFinishDate, revision == 152 ? kLastStoredTime : 0);
    }
    p->Supplies.RemoveAll();
    auto* supply = static_cast<CSupply*>(p->Supplies.NewElement());
    supply->Code = L"S1";
    supply->Date = -far;
    p->Supplies.Add(supply);
    readBack(p->Supplies, CVexoVersion::CurrentRevision);
    EXPECT_EQ(static_cast<const CSupply*>(p->Supplies.GetAt(0))->Date, 0);
    doc.OnCloseDocument();
}

// The version record in front of the main stream, rewritten as damage would
// leave it: only a record whose text names its revision is taken for a
// file of a later program; every other one is a damaged file, and no sum
// of its numbers overflows.
TEST_F(DocumentLimitsTest, VersionRecordsAreCheckedBeforeTheirRevisionIsBelieved) {
    std::vector<uint8_t> good;
    {
        CVexoDoc doc;
        Fill(doc);
        test::SaveImage(doc, good);
    }
    const wchar_t* names[] = {L"Contents",       L"ContentsRev153", L"ContentsRev200", L"ContentsRev256",
                              L"ContentsRev275", L"ContentsRev300", L"ContentsRev350", L"ContentsRev400"};
    auto withRecord = [&](const std::wstring& text, int32_t a, int32_t b) {
        auto reader = CCompoundReader::OpenMemory(good);
        CCompoundWriter w;
        for (const wchar_t* name : names) {
            auto bytes = reader->ReadStream(name, 1 << 30);
            EXPECT_TRUE(bytes);
            if (std::wstring(name) == L"Contents") {
                CVexoArchive head(*bytes);
                CVexoVersion v;
                v.Serialize(head);
                CVexoArchive out;
                out << text << v.Major << a << b << uint8_t{1};
                std::vector<uint8_t> record = out.TakeBytes();
                record.insert(record.end(), bytes->begin() + static_cast<std::ptrdiff_t>(head.Position()), bytes->end());
                *bytes = record;
            }
            w.SetStream(name, *bytes);
        }
        return w.ToBytes();
    };
    const std::wstring marker = L"Vexo project management ver. 0.001:";
    struct Case {
        const char* what;
        std::wstring text;
        int32_t a, b;
        int message;  // the text shown: a damaged file, or a later program's
    };
    const Case cases[] = {
        {"a revision that overflows", marker + L"999", INT32_MAX, 253, 35642},
        {"a negative revision", marker + L"999", -300, 253, 35642},
        {"a far revision the text does not name", marker + L"406", 1323008513 - 253, 253, 35642},
        {"a far revision without a number in the text", L"Vexo project management ver.", 1000, 253, 35642},
        {"a later program's file", marker + L"999", 999 - 253, 253, 34990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = dir.File("record.vxd");
        WriteBytes(path, withRecord(c.text, c.a, c.b));
        host.shown.clear();
        CVexoDoc doc;
        const std::wstring before = Describe(doc);
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(Describe(doc), before);
        ASSERT_EQ(host.shown.size(), 1u);
        const std::wstring expected =
            c.message == 34990 ? Format(LoadResString(34990), 999, CVexoVersion::CurrentRevision) : LoadResString(35642);
        EXPECT_NE(host.shown[0].text.find(expected), std::wstring::npos) << ToUtf8(host.shown[0].text);
    }
}


// A stream whose records are followed by nearly 4 GiB of zeros, in a few
// megabytes: the load reads the records and inflates none of the zeros, with
// Shift held or not. The main stream must end with its records, so the file
// is refused as damaged; a revision stream's zeros are never reached.
TEST_F(DocumentLimitsTest, ZerosBehindTheRecordsOfAStreamAreNeverInflated) {
    std::vector<uint8_t> good;
    {
        CVexoDoc source;
        Fill(source);
        test::SaveImage(source, good);
    }
    auto withZeros = [&](const std::wstring& stream) {
        auto reader = CCompoundReader::OpenMemory(good);
        CCompoundWriter w;
        for (const std::wstring& name : reader->ListNames()) {
            auto bytes = reader->ReadStream(name, 1 << 30);
            EXPECT_TRUE(bytes);
            if (name == stream) {
                size_t at = 0;
                if (name == L"Contents") {
                    CVexoArchive head(*bytes);
                    CVexoVersion v;
                    v.Serialize(head);
                    at = head.Position();
                }
                uint64_t raw = 0, packed = 0;
                for (int i = 7; i >= 0; --i) {
                    raw = raw << 8 | (*bytes)[at + static_cast<size_t>(i)];
                    packed = packed << 8 | (*bytes)[at + 8 + static_cast<size_t>(i)];
                }
                std::vector<uint8_t> records(static_cast<size_t>(raw));
                uLongf n = static_cast<uLongf>(raw);
                EXPECT_EQ(uncompress(records.data(), &n, bytes->data() + at + 16, static_cast<uLong>(packed)), Z_OK);
                const uint64_t claimed = 0xFFFFFFF0ull;
                const std::vector<uint8_t> bomb = ZlibOfBytesAndZeros(records, claimed - raw);
                bytes->resize(at);
                for (uint64_t v : {claimed, static_cast<uint64_t>(bomb.size())})
                    for (int i = 0; i < 8; ++i) bytes->push_back(static_cast<uint8_t>(v >> (8 * i)));
                bytes->insert(bytes->end(), bomb.begin(), bomb.end());
            }
            w.SetStream(name, *bytes);
        }
        return w.ToBytes();
    };
    auto timedOpen = [&](const std::wstring& path, bool shift, CVexoDoc& doc, double& seconds) {
        host.shiftDown = shift;
        host.shown.clear();
        const auto start = std::chrono::steady_clock::now();
        const bool opened = doc.OnOpenDocument(path);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        host.shiftDown = false;
        return opened;
    };
    const std::wstring goodPath = dir.File("good.vxd");
    WriteBytes(goodPath, good);
    CVexoDoc plain;
    double undamaged = 0;
    ASSERT_TRUE(timedOpen(goodPath, false, plain, undamaged));
    for (const std::wstring stream : {L"Contents", L"ContentsRev153", L"ContentsRev400"}) {
        const std::wstring path = dir.File("zeros.vxd");
        WriteBytes(path, withZeros(stream));
        for (bool shift : {false, true}) {
            SCOPED_TRACE(ToUtf8(stream) + (shift ? " with Shift" : ""));
            CVexoDoc doc;
            const std::wstring before = Describe(doc);
            double seconds = 0;
            const bool opened = timedOpen(path, shift, doc, seconds);
            EXPECT_LT(seconds, undamaged + 1.0);
            if (stream == L"Contents") {
                EXPECT_FALSE(opened);
                EXPECT_EQ(Describe(doc), before);
                ASSERT_EQ(host.shown.size(), 1u);
                EXPECT_NE(host.shown[0].text.find(LoadResString(35642)), std::wstring::npos);
            } else {
                EXPECT_TRUE(opened);
                if (!shift) {
                    EXPECT_EQ(Describe(doc), Describe(plain));
                }
            }
        }
    }
}

}  // namespace
}  // namespace lumora::test
