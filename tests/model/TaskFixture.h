// A project with tasks and links on the fixture's calendars (Monday to
// Friday, 08:00 to 16:00), and plain items standing for the project's
// efforts, week tasks and supplies.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ModelFixture.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

// A document that counts the notes it is asked to remove.
class CNotesDoc : public CVexoDocBase {
public:
    void RemoveNotesOf(CBaseData* owner) override { notesRemovedOf.push_back(owner); }
    void Tell(ModelNotice notice, const std::wstring& text) override {
        if (notice == ModelNotice::Message) messageBar.push_back(text);
    }
    std::vector<CBaseData*> notesRemovedOf;
    // What the model put on the message bar.
    std::vector<std::wstring> messageBar;
};

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* cal = new CCalendar;
        cal->Id = 1;
        cal->Name = L"Standard";
        doc.Calendars().Add(cal);
        project = new CProject;
        project->Name = L"Site";
        doc.AddProject(project);
    }

    static TimeValue At(int y, int m, int d, int h = 0, int mi = 0) { return TIME::MakeTime(y, m, d, h, mi, 0); }

    CTask* AddTask(const std::wstring& name, CTask* parent = nullptr) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Name = name;
        t->Parent = parent;
        // Without a parent the task becomes the last root (an insert at the
        // end would join the level of the last item of the outline).
        CBaseHier* after = parent ? nullptr : project->Tasks.GetLastRoot();
        project->Tasks.InsertTask(t, nullptr, after, false, false);
        return t;
    }

    // An assignment of the project, on the task when one is given.
    CRes* AddAssignment(CTask* task) {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        if (task) task->AttachAssignment(r);
        return r;
    }

    CLink* Link(CTask* pred, CTask* succ, int type = LinkType::FinishStart, int erpId = 0) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->Type = type;
        l->ErpId = erpId;
        return project->AddLink(l) ? l : nullptr;
    }

    CPlace* AddPlace(int id, const std::wstring& code, CPlace* parent = nullptr) {
        auto* p = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
        p->Id = id;
        p->Code = code;
        p->Parent = parent;
        doc.GetPlaceArray().Insert(p, nullptr, nullptr, false);
        return p;
    }

    CNotesDoc doc;
    CProject* project = nullptr;
    ScriptedMessageHost messages;
};

}  // namespace lumora::test
