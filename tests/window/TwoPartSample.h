// The sample as the table tests want it: its first view a task table over
// a place table, and a wait for the program's undo count.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "WindowHarness.h"
#include "PinnedClock.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/records/FieldDef.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {

// The saved document as this process writes it again at one pinned second:
// a save stamps its projects with the time it runs at, which is all two
// saves of the same document differ in.
inline std::vector<uint8_t> Bytes(const fs::path& file) {
    const PinnedClock pin(TIME::MakeTime(2026, 12, 1, 9, 0));
    std::vector<uint8_t> out;
    auto doc = ReadDocument(file);
    if (doc) doc->SaveToMemory(out);
    return out;
}

// The first of the shown columns whose field is an editable number of the
// tasks that can take a formula, other than `skip` (-1: none).
inline int FormulaNumberField(CTaskArray& tasks, const std::vector<Column>& columns, int skip = -1) {
    for (const Column& c : columns) {
        if (c.field <= 0 || c.field == skip || c.field >= tasks.GetFieldCount() ||
            static_cast<size_t>(c.field) >= tasks.Formulas.size())
            continue;
        CFieldDef def;
        tasks.GetFieldDef(c.field, &def);
        if ((def.Flags & FieldBit::Number) && (def.Flags & FieldBit::Editable)) return c.field;
    }
    return -1;
}

inline bool WaitForSteps(Program& lumora, int steps) {
    return WaitUntil([&] { return lumora.State().undo == steps; });
}

// `change` edits the sample's model first.
inline void PrepareTwoPartSample(const fs::path& file, const std::function<void(CVexoDoc&)>& change) {
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    if (change) change(*doc);
    if (doc->Views.empty()) doc->Views.push_back(CVexoView::MakeStoredView(*doc));
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_NE(view, nullptr);
    view->ViewPartCount = 2;
    view->PartTop = {5, 455, 0, 0, 0};
    view->PartHeight = {445, 300, 0, 0, 0};
    view->LastClientHeight = 760;
    for (int k = 0; k < 2; ++k) view->GetViewPart(k)->ViewKind = 1;
    view->GetViewPart(0)->DataType = 1;
    view->GetViewPart(1)->DataType = 7;
    ASSERT_TRUE(SaveDocument(*doc, file));
}

// The sample with one view part: a place diagram over the places' table.
// `prepare` may change the document before it is written.
inline void WritePlaceDiagram(const fs::path& file, const std::function<void(CVexoDoc&)>& prepare = nullptr) {
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(StackTwoParts(*doc, DataType::Place, DataType::Task, 8));
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_TRUE(view);
    view->ViewPartCount = 1;
    view->PartTop = {5, 0, 0, 0, 0};
    view->PartHeight = {710, 0, 0, 0, 0};
    view->GetViewPart(0)->ViewKind = 8;
    if (prepare) prepare(*doc);
    ASSERT_TRUE(SaveDocument(*doc, file));
}

inline const FlowLine* LineOf(const std::vector<FlowLine>& lines, const std::wstring& name) {
    for (const FlowLine& l : lines)
        if (l.name == name) return &l;
    return nullptr;
}

// The point of a line at a share of its length.
inline Point Along(const FlowLine& l, double share) {
    return {static_cast<int>(std::lround(l.x1 + (l.x2 - l.x1) * share)),
            static_cast<int>(std::lround(l.y1 + (l.y2 - l.y1) * share))};
}

// A week task of `task` at the task's planned dates, on the task's place.
CWeekTask* AddWeekTaskOf(CProject& project, CTask& task, const std::wstring& name);

}  // namespace lumora::test::window
