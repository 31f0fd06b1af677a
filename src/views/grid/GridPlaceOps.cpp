// The place table's operations and the outlines made from a table: places
// split into numbered sub-places (their tasks with them), one summary task
// per place or per value of a column, and the outline of the table's
// grouping.
#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <exception>
#include <unordered_map>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kSplitCaption = 34284, kSplitCount = 836, kSplitTasks = 770, kSplitStep = 882;
constexpr int kSplitRange = 62171;
constexpr int kOutlineStep = 63;
constexpr int kMaxSplit = 999;

bool Editable(CGridTable& t) { return t.GetDocument() && !t.IsDocumentReadOnly(); }

// The whole text as a number of parts: 1 to 999, else 0 (not a number) or
// -1 (a number out of range).
int SplitCount(const std::wstring& text) {
    const std::wstring s = Trim(text);
    if (s.empty()) return 0;
    wchar_t* end = nullptr;
    const double v = std::wcstod(s.c_str(), &end);
    if (!end || *end != L'\0' || !std::isfinite(v)) return 0;
    if (v != std::floor(v) || v < 1 || v > kMaxSplit) return -1;
    return static_cast<int>(v);
}

// N places numbered 1 to N under the parent (the roots for none), each
// after the one before.
void MakeNumberedPlaces(CPlaceArray& places, CPlace* parent, int n, CBaseDataPtrArray& made) {
    CPlace* previous = nullptr;
    for (int i = 1; i <= n; ++i) {
        auto* p = static_cast<CPlace*>(places.NewElement());
        if (parent) p->CopyFrom(*parent);
        p->Parent = parent;
        places.Insert(p, nullptr, previous, false);
        p->Code = p->Name = Format(L"%d", i);
        made.Append(p);
        previous = p;
    }
}

// The project's tasks in outline order that the test picks, taken before
// any of them changes.
template <class Pick>
std::vector<CTask*> TasksWhere(CProject& project, Pick pick) {
    std::vector<CTask*> out;
    project.Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* task = static_cast<CTask*>(h);
        if (pick(*task)) out.push_back(task);
    });
    return out;
}
}  // namespace

bool SplitSelectedPlaces(CGridTable& t) {
    if (!Editable(t) || t.GetDocument()->MultiProject) return false;
    CValueQuestion q;
    q.Parent = t.QuestionParent();
    q.Caption = LoadResString(kSplitCaption);
    q.Prompt = LoadResString(kSplitCount);
    q.CheckCaption = LoadResString(kSplitTasks);
    q.Value = L"2";
    q.Checked = true;
    if (!AskValue(q)) return false;
    return SplitSelectedPlaces(t, q.Value, q.Checked);
}

bool SplitSelectedPlaces(CGridTable& t, const std::wstring& countText, bool splitTasks) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || doc->MultiProject) return false;
    CProject* project = doc->GetProject(-1);
    if (!project) return false;
    const int n = SplitCount(countText);
    if (n <= 0) {
        // A count outside 1 to 999 would make places without end.
        ShowMessageBox(Format(LoadResString(kSplitRange).c_str(), kMaxSplit), Msg::Ok | Msg::IconWarning);
        return false;
    }
    std::vector<CPlace*> chosen;
    if (t.GetDataType() == DataType::Place) {
        std::vector<int> rows;
        GetSelectedRowIndexes(t, rows);
        for (int r : rows)
            if (auto* p = dynamic_cast<CPlace*>(t.IsRowDataRow(r) ? t.GetRowObject(r) : nullptr)) chosen.push_back(p);
    }
    CPlaceArray& places = doc->GetPlaceArray();
    // Places and tasks change together: one step holds both.
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(&places);
    step.Collection(&project->Tasks);
    auto split = [&](CPlace* on, const CBaseDataPtrArray& parts) {
        if (!splitTasks) return;
        for (CTask* task : TasksWhere(*project, [on](CTask& x) { return x.GetPlace() == on; }))
            project->CreateTasksFromPlaceTasks(task, parts, true, true, false, false, false);
    };
    if (chosen.empty()) {
        CBaseDataPtrArray parts;
        MakeNumberedPlaces(places, nullptr, n, parts);
        places.UpdatePlaceTexts();
        split(nullptr, parts);
    } else {
        for (CPlace* p : chosen) {
            CBaseDataPtrArray parts;
            MakeNumberedPlaces(places, p, n, parts);
            places.UpdatePlaceTexts();
            split(p, parts);
        }
    }
    places.RenumberOutline();
    step.Push(kSplitStep);
    return true;
}

namespace {
// One summary task per key: the leaves of every root task (existing when
// the command starts) go under the summary of their key, the summaries
// after the last root in the order their keys are met, the old summaries
// deleted. `key` gives a leaf's lookup key and the name of a summary made
// for it; `make` gives a new summary (a copy of the root) its own values.
template <class Key, class Make>
void SummariesByKey(CProject& project, Key key, Make make) {
    CTaskArray& tasks = project.Tasks;
    CTask* lastRoot = static_cast<CTask*>(tasks.GetLastRoot());
    std::vector<CTask*> roots;
    for (CBaseHier* r = tasks.FirstRoot; r; r = r->NextSibling()) {
        roots.push_back(static_cast<CTask*>(r));
        if (r == lastRoot) break;
    }
    struct Summary {
        CTask* task = nullptr;
        CBaseHier* lastChild = nullptr;
    };
    std::unordered_map<std::wstring, Summary> byKey;
    CTask* lastSummary = nullptr;
    std::wstring lookup, name;
    for (CTask* root : roots) {
        const bool hadChildren = root->HasChildren();
        std::vector<CTask*> leaves;
        root->ForEachInPostOrder([&](CTask* x) {
            if (!x->HasChildren()) leaves.push_back(x);
        });
        for (CTask* leaf : leaves) {
            key(*leaf, lookup, name);
            Summary& s = byKey[lookup];
            if (!s.task) {
                s.task = new CTask;
                tasks.InsertTask(s.task, nullptr, lastSummary ? lastSummary : lastRoot, false, false);
                s.task->Copy(*root);
                make(*s.task, *leaf, name);
                lastSummary = s.task;
            }
            // Appended after the summary's last child, which is kept: a
            // summary of many tasks does not walk its children each time.
            tasks.RemoveFromOutline(leaf);
            leaf->Parent = s.task;
            leaf->Next = nullptr;
            if (s.lastChild) s.lastChild->Next = leaf;
            else s.task->FirstChild = leaf;
            s.lastChild = leaf;
            leaf->Level = s.task->Level + 1;
        }
        if (hadChildren) tasks.DeleteTask(root, false);
    }
    tasks.OutlineChanged = true;
    tasks.RenumberOutline();
}
}  // namespace

namespace {
// The summaries are new tasks and the leaves only move: the step holds the
// roots that go (with their sub-tasks) and the outline, not every task.
void DeclareSummarySteps(CEditCommit& step, CProject& project) {
    CTaskArray& tasks = project.Tasks;
    std::vector<int> doomed;
    CBaseHier* lastRoot = tasks.GetLastRoot();
    for (CBaseHier* r = tasks.FirstRoot; r; r = r->NextSibling()) {
        if (r->HasChildren()) doomed.push_back(r->Id);
        if (r == lastRoot) break;
    }
    step.Elements(&tasks, doomed);
}
}  // namespace

bool CreateHierarchyByPlaces(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || doc->MultiProject) return false;
    CProject* project = doc->GetProject(-1);
    if (!project || project->Tasks.IsEmpty()) return false;
    CEditCommit step(doc, !t.NoUndo);
    DeclareSummarySteps(step, *project);
    SummariesByKey(
        *project,
        [](CTask& leaf, std::wstring& lookup, std::wstring& name) {
            // By the place itself: two places of one name keep apart.
            CPlace* p = leaf.GetPlace();
            lookup = p ? std::to_wstring(p->Id) : std::wstring();
            name.clear();
            if (p) p->GetFieldText(14, name);
        },
        [](CTask& s, CTask& leaf, const std::wstring& text) {
            if (CPlace* p = leaf.GetPlace()) s.SetPlace(p, false);
            else s.ClearPlace();
            s.Name = text;
        });
    // A summary takes no pool and no place of its own; its code would
    // give it the pool again when the file is read.
    for (CBaseData* d : project->Tasks) {
        auto* task = static_cast<CTask*>(d);
        if (!task->HasChildren()) continue;
        task->SetTaskPool(nullptr);
        task->Code.clear();
        task->ClearPlace();
        task->PlaceType = 0;
    }
    step.Push(kOutlineStep);
    return true;
}

bool CreateHierarchyByColumn(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || doc->MultiProject || t.GetDataType() != DataType::Task) return false;
    CProject* project = doc->GetProject(-1);
    if (!project || project->Tasks.IsEmpty()) return false;
    const int field = t.GetColumnFieldId(t.GetCurrentColumn());
    if (field < 0) return false;
    CEditCommit step(doc, !t.NoUndo);
    DeclareSummarySteps(step, *project);
    SummariesByKey(
        *project,
        [field](CTask& leaf, std::wstring& lookup, std::wstring& name) {
            // Values that differ only in case share the summary of the first.
            name.clear();
            leaf.GetFieldText(field, name);
            lookup = ToLower(name);
        },
        [](CTask& s, CTask&, const std::wstring& text) {
            s.ClearPlace();
            s.Name = text;
        });
    step.Push(kOutlineStep);
    return true;
}

bool CreateHierarchyFromGroups(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    auto* collection = dynamic_cast<CHierArray*>(t.GetDataArray());
    if (!Editable(t) || !collection || t.GetRowCount() == 0) return false;
    bool grouped = false;
    for (int r = 0; r < t.GetRowCount() && !grouped; ++r) grouped = t.GetRow(r) && t.GetRow(r)->IsGroupRow();
    if (!grouped) return false;
    const int nameField = collection->FindField(L"Name", 1), codeField = collection->FindField(L"Code", 1);
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(collection);
    std::array<int, 10> counters;
    counters.fill(1);
    int d = 0;
    const CGridRow* previous = nullptr;
    try {
        for (int r = 0; r < t.GetRowCount(); ++r) {
            const CGridRow* row = t.GetRow(r);
            if (!row || !(row->IsDataRow() || row->IsGroupRow())) continue;
            const bool heading = row->IsGroupRow();
            auto* element = dynamic_cast<CBaseHier*>(heading ? collection->NewElement() : row->Object);
            if (!element) continue;
            bool same = false;
            if (!heading) {
                if (previous && previous->IsGroupRow()) d = d + 1;
                else if (previous) same = true;
            } else {
                const int k = row->Group->GetLevel();
                if (previous && !previous->IsGroupRow()) {
                    while (d > k) {
                        counters[static_cast<size_t>(d)] = 1;
                        --d;
                        ++counters[static_cast<size_t>(d)];
                    }
                } else if (previous && previous->Group->GetLevel() == k) {
                    same = true;
                } else if (previous) {
                    d = d + 1;
                }
            }
            d = std::min(d, static_cast<int>(counters.size()) - 1);
            if (same) ++counters[static_cast<size_t>(d)];
            std::wstring number;
            for (int i = 0; i <= d; ++i) number += (i ? L"." : L"") + std::to_wstring(counters[static_cast<size_t>(i)]);
            if (heading) {
                std::wstring text;
                for (int i = 0; i <= d && i < static_cast<int>(row->Group->Texts.size()); ++i)
                    text += (i ? L":" : L"") + row->Group->Texts[static_cast<size_t>(i)];
                for (int f : {nameField, codeField}) {
                    std::wstring value = text;
                    if (f >= 0) element->SetFieldText(f, value);
                }
                collection->Add(element);
            }
            element->OutlineNumber = number;
            previous = row;
        }
        CProject* project = doc->GetProject(-1);
        if (!project || !project->SortByOutline(collection)) collection->RebuildFromOutlineNumbers();
    } catch (const std::exception& e) {
        // Headings made so far go with the step.
        step.Revert();
        ReportRowOperationFailure(e);
        return false;
    }
    // The grouping became the outline: the table shows it ungrouped.
    for (CQGroup& key : t.GetLayout().Keys) key.Clear();
    step.Push(kOutlineStep);
    return true;
}

}  // namespace lumora
