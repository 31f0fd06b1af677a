// The document's side of the edit commit (model/records/EditCommit.h): the
// gesture under way, what its commits declared, the steps that those
// declarations recorded, and the push that makes them one undo step, runs
// the upkeep and tells the subscribers.
//
// A declaration records its step at once, with the recording operation of
// its kind (not stored): that is the state before the change. One that a
// step of the gesture already holds records nothing (a field of a task in a
// collection declared before). At the push the steps whose targets read the
// same as they hold are no change; one step left is the undo step itself,
// several become one group step. A commit that ends without its push by an
// exception applies its own steps back, newest first.
#include <algorithm>

#include "document/ElementsUndo.h"
#include "document/UndoNames.h"
#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

namespace {

bool IsViewTouch(CEditTouch::What kind) {
    return kind == CEditTouch::What::Views || kind == CEditTouch::What::View || kind == CEditTouch::What::ViewPart ||
           kind == CEditTouch::What::ViewSettings;
}

bool IsElementTouch(CEditTouch::What kind) { return kind == CEditTouch::What::Field || kind == CEditTouch::What::Object; }

CBaseData* ElementOf(const CEditTouch& t) { return IsElementTouch(t.Kind) ? static_cast<CBaseData*>(t.Target) : nullptr; }

// A collection's and an element's steps are named after their target.
bool NamedKind(int kind) {
    return kind == UndoKind::State || kind == UndoKind::Item || kind == UndoKind::ItemState ||
           kind == UndoKind::Items || kind == UndoKind::FieldSettings || kind == UndoKind::Elements;
}

// Whether a step holds one element rather than a collection's many.
bool OneElement(const CUndo& step) {
    if (step.Kind == UndoKind::Item || step.Kind == UndoKind::ItemState) return true;
    if (step.Kind == UndoKind::Items || step.Kind == UndoKind::Elements) return step.IdList.size() <= 1;
    return false;
}

}  // namespace

// --- Declarations ---

int CVexoDoc::OpenCommit(bool record) {
    const bool runCurrent = RunValuesCurrent();
    ForgetAppliedImage();
    // A gesture's changes are in no image that a refresh could take.
    m_takeImageRun = false;
    if (m_commit) {
        ++m_commit->Levels;
        m_commit->Recording.push_back(record);
        return m_commit->Levels - 1;
    }
    // An undo step or a restore is being applied: what it runs is no gesture.
    if (UndoSuppressed) return -1;
    // A run asked for before the gesture stands for changes it cannot name.
    if (RecalcNeeded) m_runBounded = false;
    m_commit = std::make_unique<Gesture>();
    m_commit->WasModified = Modified;
    m_commit->RunCurrent = runCurrent;
    m_commit->Levels = 1;
    m_commit->Recording.push_back(record);
    // Operations that still record their own steps join the gesture's.
    UndoSuppressed = true;
    return 0;
}

size_t CVexoDoc::CommitParts() const { return m_commit ? m_commit->Parts.size() : 0; }

bool CVexoDoc::TouchCovered(const CEditTouch& t) const {
    using W = CEditTouch::What;
    CBaseData* element = ElementOf(t);
    // A task's field that keeps the project's week tasks beside it is held
    // only by what holds them too.
    const bool weekTasks = t.Kind == W::Field && (FieldStepParts(element, t.Field) & 2) != 0;
    for (const Gesture::Declared& d : m_commit->Touches) {
        const CEditTouch& e = d.Touch;
        switch (e.Kind) {
            case W::Document:
                return true;
            case W::Model:
                if (!IsViewTouch(t.Kind) && t.Kind != W::Document && t.Kind != W::Settings && t.Kind != W::Forms &&
                    t.Kind != W::FieldSettings)
                    return true;
                break;
            case W::Collection: {
                auto* list = dynamic_cast<CBaseArray*>(e.Target);
                if (!list) {
                    if (t.Kind == W::Collection && t.Target == e.Target) return true;
                    break;
                }
                if ((t.Kind == W::Collection || t.Kind == W::Items || t.Kind == W::Outline || t.Kind == W::Elements) &&
                    t.Target == e.Target)
                    return true;
                if (element && element->pArray == list && !weekTasks) return true;
                break;
            }
            case W::Items:
                if (t.Kind == W::Items && t.Target == e.Target && t.Ids &&
                    std::all_of(t.Ids->begin(), t.Ids->end(),
                                [&](int id) { return std::find(d.Ids.begin(), d.Ids.end(), id) != d.Ids.end(); }))
                    return true;
                if (element && !weekTasks && static_cast<CObject*>(element->pArray) == e.Target &&
                    std::find(d.Ids.begin(), d.Ids.end(), element->Id) != d.Ids.end())
                    return true;
                break;
            case W::Object:
                if (element && element == ElementOf(e) && !weekTasks) return true;
                break;
            case W::Field:
                if (t.Kind == W::Field && t.Target == e.Target && t.Field == e.Field) return true;
                break;
            case W::Views:
                if (IsViewTouch(t.Kind)) return true;
                break;
            case W::View:
                if ((t.Kind == W::View || t.Kind == W::ViewPart) && t.View == e.View) return true;
                break;
            case W::ViewPart:
                if (t.Kind == W::ViewPart && t.View == e.View && t.Part == e.Part) return true;
                break;
            case W::Elements:
                if (t.Kind == W::Elements && t.Target == e.Target && t.Ids &&
                    std::all_of(t.Ids->begin(), t.Ids->end(),
                                [&](int id) { return std::find(d.Ids.begin(), d.Ids.end(), id) != d.Ids.end(); }))
                    return true;
                break;
            case W::Outline:
            case W::FieldSettings:
            case W::Settings:
            case W::Forms:
            case W::ViewSettings:
                if (t.Kind == e.Kind && t.Target == e.Target) return true;
                break;
        }
    }
    return false;
}

std::unique_ptr<CUndo> CVexoDoc::BuildTouchStep(const CEditTouch& t) {
    using W = CEditTouch::What;
    std::unique_ptr<CUndo> built;
    auto image = [&](int kind, const CUndoTarget& target, const std::function<void(CUndo&)>& fill) {
        RecordImageStep(kind, target, nullptr, false, false, fill, &built);
    };
    switch (t.Kind) {
        case W::Field: return BuildFieldStep(static_cast<CBaseData*>(t.Target), t.Field, nullptr);
        case W::Object: {
            auto* item = static_cast<CBaseData*>(t.Target);
            // An element outside any collection is found by itself.
            image(item->pArray ? UndoKind::Item : UndoKind::ItemState, CUndoTarget::Of(item),
                  [item](CUndo& r) { r.Id = item->pArray ? item->Id : -1; });
            break;
        }
        case W::Collection:
        case W::ViewSettings: image(UndoKind::State, CUndoTarget::Of(t.Target), nullptr); break;
        case W::Elements: {
            // A project's tasks keep the members alone; anything else, or
            // members whose records the image cannot hold, the whole list.
            auto* tasks = dynamic_cast<CTaskArray*>(static_cast<CBaseArray*>(t.Target));
            std::vector<int32_t> members;
            if (tasks && tasks->Project && t.Ids) members = ElementsUndo::Members(*tasks, *t.Ids);
            if (members.empty() && !(t.Ids && t.Ids->empty() && tasks && tasks->Project)) {
                image(UndoKind::State, CUndoTarget::Of(t.Target), nullptr);
                break;
            }
            image(UndoKind::Elements, CUndoTarget::Of(t.Target), [&members](CUndo& r) { r.IdList = std::move(members); });
            break;
        }
        case W::Items: {
            const std::vector<int> ids = t.Ids ? *t.Ids : std::vector<int>();
            image(UndoKind::Items, CUndoTarget::Of(t.Target), [&ids](CUndo& r) { r.IdList.assign(ids.begin(), ids.end()); });
            break;
        }
        case W::Outline: return BuildOutlineStep(static_cast<CHierArray*>(static_cast<CBaseArray*>(t.Target)), nullptr);
        case W::FieldSettings: image(UndoKind::FieldSettings, CUndoTarget::Of(t.Target), nullptr); break;
        case W::Model: {
            // Declared first, the model is still as the last complete run
            // left it, if it was so when the gesture began.
            const bool run = m_commit && m_commit->RunCurrent && m_commit->Touches.empty();
            image(UndoKind::Model, CUndoTarget::OfDocument(), [run](CUndo& r) { r.RunResults = run; });
            break;
        }
        case W::Document: {
            const int tab = ActiveViewIndex();
            image(UndoKind::Document, CUndoTarget::OfDocument(), [tab](CUndo& r) { r.Number = static_cast<uint32_t>(tab); });
            break;
        }
        case W::Settings: image(UndoKind::Settings, CUndoTarget::OfDocument(), nullptr); break;
        case W::Forms: image(UndoKind::Forms, CUndoTarget::OfDocument(), nullptr); break;
        case W::Views: {
            const int tab = ActiveViewIndex();
            image(UndoKind::Views, CUndoTarget::OfDocument(), [tab](CUndo& r) { r.Number = static_cast<uint32_t>(tab); });
            break;
        }
        case W::View: {
            if (t.View < 0 || static_cast<size_t>(t.View) >= Views.size()) return nullptr;
            CUndoTarget target;
            target.View = Views[static_cast<size_t>(t.View)].get();
            const int tab = ActiveViewIndex(), index = t.View;
            image(UndoKind::View, target, [tab, index](CUndo& r) {
                r.Number = static_cast<uint32_t>(tab);
                r.Id = index;
            });
            break;
        }
        case W::ViewPart: {
            if (t.View < 0 || static_cast<size_t>(t.View) >= Views.size()) return nullptr;
            CDocView* view = Views[static_cast<size_t>(t.View)].get();
            if (t.Part < 0 || t.Part >= view->GetPartCount() || !view->GetPart(t.Part)) return nullptr;
            CUndoTarget target;
            target.Part = view->GetPart(t.Part);
            const int v = t.View, p = t.Part;
            image(UndoKind::ViewPart, target, [v, p](CUndo& r) {
                r.Number = static_cast<uint32_t>(v);
                r.Id = p;
            });
            break;
        }
    }
    return built;
}

void CVexoDoc::NoteRunTouch(const CEditTouch& touch) {
    if (IsViewTouch(touch.Kind)) return;
    CTask* task = nullptr;
    if (IsElementTouch(touch.Kind)) task = dynamic_cast<CTask*>(static_cast<CBaseData*>(touch.Target));
    if (task && !task->IsProjectSummary && dynamic_cast<CTaskArray*>(task->pArray)) m_runTouched.push_back(task);
    else m_runBounded = false;
}

void CVexoDoc::TouchCommit(int level, const CEditTouch& touch) {
    if (!m_commit || level < 0 || level >= m_commit->Levels) return;
    // The run hears of every declaration, recorded or not.
    NoteRunTouch(touch);
    Gesture& g = *m_commit;
    g.Touched = true;
    if (!IsViewTouch(touch.Kind)) g.Model = true;
    if (!g.Object) g.Object = ElementOf(touch);
    if (!g.Recording[static_cast<size_t>(level)] || Options().DisableUndo || Options().UndoDepth < 1) {
        g.Unrecorded = true;
        return;
    }
    // An inner operation's declaration stands for the gesture only while
    // the gesture has recorded nothing: after that the gesture's own hold
    // what it has its operations change.
    if ((level > 0 && !g.Parts.empty()) || TouchCovered(touch)) return;
    std::unique_ptr<CUndo> step;
    {
        // The gesture keeps its inner operations quiet, not its own records.
        ValueGuard<bool> recording(UndoSuppressed, false);
        step = BuildTouchStep(touch);
    }
    if (!step) return;
    Gesture::Declared declared{touch, touch.Ids ? *touch.Ids : std::vector<int>()};
    declared.Touch.Ids = nullptr;
    g.Touches.push_back(std::move(declared));
    g.Parts.push_back(std::move(step));
}

// --- The push ---

void CVexoDoc::PushCommit(int level, const CEditCaption& caption, int flags) {
    // An inner commit's push ends only itself: the outermost makes the step.
    if (!m_commit || level != 0) return;
    Gesture& g = *m_commit;
    for (auto& part : g.Parts) CompleteElementsStep(*part);
    for (size_t k = g.Parts.size(); k-- > 0;) {
        if (!StepUnchanged(*g.Parts[k])) continue;
        g.Parts.erase(g.Parts.begin() + static_cast<ptrdiff_t>(k));
        g.Touches.erase(g.Touches.begin() + static_cast<ptrdiff_t>(k));
    }
    const bool changed = !g.Parts.empty() || g.Unrecorded || g.RefreshAsked;
    std::unique_ptr<CUndo> step;
    if (g.Parts.size() == 1) {
        step = std::move(g.Parts.front());
    } else if (g.Parts.size() > 1) {
        step = std::make_unique<CUndo>();
        step->Kind = UndoKind::Group;
        step->Target.Kind = CUndoAddress::What::Document;
        step->Caption = g.Parts.front()->Caption;
        step->Parts = std::move(g.Parts);
    }
    if (step && step->Kind != UndoKind::Field) {
        std::wstring text = caption.Text ? *caption.Text : caption.Id >= 0 ? LoadResString(caption.Id) : std::wstring();
        if (!caption.Text && caption.Id >= 0 && NamedKind(step->Kind)) {
            if (CObject* target = Resolve(step->Target)) text = NamedStepCaption(text, target, OneElement(*step));
        }
        if (!text.empty()) step->Caption = std::move(text);
    }
    const bool model = g.Model;
    const bool wholeModel = std::any_of(g.Touches.begin(), g.Touches.end(), [](const Gesture::Declared& d) {
        return d.Touch.Kind == CEditTouch::What::Model;
    });
    const bool runCurrent = g.RunCurrent;
    CBaseData* object = g.Object;
    const int64_t hint = g.Hint;
    // A refresh an inner operation asked for skips no step that it wanted.
    if (g.RefreshAsked) flags &= g.AskedFlags;
    // The gesture ends before its refresh: the upkeep may change the model
    // and ask questions of its own, outside the step.
    m_commit.reset();
    UndoSuppressed = false;
    if (!changed) {
        // Nothing changed: the model is as the gesture found it.
        m_runCurrent = runCurrent;
        return;
    }
    const CUndo* stored = nullptr;
    if (step) {
        DropRedoSteps();
        stored = PushUndo(std::move(step));
    }
    if (!model) flags |= Refresh::NoUpkeep;
    else if (!(flags & Refresh::NoRecalc)) SetRecalcFlag();
    // A whole-model step may have deleted what the views' rows show, and a
    // question of the upkeep lets the views paint: they take the new rows
    // first.
    if (wholeModel && !(flags & (Refresh::NoUpkeep | Refresh::NoViews))) {
        CChangeNotice rows;
        rows.Kind = ChangeKind::Refresh;
        rows.Flags = Refresh::NoUpkeep | Refresh::NotModified | Refresh::NoProperties | Refresh::NoPanels |
                     Refresh::NoDateButtons | Refresh::NoWaitCursor;
        Notify(rows);
    }
    // The refresh's run may take the gesture's declarations for all that
    // changed.
    ValueGuard<bool> pushed(m_pushRefresh, true);
    RefreshAfterChange(ChangeKind::Edit, hint, object, flags, stored, stored ? 1 : 0);
}

// --- The end without a push ---

void CVexoDoc::RevertParts(size_t firstPart) {
    auto& parts = m_commit->Parts;
    {
        // Each step goes back without a capture of the other side and
        // without a refresh of its own: the commit refreshes once.
        ValueGuard<bool> quiet(UndoSuppressed, true);
        ValueGuard<bool> batch(UndoBatch, true);
        for (size_t k = parts.size(); k-- > firstPart;) {
            CUndo& part = *parts[k];
            const CUndoTarget target = ResolveStep(part);
            if (!target) continue;
            try {
                ApplyRecord(part, target);
            } catch (const std::exception&) {
                // What cannot be put back stays as the gesture left it.
            }
        }
    }
    if (firstPart < parts.size()) {
        parts.erase(parts.begin() + static_cast<ptrdiff_t>(firstPart), parts.end());
        m_commit->Touches.erase(m_commit->Touches.begin() + static_cast<ptrdiff_t>(firstPart), m_commit->Touches.end());
    }
}

void CVexoDoc::CloseCommit(int level, size_t firstPart, bool revert) {
    if (!m_commit || level < 0 || level >= m_commit->Levels) return;
    const bool putBack = revert && firstPart < m_commit->Parts.size();
    if (putBack) RevertParts(firstPart);
    if (level > 0) {
        m_commit->Levels = level;
        m_commit->Recording.resize(static_cast<size_t>(level));
        return;
    }
    const bool wasModified = m_commit->WasModified;
    m_commit.reset();
    UndoSuppressed = false;
    if (!putBack) return;
    // The model is as before the gesture; what it showed meanwhile is not.
    try {
        SetRecalcFlag();
        RefreshAfterChange(ChangeKind::Refresh, 0, nullptr, Refresh::NotModified);
    } catch (const std::exception&) {
    }
    // Putting the parts back marked the document; the whole gesture undone,
    // it is as it was.
    if (firstPart == 0) Modified = wasModified;
}

}  // namespace lumora
