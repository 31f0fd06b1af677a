#include <gtest/gtest.h>

#include "PinnedZone.h"
#include "ProjectXmlFixture.h"
#include "document/SampleProject.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora::test {
namespace {

using projxml::OpenMSPXML;
using projxml::SaveMSPXML;

class ProjectXmlRoundTrip : public ::testing::Test {
protected:
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml"};
};

// Out and back in: the same tasks, outline, links, calendars, resources and
// assignments; the file passes xmllint and our own schema.
TEST_F(ProjectXmlRoundTrip, PlainPlanAndSampleComeBackWhole) {
    struct Case {
        const char* name;
        void (*build)(CVexoDoc&);
        bool places;
    };
    const Case cases[] = {
        {"plain", [](CVexoDoc& d) { BuildPlainPlan(d); }, false},
        {"sample", [](CVexoDoc& d) { BuildSampleProject(d); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoDoc source;
        c.build(source);
        const std::wstring file = folder.File((std::string(c.name) + ".xml").c_str());
        const projxml::ExportResult out = SaveMSPXML(source, file);
        ASSERT_TRUE(out.ok) << ToUtf8(out.error);
        ASSERT_EQ(out.files.size(), 1u);
        std::string lint;
        EXPECT_EQ(Xmllint("--noout '" + ToUtf8(file) + "'", &lint), 0) << lint;
        EXPECT_EQ(Xmllint("--noout --schema '" + SourceFile("resources/exchange/ProjectXml.xsd") + "' '" + ToUtf8(file) + "'", &lint), 0)
            << lint;

        CVexoDoc target;
        const projxml::ImportResult in = OpenMSPXML(target, file);
        ASSERT_TRUE(in.ok) << ToUtf8(in.error);
        // The sample's plan (finish-start links on places) comes out with
        // the same dates as well.
        EXPECT_EQ(Summary(target, c.places, c.places), Summary(source, c.places, c.places));
        EXPECT_TRUE(in.refusedLinks.empty());
    }
}

// Crews that work their tasks come back with their remaining work: the
// work less the actual work, whether the crew has begun or not.
TEST_F(ProjectXmlRoundTrip, AssignmentsComeBackWithTheirRemainingWork) {
    CVexoDoc source;
    BuildSampleProject(source, 2, 3, true);
    // One crew's task is a quarter done.
    CRes* begun = source.GetProject(0)->Assignments.GetRes(1);
    std::wstring quarter = L"25";
    ASSERT_TRUE(begun->Task->SetFieldText(TaskField::ActDurPct, quarter));
    source.RecalcAll();
    ASSERT_GT(begun->Act.Hour, 0.0);
    const std::wstring file = folder.File("crews.xml");
    ASSERT_TRUE(SaveMSPXML(source, file).ok);
    CVexoDoc target;
    ASSERT_TRUE(OpenMSPXML(target, file).ok);
    CResArray& back = target.GetProject(0)->Assignments;
    ASSERT_EQ(back.GetSize(), source.GetProject(0)->Assignments.GetSize());
    for (int i = 0; i < back.GetSize(); ++i) {
        SCOPED_TRACE(i);
        CRes* a = back.GetRes(i);
        ASSERT_GT(a->Plan.Hour, 0.0);
        EXPECT_NEAR(a->Rem.Hour, a->Plan.Hour - a->Act.Hour, 1e-9);
        EXPECT_NEAR(a->Rem.Hour, source.GetProject(0)->Assignments.GetRes(i)->Rem.Hour, 1e-9);
    }
}

}  // namespace
}  // namespace lumora::test
