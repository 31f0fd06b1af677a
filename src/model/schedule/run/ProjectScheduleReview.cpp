// What the user is told after a scheduling run: four one-time offers to fix
// tasks whose dates the run decided from incomplete or competing input, and
// the list of tasks outside the project's own start and finish.
#include <string>
#include <vector>

#include "model/records/EditCommit.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/RunLinks.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/options/VexoData.h"
#include "model/core/Time.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

bool CProject::AlwaysClearMustStart = false;
bool CProject::HideBoundsMessage = false;

namespace {

constexpr int kAskPin = 34427;
constexpr int kAskClearMustStart = 34428;
constexpr int kAskSetAlap = 34429;
constexpr int kAskClearAlap = 34430;
constexpr int kBoundsMessage = 34457;
constexpr int kDoNotAskAgain = 34949;

// The tasks of a question, one a line: twenty at most, the twentieth ending
// in "..." when more follow. Every task counts, shown or not.
class CTaskListText {
public:
    void Add(CTask* t) {
        ++m_count;
        if (m_count > 20) return;
        std::wstring label;
        t->GetLabel(label, 3);
        m_text += label;
        m_text += m_count == 20 ? L"..." : L"\r\n";
    }
    bool Empty() const { return m_count == 0; }
    const std::wstring& Text() const { return m_text; }

private:
    int m_count = 0;
    std::wstring m_text;
};

bool AskYesNo(int stringId, const CTaskListText& list) {
    return ShowMessageBox(LoadResString(stringId) + list.Text(), Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
}

// A message with a check box that starts ticked; answers the button and
// leaves the box's final state in `checked`.
int AskWithCheckBox(const std::wstring& text, unsigned buttons, bool& checked) {
    MessageRequest r;
    r.text = text;
    r.caption = ApplicationName();
    r.type = buttons | Msg::IconWarning;
    r.taskDialog = true;
    r.widthDialogUnits = 200;
    r.hasCheckBox = true;
    r.checkBoxText = LoadResString(kDoNotAskAgain);
    r.checkBoxChecked = true;
    const MessageReply reply = MessageHost().Show(r);
    checked = reply.checked;
    return reply.button;
}

// An accepted fix is a step of its own, which Ctrl+Z takes back before
// the edit that led to it. The review's own run has scheduled it: the
// step's refresh runs no upkeep of its own.
class CFixStep {
public:
    CFixStep(CVexoDocBase* doc, const std::vector<CTask*>& tasks, int field) : m_commit(doc) {
        for (CTask* t : tasks) m_commit.Field(t, field);
    }
    void Push() { m_commit.Push(-1, Refresh::NoUpkeep | Refresh::NoRecalc); }

private:
    CEditCommit m_commit;
};

std::vector<CTask*> TasksOf(const std::vector<std::pair<CTask*, TimeValue>>& listed) {
    std::vector<CTask*> tasks;
    tasks.reserve(listed.size());
    for (const auto& [t, start] : listed) tasks.push_back(t);
    return tasks;
}

}  // namespace

bool CProject::OfferScheduleFixes() {
    CVexoDocBase* doc = GetDoc();
    if (doc && (doc->Auxiliary || doc->InteractiveEdit)) return false;
    if (KeptStarts.size() != static_cast<size_t>(Tasks.GetSize())) return false;

    // Free tasks are pinned where the user had put them.
    {
        std::vector<std::pair<CTask*, TimeValue>> listed;
        CTaskListText text;
        for (int i = 0; i < Tasks.GetSize(); ++i) {
            CTask* t = Tasks.GetTask(i);
            if (t->ReadAct().Start > 0 || t->GetMustStart() > 0 || !t->IsLeaf() || t->AskedPin) continue;
            if (t->CountStartPredecessors() != 0) continue;
            t->AskedPin = 1;
            listed.emplace_back(t, KeptStarts[static_cast<size_t>(i)]);
            text.Add(t);
        }
        if (!listed.empty() && AskYesNo(kAskPin, text)) {
            CFixStep step(doc, TasksOf(listed), TaskField::MustStart);
            for (auto [t, start] : listed) t->SetMustStart(start, false);
            Recalculate();
            step.Push();
            return true;
        }
    }

    // A MustStart beside a start link: the link wins.
    if (!(Options().OfferScheduleFixesCheck && !AlwaysClearMustStart)) {
        std::vector<CTask*> listed;
        CTaskListText text;
        for (CBaseData* d : Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Type != LinkType::StartStart && l->Type != LinkType::FinishStart) continue;
            CTask* s = l->Succ;
            if (!s || s->ReadAct().Start > 0 || s->GetMustStart() <= 0 || s->AskedClearMustStart) continue;
            s->AskedClearMustStart = 1;
            listed.push_back(s);
            text.Add(s);
        }
        if (!listed.empty()) {
            bool yes = AlwaysClearMustStart;
            if (!yes) {
                bool checked = true;
                yes = AskWithCheckBox(LoadResString(kAskClearMustStart) + text.Text(), Msg::YesNo, checked) ==
                      Msg::IdYes;
                Options().OfferScheduleFixesCheck = checked;
            }
            if (yes) {
                if (Options().OfferScheduleFixesCheck) AlwaysClearMustStart = true;
                CFixStep step(doc, listed, TaskField::MustStart);
                const TimeValue now = TIME::Now();
                for (CTask* s : listed) {
                    s->SetModifiedTime(now);
                    s->ClearMustStart();
                }
                Recalculate();
                step.Push();
                return true;
            }
        }
    }

    // Successors of finish links run as late as possible.
    {
        std::vector<CTask*> listed;
        CTaskListText text;
        for (CBaseData* d : Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Type != LinkType::StartFinish && l->Type != LinkType::FinishFinish) continue;
            CTask* s = l->Succ;
            if (!s || s->AskedSetAlap) continue;
            s->AskedSetAlap = 1;
            listed.push_back(s);
            text.Add(s);
        }
        if (!listed.empty() && AskYesNo(kAskSetAlap, text)) {
            CFixStep step(doc, listed, TaskField::ALAP);
            for (CTask* s : listed) s->ALAP = 1;
            Recalculate();
            step.Push();
            return true;
        }
    }

    // ALAP tasks that no finish link holds back run as soon as possible.
    {
        std::vector<CTask*> listed;
        CTaskListText text;
        for (CBaseData* d : Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (!t->ALAP || t->AskedClearAlap) continue;
            bool finishLinked = false;
            for (CLink* l : t->Links) {
                if (l->IsActive() && l->Succ == t &&
                    (l->Type == LinkType::StartFinish || l->Type == LinkType::FinishFinish))
                    finishLinked = true;
            }
            if (finishLinked) continue;
            t->AskedClearAlap = 1;
            listed.push_back(t);
            text.Add(t);
        }
        if (!listed.empty() && AskYesNo(kAskClearAlap, text)) {
            CFixStep step(doc, listed, TaskField::ALAP);
            for (CTask* t : listed) t->ALAP = 0;
            Recalculate();
            step.Push();
            return true;
        }
    }
    return false;
}

void CProject::CheckProjectBounds() {
    if (!Options().CheckProjectBounds) return;
    CTask* summary = GetSummaryTask();
    const TimeValue ps = summary->GetMustStart(), pf = summary->GetMustFinish();
    if (ps <= 0 && pf <= 0) return;
    Tasks.ClearMarks();
    CTaskListText text;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        const TimeValue s = t->GetStart(false), f = t->GetFinish();
        const bool outside = (pf > 0 && (f > pf || s > pf)) || (s > 0 && s < ps) || (f > 0 && f < ps);
        if (!outside) continue;
        t->Mark = 1;
        t->OutsideBounds = 1;
        text.Add(t);
    }
    if (!HideBoundsMessage && !text.Empty()) {
        bool checked = true;
        AskWithCheckBox(LoadResString(kBoundsMessage) + text.Text(), Msg::Ok, checked);
        HideBoundsMessage = checked;
    }
    summary->OutsideBounds = 1;
}

}  // namespace lumora
