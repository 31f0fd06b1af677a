// A matrix view over the task pools of a document with two buildings of
// three floors, in a frame, with stand-ins for its view, part and table.
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <functional>

#include "GuiTestEnvironment.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/matrix/Matrix.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test {

// A part whose field collection follows its data type as the real part's.
class MatrixPart : public FakeViewPart {
public:
    CBaseArray* GetFieldArray() override {
        CProject* p = Doc ? Doc->GetProject(0) : nullptr;
        switch (DataType) {
            case 1: case 3: case 7: case 9: case 10: return p ? &p->Tasks : nullptr;
            case 2: case 4: case 13: return p ? &p->Assignments : nullptr;
            case 40: return p ? &p->WeekTasks : nullptr;
            case 44: return &Doc->Milestones();
            default: return nullptr;
        }
    }
    // What the matrix asked to open, call by call.
    std::vector<std::vector<CBaseData*>> Expanded;
    std::function<bool(const std::vector<CBaseData*>&)> OnExpand;
    bool ExpandElements(const std::vector<CBaseData*>& elements) override {
        Expanded.push_back(elements);
        return OnExpand && OnExpand(elements);
    }
};

class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "matrix", wxDefaultPosition, wxSize(1000, 700));
        auto* panel = new wxPanel(frame);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.ViewKind = 5;
        part.DataType = 3;
        matrix = new CMatrix;
        matrix->ViewPart = &part;
        matrix->View = &view;
        matrix->Table = &table;
        ASSERT_TRUE(matrix->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        matrix->SetSize(Width, Height);
        matrix->BackgroundFill.SetColor(0xFFFFFFFFu);
        project = doc.GetProject(0);
        view.Start = TIME::MakeTime(2024, 1, 1);
        view.End = TIME::MakeTime(2024, 3, 1);
    }
    void TearDown() override {
        SetElementInfoShown(true);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    CPlace* AddPlace(const wchar_t* name, CPlace* parent = nullptr) {
        CPlaceArray& places = doc.GetPlaceArray();
        auto* p = static_cast<CPlace*>(places.NewElement());
        p->Id = ++nextPlaceId;
        p->Code = name;
        p->Name = name;
        p->Parent = parent;
        places.Insert(p, nullptr, parent ? nullptr : places.GetLastRoot(), false);
        places.RenumberOutline();
        return p;
    }
    CTaskPool* AddPool(const wchar_t* name) {
        auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        pool->Id = ++nextPoolId;
        pool->Name = name;
        doc.TaskPools().Insert(pool, nullptr, nullptr, false);
        return pool;
    }
    CTask* AddTask(CTaskPool* pool, CPlace* place, double amount, CTask* parent = nullptr, CProject* in = nullptr) {
        CProject* p = in ? in : project;
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Id = ++nextTaskId;
        t->Parent = parent;
        p->Tasks.InsertTask(t, nullptr, parent ? nullptr : p->Tasks.GetLastRoot(), false, false);
        if (pool) t->Code = pool->Name;
        t->Plan.Start = TIME::MakeTime(2024, 1, 8) + 8 * 3600;
        t->Plan.Finish = TIME::MakeTime(2024, 1, 12) + 16 * 3600;
        t->Plan.Amount = amount;
        if (place) t->SetPlace(place, false);
        return t;
    }
    // Two buildings B1 and B2 of floors F1 to F3, pools Formwork, Rebar and
    // Concrete with a task of 100 on every floor; the rows are the pools.
    void BuildSite() {
        const wchar_t* floors[] = {L"F1", L"F2", L"F3"};
        for (const wchar_t* b : {L"B1", L"B2"}) {
            CPlace* building = AddPlace(b);
            for (const wchar_t* f : floors) Floors.push_back(AddPlace(f, building));
        }
        for (const wchar_t* name : {L"Formwork", L"Rebar", L"Concrete"}) Pools.push_back(AddPool(name));
        for (CTaskPool* pool : Pools)
            for (CPlace* floor : Floors) AddTask(pool, floor, 100);
        table.Objects.assign(Pools.begin(), Pools.end());
    }
    // A task part of one task in one cell of one column; the cell's
    // record is the test's to fill.
    CTask* OneTaskCell() {
        part.DataType = 1;
        CTask* t = AddTask(nullptr, nullptr, 1);
        table.Objects = {t};
        matrix->Columns.resize(1);
        matrix->Values.assign(1, CMatrixValue{});
        matrix->EmptyColumns.assign(1, 1);
        return t;
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = matrix->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    std::vector<const CMatrix::DrawnText*> Headers(int level) {
        std::vector<const CMatrix::DrawnText*> out;
        for (const auto& d : matrix->Drawn)
            if (d.Level == level) out.push_back(&d);
        return out;
    }
    std::vector<const CMatrix::DrawnText*> Cells(int row) {
        std::vector<const CMatrix::DrawnText*> out;
        for (const auto& d : matrix->Drawn)
            if (d.Level < 0 && d.Row == row) out.push_back(&d);
        return out;
    }

    int Width = 900, Height = 400;
    CVexoDoc doc;
    CProject* project = nullptr;
    FakeView view;
    MatrixPart part;
    FakeTable table;
    wxFrame* frame = nullptr;
    CMatrix* matrix = nullptr;
    std::vector<CPlace*> Floors;
    std::vector<CTaskPool*> Pools;
    int nextPlaceId = 0, nextPoolId = 0, nextTaskId = 0;
};

}  // namespace lumora::test
