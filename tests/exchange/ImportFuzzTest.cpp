// Damaged copies of the files the exchange imports read: project XML, the
// program's own XML, the updates from either, and iCalendar events as
// tasks. The seeds are the repository's fixtures and exports of the sample
// site; each case is read into a document of its own, ends in time, and is
// read or refused with a message, a refused one leaving the document's
// bytes as they were. tools/fuzz.sh runs these at length under the
// sanitizers, in shards given by LUMORA_FUZZ_FIRST and LUMORA_FUZZ_ITERATIONS.
#include <gtest/gtest.h>

#include <functional>

#include "FuzzMutate.h"
#include "ProjectXmlFixture.h"
#include "exchange/ICalendarTasks.h"
#include "exchange/OwnXml.h"
#include "exchange/XmlUpdate.h"

namespace lumora::test {
namespace {

// The sample site saved once; each case opens a copy of these bytes.
const std::vector<uint8_t>& SampleBytes() {
    static const std::vector<uint8_t> bytes = [] {
        FixedNow now;
        CVexoDoc doc;
        BuildSampleProject(doc, 2, 2);
        std::vector<uint8_t> out;
        doc.SaveToMemory(out);
        return out;
    }();
    return bytes;
}

// The seeds `save` writes of the sample and of the plain plan.
std::vector<std::string> ExportsOf(const std::function<bool(CVexoDoc&, const std::wstring&)>& save) {
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_fuzzseed"};
    std::vector<std::string> out;
    for (int kind = 0; kind < 2; ++kind) {
        CVexoDoc doc;
        if (kind == 0) doc.LoadFromMemory(SampleBytes());
        else BuildPlainPlan(doc, 2);
        const std::wstring file = folder.File("seed");
        EXPECT_TRUE(save(doc, file));
        out.push_back(ReadText(file));
    }
    return out;
}

const std::vector<std::string> kXmlTokens = {
    "<Task>", "</Task>", "<UID>", "</UID>", "<OutlineLevel>40</OutlineLevel>", "<OutlineNumber>1.1.1.1.1.1</OutlineNumber>",
    "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>-99999999999</LinkLag></PredecessorLink>",
    "<Duration>PT99999999H0M0S</Duration>", "<Start>2099-12-31T23:59:59</Start>", "<Start>0001-01-01T00:00:00</Start>",
    "<CalendarUID>-1</CalendarUID>", "&amp;", "&#0;", "&#x10FFFF;", "&unknown;", "<![CDATA[", "]]>", "<!--", "-->",
    "<?xml version=\"1.0\"?>", "<!DOCTYPE x [<!ENTITY e \"ee\">]>", " a=\"1\"", "\xEF\xBB\xBF", "\xC3\x28", "\xFF\xFE",
    "<Assignment><TaskUID>1</TaskUID><ResourceUID>1</ResourceUID><Units>1e308</Units></Assignment>",
    "<WeekDay><DayType>9</DayType><DayWorking>1</DayWorking></WeekDay>",
    "<Exception><TimePeriod><FromDate>2099-12-31T00:00:00</FromDate><ToDate>1900-01-01T00:00:00</ToDate></TimePeriod></Exception>",
};

// One loop: `read` takes the document and the case's file and answers
// whether the file was read; a refused file must leave the bytes as they
// were.
void RunLoop(const char* name, const std::vector<std::string>& seeds, const std::vector<std::string>& tokens,
             const std::function<bool(CVexoDoc&, const std::wstring&)>& read, int defaultCases) {
    ASSERT_FALSE(seeds.empty());
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_importfuzz"};
    const std::wstring file = folder.File("case");
    const int first = FuzzFirstCase(), count = FuzzIterations(defaultCases);
    // The sample as each case's document holds it before the read.
    const std::vector<uint8_t> before = [] {
        CVexoDoc doc;
        doc.LoadFromMemory(SampleBytes());
        return Bytes(doc);
    }();
    FuzzTally tally(name);
    for (int i = first; i < first + count; ++i) {
        const std::string text = MutatedCase(seeds, i, tokens);
        WriteText(file, text);
        CVexoDoc doc;
        doc.LoadFromMemory(SampleBytes());
        tally.Start();
        const bool ok = read(doc, file);
        tally.End(i, text.size(), ok);
        if (!ok) {
            ASSERT_TRUE(Bytes(doc) == before) << name << " case " << i;
        }
    }
}

std::vector<std::string> ProjectXmlSeeds() {
    std::vector<std::string> seeds = SourceFiles("tests/exchange/fixtures/projxml", ".xml");
    for (std::string& s : ExportsOf([](CVexoDoc& d, const std::wstring& f) { return projxml::SaveMSPXML(d, f).ok; }))
        seeds.push_back(std::move(s));
    seeds.push_back(SourceFile("tests/exchange/fixtures/scheduler-shaped.xml"));
    return seeds;
}

std::vector<std::string> OwnXmlSeeds() {
    return ExportsOf([](CVexoDoc& d, const std::wstring& f) { return ownxml::SaveXML(d, f).ok; });
}

TEST(ImportFuzz, ProjectXml) {
    RunLoop("project xml", ProjectXmlSeeds(), kXmlTokens, [](CVexoDoc& doc, const std::wstring& file) {
        const projxml::ImportResult r = projxml::OpenMSPXML(doc, file);
        if (!r.ok) {
            EXPECT_FALSE(r.error.empty());
        }
        return r.ok;
    }, 15);
}

TEST(ImportFuzz, OwnXml) {
    RunLoop("own xml", OwnXmlSeeds(), kXmlTokens, [](CVexoDoc& doc, const std::wstring& file) {
        const ownxml::ImportResult r = ownxml::OpenXML(doc, file);
        if (!r.ok) {
            EXPECT_FALSE(r.error.empty());
        }
        return r.ok;
    }, 8);
}

// Updates from either kind of file, told apart by the root's namespace.
TEST(ImportFuzz, XmlUpdate) {
    const std::vector<std::string> project = ProjectXmlSeeds(), own = OwnXmlSeeds();
    std::vector<std::string> seeds;
    for (size_t k = 0; k < std::max(project.size(), own.size()); ++k) {
        if (k < own.size()) seeds.push_back(own[k]);
        if (k < project.size()) seeds.push_back(project[k]);
    }
    RunLoop("xml update", seeds, kXmlTokens, [&](CVexoDoc& doc, const std::wstring& file) {
        const std::string head = ReadText(file).substr(0, 400);
        const bool projectFile = head.find("schemas.microsoft.com/project") != std::string::npos;
        const xmlupdate::UpdateResult r =
            projectFile ? xmlupdate::UpdateFromMSPXML(doc, file) : xmlupdate::UpdateFromXML(doc, file);
        if (!r.ok) {
            EXPECT_FALSE(r.error.empty());
        }
        return r.ok;
    }, 12);
}

TEST(ImportFuzz, ICalendarTasks) {
    std::vector<std::string> seeds =
        ExportsOf([](CVexoDoc& d, const std::wstring& f) { return ical::ExportICalendar(d, f, 1734000000).ok; });
    seeds.push_back(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Site\r\nBEGIN:STANDARD\r\nDTSTART:19701025T040000\r\n"
        "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;TZID=Site:20261221T080000\r\nDTEND;TZID=Site:20261221T160000\r\n"
        "RRULE:FREQ=DAILY;COUNT=5\r\nSUMMARY:Pour\\, slab\r\nATTENDEE;CN=Crew:mailto:crew@site\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const std::vector<std::string> tokens = {"BEGIN:VEVENT\r\n", "END:VEVENT\r\n", "DTSTART:20991231T235959\r\n",
                                             "DTEND:00010101T000000\r\n", "RRULE:FREQ=SECONDLY;COUNT=2147483647\r\n",
                                             "DURATION:P999999999W\r\n", "ATTENDEE;CN=\"a;b\":x\r\n", "\r\n ", ";TZID=Site",
                                             "BEGIN:VTIMEZONE\r\n", "EXDATE:20261222T080000\r\n"};
    RunLoop("icalendar tasks", seeds, tokens, [](CVexoDoc& doc, const std::wstring& file) {
        const ical::ImportResult r = ical::ImportICalendar(doc, file);
        if (!r.ok) {
            EXPECT_FALSE(r.message.empty());
        }
        return r.ok;
    }, 30);
}

}  // namespace
}  // namespace lumora::test
