#include "ui/dialogs/PlaceDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/RATU.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/WorkItemTasks.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/dialogs/InsertRATUTaskDlg.h"
#include "views/CommandIds.h"
#include "views/controls/VexoCheckListBox.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

constexpr int kCaptionMulti = 462, kCaptionSingle = 544, kCaptionInsert = 544, kCaptionPlaceTasks = 34672;
constexpr int kCaptionCreatePlaces = 34288, kCaptionInsertDialog = 34671;
constexpr int kLabelName = 11, kLabelCodeName = 2;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

// A string of the language, or our own English while it has none.
wxString Str(int id, const wchar_t* english) {
    std::wstring text = LoadResString(id);
    return Wx(text.empty() ? std::wstring(english) : text);
}

// The text after the first line break of a string, when it has one.
wxString SecondLine(int id, const wchar_t* english) {
    wxString text = Str(id, english);
    const int at = text.Find('\n');
    if (at != wxNOT_FOUND && at + 1 < static_cast<int>(text.length())) return text.Mid(static_cast<size_t>(at) + 1);
    return text;
}

std::wstring LabelOf(CBaseData* element, int kind) {
    std::wstring text;
    if (element) element->GetLabel(text, kind);
    return text;
}

wxArrayString FilterItems() {
    wxArrayString items;
    items.Add(Str(34484, L"Lowest level"));
    for (int id = 793; id <= 797; ++id) items.Add(Str(id, L"Level"));
    return items;
}

int OutlineLevel(const CBaseHier* item) {
    int level = 0;
    for (const CBaseHier* p = item; p && level < 1000; p = p->Parent) ++level;
    return level;
}

bool HasPlaces(CVexoDoc& doc) { return doc.GetPlaceArray().FirstRoot.get() != nullptr; }

// The leaf tasks of a pool in the project, by start; equal starts keep
// the project's order.
void InsertPoolTasksByStart(CProject& project, CTaskPool* pool, std::vector<CTask*>& work) {
    project.Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* t = static_cast<CTask*>(h);
        if (t->HasChildren() || t->TaskPool != pool) return;
        const TimeValue start = t->GetStart();
        auto at = std::find_if(work.begin(), work.end(), [&](CTask* w) { return w->GetStart() > start; });
        work.insert(at, t);
    });
}

// The elements as the model's list.
struct DataList {
    CBaseDataList List;
    explicit DataList(const std::vector<CBaseData*>& elements) {
        List.Reserve(static_cast<int>(elements.size()));
        for (CBaseData* e : elements) List.Append(e);
    }
};

}  // namespace

std::vector<CPlace*> FilteredPlaces(CVexoDoc& doc, int filterItem) {
    std::vector<CPlace*> out;
    doc.GetPlaceArray().ForEachInOutline([&](CBaseHier* h) {
        const bool keep = filterItem <= 0 ? !h->HasChildren() : OutlineLevel(h) == filterItem;
        if (keep) out.push_back(static_cast<CPlace*>(h));
    });
    return out;
}

// --- The list dialogs' base ---

CListDlg::CListDlg(wxWindow* parent, const wxString& title) : CVexoDlg(parent, kFormTemplate, title) {
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (e.GetId() == wxID_OK) {
            if (Apply()) EndModal(wxID_OK);
            return;
        }
        if (e.GetId() == wxID_CANCEL || !RunCommand(e.GetId())) e.Skip();
    });
}

bool CListDlg::RunCommand(int) { return false; }

void CListDlg::Append(wxListBox* list, CBaseData* element, int labelKind) {
    list->Append(Wx(LabelOf(element, labelKind)), element);
}

std::vector<CBaseData*> CListDlg::Elements(wxListBox* list) {
    std::vector<CBaseData*> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(static_cast<CBaseData*>(list->GetClientData(i)));
    return out;
}

void CListDlg::MoveSelected(wxListBox* from, wxListBox* to) {
    const int at = from->GetSelection();
    if (at == wxNOT_FOUND) return;
    const wxString text = from->GetString(static_cast<unsigned>(at));
    void* data = from->GetClientData(static_cast<unsigned>(at));
    from->Delete(static_cast<unsigned>(at));
    const int before = to->GetSelection();
    if (before == wxNOT_FOUND) to->Append(text, data);
    else to->Insert(text, static_cast<unsigned>(before), data);
    if (from->GetCount() > 0) from->SetSelection(std::min(at, static_cast<int>(from->GetCount()) - 1));
}

void CListDlg::Shift(wxListBox* list, int by) {
    const int at = list->GetSelection();
    const int to = at + by;
    if (at == wxNOT_FOUND || to < 0 || to >= static_cast<int>(list->GetCount())) return;
    const wxString text = list->GetString(static_cast<unsigned>(at));
    void* data = list->GetClientData(static_cast<unsigned>(at));
    list->Delete(static_cast<unsigned>(at));
    list->Insert(text, static_cast<unsigned>(to), data);
    list->SetSelection(to);
}

void CListDlg::ReverseItems(wxListBox* list) {
    const unsigned n = list->GetCount();
    if (n < 2) return;
    std::vector<std::pair<wxString, void*>> items;
    for (unsigned i = 0; i < n; ++i) items.emplace_back(list->GetString(i), list->GetClientData(i));
    list->Clear();
    for (auto it = items.rbegin(); it != items.rend(); ++it) list->Append(it->first, it->second);
}

wxButton* CListDlg::AddButton(wxSizer* sizer, int id, const wxString& label) {
    auto* button = new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    sizer->Add(button, 0, wxALL | wxEXPAND, 2);
    return button;
}

void CListDlg::AddOkCancel(wxSizer* sizer) {
    sizer->Add(new wxButton(this, wxID_OK, Str(5100, L"OK")), 0, wxALL, 4);
    sizer->Add(new wxButton(this, wxID_CANCEL, Str(5101, L"Cancel")), 0, wxALL, 4);
}

void CListDlg::AddListPair(wxSizer* top, wxListBox*& left, wxListBox*& right) {
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    left = new wxListBox(this, ListId::Available, wxDefaultPosition, wxSize(220, 280), 0, nullptr, wxLB_SINGLE);
    right = new wxListBox(this, ListId::Chosen, wxDefaultPosition, wxSize(220, 280), 0, nullptr, wxLB_SINGLE);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    AddButton(middle, ListId::AllBack, "<<");
    AddButton(middle, ListId::MoveBack, "<");
    AddButton(middle, ListId::MoveOn, ">");
    AddButton(middle, ListId::AllOn, ">>");
    lists->Add(left, 1, wxEXPAND | wxALL, 4);
    lists->Add(middle, 0, wxALIGN_TOP | wxTOP, 4);
    lists->Add(right, 1, wxEXPAND | wxALL, 4);
    lists->Add(AddUpDown(ListId::Up, ListId::Down), 0, wxEXPAND);
    top->Add(lists, 1, wxEXPAND);
}

wxSizer* CListDlg::AddUpDown(int up, int down) {
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->AddStretchSpacer();
    AddButton(side, up, wxString::FromUTF8("\xE2\x96\xB2"));
    AddButton(side, down, wxString::FromUTF8("\xE2\x96\xBC"));
    side->AddStretchSpacer();
    return side;
}

void CListDlg::Finish(wxSizer* top) {
    SetSizerAndFit(top);
    SetSize(wxSize(std::max(GetSize().x, 560), std::max(GetSize().y, 420)));
    ApplyBackground();
    CentreOnParent();
}

// --- Task pool places ---

CPlaceDlg::CPlaceDlg(wxWindow* parent, const CPlaceDialogRequest& request, bool newPool)
    : CListDlg(parent, newPool ? Str(34669, L"New task pool") : Str(34672, L"Working order")), m_request(request) {
    for (CBaseData* e : request.Pools)
        if (auto* p = dynamic_cast<CTaskPool*>(e)) m_pools.push_back(p);
    if (m_pools.size() < 2) m_pools.clear();
    auto* top = new wxBoxSizer(wxVERTICAL);
    Filter = new wxChoice(this, ListId::Filter, wxDefaultPosition, wxDefaultSize, FilterItems());
    Filter->SetSelection(0);
    top->Add(Filter, 0, wxALL, 4);
    AddListPair(top, Available, Chosen);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    AddOkCancel(bottom);
    AddButton(bottom, ListId::CreatePlaces, Str(34677, L"Create places..."));
    AddButton(bottom, ListId::ImportPlaces, Str(34586, L"Import..."));
    bottom->AddStretchSpacer();
    AddButton(bottom, ListId::Reverse, Str(34157, L"Reverse"));
    top->Add(bottom, 0, wxEXPAND | wxALL, 4);
    Available->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { RunCommand(ListId::MoveOn); });
    Chosen->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { RunCommand(ListId::MoveBack); });
    Filter->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RunCommand(ListId::Filter); });

    CVexoDoc* doc = request.Document;
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (doc && project && !MultiMode()) {
        // The pool's places chosen, the other leaves available.
        std::unordered_set<CPlace*> used;
        project->Tasks.ForEachInOutline([&](CBaseHier* h) {
            auto* t = static_cast<CTask*>(h);
            if (t->TaskPool == request.Pool && t->GetPlace()) used.insert(t->GetPlace());
        });
        for (CPlace* p : FilteredPlaces(*doc, 0)) Append(used.count(p) ? Chosen : Available, p, kLabelName);
    } else if (doc && project) {
        // The places in the order the pools' tasks reach them, pool after
        // pool; the working list is kept over the pools.
        std::vector<CTask*> work;
        std::unordered_set<CPlace*> chosen;
        for (CTaskPool* pool : m_pools) {
            InsertPoolTasksByStart(*project, pool, work);
            for (CTask* t : work) {
                CPlace* p = t->GetPlace();
                if (p && chosen.insert(p).second) Append(Chosen, p, kLabelCodeName);
            }
        }
        for (CPlace* p : FilteredPlaces(*doc, 0))
            if (!chosen.count(p)) Append(Available, p, kLabelName);
    }
    RefreshPlaceButtons();
    Finish(top);
}

void CPlaceDlg::FillFiltered(wxListBox* into) {
    Available->Clear();
    Chosen->Clear();
    if (!m_request.Document) return;
    for (CPlace* p : FilteredPlaces(*m_request.Document, Filter->GetSelection())) Append(into, p, kLabelName);
}

void CPlaceDlg::RefreshPlaceButtons() {
    const bool none = m_request.Document && !HasPlaces(*m_request.Document);
    FindWindow(ListId::CreatePlaces)->Enable(none);
    FindWindow(ListId::ImportPlaces)->Enable(none && m_request.Import != nullptr);
}

bool CPlaceDlg::RunCommand(int id) {
    switch (id) {
        case ListId::Filter:
        case ListId::AllBack: FillFiltered(Available); return true;
        case ListId::AllOn: FillFiltered(Chosen); return true;
        case ListId::MoveOn: MoveSelected(Available, Chosen); return true;
        case ListId::MoveBack: MoveSelected(Chosen, Available); return true;
        case ListId::Up: Shift(Chosen, -1); return true;
        case ListId::Down: Shift(Chosen, 1); return true;
        case ListId::Reverse: ReverseItems(Chosen); return true;
        case ListId::CreatePlaces:
        case ListId::ImportPlaces: {
            CVexoDoc* doc = m_request.Document;
            if (!doc || HasPlaces(*doc)) return true;
            bool done = false;
            if (id == ListId::CreatePlaces) {
                CCreatePlacesDlg dlg(this, doc);
                done = dlg.ShowModal() == wxID_OK;
            } else if (m_request.Import) {
                m_request.Import(Cmd::ImportPlaces);
                done = true;
            }
            if (done) {
                Filter->SetSelection(0);
                FillFiltered(Available);
            }
            RefreshPlaceButtons();
            return true;
        }
        default: return false;
    }
}

bool CPlaceDlg::Apply() {
    CVexoDoc* doc = m_request.Document;
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!project) return true;
    const std::vector<CBaseData*> places = Elements(Chosen);
    if (places.empty()) return true;
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    const DataList placeList(places);
    if (MultiMode()) {
        CBaseDataList pools;
        for (CTaskPool* p : m_pools) pools.Append(p);
        // The pools' own tasks on these places, chained again.
        project->CreateTasksOnPlaces(pools, placeList.List, true, true, true, false, false);
    } else {
        CBaseDataList pools;
        pools.Append(m_request.Pool);
        project->CreateTasksOnPlaces(pools, placeList.List, true, true, false, false, false);
    }
    commit.Push(MultiMode() ? kCaptionMulti : kCaptionSingle);
    return true;
}

// --- Task pool tasks order ---

CTaskPoolTasksDlg::CTaskPoolTasksDlg(wxWindow* parent, const CPlaceDialogRequest& request, bool newPool)
    : CListDlg(parent, newPool ? Str(34669, L"New task pool") : Str(34672, L"Working order")), m_request(request) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    Tasks = new wxListBox(this, ListId::Chosen, wxDefaultPosition, wxSize(420, 280), 0, nullptr, wxLB_SINGLE);
    row->Add(Tasks, 1, wxEXPAND | wxALL, 4);
    row->Add(AddUpDown(ListId::Up, ListId::Down), 0, wxEXPAND);
    top->Add(row, 1, wxEXPAND);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    AddOkCancel(bottom);
    AddButton(bottom, ListId::Reverse, Str(34157, L"Reverse"));
    top->Add(bottom, 0, wxALL, 4);
    CProject* project = request.Document ? request.Document->GetProject(-1) : nullptr;
    if (project && request.Pool) {
        std::vector<CTask*> work;
        InsertPoolTasksByStart(*project, request.Pool, work);
        for (CTask* t : work) Append(Tasks, t, kLabelCodeName);
    }
    Finish(top);
}

bool CTaskPoolTasksDlg::RunCommand(int id) {
    switch (id) {
        case ListId::Up: Shift(Tasks, -1); return true;
        case ListId::Down: Shift(Tasks, 1); return true;
        case ListId::Reverse: ReverseItems(Tasks); return true;
        default: return false;
    }
}

bool CTaskPoolTasksDlg::Apply() {
    CVexoDoc* doc = m_request.Document;
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    const std::vector<CBaseData*> tasks = Elements(Tasks);
    if (!project || tasks.empty()) return true;
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    project->LinkTasksInSequence(DataList(tasks).List, true);
    commit.Push(kCaptionMulti);
    return true;
}

// --- Place tasks ---

CPlaceTasksDlg::CPlaceTasksDlg(wxWindow* parent, const CPlaceDialogRequest& request)
    : CListDlg(parent, Str(34672, L"Working order")), m_request(request) {
    m_project = request.Document ? request.Document->GetProject(0) : nullptr;
    for (CBaseData* e : request.Places)
        if (auto* p = dynamic_cast<CPlace*>(e)) m_places.push_back(p);
    auto* top = new wxBoxSizer(wxVERTICAL);
    LinkOption = new wxCheckBox(this, ListId::LinkOption, Str(585, L"Link in this order"));
    top->Add(LinkOption, 0, wxALL, 4);
    AddListPair(top, Free, Order);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    AddOkCancel(bottom);
    bottom->AddStretchSpacer();
    AddButton(bottom, ListId::Reverse, Str(34157, L"Reverse"));
    top->Add(bottom, 0, wxEXPAND | wxALL, 4);
    Free->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { RunCommand(ListId::MoveOn); });
    Order->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { RunCommand(ListId::MoveBack); });

    if (m_places.size() == 1) {
        const std::vector<CTask*> tasks = TasksOf(m_places.front());
        // The chain from its head: the first task without a place
        // predecessor that has a successor.
        CTask* head = nullptr;
        for (CTask* t : tasks)
            if (!t->PlacePred && t->PlaceSucc) {
                head = t;
                break;
            }
        std::unordered_set<CTask*> chained;
        for (CTask* t = head; t && chained.size() <= tasks.size() && chained.insert(t).second; t = t->PlaceSucc)
            Append(Order, t, kLabelName);
        for (CTask* t : tasks)
            if (!chained.count(t)) Append(Free, t, kLabelName);
    } else if (MultiMode()) {
        FillMultiPools(Order);
    }
    Finish(top);
}

std::vector<CTask*> CPlaceTasksDlg::TasksOf(CPlace* place) {
    std::vector<CTask*> out;
    if (!m_project) return out;
    m_project->Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* t = static_cast<CTask*>(h);
        if (!t->HasChildren() && t->GetPlace() == place) out.push_back(t);
    });
    return out;
}

void CPlaceTasksDlg::FillMultiPools(wxListBox* into) {
    Free->Clear();
    Order->Clear();
    std::unordered_set<CTaskPool*> seen;
    for (CPlace* p : m_places)
        for (CTask* t : TasksOf(p))
            if (t->TaskPool && seen.insert(t->TaskPool).second) Append(into, t->TaskPool, kLabelName);
}

bool CPlaceTasksDlg::RunCommand(int id) {
    switch (id) {
        case ListId::MoveOn: MoveSelected(Free, Order); return true;
        case ListId::MoveBack: MoveSelected(Order, Free); return true;
        case ListId::Up: Shift(Order, -1); return true;
        case ListId::Down: Shift(Order, 1); return true;
        case ListId::Reverse: ReverseItems(Order); return true;
        case ListId::AllOn:
        case ListId::AllBack: {
            if (MultiMode()) {
                FillMultiPools(id == ListId::AllOn ? Order : Free);
                return true;
            }
            wxListBox* from = id == ListId::AllOn ? Free : Order;
            wxListBox* to = id == ListId::AllOn ? Order : Free;
            while (from->GetCount() > 0) {
                from->SetSelection(0);
                MoveSelected(from, to);
            }
            return true;
        }
        default: return false;
    }
}

bool CPlaceTasksDlg::Apply() {
    CVexoDoc* doc = m_request.Document;
    if (!m_project || m_places.empty()) return true;
    const std::vector<CBaseData*> order = Elements(Order);
    CEditCommit commit(doc);
    commit.Collection(&m_project->Tasks);
    auto unchain = [](CTask* t) {
        t->PlacePred = nullptr;
        t->PlaceSucc = nullptr;
        t->BufferFlags = static_cast<uint8_t>(t->BufferFlags & ~1);
    };
    auto chain = [](CTask* previous, CTask* t) {
        if (!previous || previous == t) return;
        t->SetPlacePred(previous);
        previous->SetPlaceSucc(t, false);
    };
    if (!MultiMode()) {
        if (LinkOption->GetValue()) m_project->LinkTasksInSequence(DataList(order).List, true);
        for (CTask* t : TasksOf(m_places.front())) unchain(t);
        CTask* previous = nullptr;
        for (CBaseData* e : order) {
            auto* t = static_cast<CTask*>(e);
            chain(previous, t);
            previous = t;
        }
    } else {
        if (LinkOption->GetValue()) {
            std::vector<CBaseData*> places(m_places.begin(), m_places.end());
            m_project->CreateTasksOnPlaces(DataList(order).List, DataList(places).List, true, false, true, false, false);
        }
        for (CPlace* place : m_places) {
            const std::vector<CTask*> tasks = TasksOf(place);
            for (CTask* t : tasks) unchain(t);
            CTask* previous = nullptr;
            for (CBaseData* pool : order) {
                auto it = std::find_if(tasks.begin(), tasks.end(), [&](CTask* t) { return t->TaskPool == pool; });
                if (it == tasks.end()) continue;
                chain(previous, *it);
                (*it)->BufferFlags = static_cast<uint8_t>((*it)->BufferFlags | 1);
                previous = *it;
            }
        }
    }
    doc->SetRecalcFlag();
    commit.Push(kCaptionPlaceTasks);
    return true;
}

// --- Insert tasks ---

CInsertTasksDlg::CInsertTasksDlg(wxWindow* parent, const CPlaceDialogRequest& request)
    : CListDlg(parent, SecondLine(kCaptionInsertDialog, L"Insert tasks")), m_request(request) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    Filter = new wxChoice(this, ListId::Filter, wxDefaultPosition, wxDefaultSize, FilterItems());
    Filter->SetSelection(0);
    top->Add(Filter, 0, wxALL, 4);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    Places = new CVexoCheckListBox(this, ListId::Available, wxSize(240, 300));
    Pools = new CVexoCheckListBox(this, ListId::Chosen, wxSize(240, 300));
    lists->Add(Places, 1, wxEXPAND | wxALL, 4);
    lists->Add(AddUpDown(ListId::MoveBack, ListId::MoveOn), 0, wxEXPAND);
    lists->Add(Pools, 1, wxEXPAND | wxALL, 4);
    lists->Add(AddUpDown(ListId::Up, ListId::Down), 0, wxEXPAND);
    top->Add(lists, 1, wxEXPAND);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    AddButton(middle, ListId::CreatePlaces, Str(34677, L"Create places..."));
    AddButton(middle, ListId::ReversePlaces, Str(34157, L"Reverse"));
    middle->AddStretchSpacer();
    AddButton(middle, ListId::Reverse, Str(34157, L"Reverse"));
    top->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    AddOkCancel(bottom);
    AddButton(bottom, ListId::ImportPlaces, Str(34586, L"Import..."));
    // The work-content library's pools come with that library.
    AddButton(bottom, ListId::LibraryPools, "RATU");
    AddButton(bottom, ListId::ImportPools, Str(34586, L"Import..."));
    top->Add(bottom, 0, wxEXPAND | wxALL, 4);
    Filter->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RunCommand(ListId::Filter); });

    if (request.Document) {
        FillPlaces(FilteredPlaces(*request.Document, 0), true);
        FillPools();
    }
    RefreshPlaceButtons();
    Finish(top);
}

void CInsertTasksDlg::FillPlaces(const std::vector<CPlace*>& places, bool preselected) {
    Places->Clear();
    CVexoDoc* doc = m_request.Document;
    if (!doc) return;
    // The no-place item: checked only while there are no places.
    Places->AppendChecked(Str(34699, L"(no place)"), nullptr, !HasPlaces(*doc));
    const std::unordered_set<CBaseData*> chosen(m_request.Places.begin(), m_request.Places.end());
    for (CPlace* p : places)
        Places->AppendChecked(Wx(LabelOf(p, kLabelName)), p, !preselected || chosen.empty() || chosen.count(p));
}

void CInsertTasksDlg::FillPools() {
    Pools->Clear();
    CVexoDoc* doc = m_request.Document;
    if (!doc) return;
    const std::unordered_set<CBaseData*> chosen(m_request.Pools.begin(), m_request.Pools.end());
    doc->TaskPools().ForEachInOutline([&](CBaseHier* h) {
        Pools->AppendChecked(Wx(LabelOf(h, kLabelName)), static_cast<CBaseData*>(h), chosen.count(h) != 0);
    });
}

void CInsertTasksDlg::RefreshPlaceButtons() {
    const bool none = m_request.Document && !HasPlaces(*m_request.Document);
    FindWindow(ListId::CreatePlaces)->Enable(none);
    FindWindow(ListId::ImportPlaces)->Enable(m_request.Import != nullptr);
    FindWindow(ListId::ImportPools)->Enable(m_request.Import != nullptr);
}

bool CInsertTasksDlg::RunCommand(int id) {
    CVexoDoc* doc = m_request.Document;
    switch (id) {
        case ListId::MoveBack: Places->MoveSelected(-1); return true;
        case ListId::MoveOn: Places->MoveSelected(1); return true;
        case ListId::Up: Pools->MoveSelected(-1); return true;
        case ListId::Down: Pools->MoveSelected(1); return true;
        case ListId::ReversePlaces: Places->Reverse(); return true;
        case ListId::Reverse: Pools->Reverse(); return true;
        case ListId::Filter:
            if (doc) FillPlaces(FilteredPlaces(*doc, Filter->GetSelection()), false);
            return true;
        case ListId::CreatePlaces: {
            if (!doc || HasPlaces(*doc)) return true;
            CCreatePlacesDlg dlg(this, doc);
            if (dlg.ShowModal() == wxID_OK) {
                Filter->SetSelection(0);
                FillPlaces(FilteredPlaces(*doc, 0), false);
            }
            RefreshPlaceButtons();
            return true;
        }
        case ListId::LibraryPools:
            if (doc && !doc->ReadOnly && !doc->IsWriteProtected()) AddLibraryPools();
            return true;
        case ListId::ImportPlaces:
        case ListId::ImportPools:
            if (!doc || !m_request.Import) return true;
            m_request.Import(id == ListId::ImportPlaces ? Cmd::ImportPlaces : Cmd::ImportTaskPools);
            if (id == ListId::ImportPlaces) {
                Filter->SetSelection(0);
                FillPlaces(FilteredPlaces(*doc, 0), false);
            } else {
                m_request.Pools.clear();
                FillPools();
            }
            RefreshPlaceButtons();
            return true;
        default: return false;
    }
}

void CInsertTasksDlg::AddLibraryPools() {
    CVexoDoc* doc = m_request.Document;
    CInsertRATUTaskDlg dlg(this, CInsertRATUTaskDlg::Host{}, false, true);
    if (dlg.ChooseFromLibrary()) {
        // The pools and their sub-pools are one step of the pool collection.
        CEditCommit commit(doc);
        CTaskPoolArray& pools = doc->TaskPools();
        commit.Collection(&pools);
        int made = 0;
        for (CRATU* item : dlg.Returned) {
            // An earlier item may have taken this one as its sub-pool.
            if (!item->Checked) continue;
            auto* pool = static_cast<CTaskPool*>(pools.NewElement());
            pools.AppendRoot(pool);
            pools.RenumberOutline();
            SetPoolFromRatu(*pool, *item, false);
            pool->IsCollapsed = false;
            ++made;
        }
        if (made > 0) {
            pools.RenumberOutline();
            doc->SetRecalcFlag();
            commit.Push(kCaptionInsert);
        }
        m_request.Pools.clear();
        FillPools();
    }
}

bool CInsertTasksDlg::Apply() {
    CVexoDoc* doc = m_request.Document;
    CProject* project = doc ? doc->GetProject(0) : nullptr;
    if (!project) return true;
    std::vector<CBaseData*> places, pools;
    for (void* e : Places->CheckedElements()) places.push_back(static_cast<CBaseData*>(e));
    for (void* e : Pools->CheckedElements()) pools.push_back(static_cast<CBaseData*>(e));
    // Nothing checked on either side: nothing to make, no step.
    if (places.empty() || pools.empty()) return true;
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    project->CreateTasksOnPlaces(DataList(pools).List, DataList(places).List, false, true, false, false, false);
    commit.Push(kCaptionInsert);
    return true;
}

// --- Create places ---

CCreatePlacesDlg::CCreatePlacesDlg(wxWindow* parent, CVexoDoc* doc)
    : CVexoDlg(parent, kFormTemplate, Str(kCaptionCreatePlaces, L"Create places")), m_doc(doc) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(4, wxSize(6, 4));
    grid->AddGrowableCol(0, 1);
    wxArrayString styles;
    styles.Add("1,2,3...");
    styles.Add("A,B,C...");
    for (int k = 0; k < kLevels; ++k) {
        Row& row = Rows[k];
        row.Prefix = new wxTextCtrl(this, IdPrefix + k, wxString(), wxDefaultPosition, wxSize(240, -1));
        row.Numbering = new wxChoice(this, IdNumbering + k, wxDefaultPosition, wxDefaultSize, styles);
        row.Numbering->SetSelection(0);
        row.Count = new wxTextCtrl(this, IdCount + k, "0", wxDefaultPosition, wxSize(60, -1), wxTE_RIGHT);
        row.Spin = new wxSpinButton(this, IdSpin + k, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_WRAP);
        row.Spin->SetRange(0, kMaxCount);
        row.Spin->SetValue(0);
        // The spinner writes its position into the box; a typed count
        // moves the spinner, held to its range.
        row.Spin->Bind(wxEVT_SPIN, [box = row.Count](wxSpinEvent& e) { box->ChangeValue(wxString::Format("%d", e.GetPosition())); });
        row.Count->Bind(wxEVT_KILL_FOCUS, [box = row.Count, spin = row.Spin](wxFocusEvent& e) {
            e.Skip();
            const int n = ReadCount(box->GetValue().ToStdWstring());
            spin->SetValue(n);
            box->ChangeValue(wxString::Format("%d", n));
        });
        grid->Add(row.Prefix, 1, wxEXPAND);
        grid->Add(row.Numbering, 0);
        grid->Add(row.Count, 0);
        grid->Add(row.Spin, 0, wxEXPAND);
    }
    top->Add(grid, 1, wxEXPAND | wxALL, 8);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(this, wxID_OK, Str(5100, L"OK")), 0, wxALL, 4);
    bottom->Add(new wxButton(this, wxID_CANCEL, Str(5101, L"Cancel")), 0, wxALL, 4);
    bottom->Add(new wxButton(this, ListId::Create, Str(34095, L"Create")), 0, wxALL, 4);
    top->Add(bottom, 0, wxALL, 4);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        switch (e.GetId()) {
            case ListId::Create: Generate(); return;
            case wxID_OK:
                if (Apply()) EndModal(wxID_OK);
                return;
            case wxID_CANCEL:
                CancelGeneration();
                EndModal(wxID_CANCEL);
                return;
            default: e.Skip();
        }
    });
    // The window's close button cancels as Cancel does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        CancelGeneration();
        e.Skip();
    });
    SetSizerAndFit(top);
    ApplyBackground();
    CentreOnParent();
}

CCreatePlacesDlg::~CCreatePlacesDlg() { CancelGeneration(); }

int CCreatePlacesDlg::ReadCount(const std::wstring& text) {
    const std::wstring t = Trim(text);
    if (t.empty()) return 0;
    wchar_t* end = nullptr;
    const double value = std::wcstod(t.c_str(), &end);
    if (end == t.c_str() || !std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::floor(value), 0.0, static_cast<double>(kMaxCount)));
}

std::wstring CCreatePlacesDlg::NumberText(int style, int i) {
    if (style == 1) return std::wstring(1, static_cast<wchar_t>(L'A' + i));
    return std::to_wstring(i + 1);
}

bool CCreatePlacesDlg::Generate() {
    if (!m_doc) return false;
    struct Level {
        std::wstring Prefix;
        int Style = 0, Count = 0;
    } levels[kLevels];
    long long total = 0, product = 1;
    for (int k = 0; k < kLevels; ++k) {
        Row& row = Rows[k];
        levels[k].Prefix = row.Prefix->GetValue().ToStdWstring();
        levels[k].Style = std::max(0, row.Numbering->GetSelection());
        levels[k].Count = ReadCount(row.Count->GetValue().ToStdWstring());
        row.Spin->SetValue(levels[k].Count);
        row.Count->ChangeValue(wxString::Format("%d", levels[k].Count));
        product *= levels[k].Count;
        total += product;
    }
    if (total > kMaxPlaces) {
        ShowMessageBox(Format(L"%lld places are more than one tree holds (%lld).", total, kMaxPlaces));
        return false;
    }
    CPlaceArray& places = m_doc->GetPlaceArray();
    // One step from before the first generation to the dialog's end: the
    // places and the tasks' places, which Cancel puts back.
    if (!m_commit) {
        m_commit = std::make_unique<CEditCommit>(m_doc);
        m_commit->Collection(&places);
        for (int i = 0; i < m_doc->Projects().GetSize(); ++i)
            if (CProject* project = m_doc->GetProject(i)) m_commit->Collection(&project->Tasks);
    }
    // The tasks leave the places that go.
    for (int i = 0; i < m_doc->Projects().GetSize(); ++i)
        if (CProject* project = m_doc->GetProject(i))
            for (CBaseData* d : project->Tasks) {
                auto* t = static_cast<CTask*>(d);
                if (t->PlaceId >= 0 || t->PlaceCache) t->ClearPlace();
            }
    places.RemoveAll();
    // Each level under every place of the level above, in creation order.
    auto build = [&](auto& self, int k, CPlace* parent) -> void {
        if (k >= kLevels) return;
        CPlace* previous = nullptr;
        for (int i = 0; i < levels[k].Count; ++i) {
            auto* place = static_cast<CPlace*>(places.NewElement());
            const std::wstring text = levels[k].Prefix + NumberText(levels[k].Style, i);
            place->Code = Trim(text);
            place->Name = text;
            place->Parent = parent;
            places.Insert(place, nullptr, previous, false);
            previous = place;
            self(self, k + 1, place);
        }
    };
    build(build, 0, nullptr);
    places.RenumberOutline();
    places.UpdatePlaceTexts();
    m_doc->RefreshInsideGesture(nullptr);
    return true;
}

bool CCreatePlacesDlg::Apply() {
    if (!Generate()) return false;
    if (m_commit) m_commit->Push(kCaptionCreatePlaces);
    m_commit.reset();
    return true;
}

void CCreatePlacesDlg::CancelGeneration() {
    if (!m_commit) return;
    m_commit->Revert();
    m_commit.reset();
    if (m_doc) m_doc->RefreshAfterChange(0, nullptr, Refresh::NotModified);
}

// --- The seam ---

bool CWxPlaceDialogs::PoolPlaces(const CPlaceDialogRequest& request) {
    CPlaceDlg dlg(request.Parent, request);
    return dlg.ShowModal() == wxID_OK;
}

bool CWxPlaceDialogs::PoolTasksOrder(const CPlaceDialogRequest& request) {
    CTaskPoolTasksDlg dlg(request.Parent, request);
    return dlg.ShowModal() == wxID_OK;
}

bool CWxPlaceDialogs::PlaceTasks(const CPlaceDialogRequest& request) {
    CPlaceTasksDlg dlg(request.Parent, request);
    return dlg.ShowModal() == wxID_OK;
}

bool CWxPlaceDialogs::InsertTasks(const CPlaceDialogRequest& request) {
    CInsertTasksDlg dlg(request.Parent, request);
    return dlg.ShowModal() == wxID_OK;
}

bool CWxPlaceDialogs::CreatePlaces(const CPlaceDialogRequest& request) {
    CCreatePlacesDlg dlg(request.Parent, request.Document);
    return dlg.ShowModal() == wxID_OK;
}

}  // namespace lumora
