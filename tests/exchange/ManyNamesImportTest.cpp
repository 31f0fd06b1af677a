// Files of thousands of calendars or resources: every name or code is made
// unique against the names read once, not by reading the whole list and
// trying every number below its own for each item. 4,000 items of one name
// took 2.4 to 4 s of CPU before (1,000 took 0.1 to 0.2 s); the names read
// and the numbers tried are counted as list search steps.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "ProjectXmlFixture.h"
#include "ThreadCpuTime.h"
#include "exchange/OwnXml.h"
#include "model/calendars/Calendar.h"
#include "model/records/ListSearchSteps.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"

namespace lumora::test {
namespace {

constexpr int kItems = 4000;

std::string ProjectXml(const std::string& lists) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">"
           "<SaveVersion>14</SaveVersion><Name>Many</Name><StartDate>2027-01-04T08:00:00</StartDate>" +
           lists +
           "<Tasks><Task><UID>1</UID><ID>1</ID><Name>T</Name><OutlineNumber>1</OutlineNumber><OutlineLevel>1</OutlineLevel>"
           "<Start>2027-01-04T08:00:00</Start><Duration>PT8H0M0S</Duration></Task></Tasks></Project>";
}

// The texts of one field of a list, in its order.
std::vector<std::wstring> Names(CBaseArray& list, int field) {
    std::vector<std::wstring> out;
    for (CBaseData* d : list) out.push_back(d->FieldText(field));
    return out;
}

TEST(ManyNamesImport, EachNameIsMadeUniqueInLinearTime) {
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_manynames"};
    std::string calendars = "<Calendars>", resources = "<Resources>";
    for (int i = 0; i < kItems; ++i) {
        calendars += "<Calendar><UID>" + std::to_string(i + 1) +
                     "</UID><Name>Site</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1</BaseCalendarUID>"
                     "<WeekDays><WeekDay><DayType>2</DayType><DayWorking>1</DayWorking></WeekDay></WeekDays></Calendar>";
        resources += "<Resource><UID>" + std::to_string(i + 1) + "</UID><ID>" + std::to_string(i + 1) +
                     "</ID><Name>Crew</Name></Resource>";
    }
    calendars += "</Calendars>";
    resources += "</Resources>";
    // The program's own file of a document with as many calendars, each of
    // a name of its own: its copy of the calendars into the document read
    // them all for each.
    auto ownFile = [](const std::wstring& file) {
        CVexoDoc source;
        source.CreateDefaultProject();
        for (int i = 0; i < kItems; ++i) {
            auto* c = static_cast<CCalendar*>(source.Calendars().NewElement());
            c->Name = L"Site " + std::to_wstring(i);
            source.Calendars().Add(c);
        }
        ASSERT_TRUE(ownxml::SaveXML(source, file).ok);
    };
    auto projectFile = [](const std::string& lists) {
        return [lists](const std::wstring& file) { WriteText(file, ProjectXml(lists)); };
    };
    auto projectRead = [](CVexoDoc& doc, const std::wstring& file) { return projxml::OpenMSPXML(doc, file).ok; };
    auto ownRead = [](CVexoDoc& doc, const std::wstring& file) { return ownxml::OpenXML(doc, file).ok; };
    auto numbered = [](const wchar_t* base) {
        return [base](int k) { return k == 0 ? std::wstring(base) : std::wstring(base) + L" (" + std::to_wstring(k) + L")"; };
    };
    struct Case {
        const char* what;
        std::function<void(const std::wstring&)> write;
        std::function<bool(CVexoDoc&, const std::wstring&)> read;
        // The list whose names (field 10) are checked, and the name of the
        // k-th item of the file in it (none: the names are only unique).
        std::function<CBaseArray&(CVexoDoc&)> list;
        std::function<std::wstring(int)> name;
    };
    const std::vector<Case> cases = {
        {"project XML, calendars of one name", projectFile(calendars), projectRead,
         [](CVexoDoc& d) -> CBaseArray& { return d.Calendars(); }, numbered(L"Site")},
        {"project XML, resources of one name", projectFile(resources), projectRead,
         [](CVexoDoc& d) -> CBaseArray& { return d.ResourcePools(); }, numbered(L"Crew")},
        {"own XML, calendars of their own names", ownFile, ownRead,
         [](CVexoDoc& d) -> CBaseArray& { return d.Calendars(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = folder.File("many.xml");
        c.write(file);
        CVexoDoc doc;
        const uint64_t stepsBefore = ListSearchSteps();
        const double start = ThreadCpuSeconds();
        ASSERT_TRUE(c.read(doc, file));
        const double seconds = ThreadCpuSeconds() - start;
        const uint64_t steps = ListSearchSteps() - stepsBefore;
        EXPECT_LT(seconds, 1.0) << "CPU seconds of the import";
        // Each calendar's name read the whole list before: 8 million steps.
        EXPECT_LE(steps, static_cast<uint64_t>(2 * kItems)) << "names read or numbers tried";
        const std::vector<std::wstring> names = Names(c.list(doc), 10);
        std::set<std::wstring> lowered;
        for (const std::wstring& n : names) lowered.insert(ToLower(n));
        EXPECT_EQ(lowered.size(), names.size()) << "every name once";
        EXPECT_GE(static_cast<int>(names.size()), kItems);
        if (!c.name) continue;
        int wrong = 0;
        for (int k = 0; k < kItems && k < static_cast<int>(names.size()); ++k) wrong += names[static_cast<size_t>(k)] != c.name(k);
        EXPECT_EQ(wrong, 0) << "numbered in the file's order";
    }
}

}  // namespace
}  // namespace lumora::test
