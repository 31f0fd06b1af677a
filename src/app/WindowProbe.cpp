#include "ui/dialogs/DateTimePicker.h"
#include "app/WindowProbe.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <typeinfo>
#include <vector>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/aui/floatpane.h>
#include <wx/bmpbuttn.h>
#include <wx/calctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/ribbon/panel.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/dataview.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/generic/calctrlg.h>
#include <wx/treectrl.h>
#include <wx/treelist.h>

#include "app/VexoApp.h"
#include "platform/gui/CompactControls.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/frame/StatusBar.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/options/VexoData.h"
#include "views/PopupMenus.h"
#include "views/timescale/TimeScaleData.h"
#include "document/RecentFileList.h"
#include "ui/frame/MainFrame.h"
#include "ui/lists/VexoMRUList.h"
#include "ui/lists/VexoModelList.h"
#include "ui/lists/VexoRATUList.h"
#include "ui/panes/ProjView.h"
#include "ui/dialogs/InsertRATUTaskDlg.h"
#include "ui/properties/PropertiesWnd.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/controls/VexoBmpBtn.h"
#include "views/docview/PreviewView.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "model/calendars/Calendar.h"
#include "views/calendar/CalendarPart.h"
#include "views/graph/Graph.h"
#include "views/matrix/Matrix.h"
#include "views/matrix/Pict.h"
#include "views/map/MapScript.h"
#include "views/map/VexoWeb.h"
#include "views/timetable/TimeTable.h"
#include "views/grid/GridTreeCtrl.h"
#include "views/viewpart/VexoViewPartTree.h"
#include "views/budget/Budget.h"
#include "views/almanac/Almanac.h"
#include "views/form/Form.h"
#include "views/grid/GridMenus.h"
#include "views/grid/VexoGrid.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/viewpart/PartTabStrip.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

namespace fs = std::filesystem;

// The side blocks of tasks and links, their fills' among them: painting
// must make none.
int SideBlocks(CVexoDoc& doc) {
    int n = 0;
    for (int i = 0; CProject* p = doc.GetProject(i); ++i) {
        for (int k = 0; k < p->Tasks.GetSize(); ++k) {
            if (auto* t = dynamic_cast<CTask*>(p->Tasks.GetAt(k)); t) n += (t->HasExtra() ? 1 : 0) + (t->HasFill() ? 1 : 0);
        }
        for (int k = 0; k < p->Links.GetSize(); ++k) {
            if (auto* l = dynamic_cast<CLink*>(p->Links.GetAt(k)); l) n += (l->HasExtra() ? 1 : 0) + (l->HasFill() ? 1 : 0);
        }
    }
    return n;
}

constexpr int kPollMs = 10;

std::string Quoted(const std::wstring& text) {
    std::string out = "\"";
    for (char c : ToUtf8(text)) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string ClassOf(const wxWindow* w) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : typeid(*w).name();
    for (const std::string drop : {"lumora::", "(anonymous namespace)::"})
        for (size_t at; (at = text.find(drop)) != std::string::npos;) text.erase(at, drop.size());
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string RectOf(const wxWindow* w) {
    const wxPoint p = w->GetScreenPosition();
    const wxSize s = w->GetSize();
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(s.x) + " " + std::to_string(s.y);
}

std::wstring ValueOf(wxWindow* w) {
    if (auto* t = dynamic_cast<wxToggleButtonBase*>(w)) return t->GetValue() ? L"1" : L"0";
    if (auto* c = dynamic_cast<wxCheckBox*>(w)) return c->GetValue() ? L"1" : L"0";
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
        // A password box tells only how long its text is.
        if (t->HasFlag(wxTE_PASSWORD)) return std::wstring(t->GetValue().length(), L'*');
        return t->GetValue().ToStdWstring();
    }
    if (auto* c = dynamic_cast<wxComboBox*>(w)) return c->GetValue().ToStdWstring();
    // A dialog's date field tells its day as the other pickers do.
    if (auto* d = dynamic_cast<CVexoDateTime*>(w))
        return d->GetDate().IsValid() ? d->GetDate().FormatISODate().ToStdWstring() : std::wstring();
    if (auto* d = dynamic_cast<wxDatePickerCtrl*>(w))
        return d->GetValue().IsValid() ? d->GetValue().FormatISODate().ToStdWstring() : std::wstring();
    // A month calendar tells the day it shows.
    if (auto* c = dynamic_cast<wxCalendarCtrlBase*>(w))
        return c->GetDate().IsValid() ? c->GetDate().FormatISODate().ToStdWstring() : std::wstring();
    if (auto* l = dynamic_cast<wxListBox*>(w)) return l->GetStringSelection().ToStdWstring();
    if (auto* s = dynamic_cast<wxSpinCtrl*>(w)) return std::to_wstring(s->GetValue());
    if (auto* s = dynamic_cast<wxSlider*>(w)) return std::to_wstring(s->GetValue());
    if (auto* s = dynamic_cast<wxScrollBar*>(w)) return std::to_wstring(s->GetThumbPosition());
    // A message box tells its text.
    if (auto* m = dynamic_cast<wxMessageDialogBase*>(w)) return m->GetMessage().ToStdWstring();
    return {};
}

void ListWindows(wxWindow* w, int depth, std::ostream& out) {
    if (!w->IsShown()) return;
    out << "window " << depth << " " << ClassOf(w) << " id=" << w->GetId() << " name=" << Quoted(w->GetName().ToStdWstring())
        << " label=" << Quoted(w->GetLabel().ToStdWstring()) << " value=" << Quoted(ValueOf(w))
        << " tip=" << Quoted(w->GetToolTipText().ToStdWstring()) << " enabled=" << (w->IsEnabled() ? 1 : 0) << " " << RectOf(w) << "\n";
    // A part's tab strip draws its tabs: each is listed as a window of its
    // own, its id the tab's data, its value whether it is marked.
    if (auto* strip = dynamic_cast<CPartTabStrip*>(w)) {
        const wxPoint origin = strip->GetScreenPosition();
        for (int i = 0; i < strip->TabCount(); ++i) {
            const wxRect r = strip->TabRect(i);
            if (r.IsEmpty()) continue;
            out << "window " << depth + 1 << " PartTab id=" << strip->TabData(i) << " name=\"\" label="
                << Quoted(strip->TabLabel(i)) << " value=\"" << (strip->Selected() == i ? 1 : 0)
                << "\" tip=\"\" enabled=1 " << origin.x + r.x << " " << origin.y + r.y << " " << r.width << " "
                << r.height << "\n";
        }
    }
    for (wxWindow* child : w->GetChildren()) ListWindows(child, depth + 1, out);
}

// The texts, buttons, check boxes and radio buttons of a shown dialog whose
// text needs more room than the control was given: a translation longer
// than the English one is cut off there. A text laid out to be cut with an
// ellipsis is meant to fit.
void ListOverflows(const wxWindow* dialog, const wxWindow* w, std::ostream& out) {
    if (!w->IsShown()) return;
    const bool text = dynamic_cast<const wxStaticText*>(w) && !w->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END);
    if (text || dynamic_cast<const wxButton*>(w) || dynamic_cast<const wxCheckBox*>(w) || dynamic_cast<const wxRadioButton*>(w)) {
        const wxSize size = w->GetSize(), best = w->GetBestSize();
        if (!w->GetLabel().empty() && (best.x > size.x || best.y > size.y))
            out << "overflow " << ClassOf(dialog) << " " << ClassOf(w) << " id=" << w->GetId()
                << " label=" << Quoted(w->GetLabel().ToStdWstring()) << " " << size.x << " " << size.y << " " << best.x
                << " " << best.y << "\n";
    }
    for (const wxWindow* child : w->GetChildren())
        if (!child->IsTopLevel()) ListOverflows(dialog, child, out);
}

void ListChoiceBoxOverflows(const wxWindow* w, std::ostream& out) {
    // A folded group's boxes are off the screen until its label opens it.
    if (!w->IsShown()) return;
    if (auto* panel = dynamic_cast<const wxRibbonPanel*>(w); panel && panel->IsMinimised()) return;
    if (auto* box = dynamic_cast<const wxComboBox*>(w); box && box->HasFlag(wxCB_READONLY)) {
        const wxSize size = box->GetSize(), best = box->GetBestSize();
        if (best.x > size.x)
            out << "overflow ribbon wxComboBox id=" << box->GetId() << " label=" << Quoted(box->GetName().ToStdWstring())
                << " " << size.x << " " << size.y << " " << best.x << " " << best.y << "\n";
    }
    for (const wxWindow* child : w->GetChildren())
        if (!child->IsTopLevel()) ListChoiceBoxOverflows(child, out);
}

std::wstring NameOf(CBaseData* object) {
    if (!object) return {};
    if (auto* t = dynamic_cast<CTask*>(object)) return t->Name;
    if (auto* p = dynamic_cast<CPlace*>(object)) return p->Name;
    std::wstring text;
    object->GetLabel(text, 10);
    return text;
}

void CollectTrees(wxWindow* w, std::vector<wxTreeListCtrl*>& out, std::vector<CGridChoiceTree*>& choices) {
    if (!w->IsShown()) return;
    if (auto* tree = dynamic_cast<wxTreeListCtrl*>(w)) out.push_back(tree);
    if (auto* tree = dynamic_cast<CGridChoiceTree*>(w)) choices.push_back(tree);
    for (wxWindow* child : w->GetChildren()) CollectTrees(child, out, choices);
}

// The items shown of a tree with check boxes (a table cell's choice tree,
// a part's item tree), with their marks.
template <class Tree>
void ListCheckTree(Tree* tree, std::ostream& out) {
    const wxPoint origin = tree->GetScreenPosition();
    for (const wxTreeItemId& item : tree->AllItems()) {
        if (!tree->IsVisible(item)) continue;
        int depth = 0;
        for (wxTreeItemId up = tree->GetItemParent(item); up.IsOk() && up != tree->GetRootItem();
             up = tree->GetItemParent(up))
            ++depth;
        wxRect r;
        tree->GetBoundingRect(item, r, true);
        r.Offset(origin);
        out << "item " << depth << " " << (tree->IsChecked(item) ? 1 : 0) << " "
            << (tree->GetSelection() == item ? 1 : 0) << " " << r.x << " " << r.y << " " << r.width << " "
            << r.height << " text=" << Quoted(tree->GetItemText(item).ToStdWstring()) << "\n";
    }
}

void ListTree(wxTreeListCtrl* tree, std::ostream& out) {
    wxDataViewCtrl* view = tree->GetDataView();
    const wxPoint origin = view ? view->GetMainWindow()->GetScreenPosition() : wxPoint();
    const wxTreeListItem selected = tree->GetSelection();
    for (wxTreeListItem item = tree->GetFirstItem(); item.IsOk(); item = tree->GetNextItem(item)) {
        int depth = 0;
        for (wxTreeListItem up = tree->GetItemParent(item); up.IsOk() && up != tree->GetRootItem();
             up = tree->GetItemParent(up))
            ++depth;
        wxRect r;
        if (view) {
            const wxDataViewItem shown(item.GetID());
            r = view->GetItemRect(shown);
            r.Offset(origin);
        }
        out << "item " << depth << " " << (tree->GetCheckedState(item) == wxCHK_CHECKED ? 1 : 0) << " "
            << (selected.IsOk() && item == selected ? 1 : 0) << " " << r.x << " " << r.y << " " << r.width << " "
            << r.height << " text=" << Quoted(tree->GetItemText(item).ToStdWstring()) << "\n";
    }
}

void CollectTreeCtrls(wxWindow* w, std::vector<wxTreeCtrl*>& out) {
    if (!w->IsShown()) return;
    if (auto* tree = dynamic_cast<wxTreeCtrl*>(w)) out.push_back(tree);
    for (wxWindow* child : w->GetChildren()) CollectTreeCtrls(child, out);
}

// The shown items of a tree control, in order, as the "trees" lines; with
// `bold`, the mark column tells bold items.
void ListTreeCtrl(wxTreeCtrl* tree, const wxTreeItemId& parent, int depth, std::ostream& out, bool bold = false) {
    const wxPoint origin = tree->GetScreenPosition();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie)) {
        wxRect r;
        if (tree->GetBoundingRect(item, r, true)) r.Offset(origin);
        out << "item " << depth << " " << (bold && tree->IsBold(item) ? 1 : 0) << " "
            << (tree->GetSelection() == item ? 1 : 0) << " " << r.x << " " << r.y << " " << r.width << " " << r.height
            << " text=" << Quoted(tree->GetItemText(item).ToStdWstring()) << "\n";
        if (tree->IsExpanded(item)) ListTreeCtrl(tree, item, depth + 1, out, bold);
    }
}

// Counts the menus on the screen: a key sent before a popup menu has shown
// (and taken the keyboard) goes to the window beneath it. Also the items
// highlighted in them so far, and the last one: whether its Right opens a
// submenu, and so whether a key has been taken by the menu yet.
class CMenuWatch : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MENU_OPEN) {
            ++Open, ++Opened;
            if (wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu(); menu && !menu->GetParent()) Shown = menu;
        }
        else if (type == wxEVT_MENU_CLOSE && Open > 0) --Open;
        else if (type == wxEVT_MENU_HIGHLIGHT) {
            // An item left is told too, without an id (Left out of a submenu).
            ++Highlights;
            if (event.GetId() != wxID_NONE) {
                wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
                const wxMenuItem* item = menu ? menu->FindItem(event.GetId()) : nullptr;
                // Commands past the window ids stand in the menu under lent
                // ids: the command is told.
                wxMenu* top = menu;
                while (top && top->GetParent()) top = top->GetParent();
                Item = top ? MenuCommand(*top, event.GetId()) : event.GetId();
                Submenu = item && item->IsSubMenu();
                InSubmenu = item && item->GetMenu() && item->GetMenu()->GetParent();
            }
        }
        return Event_Skip;
    }
    int Open = 0;
    // Every menu opened so far, submenus too, and the last one opened
    // that is no submenu.
    int Opened = 0;
    wxMenu* Shown = nullptr;
    int Highlights = 0, Item = 0;
    bool Submenu = false, InSubmenu = false;
};

class CWindowProbe : public wxEvtHandler {
public:
    CWindowProbe(CVexoApp& app, fs::path dir) : m_app(app), m_dir(std::move(dir)), m_timer(this) {
        Bind(wxEVT_TIMER, &CWindowProbe::OnTimer, this);
        m_timer.Start(kPollMs);
        wxEvtHandler::AddFilter(&m_menus);
    }

private:
    CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(m_app.MainFrame()); }
    CVexoView* View() {
        CMainFrame* frame = Frame();
        return frame ? dynamic_cast<CVexoView*>(frame->ClientView()) : nullptr;
    }
    CVexoViewPart* Part(int i) {
        CVexoView* view = View();
        if (!view || i < 0 || i >= view->ViewPartCount) return nullptr;
        return view->GetViewPart(i);
    }

    void OnTimer(wxTimerEvent&) {
        if (m_pending) return;
        const fs::path request = m_dir / "request";
        std::error_code ec;
        if (!fs::exists(request, ec)) return;
        std::string line;
        {
            std::ifstream in(request);
            std::getline(in, line);
        }
        fs::remove(request, ec);
        // "#N request": the answer goes to "answer.N", so that a late answer
        // to a request its asker gave up on is never read as another's.
        std::string answerName = "answer";
        if (line.size() > 1 && line[0] == '#') {
            const size_t blank = line.find(' ');
            const std::string id = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
            if (!id.empty() && id.size() <= 12 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                answerName += "." + id;
                line = blank == std::string::npos ? std::string() : line.substr(blank + 1);
            }
        }
        m_pending = true;
        // Answered when the events and paints before it have run.
        CallAfter([this, line, answerName] {
            m_pending = false;
            std::ostringstream out;
            Answer(line, out);
            const fs::path tmp = m_dir / "answer.tmp";
            {
                std::ofstream file(tmp, std::ios::trunc);
                file << out.str() << "end\n";
            }
            std::error_code e;
            fs::rename(tmp, m_dir / answerName, e);
        });
    }

    void Answer(const std::string& line, std::ostream& out) {
        std::istringstream in(line);
        std::string what;
        in >> what;
        if (what == "sync") {
            // Not done while the first size's refresh waits: it lays the
            // panes out once more.
            CMainFrame* frame = Frame();
            out << (m_app.InitDone() && !(frame && frame->SettlingSize()) ? "ok\n" : "starting\n");
        } else if (what == "menus") {
            out << "menus " << m_menus.Open << "\n";
            out << "highlight " << m_menus.Highlights << " " << m_menus.Item << " " << (m_menus.Submenu ? 1 : 0) << " "
                << (m_menus.InSubmenu ? 1 : 0) << "\n";
        } else if (what == "erp") {
            CMainFrame* frame = Frame();
            out << "erp " << (frame && frame->MirvoSyncBusy() ? "busy" : "idle") << "\n";
        } else if (what == "windows") {
            for (wxWindow* top : wxTopLevelWindows) ListWindows(top, 0, out);
        } else if (what == "statusboxes") {
            // The status bar's text boxes: their text's width and the room
            // the box has for it.
            if (CMainFrame* frame = Frame(); frame && frame->StatusBar()) {
                std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
                    if (auto* box = dynamic_cast<wxTextCtrl*>(w); box && box->IsShownOnScreen()) {
                        const wxSize fit = TextBoxTextAndRoom(*box);
                        out << "statusbox " << Quoted(box->GetValue().ToStdWstring()) << " " << fit.x << " " << fit.y << "\n";
                    }
                    for (wxWindow* child : w->GetChildren()) walk(child);
                };
                walk(frame->StatusBar());
            }
        } else if (what == "projecttree") {
            // The project pane's items: the pixels each text takes as the
            // toolkit draws it and the room its cell gives the text (its
            // width in the tree's own font); the column's width and the
            // width the tree shows.
            CMainFrame* frame = Frame();
            CProjView* pane = frame ? frame->ProjectPane() : nullptr;
            if (wxTreeListCtrl* tree = pane ? pane->Tree() : nullptr) {
                wxDataViewCtrl* view = tree->GetDataView();
                wxDataViewColumn* column = view->GetColumnCount() ? view->GetColumn(0) : nullptr;
                out << "projecttree " << (column ? column->GetWidth() : 0) << " " << view->GetClientSize().x << "\n";
                for (wxTreeListItem item = tree->GetFirstItem(); item.IsOk(); item = tree->GetNextItem(item)) {
                    const wxString text = tree->GetItemText(item);
                    out << "projectitem " << Quoted(text.ToStdWstring()) << " " << ListTextWidthAsDrawn(*view, text) << " "
                        << view->GetTextExtent(text).x << "\n";
                }
            }
        } else if (what == "overflows") {
            for (const wxWindow* top : wxTopLevelWindows)
                if (dynamic_cast<const wxDialog*>(top) && top->IsShown()) {
                    out << "dialog " << ClassOf(top) << "\n";
                    ListOverflows(top, top, out);
                }
            // The ribbon's boxes that only offer choices, as far as their
            // pages are built: each shows its longest choice whole.
            if (CMainFrame* frame = Frame(); frame && frame->Ribbon()) ListChoiceBoxOverflows(frame->Ribbon(), out);
        } else if (what == "parts") {
            Parts(out);
        } else if (what == "dialogparts") {
            DialogParts(out);
        } else if (what == "dialogform") {
            // The form of a part in a dialog or a floating pane.
            if (CVexoForm* form = DialogForm()) Form(*form, out);
        } else if (what == "time" || what == "x") {
            int part = 0;
            double value = 0;
            in >> part >> value;
            CVexoViewPart* p = Part(part);
            auto* chart = p ? dynamic_cast<CTimeScale*>(p->ActiveWindow) : nullptr;
            if (!chart) {
                out << "none\n";
                return;
            }
            const int left = chart->GetScreenPosition().x;
            if (what == "time") out << "time " << chart->XToTime(static_cast<float>(value - left)) << "\n";
            else out << "x " << left + chart->TimeToX(static_cast<TimeValue>(value)) << "\n";
        } else if (what == "graph") {
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (CGraph* graph = p ? p->GraphIfMade() : nullptr) Graph(*graph, out);
        } else if (what == "matrix") {
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (CMatrix* matrix = p ? p->MatrixIfMade() : nullptr) Matrix(*matrix, out);
        } else if (what == "calendar") {
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (CCalendarPart* calendar = p ? p->CalendarViewIfMade() : nullptr) Calendar(*calendar, out);
        } else if (what == "map") {
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (CVexoWeb* web = p ? p->WebViewIfMade() : nullptr) Map(*web, out);
        } else if (what == "timetable") {
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (CTimeTable* table = p ? p->TimeTableIfMade() : nullptr) TimeTable(*table, out);
        } else if (what == "almanac") {
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (CAlmanac* almanac = p ? p->AlmanacIfMade() : nullptr) Almanac(*p, *almanac, out);
        } else if (what == "budget" || what == "showbudget") {
            // The budget view has no tab: a test shows it through the
            // part's binding, as a program that opens it would.
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (p && what == "showbudget") p->ShowBudget();
            if (CBudget* budget = p ? p->BudgetIfMade() : nullptr) Budget(*budget, out);
        } else if (what == "picture" || what == "showpicture") {
            // No view kind shows the picture view: a test shows it through
            // the part's binding.
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (p && what == "showpicture") p->ShowPictureView();
            if (CPICT* picture = p ? p->PictureViewIfMade() : nullptr) Picture(*p, *picture, out);
        } else if (what == "form") {
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            if (CVexoForm* form = p ? p->FormIfMade() : nullptr) Form(*form, out);
        } else if (what == "lines") {
            int part = 0;
            in >> part;
            Lines(part, out);
        } else if (what == "links" || what == "notes") {
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            auto* gantt = p ? dynamic_cast<CGANTT*>(p->ActiveWindow) : nullptr;
            if (gantt && gantt->IsShown()) {
                if (what == "links") Links(*gantt, out);
                else Notes(gantt->GetScreenPosition(), gantt->NoteAreas, out);
            }
            CPlaceDiag* diagram = p && p->ViewKind == 8 ? p->GetPlaceDiag() : nullptr;
            if (diagram && diagram->IsShown()) {
                if (what == "links") PlaceLinks(*diagram, out);
                else Notes(diagram->GetScreenPosition(), diagram->NoteAreas, out);
            }
        } else if (what == "legend") {
            // The chart's legend: the chart's rect, then each entry's label,
            // whether the band shows it, its swatch's and its label's x on
            // the screen and the label's width.
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            auto* gantt = p ? dynamic_cast<CGANTT*>(p->ActiveWindow) : nullptr;
            if (gantt && gantt->IsShown()) {
                const std::vector<CGANTT::LegendEntry> entries = gantt->ColourLegendEntries();
                const std::vector<CGANTT::LegendSlot> slots = gantt->LegendSlots();
                const int x0 = gantt->GetScreenPosition().x;
                out << "chart " << RectOf(gantt) << "\n";
                for (size_t i = 0; i < entries.size(); ++i) {
                    const CGANTT::LegendSlot* slot = nullptr;
                    for (const CGANTT::LegendSlot& sl : slots)
                        if (sl.Entry == i) slot = &sl;
                    out << "legend " << (slot ? 1 : 0) << " " << (slot ? x0 + slot->Swatch.X : 0) << " "
                        << (slot ? x0 + slot->LabelX : 0) << " " << (slot ? slot->LabelWidth : 0)
                        << " label=" << Quoted(entries[i].Label) << "\n";
                }
            }
        } else if (what == "parttabs") {
            // The view parts' tab strips: whether each scrolls its tabs and
            // where its arrows stand; each tab's label, whether it is drawn,
            // its rect and the width of its text in the tab's font.
            std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
                if (!w->IsShown()) return;
                if (auto* strip = dynamic_cast<CPartTabStrip*>(w)) {
                    const wxPoint origin = strip->GetScreenPosition();
                    const wxRect left = strip->ScrollButtonRect(false), right = strip->ScrollButtonRect(true);
                    out << "strip " << Quoted(strip->GetName().ToStdWstring()) << " " << (strip->ScrollsTabs() ? 1 : 0)
                        << " " << RectOf(strip) << " " << origin.x + left.x << " " << origin.y + left.y << " "
                        << left.width << " " << left.height << " " << origin.x + right.x << " " << origin.y + right.y
                        << " " << right.width << " " << right.height << "\n";
                    for (int i = 0; i < strip->TabCount(); ++i) {
                        const wxRect r = strip->TabRect(i);
                        const int text = strip->TabTextWidth(i);
                        out << "parttab " << i << " " << (r.IsEmpty() ? 0 : 1) << " " << origin.x + r.x << " "
                            << origin.y + r.y << " " << r.width << " " << r.height << " " << text
                            << " label=" << Quoted(strip->TabLabel(i)) << "\n";
                    }
                    return;
                }
                for (wxWindow* child : w->GetChildren())
                    if (!child->IsTopLevel()) walk(child);
            };
            if (CMainFrame* frame = Frame()) walk(frame);
        } else if (what == "chartlooks") {
            // A chart's display flags, snap step and date format.
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            auto* chart = p ? dynamic_cast<CTimeScale*>(p->ActiveWindow) : nullptr;
            if (CTimeScaleData* data = chart ? chart->GetTimeScaleData() : nullptr)
                out << "looks " << data->DisplayFlags << " " << chart->SnapStep << " " << data->RowLineInterval
                    << " " << Options().YearLine.Width << " " << Options().YearLine.Color
                    << " format=" << Quoted(chart->DateFormat.Pattern) << "\n";
            // The axis rows in use and the chart's period-name set.
            if (CTimeScaleData* data = chart ? chart->GetTimeScaleData() : nullptr)
                out << "axis " << data->AxisRowCount << " names=" << Quoted(chart->TimeNames.SetName) << "\n";
            // The widths of the program's link lines.
            out << "linklines " << Options().CriticalLinkLine.Width << " " << Options().AdjustingLinkLine.Width << " "
                << Options().NonCriticalLinkLine.Width << "\n";
        } else if (what == "cells") {
            // The header captions and the texts of the shown rows' cells,
            // headings marked.
            int part = 0;
            in >> part;
            CVexoViewPart* p = Part(part);
            CVexoGrid* grid = p ? p->Grid : nullptr;
            if (!grid) return;
            for (int c = 0; c < grid->GetColumnCount(); ++c) {
                std::wstring caption;
                grid->GetHeaderCaption(c, caption);
                out << "head " << c << " " << Quoted(caption) << "\n";
            }
            const int rows = grid->CGridTable::GetRowCount();
            const int top = std::max(grid->GetLayout().TopRow, 0);
            const int last = std::min(rows - 1, top + std::max(grid->PageRows, 1));
            for (int r = top; r <= last; ++r) {
                CGridRow* row = grid->GetRow(r);
                const int heading = row && row->IsGroupRow() ? 1 : 0;
                for (int c = 0; c < grid->GetColumnCount(); ++c)
                    out << "cell " << r << " " << c << " " << heading << " " << Quoted(grid->CellText(c, r)) << "\n";
            }
        } else if (what == "trees") {
            std::vector<wxTreeListCtrl*> trees;
            std::vector<CGridChoiceTree*> choices;
            for (wxWindow* top : wxTopLevelWindows) CollectTrees(top, trees, choices);
            for (wxTreeListCtrl* tree : trees) {
                out << "tree " << RectOf(tree) << "\n";
                ListTree(tree, out);
            }
            for (CGridChoiceTree* tree : choices) {
                out << "tree " << RectOf(tree) << "\n";
                ListCheckTree(tree, out);
            }
        } else if (what == "treectrls" || what == "boldtree") {
            // The tree controls by name (the hidden root left out); the bold
            // tree's marks are its bold items.
            const bool bold = what == "boldtree";
            std::string name;
            in >> name;
            std::vector<wxTreeCtrl*> trees;
            for (wxWindow* top : wxTopLevelWindows) CollectTreeCtrls(top, trees);
            // A floating window is a child of its frame and a top window too.
            std::sort(trees.begin(), trees.end());
            trees.erase(std::unique(trees.begin(), trees.end()), trees.end());
            for (wxTreeCtrl* tree : trees) {
                if (!name.empty() && tree->GetName() != name) continue;
                out << "tree " << RectOf(tree) << "\n";
                if (tree->GetRootItem().IsOk()) ListTreeCtrl(tree, tree->GetRootItem(), 0, out, bold);
            }
        } else if (what == "monthdays") {
            // Each shown month control's days of its shown month: the
            // bounds of the points that hit the day.
            std::vector<wxGenericCalendarCtrl*> months;
            std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
                if (!w->IsShownOnScreen()) return;
                if (auto* month = dynamic_cast<wxGenericCalendarCtrl*>(w)) months.push_back(month);
                for (wxWindow* child : w->GetChildren()) collect(child);
            };
            for (wxWindow* top : wxTopLevelWindows) collect(top);
            for (wxGenericCalendarCtrl* month : months) {
                out << "month " << RectOf(month) << "\n";
                const wxPoint origin = month->GetScreenPosition();
                const wxDateTime::Month shown = month->GetDate().GetMonth();
                const int shownYear = month->GetDate().GetYear();
                // A day hit and its number, to tell the others' dates by.
                long knownSerial = 0;
                wxDateTime known;
                const auto hit = [&](wxPoint point) -> std::optional<long> {
                    wxDateTime date;
                    const wxCalendarHitTestResult result = month->HitTest(point, &date);
                    if ((result != wxCAL_HITTEST_DAY && result != wxCAL_HITTEST_SURROUNDING_WEEK) || !date.IsValid())
                        return std::nullopt;
                    // At noon the day's number is whole whatever the zone.
                    const wxDateTime noon(date.GetDay(), date.GetMonth(), date.GetYear(), 12);
                    const long serial = std::lround(noon.GetJDN());
                    if (!known.IsValid()) {
                        known = noon;
                        knownSerial = serial;
                    }
                    return serial;
                };
                std::map<int, wxRect> days;
                for (const auto& [serial, r] : MonthDayBounds(month->GetClientSize(), hit)) {
                    const wxDateTime date = known + wxDateSpan::Days(static_cast<int>(serial - knownSerial));
                    if (date.GetMonth() == shown && date.GetYear() == shownYear) days[date.GetDay()] = r;
                }
                for (const auto& [day, r] : days)
                    out << "day " << month->GetDate().GetYear() << " " << static_cast<int>(shown) + 1 << " " << day << " "
                        << origin.x + r.x << " " << origin.y + r.y << " " << r.width << " " << r.height << "\n";
            }
        } else if (what == "settingstree") {
            // The floating settings tree of a time view: its shown items
            // with their check boxes.
            for (wxWindow* top : wxTopLevelWindows) {
                if (top->GetName() != "SettingsTree" || !top->IsShown()) continue;
                for (wxWindow* child : top->GetChildren()) {
                    auto* tree = dynamic_cast<wxTreeCtrl*>(child);
                    if (!tree) continue;
                    out << "tree " << RectOf(tree) << "\n";
                    const wxPoint origin = tree->GetScreenPosition();
                    std::function<void(const wxTreeItemId&, int)> walk = [&](const wxTreeItemId& parent, int depth) {
                        wxTreeItemIdValue cookie;
                        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
                             item = tree->GetNextChild(parent, cookie)) {
                            wxRect r;
                            if (tree->IsVisible(item) && tree->GetBoundingRect(item, r, true)) {
                                r.Offset(origin);
                                out << "item " << depth << " " << (tree->GetItemState(item) == 1 ? 1 : 0) << " "
                                    << (tree->GetSelection() == item ? 1 : 0) << " " << r.x << " " << r.y << " "
                                    << r.width << " " << r.height
                                    << " text=" << Quoted(tree->GetItemText(item).ToStdWstring()) << "\n";
                            }
                            walk(item, depth + 1);
                        }
                    };
                    walk(tree->GetRootItem(), 0);
                }
            }
        } else if (what == "itemtrees") {
            // The parts' item trees: the items shown, with their check marks.
            for (int k = 0; CVexoViewPart* p = Part(k); ++k) {
                CVexoViewPartTree* tree = p->ItemTree;
                if (!tree || !tree->IsShownOnScreen()) continue;
                out << "tree " << k << " " << RectOf(tree) << "\n";
                ListCheckTree(tree, out);
            }
        } else if (what == "range") {
            // The view's stored range and step, as the charts last rounded
            // them.
            if (CVexoView* view = View())
                out << "range " << view->ViewStart << " " << view->ViewEnd << " " << view->TimeUnit << "\n";
        } else if (what == "ribbon") {
            // The tabs and the elements of the shown category.
            CMainFrame* frame = Frame();
            CVexoRibbon* ribbon = frame ? frame->Ribbon() : nullptr;
            if (ribbon)
                for (const CVexoRibbon::ElementInfo& e : ribbon->Elements())
                    out << e.Kind << " " << e.Id << " " << (e.Enabled ? 1 : 0) << " " << (e.Checked ? 1 : 0) << " "
                        << e.Rect.x << " " << e.Rect.y << " " << e.Rect.width << " " << e.Rect.height
                        << " label=" << Quoted(e.Label) << " group=" << Quoted(e.Group) << " picture=" << Quoted(std::to_wstring(e.Picture))
                        << "\n";
        } else if (what == "ribbontip") {
            // The ribbon's tip while it shows: its command, its rectangle
            // and its picture's on the screen, its texts.
            CMainFrame* frame = Frame();
            if (CVexoRibbon* ribbon = frame ? frame->Ribbon() : nullptr) {
                const CRibbonTip::Shown tip = ribbon->HoverTip().State();
                if (tip.Visible)
                    out << "tip " << tip.Id << " " << tip.Rect.x << " " << tip.Rect.y << " " << tip.Rect.width << " "
                        << tip.Rect.height << " " << tip.PictureRect.x << " " << tip.PictureRect.y << " "
                        << tip.PictureRect.width << " " << tip.PictureRect.height << " title=" << Quoted(tip.Title)
                        << " description=" << Quoted(tip.Description) << "\n";
                // The frame's picture of the command, pixel by pixel
                // (RRGGBBAA, masked ones clear), to find on the screen.
                if (const wxBitmap* picture = tip.Visible ? frame->GetCommandImage(tip.Id) : nullptr) {
                    const wxImage image = picture->ConvertToImage();
                    out << "pixels " << image.GetWidth() << " " << image.GetHeight() << " ";
                    char hex[9];
                    for (int y = 0; y < image.GetHeight(); ++y)
                        for (int x = 0; x < image.GetWidth(); ++x) {
                            const bool clear = (image.HasMask() && image.IsTransparent(x, y)) ||
                                               (image.HasAlpha() && image.GetAlpha(x, y) < 128);
                            std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", image.GetRed(x, y), image.GetGreen(x, y),
                                          image.GetBlue(x, y), clear ? 0 : 255);
                            out << hex;
                        }
                    out << "\n";
                }
            }
        } else if (what == "routing") {
            // Every command of the ribbon's layout (its categories, their
            // drop-down menus, the application menu and the tab row), then
            // the ids on the line: whether the frame's routing (its own
            // branches, the active view, the document, the frame, the
            // application) carries each out, and the state the ribbon shows.
            CMainFrame* frame = Frame();
            if (frame) {
                auto tell = [&](int id, const std::wstring& label, const char* where) {
                    const bool control = CMainFrame::IsViewControl(id);
                    const bool handled = control || frame->HasCommandHandler(id);
                    const CCmdUI ui = control ? frame->ViewControlState(id) : frame->CommandState(id);
                    out << "command " << id << " " << (handled ? 1 : 0) << " " << (ui.Enabled ? 1 : 0) << " " << where
                        << " label=" << Quoted(label) << "\n";
                };
                std::function<void(const std::vector<RibbonItem>&, const char*)> walk =
                    [&](const std::vector<RibbonItem>& items, const char* where) {
                        for (const RibbonItem& item : items) {
                            const bool sends = item.Id > 0 && !item.DropDownOnly && item.Type != RibbonItem::Kind::Label &&
                                               item.Type != RibbonItem::Kind::Separator &&
                                               item.Type != RibbonItem::Kind::Header;
                            if (sends) tell(item.Id, item.Label, where);
                            walk(item.Menu, "menu");
                        }
                    };
                if (CVexoRibbon* ribbon = frame->Ribbon()) {
                    const RibbonLayout& layout = ribbon->Layout();
                    for (const RibbonCategory& c : layout.Categories)
                        for (const RibbonPanel& panel : c.Panels) walk(panel.Items, "ribbon");
                    walk(layout.AppMenu, "application");
                    walk(layout.Recent, "application");
                    walk(layout.AppBottom, "application");
                    walk(layout.TabRow, "tabrow");
                }
                int id = 0;
                while (in >> id) tell(id, std::wstring(), "asked");
            }
        } else if (what == "viewmenus") {
            // Every entry of the views' own menus in the menu files, asked
            // of the window that shows the menu (each chart kind made in the
            // part, its table, the document view) as its menu asks when it
            // opens: handled when a row of its commands gives the entry a
            // state, whatever the state is.
            int partIndex = 0;
            in >> partIndex;
            CVexoViewPart* p = Part(partIndex);
            CVexoView* view = View();
            CMainFrame* frame = Frame();
            if (p && view && frame) ViewMenus(*frame, *view, *p, out);
        } else if (what == "dialogs") {
            // Runs each command on the line as its ribbon element sends it,
            // with every modal dialog it opens answered by Cancel before it
            // shows: the dialogs each opened, the undo steps and the
            // modified flag that the command left and the menus it showed
            // (a menu holds the probe until it is closed by a key). Steps a command made
            // without a dialog are undone, so that the next one finds the
            // document as the first did.
            CMainFrame* frame = Frame();
            struct Cancelling : wxModalDialogHook {
                std::vector<std::string> opened;
                int Enter(wxDialog* dialog) override {
                    opened.push_back(ClassOf(dialog) + ":" + Quoted(dialog->GetTitle().ToStdWstring()));
                    return wxID_CANCEL;
                }
                void Exit(wxDialog*) override {}
            } hook;
            hook.Register();
            int id = 0;
            while (frame && in >> id) {
                CVexoDoc* doc = frame->GetActiveDocument();
                if (!doc) break;
                const size_t undo = doc->UndoCaptions().size();
                // The flag is cleared for the command, so that what it marks
                // shows even after an earlier one; it is set again after.
                const bool modified = doc->Modified;
                doc->Modified = false;
                hook.opened.clear();
                const int menus = m_menus.Opened;
                const CCmdUI ui = frame->CommandState(id);
                // A menu the command shows is closed again at once: it would
                // hold the probe until a key came.
                m_menus.Shown = nullptr;
                std::vector<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
                wxTimer closer;
                closer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
                    if (m_menus.Open > 0 && m_menus.Shown) CloseShownMenu(*m_menus.Shown);
                });
                closer.Start(200);
                if (ui.Enabled) frame->OnCommand(id);
                // What the command left for later (a dialog opened after
                // the click's own handling) runs while the hook answers.
                for (int round = 0; round < 3; ++round) {
                    wxTheApp->ProcessPendingEvents();
                    wxTheApp->ProcessIdle();
                    wxTheApp->Yield(true);
                }
                closer.Stop();
                m_menus.Shown = nullptr;
                // A dialog that stays open beside the window (one without a
                // modal loop) is told too, and left by its Cancel, else by
                // its close box.
                for (wxWindow* w : wxTopLevelWindows) {
                    auto* dialog = dynamic_cast<wxDialog*>(w);
                    if (!dialog || !dialog->IsShown() || std::find(before.begin(), before.end(), w) != before.end()) continue;
                    hook.opened.push_back("shown:" + ClassOf(dialog) + ":" + Quoted(dialog->GetTitle().ToStdWstring()));
                    if (auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL)); cancel && cancel->IsShown()) {
                        wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
                        press.SetEventObject(cancel);
                        cancel->GetEventHandler()->ProcessEvent(press);
                    } else {
                        dialog->Close();
                    }
                }
                wxTheApp->ProcessPendingEvents();
                doc = frame->GetActiveDocument();
                const long steps = doc ? static_cast<long>(doc->UndoCaptions().size()) - static_cast<long>(undo) : 0;
                out << "dialog " << id << " " << (ui.Enabled ? 1 : 0) << " " << steps << " "
                    << (doc && doc->Modified ? 1 : 0) << " " << m_menus.Opened - menus;
                if (doc && modified) doc->Modified = true;
                for (const std::string& d : hook.opened) out << " " << d;
                out << "\n";
                if (doc && hook.opened.empty() && steps > 0) doc->Undo(static_cast<int>(steps));
            }
            hook.Unregister();
        } else if (what == "ribbonpaths") {
            // Where each command of the layout stands: its category (-1:
            // the application menu, -2: the tab row), the category's
            // element that shows it (itself, or the button whose drop-down
            // holds it) and how deep in that drop-down it lies.
            CMainFrame* frame = Frame();
            CVexoRibbon* ribbon = frame ? frame->Ribbon() : nullptr;
            if (ribbon) {
                std::function<void(const std::vector<RibbonItem>&, int, int, int)> walk =
                    [&](const std::vector<RibbonItem>& items, int category, int top, int depth) {
                        for (const RibbonItem& item : items) {
                            const int shown = depth == 0 ? item.Id : top;
                            const bool sends = item.Id > 0 && !item.DropDownOnly && item.Type != RibbonItem::Kind::Label &&
                                               item.Type != RibbonItem::Kind::Separator &&
                                               item.Type != RibbonItem::Kind::Header;
                            if (sends)
                                out << "path " << item.Id << " " << category << " " << shown << " " << depth
                                    << " label=" << Quoted(item.Label) << "\n";
                            walk(item.Menu, category, shown, depth + 1);
                        }
                    };
                const RibbonLayout& layout = ribbon->Layout();
                for (size_t c = 0; c < layout.Categories.size(); ++c)
                    for (const RibbonPanel& panel : layout.Categories[c].Panels)
                        walk(panel.Items, static_cast<int>(c), -1, 0);
                walk(layout.AppMenu, -1, -1, 0);
                walk(layout.Recent, -1, -1, 0);
                walk(layout.AppBottom, -1, -1, 0);
                walk(layout.TabRow, -2, -1, 0);
            }
        } else if (what == "pages") {
            // The last print job: its page size, the first band's chart and
            // the rows of each page.
            if (CVexoView* view = View()) {
                out << "pages " << view->LastJobRows.size() << " " << view->LastJobUnits.PageWidth << " "
                    << view->LastJobUnits.PageHeight << "\n";
                const RectF& c = view->LastJobChart;
                out << "chart " << c.X << " " << c.Y << " " << c.Width << " " << c.Height << "\n";
                for (const auto& [first, last] : view->LastJobRows) out << "page " << first << " " << last << "\n";
                // What each kind of job drew on its pages.
                for (const auto& [kind, pages] : view->DrawnPages)
                    for (size_t k = 0; k < pages.size(); ++k)
                        out << "drawn " << kind << " " << k + 1 << " " << pages[k].First << " " << pages[k].Last << " "
                            << pages[k].Start << " " << pages[k].End << "\n";
            }
        } else if (what == "preview") {
            // The page preview: its canvas, the shown pages on the screen,
            // the page's geometry in page units and the values the page
            // lines set.
            CVexoView* view = View();
            CVexoPreviewView* pv = view ? view->Preview : nullptr;
            if (pv && pv->Canvas() && pv->Canvas()->IsShownOnScreen()) {
                out << "preview " << RectOf(pv->Canvas()) << " zoom=" << pv->ZoomState << " page=" << pv->CurrentPage
                    << " total=" << pv->PageTotal() << " shown=" << pv->ShownPages()
                    << " poster=" << (view->PosterMode ? 1 : 0) << " " << view->PosterPagesAcross << " "
                    << view->PosterPagesDown << " lines=" << (pv->ShowLayoutLines ? 1 : 0)
                    << " printzoom=" << view->PrintZoom << " period=" << view->PrintStart << ":" << view->PrintEnd
                    << "\n";
                const wxPoint origin = pv->Canvas()->GetScreenPosition();
                for (const RectF& r : pv->Placement().Pages)
                    out << "sheet " << origin.x + r.X << " " << origin.y + r.Y << " " << r.Width << " " << r.Height << "\n";
                const PageComposition c = pv->Composition();
                out << "layout " << c.Units.PageWidth << " " << c.Units.PageHeight << " " << c.Left << " " << c.Top << " "
                    << c.Right << " " << c.Bottom << " " << c.Left + c.PrintSplitterPos << " " << c.HeaderHeight << " "
                    << c.FooterHeight << "\n";
                out << "margins " << view->PageMargins[0] << " " << view->PageMargins[1] << " " << view->PageMargins[2]
                    << " " << view->PageMargins[3] << " split=" << view->PrintSplitterPos << "\n";
            }
        } else if (what == "properties") {
            // The properties pane's rows: field, read-only, the value
            // cell's rect, caption and value.
            CMainFrame* frame = Frame();
            CPropertiesWnd* pane = frame ? frame->PropertiesPane() : nullptr;
            CVexoPropertyGrid* grid = pane ? pane->Grid() : nullptr;
            if (grid && grid->IsShownOnScreen()) {
                out << "grid " << RectOf(grid) << " mode=" << pane->GetMode() << "\n";
                if (const wxRect bar = ShownVerticalScrollBar(*grid); !bar.IsEmpty())
                    out << "vscroll " << bar.x << " " << bar.y << " " << bar.width << " " << bar.height << "\n";
                const int split = grid->GetSplitterPosition();
                for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
                    wxPGProperty* p = *it;
                    long field = -1;
                    // The rows of recorded actuals stand as 100000 + their index.
                    if (p->GetName().StartsWith("a") && p->GetName().Mid(1).ToLong(&field)) field += 100000;
                    else if (!p->GetName().StartsWith("f") || !p->GetName().Mid(1).ToLong(&field)) continue;
                    const wxRect r = grid->GetPropertyRect(p, p);
                    const wxPoint at = grid->GetPanel()->ClientToScreen(grid->CalcScrolledPosition(r.GetPosition()));
                    out << "prop " << field << " " << (p->HasFlag(wxPG_PROP_READONLY) ? 1 : 0) << " " << at.x + split
                        << " " << at.y << " " << r.width - split << " " << r.height
                        << " label=" << Quoted(p->GetLabel().ToStdWstring())
                        << " value=" << Quoted(p->GetValueAsString().ToStdWstring()) << "\n";
                }
            }
        } else if (what == "tabs") {
            // The view tab row's tabs: index, shown, active, rect, label.
            CMainFrame* frame = Frame();
            CVexoMainTabCtrl* row = frame ? frame->TabRow() : nullptr;
            if (row && row->IsShownOnScreen()) {
                const wxPoint origin = row->GetScreenPosition();
                for (int i = 0; i < row->GetTabCount(); ++i) {
                    const wxRect r = row->TabRect(i);
                    out << "tab " << i << " " << (row->GetTab(i).Shown ? 1 : 0) << " "
                        << (i == row->GetActiveTab() ? 1 : 0) << " " << origin.x + r.x << " " << origin.y + r.y << " "
                        << r.width << " " << r.height << " label=" << Quoted(row->GetTab(i).Label) << "\n";
                }
                if (wxWindow* box = row->RenameBox()) out << "rename " << RectOf(box) << "\n";
            }
        } else if (what == "outlook") {
            // The outlook bar's page tabs (index, shown, rect, label).
            CMainFrame* frame = Frame();
            wxAuiNotebook* bar = frame ? frame->OutlookBar() : nullptr;
            for (size_t i = 0; bar && bar->IsShownOnScreen() && i < bar->GetPageCount(); ++i) {
                wxAuiTabCtrl* tabs = nullptr;
                int index = 0;
                if (!bar->FindTab(bar->GetPage(i), &tabs, &index) || !tabs) continue;
                const wxRect r = tabs->GetPage(static_cast<size_t>(index)).rect;
                const wxPoint origin = tabs->GetScreenPosition();
                out << "page " << i << " " << (static_cast<int>(i) == bar->GetSelection() ? 1 : 0) << " "
                    << origin.x + r.x << " " << origin.y + r.y << " " << r.width << " " << r.height
                    << " label=" << Quoted(bar->GetPageText(i).ToStdWstring()) << "\n";
            }
        } else if (what == "worklib" || what == "worklib-palette") {
            // The work-content library's shown items, of the outlook page or
            // of the insert palette (depth, checked, selected, the text
            // cell's rect, text, expanded).
            CMainFrame* frame = Frame();
            CVexoRATUList* tree = nullptr;
            if (frame && what == "worklib") tree = frame->WorkLibraryPage();
            else if (frame && frame->WorkLibraryPalette() && frame->WorkLibraryPalette()->IsShown())
                tree = frame->WorkLibraryPalette()->Tree();
            // A dialog's own library (the return mode of another dialog).
            if (!tree && what == "worklib-palette")
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<CInsertRATUTaskDlg*>(top); dialog && dialog->IsShown()) tree = dialog->Tree();
            if (tree && tree->IsShownOnScreen()) {
                wxDataViewCtrl* view = tree->GetDataView();
                const wxPoint origin = view->GetScreenPosition();
                std::vector<std::pair<wxTreeListItem, int>> work;
                for (wxTreeListItem c = tree->GetFirstChild(tree->GetRootItem()); c.IsOk(); c = tree->GetNextSibling(c))
                    work.emplace_back(c, 0);
                std::reverse(work.begin(), work.end());
                while (!work.empty()) {
                    const auto [item, depth] = work.back();
                    work.pop_back();
                    wxRect r = view->GetItemRect(wxDataViewItem(item.GetID()), view->GetColumn(0));
                    r.Offset(origin);
                    out << "item " << depth << " " << (tree->GetCheckedState(item) == wxCHK_CHECKED ? 1 : 0) << " "
                        << (tree->GetSelection() == item ? 1 : 0) << " " << r.x << " " << r.y << " " << r.width << " "
                        << r.height << " text=" << Quoted(tree->GetItemText(item).ToStdWstring())
                        << " expanded=" << (tree->IsExpanded(item) ? 1 : 0) << "\n";
                    if (!tree->IsExpanded(item)) continue;
                    std::vector<wxTreeListItem> children;
                    for (wxTreeListItem c = tree->GetFirstChild(item); c.IsOk(); c = tree->GetNextSibling(c))
                        children.push_back(c);
                    for (auto c = children.rbegin(); c != children.rend(); ++c) work.emplace_back(*c, depth + 1);
                }
            }
        } else if (what == "models") {
            // The model page's shown items (depth, expanded, selected, rect,
            // text).
            CMainFrame* frame = Frame();
            CVexoModelList2* page = frame ? frame->ModelPage() : nullptr;
            wxTreeCtrl* tree = page ? page->List : nullptr;
            if (tree && tree->IsShownOnScreen()) {
                const wxPoint origin = tree->GetScreenPosition();
                std::vector<std::pair<wxTreeItemId, int>> work{{tree->GetRootItem(), -1}};
                while (!work.empty()) {
                    const auto [item, depth] = work.back();
                    work.pop_back();
                    if (depth >= 0 && tree->IsVisible(item)) {
                        wxRect r;
                        tree->GetBoundingRect(item, r, true);
                        r.Offset(origin);
                        out << "item " << depth << " " << (tree->IsExpanded(item) ? 1 : 0) << " "
                            << (tree->GetSelection() == item ? 1 : 0) << " " << r.x << " " << r.y << " " << r.width
                            << " " << r.height << " text=" << Quoted(tree->GetItemText(item).ToStdWstring()) << "\n";
                    }
                    if (depth >= 0 && !tree->IsExpanded(item)) continue;
                    std::vector<wxTreeItemId> children;
                    wxTreeItemIdValue cookie;
                    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
                        children.push_back(c);
                    for (auto c = children.rbegin(); c != children.rend(); ++c) work.emplace_back(*c, depth + 1);
                }
            }
        } else if (what == "recent") {
            // The recent-file page's items (index, selected, rect, text)
            // while it shows, then the application's list.
            CMainFrame* frame = Frame();
            CVexoMRUList* page = frame ? frame->RecentFilePage() : nullptr;
            if (page && page->IsShownOnScreen()) {
                const wxPoint origin = page->GetScreenPosition();
                for (int i = 0; i < page->GetItemCount(); ++i) {
                    wxRect r;
                    if (!page->GetItemRect(i, r)) continue;
                    out << "item " << i << " " << (i == page->SelectedItem() ? 1 : 0) << " " << origin.x + r.x << " "
                        << origin.y + r.y << " " << r.width << " " << r.height
                        << " text=" << Quoted(page->GetItemText(i).ToStdWstring()) << "\n";
                }
            }
            for (const std::wstring& entry : CRecentFileList::Instance().Entries()) out << "entry " << Quoted(entry) << "\n";
        } else if (what == "state") {
            CMainFrame* frame = Frame();
            CVexoDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
            out << "title " << Quoted(frame ? frame->GetTitle().ToStdWstring() : std::wstring()) << "\n";
            if (doc) {
                out << "modified " << (doc->Modified ? 1 : 0) << "\n";
                out << "readonly " << (doc->ReadOnly ? 1 : 0) << "\n";
                out << "undo " << doc->UndoCaptions().size() << "\n";
                out << "redo " << doc->RedoCaptions().size() << "\n";
                out << "message " << Quoted(frame->MessageBarText()) << "\n";
                out << "sideblocks " << SideBlocks(*doc) << "\n";
            }
            wxWindow* focus = wxWindow::FindFocus();
            out << "focus " << Quoted(focus ? wxString(ClassOf(focus) + " ").ToStdWstring() + focus->GetName().ToStdWstring() : std::wstring()) << "\n";
        } else {
            out << "unknown\n";
        }
    }

    // The command ids of a menu of the menu files, its submenus too.
    static std::vector<int> MenuCommands(int menu) {
        std::vector<int> ids;
        for (const std::string& path : LoadMenuPaths(menu))
            for (const MenuResItem& item : LoadMenuItems(menu, path))
                if (item.Command > 0) ids.push_back(item.Command);
        return ids;
    }

    void ViewMenus(CMainFrame& frame, CVexoView& view, CVexoViewPart& part, std::ostream& out) {
        auto tell = [&](const char* window, std::initializer_list<int> menus, const std::function<bool(int, CCmdUI&)>& state) {
            for (int menu : menus)
                for (int id : MenuCommands(menu)) {
                    CCmdUI ui;
                    const bool handled = state(id, ui);
                    out << "entry " << window << " " << menu << " " << id << " " << (handled ? 1 : 0) << " "
                        << (ui.Enabled ? 1 : 0) << "\n";
                }
        };
        struct ChartMenus {
            const char* Name;
            ChartKind Kind;
            std::initializer_list<int> Menus;
        };
        const ChartMenus charts[] = {
            {"gantt", ChartKind::Gantt, {188, 215, 422, 430, 434, 446, 495, 496, 497, 498}},
            {"placediagram", ChartKind::PlaceDiag, {1201, 215, 435, 430, 434, 446, 1202}},
            {"graph", ChartKind::Graph, {191, 359, 428, 447, 188}},
            {"matrix", ChartKind::Matrix, {448, 488, 489, 491, 492}},
            {"calendar", ChartKind::Calendar, {630, 631}},
            {"map", ChartKind::Map, {423}},
            {"form", ChartKind::Form, {187, 477, 478}},
        };
        for (const ChartMenus& c : charts) {
            CTimeScale* chart = part.MakeChart(c.Kind);
            if (!chart) {
                out << "missing " << c.Name << "\n";
                continue;
            }
            auto* form = dynamic_cast<CVexoForm*>(chart);
            tell(c.Name, c.Menus, [chart, form](int id, CCmdUI& ui) {
                // The form answers its own entries before the chart's.
                return (form && form->OnUpdateFormCommand(id, ui.Enabled, ui.Checked)) || chart->ChartMenuState(id, ui);
            });
        }
        // The views whose menus are made in their code, not read from the
        // menu files, as each builds them.
        auto tellBuilt = [&](const char* window, CTimeScale* chart, const std::vector<CMenuNode>& menus) {
            if (!chart) {
                out << "missing " << window << "\n";
                return;
            }
            std::function<void(const CMenuNode&)> walk = [&](const CMenuNode& node) {
                for (const CMenuNode& item : node.Items) {
                    if (item.Submenu) walk(item);
                    if (item.Submenu || item.Separator || item.Id <= 0) continue;
                    CCmdUI ui;
                    const bool handled = chart->ChartMenuState(item.Id, ui);
                    out << "entry " << window << " 0 " << item.Id << " " << (handled ? 1 : 0) << " " << (ui.Enabled ? 1 : 0)
                        << "\n";
                }
            };
            for (const CMenuNode& menu : menus) walk(menu);
        };
        // The place diagram's element menus are the Gantt chart's, less what
        // it does not carry out and with entries of its own.
        CVexoDoc* doc = frame.GetActiveDocument();
        CProject* project = doc ? doc->GetProject(0) : nullptr;
        if (auto* diagram = static_cast<CPlaceDiag*>(part.MakeChart(ChartKind::PlaceDiag)); diagram && project) {
            std::vector<CMenuNode> menus;
            if (project->Tasks.GetSize() > 0) menus.push_back(diagram->BuildElementMenu(*project->Tasks.GetAt(0)));
            if (project->Links.GetSize() > 0) menus.push_back(diagram->BuildElementMenu(*project->Links.GetAt(0)));
            if (project->Assignments.GetSize() > 0)
                if (auto* a = dynamic_cast<CRes*>(project->Assignments.GetAt(0))) menus.push_back(diagram->BuildAssignmentMenu(*a));
            tellBuilt("placediagram", diagram, menus);
        }
        // The picture view's tool menu is the matrix's less its cell
        // entries; a value field's menu is the matrix's, its popups in front.
        if (auto* picture = static_cast<CPICT*>(part.MakeChart(ChartKind::Picture)))
            tellBuilt("picture", picture, {picture->BuildToolMenu(), picture->BuildValueFieldMenu(0)});
        if (auto* budget = static_cast<CBudget*>(part.MakeChart(ChartKind::Budget)))
            tellBuilt("budget", budget, {budget->BuildCellsMenu(), budget->BuildLegendMenu()});
        if (auto* almanac = static_cast<CAlmanac*>(part.MakeChart(ChartKind::Almanac)))
            tellBuilt("almanac", almanac, {almanac->BuildContextMenu(), almanac->BuildSettingsMenu()});
        if (auto* table = static_cast<CTimeTable*>(part.MakeChart(ChartKind::TimeTable)))
            tellBuilt("timetable", table, {table->BuildCellsMenu(), table->BuildFieldMenu(0)});
        if (CVexoGrid* grid = part.Grid)
            tell("table",
                 {1203, 1204, 1205, 133, 179, 182, 189, 197, 198, 199, 208, 209, 210, 211, 212, 213, 356, 357, 358, 379,
                  433, 493, 523},
                 [grid](int id, CCmdUI& ui) { return TableMenuState(*grid, id, ui); });
        // The document view's menu asks the frame's routing, then the view.
        tell("view", {137}, [&](int id, CCmdUI& ui) {
            if (frame.HasCommandHandler(id)) {
                ui = frame.CommandState(id);
                return true;
            }
            return view.ViewCommands().OnUpdateCommand(id, ui);
        });
    }

    void Parts(std::ostream& out) {
        CVexoView* view = View();
        if (!view) return;
        for (int i = 0; i < view->ViewPartCount; ++i) {
            CVexoViewPart* p = view->GetViewPart(i);
            if (!p || !p->GetHandle()) continue;
            Part(i, p, out);
        }
    }

    // The view parts inside dialogs and floating panes, numbered in window
    // order, and the rows of the tables that stand in dialogs on their own
    // ("table" lines are given as parts without a chart).
    void DialogParts(std::ostream& out) {
        int n = 0;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            if (auto* p = dynamic_cast<CVexoViewPart*>(w)) {
                if (p->IsShownOnScreen()) Part(n++, p, out);
                return;
            }
            if (auto* grid = dynamic_cast<CVexoGrid*>(w); grid && grid->IsShownOnScreen()) {
                const int i = n++;
                out << "part " << i << " kind=0 type=" << grid->GetDataType() << " " << RectOf(grid) << "\n";
                GridLines(i, grid, nullptr, out);
                return;
            }
            // A dialog opened over this one is listed as its own.
            for (wxWindow* c : w->GetChildren())
                if (!c->IsTopLevel()) walk(c);
        };
        // A floating pane (the form pane) holds its part the same way.
        for (wxWindow* top : wxTopLevelWindows)
            if (dynamic_cast<wxDialog*>(top) || dynamic_cast<wxAuiFloatingFrame*>(top)) walk(top);
    }

    CVexoForm* DialogForm() {
        CVexoForm* found = nullptr;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            if (auto* p = dynamic_cast<CVexoViewPart*>(w)) {
                if (CVexoForm* form = p->FormIfMade(); form && form->IsShownOnScreen() && !found) found = form;
                return;
            }
            for (wxWindow* c : w->GetChildren())
                if (!c->IsTopLevel()) walk(c);
        };
        for (wxWindow* top : wxTopLevelWindows)
            if (dynamic_cast<wxDialog*>(top) || dynamic_cast<wxAuiFloatingFrame*>(top)) walk(top);
        return found;
    }

    void Part(int i, CVexoViewPart* p, std::ostream& out) {
        {
            out << "part " << i << " kind=" << p->ViewKind << " type=" << p->DataType << " " << RectOf(p) << "\n";
            CVexoGrid* grid = p->Grid;
            if (!grid) return;
            auto* chart = dynamic_cast<CTimeScale*>(p->ActiveWindow);
            GridLines(i, grid, chart, out);
        }
    }

    void GridLines(int i, CVexoGrid* grid, CTimeScale* chart, std::ostream& out) {
        {
            const int rows = grid->CGridTable::GetRowCount();
            const int top = grid->GetLayout().TopRow;
            out << "grid " << i << " top=" << top << " rows=" << rows << " page=" << grid->PageRows
                << " current=" << grid->CurrentRow << " " << RectOf(grid) << "\n";
            for (int c = 0; c < grid->GetColumnCount(); ++c) {
                float x = 0, y = 0, w = 0, h = 0;
                grid->GetCellRect(x, y, w, h, c, top);
                out << "column " << i << " " << c << " field=" << grid->GetColumnFieldId(c) << " "
                    << grid->GetScreenPosition().x + static_cast<int>(x) << " " << static_cast<int>(w) << "\n";
            }
            if (chart && chart->IsShown()) out << "chart " << i << " " << RectOf(chart) << "\n";
            const int gridTop = grid->GetScreenPosition().y;
            const int last = std::min(rows - 1, top + std::max(grid->PageRows, 1));
            for (int r = std::max(top, 0); r <= last; ++r) {
                GridRectF rect;
                grid->GetRowRect(rect, r, true, true);
                CBaseData* object = grid->GetRowObject(r);
                // Both edges on the pixel they fall in, so that rows of a
                // fractional height that meet are told as meeting.
                const int rowTop = static_cast<int>(std::floor(rect.y));
                const int rowBottom = static_cast<int>(std::floor(rect.y + rect.height));
                out << "row " << i << " " << r << " " << gridTop + rowTop << " " << rowBottom - rowTop
                    << " name=" << Quoted(NameOf(object)) << "\n";
                auto* task = dynamic_cast<CTask*>(object);
                auto* gantt = dynamic_cast<CGANTT*>(chart);
                if (task && gantt && gantt->IsShown()) {
                    const int left = gantt->GetScreenPosition().x;
                    float y = 0, h = 0;
                    gantt->GetRowPosition(r, y, h);
                    out << "bar " << i << " " << r << " " << left + gantt->TimeToX(task->GetStart()) << " "
                        << left + gantt->TimeToX(task->Plan.Finish) << " " << gantt->GetScreenPosition().y + y << " " << h
                        << " start=" << task->GetStart() << " finish=" << task->Plan.Finish << "\n";
                }
            }
        }
    }

    // The graph's series, its palette and fields buttons, and the areas of
    // its last paint with their values, in screen coordinates.
    void Graph(CGraph& graph, std::ostream& out) {
        const wxPoint at = graph.GetScreenPosition();
        out << "graph shown=" << (graph.IsShown() ? 1 : 0) << " " << RectOf(&graph) << "\n";
        for (const auto& f : graph.GraphData.Fields)
            out << "field " << f->FieldNo << " kind=" << f->Kind << " mark=" << static_cast<int>(f->Mark) << "\n";
        if (graph.PaletteButton && graph.PaletteButton->IsShown()) out << "palette " << RectOf(graph.PaletteButton) << "\n";
        if (graph.FieldsButton && graph.FieldsButton->IsShown()) out << "fields " << RectOf(graph.FieldsButton) << "\n";
        for (const CGraphArea& a : graph.Areas)
            out << "area " << at.x + a.Rect.X << " " << at.y + a.Rect.Y << " " << a.Rect.Width << " " << a.Rect.Height
                << " " << a.LowerValue << " " << a.UpperValue << " " << (a.IsSegment ? 1 : 0) << "\n";
        // Each series' drawn periods with their values, its button and
        // value filters; the switches; the last menu's enabled items.
        out << "switches sidebyside=" << static_cast<int>(graph.GraphData.SideBySide)
            << " unit=" << graph.GraphData.PeriodUnit << " cumulative=" << graph.GraphData.CumulativeMode << "\n";
        for (const CGraph::TipRect& t : graph.TipRects) {
            const CPeriodList& values = graph.GraphData.Fields[static_cast<size_t>(t.Field)]->Values;
            const double v = t.Period < values.GetSize() ? values[t.Period].ShownValue() : 0;
            out << "period " << t.Field << " " << at.x + t.Rect.X << " " << at.y + t.Rect.Y << " " << t.Rect.Width
                << " " << t.Rect.Height << " " << v << " " << (t.Period < values.GetSize() ? values[t.Period].Start : 0)
                << "\n";
        }
        for (size_t i = 0; i < graph.GraphData.Fields.size(); ++i) {
            const CGraphField& f = *graph.GraphData.Fields[i];
            if (f.Button && f.Button->IsShown())
                out << "button " << i << " " << RectOf(f.Button) << " label=" << Quoted(f.Button->Label) << "\n";
            for (const CVexoFieldFilter& filter : f.FieldFilters)
                out << "filter " << i << " " << filter.Kind << " " << filter.TextIndex << " " << Quoted(filter.Text)
                    << "\n";
        }
        // The tooltip of the period under the pointer: its series, its
        // period and the elements' labels, one "|" after each.
        std::wstring tip;
        for (wchar_t c : graph.TipText)
            if (c != L'\r') tip += c == L'\n' ? L'|' : c;
        out << "tip " << graph.CurrentField << " " << graph.TipItem << " label=" << Quoted(tip) << "\n";
        for (const CGraph::MenuLine& m : graph.LastMenuItems)
            out << "menu " << m.Path << " " << m.Id << " label=" << Quoted(m.Text) << "\n";
    }

    // The matrix's data set, fields, buttons and the texts of its last paint
    // (header cells with their level, row cells with their row and column),
    // in screen coordinates.
    void Matrix(CMatrix& matrix, std::ostream& out) {
        const wxPoint at = matrix.GetScreenPosition();
        out << "matrix shown=" << (matrix.IsShown() ? 1 : 0) << " set=" << matrix.DataSet
            << " levels=" << matrix.LevelCount << " columns=" << matrix.Columns.size() << " builds=" << matrix.Builds
            << " " << RectOf(&matrix) << "\n";
        out << "settings tolerance=" << matrix.SnapStep << " decimals=" << matrix.GraphData.DisplayMode
            << " measure=" << matrix.StateMeasure << " colours4=" << (matrix.StateColors4 ? 1 : 0)
            << " subcells=" << static_cast<int>(matrix.SubCells) << " current=" << matrix.CurrentField << "\n";
        for (const auto& f : matrix.GraphData.Fields)
            out << "field " << f->FieldNo << " cells=" << f->Option << " graph=" << f->Flag11 << "\n";
        for (size_t i = 0; i < matrix.GraphData.Fields.size(); ++i)
            if (wxWindow* b = matrix.FindWindow(CMatrix::IdFieldButtonBase + static_cast<int>(i)); b && b->IsShown())
                out << "button " << i << " " << RectOf(b) << "\n";
        for (const CMatrix::GraphMark& g : matrix.GraphMarks)
            out << "mark " << g.Field << " " << g.Column << " " << g.Row << " " << g.Kind << " "
                << at.x + static_cast<int>(g.Box.X) << " " << at.y + static_cast<int>(g.Box.Y) << " "
                << static_cast<int>(g.Box.Width) << " " << static_cast<int>(g.Box.Height) << " " << g.Value << "\n";
        for (const CMatrix::GraphLabel& l : matrix.AxisLabels)
            out << (l.Axis ? "axis " : "label ") << l.Column << " " << Quoted(l.Text) << "\n";
        std::function<void(const CMenuNode&, const std::string&)> menu = [&](const CMenuNode& m, const std::string& path) {
            for (size_t k = 0; k < m.Items.size(); ++k) {
                const CMenuNode& item = m.Items[k];
                const std::string at2 = path.empty() ? std::to_string(k) : path + "/" + std::to_string(k);
                if (item.Submenu) menu(item, at2);
                else if (!item.Separator)
                    out << "menu " << at2 << " " << item.Id << " enabled=" << (item.Enabled ? 1 : 0)
                        << " checked=" << (item.Checked ? 1 : 0) << " label=" << Quoted(item.Text) << "\n";
            }
        };
        menu(matrix.LastMenu, "");
        if (matrix.PaletteButton && matrix.PaletteButton->IsShown())
            out << "palette " << RectOf(matrix.PaletteButton) << "\n";
        for (const CMatrix::DrawnText& d : matrix.Drawn) {
            const int x = at.x + static_cast<int>(d.Rect.X), y = at.y + static_cast<int>(d.Rect.Y);
            if (d.Level >= 0) out << "header " << d.Level << " " << d.Column;
            else out << "cell " << d.Row << " " << d.Column;
            out << " " << x << " " << y << " " << static_cast<int>(d.Rect.Width) << " " << static_cast<int>(d.Rect.Height)
                << " " << Quoted(d.Text) << "\n";
        }
    }

    // The calendar view's shown month and the day cells of its last paint,
    // each with the midnight it stands for, in screen coordinates.
    void Calendar(CCalendarPart& calendar, std::ostream& out) {
        const wxPoint at = calendar.GetScreenPosition();
        out << "calendar shown=" << (calendar.IsShown() ? 1 : 0) << " " << calendar.ShownYear << " "
            << calendar.ShownMonth << " " << RectOf(&calendar) << "\n";
        if (CCalendar* cal = calendar.ShownCalendar()) out << "shows " << ToUtf8(cal->Name) << "\n";
        for (size_t i = 0; i < calendar.DayRects.size(); ++i) {
            const RectF& r = calendar.DayRects[i];
            out << "day " << calendar.DayOfOffset(static_cast<int>(i)) << " " << at.x + r.X << " " << at.y + r.Y << " "
                << r.Width << " " << r.Height << "\n";
        }
    }

    // The map view's page state and its buttons.
    void Map(CVexoWeb& web, std::ostream& out) {
        out << "map shown=" << (web.IsShown() ? 1 : 0) << " loaded=" << (web.Page() && web.Page()->IsLoaded() ? 1 : 0)
            << " selection=" << web.SelectionOnly << " " << RectOf(&web) << "\n";
        if (web.MenuButton && web.MenuButton->IsShown()) out << "menu " << RectOf(web.MenuButton) << "\n";
        if (web.GetButton && web.GetButton->IsShown()) out << "get " << RectOf(web.GetButton) << "\n";
        if (web.GoButton && web.GoButton->IsShown()) out << "go " << RectOf(web.GoButton) << "\n";
        if (web.SelectionSwitch && web.SelectionSwitch->IsShown()) out << "switch " << RectOf(web.SelectionSwitch) << "\n";
        if (!web.Message.empty()) out << "message " << ToUtf8(web.Message) << "\n";
        // Mid-push the page holds half of it: the asker comes again.
        if (web.IsBusy()) {
            out << "busy\n";
            return;
        }
        // The picture that print, export and copies get: its pixels that
        // are neither white nor the ground of the page.
        {
            const wxImage picture = web.Snapshot().ConvertToImage();
            int inked = 0;
            for (int y = 0; y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x)
                    if (picture.GetBlue(x, y) > 150 && picture.GetRed(x, y) < 80 && picture.GetGreen(x, y) < 80) ++inked;
            out << "picture " << picture.GetWidth() << " " << picture.GetHeight() << " blue=" << inked << "\n";
        }
        // What the page itself holds: its record of calls, when it keeps one.
        std::wstring text;
        if (web.CallScript("getElementCount", {}, &text)) out << "count " << ToUtf8(text) << "\n";
        if (web.Page() && web.Page()->IsLoaded()) {
            std::wstring answer;
            if (web.Page()->Run("(function(){return \"R\"+JSON.stringify({x:typeof window.x,"
                                "calls:window.recordedCalls||null});})()", answer))
                if (auto v = mapscript::ReadAnswer(answer)) out << "page " << ToUtf8(*v) << "\n";
        }
    }

    // The time table's fields, its buttons and the cells of its last paint
    // (rows, bands, periods, values), in screen coordinates.
    void TimeTable(CTimeTable& table, std::ostream& out) {
        const wxPoint at = table.GetScreenPosition();
        out << "timetable shown=" << (table.IsShown() ? 1 : 0) << " unit=" << table.Settings.PeriodUnit
            << " cumulative=" << table.Settings.CumulativeMode << " " << RectOf(&table) << "\n";
        for (const auto& f : table.Settings.Fields)
            out << "field " << f->FieldNo << " kind=" << f->Kind << " shown=" << f->Flag11 << "\n";
        for (CTimeTableFieldBtn* b : table.FieldButtons)
            if (b->IsShown()) out << "fieldbutton " << b->Index << " " << RectOf(b) << "\n";
        if (table.FieldsButton && table.FieldsButton->IsShown()) out << "fields " << RectOf(table.FieldsButton) << "\n";
        // The first field button's menu as the program builds it: one line
        // per entry with its depth, so that a test finds its keys.
        if (table.Settings.FieldCount() > 0) {
            const std::function<void(const CMenuNode&, int)> walk = [&](const CMenuNode& node, int depth) {
                for (const CMenuNode& item : node.Items) {
                    out << "fieldmenu " << depth << " " << item.Id << " " << (item.Submenu ? 1 : 0) << " "
                        << (item.Separator ? 1 : 0) << " " << (item.Enabled ? 1 : 0) << "\n";
                    if (item.Submenu) walk(item, depth + 1);
                }
            };
            walk(table.BuildFieldMenu(0), 0);
        }
        for (const CTimeTable::DrawnCell& c : table.Cells)
            out << "cell " << c.Row << " " << c.Band << " " << c.FieldNo << " " << c.Start << " " << c.Finish << " "
                << at.x + c.Rect.X << " " << at.y + c.Rect.Y << " " << c.Rect.Width << " " << c.Rect.Height << " "
                << c.Value << " " << (c.Group ? 1 : 0) << "\n";
    }

    // The almanac's state, its blocks (with their element's id and the day
    // each lies on) and its sheet's grid, in screen coordinates.
    void Almanac(CVexoViewPart& part, CAlmanac& almanac, std::ostream& out) {
        const wxPoint at = almanac.GetScreenPosition();
        const CCalendarPart* calendar = part.CalendarViewIfMade();
        const RectF body = almanac.BodyRect();
        out << "almanac shown=" << (almanac.IsShown() ? 1 : 0) << " active=" << (part.ActiveWindow == &almanac ? 1 : 0)
            << " calendar=" << (calendar && calendar->IsShown() ? 1 : 0) << " unit=" << almanac.Settings.PeriodUnit
            << " snap=" << almanac.SnapStep << " mode=" << almanac.RangeMode << " layout=" << almanac.LayoutKind()
            << " " << RectOf(&almanac) << "\n";
        out << "body " << at.y + body.Y << " " << body.Height << "\n";
        out << "sheet " << almanac.FirstDay << " " << almanac.DaysPerRow << " " << almanac.WeekRows << " "
            << at.x << " " << at.y + almanac.GetHeaderHeight() << " " << almanac.ColumnWidth << " "
            << almanac.HourHeight << "\n";
        for (const CAlmanacArea& a : almanac.Areas)
            if (a.Element)
                out << "area " << a.Element->Id << " " << at.x + a.Rect.X << " " << at.y + a.Rect.Y << " " << a.Rect.Width
                    << " " << a.Rect.Height << " " << TIME::DayStart(almanac.XToTime(a.Rect.X + 1)) << " "
                    << a.Element->GetTypeCode() << "\n";
        if (almanac.ResourceCombo && almanac.ResourceCombo->IsShown())
            out << "resources " << almanac.ResourceCombo->GetSelection() << " " << RectOf(almanac.ResourceCombo) << "\n";
    }

    // The picture view: its zoom and offsets, its sprites and the ones its
    // last paint drew, each point in screen coordinates.
    void Picture(CVexoViewPart& part, CPICT& picture, std::ostream& out) {
        const wxPoint at = picture.GetScreenPosition();
        out << "picture shown=" << (picture.IsShown() ? 1 : 0) << " active=" << (part.ActiveWindow == &picture ? 1 : 0)
            << " zoom=" << picture.Zoom << " scroll=" << picture.ScrollX << "," << picture.ScrollY
            << " follow=" << picture.GraphData.SelectionOnly << " states=" << picture.Data.NotStarted
            << picture.Data.Started << picture.Data.Finished << " bound=";
        for (CBaseData* d : picture.Sprites) out << (static_cast<CSprite*>(d)->Link ? 1 : 0);
        out << " sprites=" << picture.Sprites.GetSize() << " drawn=" << picture.DrawnSprites.size() << " "
            << RectOf(&picture) << "\n";
        // Not started, started, finished.
        for (int i = 0; i < 3; ++i)
            if (wxBitmapButton* b = picture.FilterButtons[i]; b && b->IsShown())
                out << "filter " << i << " " << RectOf(b) << "\n";
        // The tool menu's button.
        if (picture.PaletteButton && picture.PaletteButton->IsShown()) out << "tools " << RectOf(picture.PaletteButton) << "\n";
        for (CSprite* s : picture.DrawnSprites) {
            out << "sprite " << s->Id << " kind=" << s->ShapeKind << " link=" << (s->Link ? s->Link->Id : 0);
            for (const CSprite::Point& q : s->Points) {
                const PointF v = picture.ToView(q);
                out << " " << at.x + static_cast<int>(std::lround(v.X)) << "," << at.y + static_cast<int>(std::lround(v.Y));
            }
            out << "\n";
        }
    }

    // The budget view's fields, its editor and the cells of its last paint
    // in screen coordinates.
    void Budget(CBudget& budget, std::ostream& out) {
        const wxPoint at = budget.GetScreenPosition();
        out << "budget shown=" << (budget.IsShown() ? 1 : 0) << " unit=" << budget.Settings.PeriodUnit
            << " cumulative=" << budget.Settings.CumulativeMode << " editing=" << (budget.CellEditOpen ? 1 : 0)
            << " band=" << budget.SelectedBand << " time=" << budget.SelectedTime << " " << RectOf(&budget) << "\n";
        for (const auto& f : budget.Settings.Fields) out << "field " << f->FieldNo << " shown=" << f->Flag11 << "\n";
        for (const CBudget::DrawnCell& c : budget.Cells)
            out << "cell " << c.Row << " " << c.Band << " " << c.FieldNo << " " << c.Start << " " << c.Finish << " "
                << at.x + c.Rect.X << " " << at.y + c.Rect.Y << " " << c.Rect.Width << " " << c.Rect.Height << " "
                << c.Value << " " << c.Origin << " " << (c.Group ? 1 : 0) << "\n";
    }

    // The form: its state, the controls of the shown page on the screen
    // with their values, the page tabs, the tool buttons and the editor.
    void Form(CVexoForm& form, std::ostream& out) {
        const wxPoint at = form.GetScreenPosition();
        CBaseData* shown = form.ShownElement;
        std::wstring name;
        if (shown) shown->GetLabel(name, 0);
        out << "form shown=" << (form.IsShown() ? 1 : 0) << " page=" << form.ActivePage << " zoom=" << form.Zoom
            << " multi=" << (form.MultiEdit ? 1 : 0) << " current=" << form.CurrentIndex
            << " editing=" << (form.IsEditing() ? 1 : 0) << " edited=" << form.EditedIndex
            << " element=" << Quoted(name) << " " << RectOf(&form) << " design=" << (form.DesignMode ? 1 : 0)
            << " snap=" << (form.Snap ? 1 : 0) << " step=" << form.GridStep << " area="
            << form.Data.LegendBackground.Kind << "," << form.Data.LegendBackground.HatchPattern << "\n";
        if (FormControlList* list = form.GetControls())
            for (size_t i = 0; i < list->size(); ++i) {
                const CVexoFormControl& c = *(*list)[i];
                if (!form.IsOnPage(c)) continue;
                const RectF r = form.ControlWindowRect(c);
                out << "control " << i << " " << c.ControlKind << " " << c.Field << " " << at.x + r.X << " "
                    << at.y + r.Y << " " << r.Width << " " << r.Height << " editable=" << c.Editable
                    << " value=" << Quoted(c.ValueText) << " selected=" << static_cast<int>(c.Selected) << "\n";
            }
        for (size_t k = 0; k < form.PageTabs.size(); ++k)
            out << "tab " << k << " " << (form.PageTabs[k]->GetValue() ? 1 : 0) << " " << RectOf(form.PageTabs[k])
                << " label=" << Quoted(form.PageTabs[k]->GetLabel().ToStdWstring()) << "\n";
        const int ids[] = {CVexoForm::IdFirstRecord, CVexoForm::IdPreviousRecord, CVexoForm::IdNextRecord,
                           CVexoForm::IdLastRecord};
        for (size_t k = 0; k < form.RecordButtons.size() && k < 4; ++k)
            if (form.RecordButtons[k]->IsShown()) out << "button " << ids[k] << " " << RectOf(form.RecordButtons[k]) << "\n";
        if (form.ToolMenuButton && form.ToolMenuButton->IsShown())
            out << "button " << CVexoForm::IdToolMenu << " " << RectOf(form.ToolMenuButton) << "\n";
        if (form.DesignButton && form.DesignButton->IsShown())
            out << "button " << CVexoForm::IdDesignMode << " " << RectOf(form.DesignButton) << "\n";
        const int designIds[] = {CVexoForm::IdInsertFieldButton, CVexoForm::IdInsertText, CVexoForm::IdInsertBox,
                                 CVexoForm::IdSnap};
        for (size_t k = 0; k < form.DesignButtons.size() && k < 4; ++k)
            if (form.DesignButtons[k]->IsShown())
                out << "button " << designIds[k] << " " << RectOf(form.DesignButtons[k]) << "\n";
        if (form.MultiEditButton && form.MultiEditButton->IsShown())
            out << "button " << CVexoForm::IdMultiEdit << " " << RectOf(form.MultiEditButton) << "\n";
        wxWindow* editor = form.EditBox && form.EditBox->IsShown() ? static_cast<wxWindow*>(form.EditBox)
                           : form.List && form.List->IsShown() ? static_cast<wxWindow*>(form.List)
                                                               : nullptr;
        if (editor)
            out << "editor " << RectOf(editor) << " focus=" << (editor->HasFocus() ? 1 : 0) << " text="
                << Quoted(form.EditBox && editor == form.EditBox ? form.EditBox->GetValue().ToStdWstring()
                                                                 : form.List->GetValue().ToStdWstring())
                << "\n";
    }

    void Lines(int part, std::ostream& out) {
        CVexoViewPart* p = Part(part);
        CPlaceDiag* diagram = p && p->ViewKind == 8 ? p->GetPlaceDiag() : nullptr;
        CVexoDoc* doc = p ? p->GetDocument() : nullptr;
        CProject* project = doc ? doc->GetProject(-1) : nullptr;
        if (!diagram || !project) return;
        const wxPoint at = diagram->GetScreenPosition();
        for (CBaseData* d : project->Tasks) {
            auto* task = static_cast<CTask*>(d);
            PointF p1, p2;
            if (!diagram->GetTaskLine(*task, p1, p2)) continue;
            out << "line " << Quoted(task->Name) << " " << at.x + p1.X << " " << at.y + p1.Y << " " << at.x + p2.X << " "
                << at.y + p2.Y << " start=" << task->GetStart() << " finish=" << task->Plan.Finish;
            // The actual line's ends, when the task draws one.
            PointF a1, a2;
            const bool actual = diagram->GetActualLine(*task, a1, a2);
            out << " actual=" << (actual ? 1 : 0);
            if (actual) out << " " << at.x + a1.X << " " << at.y + a1.Y << " " << at.x + a2.X << " " << at.y + a2.Y;
            out << "\n";
        }
    }

    // The links the chart painted: their ends, type and lag, and the points
    // of their lines (the head's corners left out), in screen coordinates.
    void Links(CGANTT& gantt, std::ostream& out) {
        const wxPoint at = gantt.GetScreenPosition();
        std::vector<PointF> points;
        for (CLink* link : gantt.DrawnLinks) {
            if (!link || !link->Pred || !link->Succ || gantt.GetLinkPath(*link, points) < 3) continue;
            out << "link " << Quoted(link->Pred->Name) << " " << Quoted(link->Succ->Name) << " type=" << link->Type
                << " lag=" << link->Lag.Seconds;
            for (size_t i = 0; i + 2 < points.size(); ++i) out << " " << at.x + points[i].X << " " << at.y + points[i].Y;
            out << "\n";
        }
    }
    // The place diagram's shown links: the straight line of each.
    void PlaceLinks(CPlaceDiag& diagram, std::ostream& out) {
        const wxPoint at = diagram.GetScreenPosition();
        CVexoDoc* doc = diagram.GetDocument();
        for (int i = 0; doc && doc->GetProject(i); ++i)
            for (CBaseData* d : doc->GetProject(i)->Links) {
                auto* link = static_cast<CLink*>(d);
                PointF p1, p2;
                if (!link->Pred || !link->Succ || !diagram.IsLinkShown(link) || !diagram.GetLinkPoints(*link, p1, p2))
                    continue;
                out << "link " << Quoted(link->Pred->Name) << " " << Quoted(link->Succ->Name) << " type=" << link->Type
                    << " lag=" << link->Lag.Seconds << " " << at.x + p1.X << " " << at.y + p1.Y << " " << at.x + p2.X
                    << " " << at.y + p2.Y << "\n";
            }
    }
    // The painted notes: their rectangles on the screen and their texts.
    void Notes(wxPoint at, const std::vector<CLegendArea>& areas, std::ostream& out) {
        for (const CLegendArea& a : areas) {
            std::wstring text;
            if (a.Object) a.Object->GetFieldText(9, text);
            out << "note " << at.x + a.Rect.X << " " << at.y + a.Rect.Y << " " << a.Rect.Width << " " << a.Rect.Height
                << " text=" << Quoted(text) << "\n";
        }
    }

    CVexoApp& m_app;
    fs::path m_dir;
    wxTimer m_timer;
    bool m_pending = false;
    CMenuWatch m_menus;
};

}  // namespace

std::map<long, wxRect> MonthDayBounds(wxSize size, const MonthHitTest& hit) {
    constexpr int kStep = 2;
    std::map<long, wxRect> days;
    const auto add = [&days](long day, int x, int y) {
        wxRect& r = days[day];
        r = r.IsEmpty() ? wxRect(x, y, 1, 1) : r.Union(wxRect(x, y, 1, 1));
    };
    std::vector<int> xs, ys;
    for (int x = 0; x < size.x; x += kStep) xs.push_back(x);
    for (int y = 0; y < size.y; y += kStep) ys.push_back(y);
    if (xs.empty() || ys.empty()) return days;
    // The middle line of points crosses every row of the grid.
    const int middle = xs[xs.size() / 2];
    std::vector<std::optional<long>> rowDay(ys.size());
    std::vector<long> rowDays;
    for (size_t i = 0; i < ys.size(); ++i)
        if ((rowDay[i] = hit({middle, ys[i]})) && std::find(rowDays.begin(), rowDays.end(), *rowDay[i]) == rowDays.end())
            rowDays.push_back(*rowDay[i]);
    if (rowDays.empty()) {
        // No grid found there: every point.
        for (int y : ys)
            for (int x : xs)
                if (const std::optional<long> day = hit({x, y})) add(*day, x, y);
        return days;
    }
    // Its middle row is a whole week even where the days around the month
    // are not shown; its points tell each column's days from the middle's.
    std::sort(rowDays.begin(), rowDays.end());
    const long anchor = rowDays[rowDays.size() / 2];
    const int anchorY = ys[static_cast<size_t>(std::find(rowDay.begin(), rowDay.end(), anchor) - rowDay.begin())];
    std::vector<std::optional<long>> columnShift(xs.size());
    size_t first = xs.size(), last = xs.size();
    for (size_t j = 0; j < xs.size(); ++j) {
        const std::optional<long> day = hit({xs[j], anchorY});
        if (!day) continue;
        columnShift[j] = *day - anchor;
        if (first == xs.size() || *columnShift[j] < *columnShift[first]) first = j;
        if (last == xs.size() || *columnShift[j] > *columnShift[last]) last = j;
    }
    // A row whose middle day is not shown has one in its first or its last
    // column: the month's days in a row run from one of its ends.
    for (size_t i = 0; i < ys.size(); ++i)
        for (size_t j : {first, last}) {
            if (rowDay[i] || j == xs.size()) break;
            if (const std::optional<long> day = hit({xs[j], ys[i]})) rowDay[i] = *day - *columnShift[j];
        }
    for (size_t i = 0; i < ys.size(); ++i)
        for (size_t j = 0; j < xs.size(); ++j)
            if (rowDay[i] && columnShift[j]) add(*rowDay[i] + *columnShift[j], xs[j], ys[i]);
    return days;
}

bool StartWindowProbe(CVexoApp& app) {
    const char* dir = std::getenv("LUMORA_PROBE_DIR");
    if (!dir || !*dir) return false;
    // Lives as long as the program.
    static CWindowProbe* probe = nullptr;
    if (!probe) probe = new CWindowProbe(app, dir);
    return true;
}

}  // namespace lumora
