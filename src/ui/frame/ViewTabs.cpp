// The main frame's view tabs: one tab per view of the document in the
// order of its view list, then "+". A view gets its window when its tab is
// first shown; the others are stored configurations. Every change of the
// tabs (add, insert, delete, move, duplicate, rename) is one step of the
// document's views, and an undo of such a step rebuilds the tabs from the
// list it put back.
#include <algorithm>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "document/RecentFileList.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainTabCtrl.h"
#include "views/PopupMenus.h"
#include "views/docview/VexoView.h"
#include "views/grid/VexoGrid.h"

namespace lumora {

namespace {

constexpr int kInsertView = 32826;
constexpr int kDeleteView = 32827;
constexpr int kRenameView = 32838;
constexpr int kMoveLeft = 33168;
constexpr int kMoveRight = 33169;
constexpr int kDuplicateView = 33691;
constexpr int kAddElement = 33104;
constexpr int kRemoveLastElement = 33105;
constexpr int kEqualHeights = 33172;
constexpr int kCopyView = 1278;
constexpr int kPasteView = 1276;
constexpr int kCopyViewPicture = 32825, kSaveViewPicture = 34478;
constexpr int kRecentViewsFirst = 7000;
constexpr int kBaseViewsFirst = 17000;
// The tab row's context menu (its first submenu).
constexpr int kViewTabMenu = 142;
constexpr int kViewCaption = 594;
constexpr int kViewNameBase = 714;
constexpr int kNameNeeded = 35500;
constexpr int kKeepViewsQuestion = 34762;
constexpr int kDamagedView = 39602;

// The view clipboard's format; paste stays off until this run has copied.
const char* const kViewFormat = "Orsella View format 1.0.279.0";
bool g_viewFormatUsed = false;

// Every revision's fields in line, the clipboard flag set.
void PrepareViewArchive(CVexoArchive& ar, CVexoDoc* doc) {
    ar.LinkAllToSelf();
    ar.PasteFlag = 1;
    ar.Document = doc;
}

// A step of the tabs alone: the views that stay keep their rows.
constexpr int kTabStepFlags =
    Refresh::NoViews | Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons | Refresh::NoWaitCursor;

// The user-level keys of the view tab commands.
struct TabCommandKey {
    int Command;
    const wchar_t* Key;
};
constexpr TabCommandKey kTabCommandKeys[] = {
    {kMoveLeft, L"ShowMoveLeftInViewTabControl"},
    {kMoveRight, L"ShowMoveRightInViewTabControl"},
    {kInsertView, L"ShowInsertViewInViewTabControl"},
    {kDeleteView, L"ShowDeleteViewInViewTabControl"},
    {kRenameView, L"ShowRenameViewInViewTabControl"},
    {kAddElement, L"ShowAddElementInViewTabControl"},
    {kRemoveLastElement, L"ShowRemoveLastElementInViewTabControl"},
    {kEqualHeights, L"ShowFitElementsInViewTabControl"},
    {kDuplicateView, L"ShowDuplicateViewInViewTabControl"},
};

// A view that has no window yet, as the frame's refresh and tabs see it.
class CStoredViewTab : public IFrameView {
public:
    explicit CStoredViewTab(CDocView* view) : m_view(view) {}
    std::wstring ViewName() const override { return m_view->GetViewName(); }
    bool IsViewVisible() const override { return false; }
    // Its rows are built when its window is made.
    void RefreshViewParts(bool) override {}
    void RedrawViewParts(CBaseData*) override {}

private:
    CDocView* m_view;
};

std::wstring Doubled(const std::wstring& text) {
    std::wstring out = text;
    ReplaceAll(out, L"&", L"&&");
    return out;
}

std::wstring NumberedName(int index) { return LoadResText(kViewNameBase) + L" " + std::to_wstring(index); }

}  // namespace

std::wstring CMainFrame::TabText(const std::wstring& viewName) {
    std::wstring out = viewName;
    ReplaceAll(out, L"&&", L"&");
    return out;
}

wxWindow* CMainFrame::WindowOf(const CDocView* view) const {
    if (!view) return nullptr;
    for (wxWindow* w : m_viewWindows) {
        auto* window = dynamic_cast<CVexoView*>(w);
        if (window && window->DocEntry() == view) return w;
    }
    return nullptr;
}

CDocView* CMainFrame::ViewConfig(CVexoDoc& doc, int index) {
    if (index < 0 || static_cast<size_t>(index) >= doc.Views.size()) return nullptr;
    CDocView* entry = doc.Views[static_cast<size_t>(index)].get();
    if (auto* window = dynamic_cast<CVexoView*>(WindowOf(entry))) return window;
    return entry;
}

int CMainFrame::ViewCount() {
    CVexoDoc* doc = GetActiveDocument();
    return doc ? static_cast<int>(doc->Views.size()) : 0;
}

CDocView* CMainFrame::GetDocView(int index) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || index < 0 || static_cast<size_t>(index) >= doc->Views.size()) return nullptr;
    return doc->Views[static_cast<size_t>(index)].get();
}

wxWindow* CMainFrame::MakeViewWindow(CVexoDoc& doc, int index) {
    ClientViewFactory& factory = ClientFactory();
    if (!factory) return nullptr;
    wxWindow* window = factory(m_clientArea, *this, doc, index);
    if (!window) return nullptr;
    window->Hide();
    m_clientArea->GetSizer()->Add(window, 1, wxEXPAND);
    m_viewWindows.push_back(window);
    // The view follows the document's changes itself.
    if (auto* view = dynamic_cast<IFrameView*>(window)) view->ListenTo(doc, *this);
    return window;
}

void CMainFrame::FitActiveView() {
    if (!m_client) return;
    m_client->Enable();
    m_client->Show();
    m_clientArea->Layout();
}

bool CMainFrame::ActivateView(int tab) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return false;
    ResetPropertyList();
    const int count = static_cast<int>(doc->Views.size());
    // The "+" tab adds a view; the one shown stays until the new one is.
    if (tab == m_tabRow->GetTabCount() - 1 && tab > 0 && !m_filling)
        return AddView(-1, nullptr, true, doc);
    if (count == 0) {
        if (tab >= 0 && tab < m_tabRow->GetTabCount() - 1) m_tabRow->SetActiveTab(tab);
        return false;
    }
    tab = std::clamp(tab, 0, count - 1);
    CDocView* entry = doc->Views[static_cast<size_t>(tab)].get();
    wxWindow* window = WindowOf(entry);
    if (!window) {
        window = MakeViewWindow(*doc, tab);
        // The refresh reaches the new window from now on, not its stand-in.
        auto* made = dynamic_cast<IFrameView*>(window);
        if (made && static_cast<size_t>(tab) < m_views.size()) m_views[static_cast<size_t>(tab)] = made;
    }
    if (!window) {
        m_tabRow->SetActiveTab(tab);
        return false;
    }
    for (wxWindow* other : m_viewWindows)
        if (other != window && other->IsShown()) other->Hide();
    if (m_client && m_client != window && std::find(m_viewWindows.begin(), m_viewWindows.end(), m_client) ==
                                              m_viewWindows.end())
        m_client->Hide();
    m_client = window;
    m_tabRow->SetActiveTab(tab);
    FitActiveView();
    auto* view = dynamic_cast<IFrameView*>(window);
    if (view) {
        // A refresh that passed it by while hidden is made up for now.
        view->CatchUp();
        view->RedrawViewParts(nullptr);
    }
    if (auto* shown = dynamic_cast<CVexoView*>(window)) {
        shown->LayoutDirty = true;
        shown->RecalcLayout(1.0f);
        // The keys go to the view shown, not to the one just hidden.
        if (CVexoGrid* grid = shown->GetCommandTarget(); grid && grid->IsShownOnScreen()) grid->SetFocus();
        else if (window->IsShownOnScreen()) window->SetFocus();
    }
    return true;
}

void CMainFrame::FillViewTabs(CVexoDoc* doc, int activeTab) {
    if (!m_tabRow) return;
    m_filling = true;
    if (doc && !doc->Views.empty()) {
        // Windows whose view left the list (deleted, or taken back by an
        // undo) go once the event that took them is done.
        for (size_t k = 0; k < m_viewWindows.size();) {
            wxWindow* w = m_viewWindows[k];
            auto* window = dynamic_cast<CVexoView*>(w);
            const CDocView* entry = window ? window->DocEntry() : nullptr;
            const bool listed = entry && std::any_of(doc->Views.begin(), doc->Views.end(),
                                                     [entry](const auto& v) { return v.get() == entry; });
            if (listed) {
                ++k;
                continue;
            }
            m_viewWindows.erase(m_viewWindows.begin() + static_cast<std::ptrdiff_t>(k));
            // Gone from the list, it hears no more changes.
            if (auto* view = dynamic_cast<IFrameView*>(w)) view->StopListening();
            if (m_client == w) m_client = nullptr;
            w->Hide();
            m_clientArea->GetSizer()->Detach(w);
            wxTheApp->ScheduleForDestruction(w);
        }
        m_views.clear();
        m_storedTabs.clear();
        for (auto& entry : doc->Views) {
            if (auto* view = dynamic_cast<IFrameView*>(WindowOf(entry.get()))) {
                m_views.push_back(view);
                continue;
            }
            m_storedTabs.push_back(std::make_unique<CStoredViewTab>(entry.get()));
            m_views.push_back(m_storedTabs.back().get());
        }
    }
    m_tabRow->RemoveAllTabs();
    for (size_t k = 0; k < m_views.size(); ++k) {
        std::wstring name = m_views[k]->ViewName();
        if (name.empty()) name = LoadResText(608);
        m_tabRow->InsertTab(static_cast<int>(k), TabText(name));
    }
    if (m_views.empty()) m_tabRow->InsertTab(0, LoadResText(608));
    m_tabRow->InsertTab(m_tabRow->GetTabCount(), L"+");
    UpdateViewTabs();
    if (doc && !doc->Views.empty()) ActivateView(std::clamp(activeTab, 0, static_cast<int>(doc->Views.size()) - 1));
    else m_tabRow->SetActiveTab(std::clamp(activeTab, 0, std::max(0, m_tabRow->GetTabCount() - 2)));
    m_filling = false;
    LayoutTabRow();
}

bool CMainFrame::InsertViewAt(CVexoDoc& doc, int index, CDocView* source, const std::wstring& name, bool activate) {
    std::unique_ptr<CDocView> made = doc.CreateView();
    auto* view = dynamic_cast<CVexoView*>(made.get());
    if (!view) return false;
    if (auto* from = dynamic_cast<CVexoView*>(source)) view->LoadViewData(from);
    view->ViewName = name;
    index = std::clamp(index, 0, static_cast<int>(doc.Views.size()));
    const int before = m_tabRow->GetActiveTab();
    CEditCommit step(&doc);
    step.Views();
    doc.Views.insert(doc.Views.begin() + index, std::move(made));
    step.Push(kViewCaption, kTabStepFlags);
    FillViewTabs(&doc, activate ? index : (before >= index ? before + 1 : before));
    return true;
}

bool CMainFrame::AddView(int position, CDocView* source, bool activate, CVexoDoc* doc) {
    if (!doc) doc = GetActiveDocument();
    if (!doc) return false;
    (void)position;
    // The new tab goes where "+" is; a copied view keeps its name.
    const int index = static_cast<int>(doc->Views.size());
    const std::wstring name = source ? source->GetViewName() : NumberedName(index);
    return InsertViewAt(*doc, index, source, name, activate);
}

void CMainFrame::InsertView() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->Views.empty()) return;
    const int active = std::clamp(m_tabRow->GetActiveTab(), 0, static_cast<int>(doc->Views.size()) - 1);
    InsertViewAt(*doc, active, nullptr, NumberedName(active), true);
}

void CMainFrame::OnDuplicateView() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->Views.empty()) return;
    const int active = std::clamp(m_tabRow->GetActiveTab(), 0, static_cast<int>(doc->Views.size()) - 1);
    // The copy stands right after the view it copies.
    InsertViewAt(*doc, active + 1, ViewConfig(*doc, active), NumberedName(active), true);
}

std::vector<uint8_t> CMainFrame::ViewImage() {
    auto* view = dynamic_cast<CVexoView*>(m_client);
    if (!view) return {};
    CVexoArchive out;
    PrepareViewArchive(out, GetActiveDocument());
    view->SerializeView(out);
    return out.TakeBytes();
}

bool CMainFrame::PasteViewImage(const std::vector<uint8_t>& block) {
    CVexoDoc* doc = GetActiveDocument();
    auto* view = dynamic_cast<CVexoView*>(m_client);
    const int active = m_tabRow ? m_tabRow->GetActiveTab() : -1;
    if (!doc || !view || active < 0 || static_cast<size_t>(active) >= doc->Views.size()) return false;
    // The block carries no length or version: it is read into a view of
    // its own first, and only a read that takes it whole to its last byte
    // reaches the shown view.
    std::unique_ptr<CDocView> made = doc->CreateView();
    auto* scratch = dynamic_cast<CVexoView*>(made.get());
    if (!scratch) return false;
    bool whole = false;
    if (!block.empty()) {
        CVexoArchive in(block);
        PrepareViewArchive(in, doc);
        try {
            scratch->SerializeView(in);
            whole = in.Remaining() == 0;
        } catch (const std::exception&) {
            whole = false;
        }
    }
    if (!whole) {
        ShowMessageBox(LoadResText(kDamagedView), Msg::Ok | Msg::IconWarning);
        return false;
    }
    CEditCommit step(doc);
    step.View(active);
    view->LoadViewData(scratch);
    view->InitViewParts();
    view->ApplySettingsToViewParts();
    view->RefreshViewParts(nullptr);
    step.Push(kViewCaption, kTabStepFlags);
    FillViewTabs(doc, active);
    return true;
}

void CMainFrame::DeleteView() {
    CVexoDoc* doc = GetActiveDocument();
    // The last view stays.
    if (!doc || doc->Views.size() < 2) return;
    const int active = std::clamp(m_tabRow->GetActiveTab(), 0, static_cast<int>(doc->Views.size()) - 1);
    ResetPropertyList();
    CEditCommit step(doc);
    step.Views();
    doc->Views.erase(doc->Views.begin() + active);
    step.Push(kViewCaption, kTabStepFlags);
    FillViewTabs(doc, 0);
}

bool CMainFrame::SwapTabs(int first, int second) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || !m_tabRow) return false;
    // "+" never moves, and nothing moves past it.
    const int views = std::min(static_cast<int>(doc->Views.size()), m_tabRow->GetTabCount() - 1);
    if (first == second || first < 0 || second < 0 || first >= views || second >= views) return false;
    const int active = m_tabRow->GetActiveTab();
    CEditCommit step(doc);
    step.Views();
    std::swap(doc->Views[static_cast<size_t>(first)], doc->Views[static_cast<size_t>(second)]);
    step.Push(kViewCaption, kTabStepFlags);
    // The view shown stays shown, under its tab's new place.
    FillViewTabs(doc, active == first ? second : active == second ? first : active);
    return true;
}

void CMainFrame::MoveViewTab(bool right) {
    const int active = m_tabRow->GetActiveTab();
    SwapTabs(active, right ? active + 1 : active - 1);
}

bool CMainFrame::RenameViewTo(int tab, const std::wstring& text) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || tab < 0 || static_cast<size_t>(tab) >= doc->Views.size()) return false;
    if (text.find_first_not_of(L" \t\r\n") == std::wstring::npos) {
        ShowMessageBox(LoadResText(kNameNeeded), Msg::Ok | Msg::IconWarning);
        return false;
    }
    auto* view = dynamic_cast<CVexoView*>(ViewConfig(*doc, tab));
    if (!view) return false;
    CEditCommit step(doc);
    step.View(tab);
    view->ViewName = Doubled(text);
    step.Push(kViewCaption, kTabStepFlags);
    FillViewTabs(doc, m_tabRow->GetActiveTab());
    return true;
}

bool CMainFrame::RestoreViews(CVexoDoc& doc, CDocView* keep, const std::vector<CDocView*>& states) {
    if (!doc.RestoreViews(keep, states)) return false;
    ViewsRestored(doc, keep);
    return true;
}

void CMainFrame::ViewsRestored(CVexoDoc& doc, CDocView* keep) {
    // The kept window has read the first state: its parts follow it.
    const bool first = !doc.Views.empty() && doc.Views.front().get() == keep;
    if (auto* window = first ? dynamic_cast<CVexoView*>(WindowOf(keep)) : nullptr) {
        window->InitViewParts();
        window->ApplySettingsToViewParts();
        window->RefreshViewParts(nullptr);
    }
    FillViewTabs(&doc, 0);
}

void CMainFrame::RenameView() {
    CVexoDoc* doc = GetActiveDocument();
    const int active = m_tabRow->GetActiveTab();
    if (!doc || active < 0 || static_cast<size_t>(active) >= doc->Views.size()) return;
    std::wstring text = m_tabRow->GetTab(active).Label;
    if (!AskText(LoadResText(kViewCaption), text, LoadResText(kViewCaption))) return;
    RenameViewTo(active, text);
}

bool CMainFrame::LoadViewsOfFile(const std::wstring& path, bool ask) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return false;
    // Yes adds the file's views after the document's own, No puts them in
    // their place.
    int answer = Msg::IdNo;
    if (ask) answer = ShowMessageBox(LoadResText(kKeepViewsQuestion), Msg::YesNoCancel | Msg::IconQuestion);
    if (answer == Msg::IdCancel) return false;
    const int active = m_tabRow->GetActiveTab();
    CDocView* shown = active >= 0 && static_cast<size_t>(active) < doc->Views.size() ? doc->Views[static_cast<size_t>(active)].get() : nullptr;
    CEditCommit step(doc);
    step.Views();
    if (!doc->OpenViewsOfFile(path, answer == Msg::IdYes, shown)) {
        step.Revert();
        FillViewTabs(doc, active);
        return false;
    }
    step.Push(kViewCaption, kTabStepFlags);
    if (answer != Msg::IdYes) ViewsRestored(*doc, shown);
    else FillViewTabs(doc, active);
    RefreshViewPartTrees();
    return true;
}

bool CMainFrame::ViewTabCommandShown(int id) {
    for (const TabCommandKey& k : kTabCommandKeys)
        if (k.Command == id) return m_host.IsUserLevelVisible(k.Key);
    return true;
}

void CMainFrame::SetupViewTabCommands() {
    auto doc = [this] { return GetActiveDocument(); };
    auto tabs = [this] { return m_tabRow ? m_tabRow->GetTabCount() : 0; };
    auto active = [this] { return m_tabRow ? m_tabRow->GetActiveTab() : 0; };
    m_frameCommands.On(kInsertView, [this] { InsertView(); });
    m_frameCommands.On(kRenameView, [this] { RenameView(); });
    m_frameCommands.On(kDeleteView, [this] { DeleteView(); }, [this, tabs](CCmdUI& ui) {
        ui.Enabled = tabs() >= 3 && ViewCount() >= 2;
    });
    m_frameCommands.On(kMoveLeft, [this] { MoveViewTab(false); }, [active](CCmdUI& ui) { ui.Enabled = active() >= 1; });
    m_frameCommands.On(kMoveRight, [this] { MoveViewTab(true); },
                       [tabs, active](CCmdUI& ui) { ui.Enabled = tabs() > active() + 2; });
    m_frameCommands.On(kDuplicateView, [this] { OnDuplicateView(); }, [this, doc](CCmdUI& ui) {
        ui.Enabled = doc() && ViewTabCommandShown(kDuplicateView);
    });
    // The parts of the view shown: one more, the last one less, equal
    // heights; each a step of the view.
    auto shownView = [this] { return dynamic_cast<CVexoView*>(m_client); };
    m_frameCommands.On(kAddElement, [shownView] {
        if (CVexoView* view = shownView()) view->AddViewPart();
    });
    m_frameCommands.On(kRemoveLastElement, [shownView] {
        if (CVexoView* view = shownView()) view->RemoveLastViewPart();
    });
    m_frameCommands.On(kEqualHeights, [shownView, doc] {
        CVexoView* view = shownView();
        if (!view || !doc()) return;
        CEditCommit step(doc());
        view->DeclareViewStep(step);
        view->EqualPartHeights();
        view->PushViewStep(step);
    });
    // The view clipboard, from the tab row's menu; a focused table part
    // that takes the same ids copies its elements instead.
    m_frameCommands.On(kCopyView, [this] {
        const std::vector<uint8_t> image = ViewImage();
        if (!wxTheClipboard->Open()) return;
        g_viewFormatUsed = true;
        wxTheClipboard->Clear();
        if (!image.empty()) {
            auto* data = new wxCustomDataObject(wxDataFormat(kViewFormat));
            data->SetData(image.size(), image.data());
            wxTheClipboard->SetData(data);
        }
        wxTheClipboard->Close();
    }, [shownView](CCmdUI& ui) { ui.Enabled = shownView() != nullptr; });
    m_frameCommands.On(kPasteView, [this] {
        if (!g_viewFormatUsed || !wxTheClipboard->Open()) return;
        std::vector<uint8_t> block;
        bool held = false;
        const wxDataFormat format(kViewFormat);
        if (wxTheClipboard->IsSupported(format)) {
            wxCustomDataObject data(format);
            if (wxTheClipboard->GetData(data)) {
                const auto* bytes = static_cast<const uint8_t*>(data.GetData());
                block.assign(bytes, bytes + data.GetSize());
                held = true;
            }
        }
        wxTheClipboard->Close();
        if (held) PasteViewImage(block);
    }, [shownView](CCmdUI& ui) {
        ui.Enabled = false;
        if (!g_viewFormatUsed || !shownView() || !wxTheClipboard->Open()) return;
        ui.Enabled = wxTheClipboard->IsSupported(wxDataFormat(kViewFormat));
        wxTheClipboard->Close();
    });
    // A view of the base model takes the place of the shown view's
    // configuration, as one step of that view.
    m_frameCommands.OnRange(kBaseViewsFirst, kBaseViewsFirst + 50, [this, doc](int id) {
        auto* source = dynamic_cast<CVexoView*>(m_host.BaseView(id - kBaseViewsFirst));
        auto* view = dynamic_cast<CVexoView*>(m_client);
        const int active = m_tabRow->GetActiveTab();
        if (!source || !view || !doc() || active < 0 || static_cast<size_t>(active) >= doc()->Views.size()) return;
        CEditCommit step(doc());
        step.View(active);
        view->LoadViewData(source);
        view->InitViewParts();
        view->ApplySettingsToViewParts();
        view->RefreshViewParts(nullptr);
        step.Push(kViewCaption, kTabStepFlags);
        FillViewTabs(doc(), active);
        if (CVexoGrid* grid = view->GetCommandTarget(); grid && grid->IsShownOnScreen()) grid->SetFocus();
    });
    // The views of a recent file (server projects have none to read here);
    // Ctrl skips the question.
    m_router.Handlers.RecentViews = [this](int index) {
        const std::vector<std::wstring> entries = CRecentFileList::Instance().Entries();
        if (index < 0 || static_cast<size_t>(index) >= entries.size() ||
            StartsWithNoCase(entries[static_cast<size_t>(index)], L"Qumo:"))
            return CCommandRouter::Outcome::NotHandled;
        return LoadViewsOfFile(entries[static_cast<size_t>(index)], !MessageHost().IsCtrlDown())
                   ? CCommandRouter::Outcome::Handled
                   : CCommandRouter::Outcome::NotHandled;
    };
    m_tabRow->TabSelected = [this](int position) {
        if (m_filling) return;
        ActivateView(position);
    };
    m_tabRow->RenameTab = [this](int position, const std::wstring& text) { return RenameViewTo(position, text); };
    m_tabRow->ContextMenu = [this](const wxPoint& at) { ShowViewTabMenu(at); };
}

std::vector<CMainFrame::MenuEntry> CMainFrame::ViewTabMenu() {
    std::vector<MenuEntry> menu;
    for (const MenuResItem& item : LoadMenuItems(kViewTabMenu, "0")) {
        if (item.IsSeparator()) {
            if (!menu.empty() && !menu.back().IsSeparator()) menu.push_back(MenuEntry{});
            continue;
        }
        if (!ViewTabCommandShown(item.Command)) continue;
        MenuEntry entry;
        entry.Id = item.Command;
        entry.Text = item.Text;
        entry.Enabled = CommandState(item.Command).Enabled;
        menu.push_back(entry);
    }
    // The views of the base model.
    std::vector<std::wstring> baseViews;
    if (m_host.IsUserLevelVisible(L"ShowBaseModelsInViewTabControl")) baseViews = m_host.BaseViewNames();
    if (!baseViews.empty()) {
        MenuEntry popup;
        popup.Text = LoadResText(618);
        for (size_t i = 0; i < baseViews.size() && i <= 50; ++i)
            popup.Items.push_back(MenuEntry{kBaseViewsFirst + static_cast<int>(i), TabText(baseViews[i]),
                                            CommandState(kBaseViewsFirst + static_cast<int>(i)).Enabled, {}});
        menu.push_back(popup);
    }
    // The views of a recent file; server projects are not listed, so the
    // numbers can skip.
    if (m_host.IsUserLevelVisible(L"ShowLoadViewsInViewTabControl")) {
        MenuEntry popup;
        popup.Text = LoadResText(33742);
        const std::vector<std::wstring> entries = CRecentFileList::Instance().Entries();
        for (size_t i = 0; i < entries.size() && i < 16; ++i) {
            if (entries[i].empty() || StartsWithNoCase(entries[i], L"Qumo:")) continue;
            popup.Items.push_back(MenuEntry{kRecentViewsFirst + static_cast<int>(i), entries[i],
                                            CommandState(kRecentViewsFirst + static_cast<int>(i)).Enabled, {}});
        }
        menu.push_back(popup);
    }
    menu.push_back(MenuEntry{});
    // The view's layout: the frame's own commands, not those of the part
    // that has the focus (its elements' copy and paste take the same ids).
    for (int id : {kCopyView, kPasteView}) {
        CCmdUI ui;
        m_frameCommands.OnUpdateCommand(id, ui);
        menu.push_back(MenuEntry{id, LoadResText(id), ui.Enabled, {}});
    }
    // The view as the screen shows it: on the clipboard or into a file.
    for (int id : {kCopyViewPicture, kSaveViewPicture})
        menu.push_back(MenuEntry{id, LoadResText(id), CommandState(id).Enabled, {}});
    // The view's user level: for everyone, or for the users of a level and
    // those below it.
    const CSortStringArray levels(Options().UserLevelNames);
    if (levels.size() >= 2) {
        MenuEntry popup;
        popup.Text = CaptionOf(LoadResText(Cmd::UserLevel));
        auto entry = [this](int id, const std::wstring& text) {
            MenuEntry e{id, text, true, {}};
            const CCmdUI ui = CommandState(id);
            e.Enabled = ui.Enabled;
            e.Checkable = true;
            e.Checked = ui.Checked;
            return e;
        };
        popup.Items.push_back(entry(Cmd::ViewUserLevelFirst, L"-"));
        for (size_t k = 0; k < levels.size() && k <= 100; ++k)
            popup.Items.push_back(entry(Cmd::ViewUserLevelFirst + 1 + static_cast<int>(k), levels[k]));
        menu.push_back(MenuEntry{});
        menu.push_back(popup);
    }
    return menu;
}

namespace {
void FillMenu(wxMenu& menu, const std::vector<CMainFrame::MenuEntry>& entries, wxMenu& top) {
    for (const CMainFrame::MenuEntry& e : entries) {
        if (e.IsSeparator()) {
            menu.AppendSeparator();
        } else if (!e.Items.empty() || e.Id == 0) {
            auto* sub = new wxMenu;
            FillMenu(*sub, e.Items, top);
            menu.AppendSubMenu(sub, wxString(e.Text.c_str()));
        } else {
            const int id = MenuItemId(top, e.Id);
            if (e.Checkable) menu.AppendCheckItem(id, wxString(e.Text.c_str()));
            else menu.Append(id, wxString(e.Text.c_str()));
            menu.Enable(id, e.Enabled);
            if (e.Checkable) menu.Check(id, e.Checked);
        }
    }
}
}  // namespace

void CMainFrame::ShowViewTabMenu(const wxPoint& at) {
    wxMenu menu;
    FillMenu(menu, ViewTabMenu(), menu);
    const int chosen = ShowPopupMenu(*m_tabRow, menu, at);
    if (chosen == kCopyView || chosen == kPasteView) m_frameCommands.OnCommand(chosen);
    else if (chosen != 0) OnCommand(chosen, 0);
}

}  // namespace lumora
