#include "ui/ribbon/VexoRibbon.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/ribbon/toolbar.h>
#include <wx/sizer.h>
#include <wx/log.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <cwctype>
#include <fstream>
#include <iterator>
#include <thread>

#include <wx/mstream.h>

#include <fontconfig/fontconfig.h>
#include <wx/app.h>

#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "platform/gui/CompactControls.h"
#include "platform/Text.h"
#include "ui/ribbon/RibbonEdit.h"
#include "views/CommandIds.h"
#include "views/PopupMenus.h"

namespace lumora {

namespace {

using Kind = RibbonItem::Kind;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

constexpr int kAppButtonWidth = 64;
constexpr int kQuickSize = 22;
constexpr int kTabButtonWidth = 26;
constexpr int kMenuFirst = 0x7A00;

// Alt pressed and let go without another key in between shows the key tips;
// while they show, the keys go to them.
class CAltFilter : public wxEventFilter {
public:
    explicit CAltFilter(CVexoRibbon& ribbon) : m_ribbon(ribbon) { wxEvtHandler::AddFilter(this); }
    ~CAltFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        // Alt held through a press or a release is a gesture of the charts,
        // not a tap.
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_LEFT_UP ||
            type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP)
            m_armed = false;
        if (type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP) return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (!window || wxGetTopLevelParent(window) != wxGetTopLevelParent(&m_ribbon)) return Event_Skip;
        const int key = static_cast<wxKeyEvent&>(event).GetKeyCode();
        if (type == wxEVT_KEY_DOWN) {
            if (key == WXK_ALT) {
                m_armed = true;
                return Event_Skip;
            }
            m_armed = false;
            if (m_ribbon.KeyTipsShown() && m_ribbon.OnKeyTip(key)) return Event_Processed;
            return Event_Skip;
        }
        if (key == WXK_ALT && m_armed) {
            m_armed = false;
            const bool show = !m_ribbon.KeyTipsShown();
            m_ribbon.CallAfter([this, show] { m_ribbon.ShowKeyTips(show); });
        }
        return Event_Skip;
    }

private:
    CVexoRibbon& m_ribbon;
    bool m_armed = false;
};

// The application menu: the commands on the left, the list of the command
// under the pointer (else the recent files) on the right, the language,
// about and exit buttons below.
// Escape closes it wherever the keyboard focus stayed (the popup takes
// none of its own on the desktop); a closed menu is deleted.
class CAppMenu : public wxPopupTransientWindow, private wxEventFilter {
public:
    CAppMenu(CVexoRibbon& ribbon, const RibbonLayout& layout) : wxPopupTransientWindow(&ribbon, wxBORDER_SIMPLE), m_ribbon(ribbon) {
        SetName("ApplicationMenu");
        wxEvtHandler::AddFilter(this);
        auto* panel = new wxPanel(this, wxID_ANY);
        panel->SetBackgroundColour(wxColour(250, 250, 250));
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* left = new wxBoxSizer(wxVERTICAL);
        m_right = new wxPanel(panel, wxID_ANY);
        m_right->SetName("ApplicationMenuList");
        m_right->SetMinSize(wxSize(400, -1));
        m_rightSizer = new wxBoxSizer(wxVERTICAL);
        m_right->SetSizer(m_rightSizer);
        for (const RibbonItem& item : layout.AppMenu) {
            if (item.Type == Kind::Separator) {
                left->Add(new wxStaticLine(panel), 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
                continue;
            }
            wxButton* b = MakeButton(panel, item, 180);
            left->Add(b, 0, wxEXPAND);
            const RibbonItem* shown = &item;
            b->Bind(wxEVT_ENTER_WINDOW, [this, shown, b](wxMouseEvent& e) {
                ShowList(shown->Menu.empty() ? nullptr : shown, b);
                e.Skip();
            });
        }
        m_recent = layout.Recent;
        m_recentCaption = RibbonText(1272, L"Recent Documents");
        ShowList(nullptr);
        row->Add(left, 0, wxEXPAND | wxALL, 4);
        row->Add(m_right, 1, wxEXPAND | wxALL, 4);
        column->Add(row, 1, wxEXPAND);
        auto* bottom = new wxBoxSizer(wxHORIZONTAL);
        bottom->AddStretchSpacer();
        for (const RibbonItem& item : layout.AppBottom) bottom->Add(MakeButton(panel, item, -1), 0, wxALL, 2);
        column->Add(bottom, 0, wxEXPAND | wxALL, 2);
        panel->SetSizer(column);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(panel, 1, wxEXPAND);
        SetSizerAndFit(top);
        SetMinSize(wxSize(620, 420));
        SetSize(wxSize(std::max(GetSize().x, 620), std::max(GetSize().y, 420)));
    }

    ~CAppMenu() override { wxEvtHandler::RemoveFilter(this); }

private:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_KEY_DOWN || !IsShown()) return Event_Skip;
        if (static_cast<wxKeyEvent&>(event).GetKeyCode() != WXK_ESCAPE) return Event_Skip;
        DismissAndNotify();
        return Event_Processed;
    }

    void OnDismiss() override {
        wxPopupTransientWindow::OnDismiss();
        if (wxTheApp) wxTheApp->ScheduleForDestruction(this);
    }

    wxButton* MakeButton(wxWindow* parent, const RibbonItem& item, int width) {
        auto* b = new wxButton(parent, wxID_ANY, Wx(item.Label), wxDefaultPosition,
                               wxSize(width, -1), wxBU_LEFT | wxBORDER_NONE);
        b->SetName(Wx(item.Label));
        if (item.Type == Kind::Header) {
            b->SetBackgroundColour(wxColour(0xAD, 0xD8, 0xE6));
            wxFont font = b->GetFont();
            font.SetWeight(wxFONTWEIGHT_BOLD);
            b->SetFont(font);
        }
        if (item.Type == Kind::Label) b->Disable();
        const int id = item.Id;
        if (id >= 0 && item.Type != Kind::Label) {
            b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { Run(id); });
            b->Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) {
                if (m_ribbon.State) e.Enable(m_ribbon.State(id).Enabled);
            });
        }
        return b;
    }

    // `hovered`: the entry under the pointer, which keeps the keys when
    // the focus was in the list that goes.
    void ShowList(const RibbonItem* item, wxWindow* hovered = nullptr) {
        if (item == m_shown && m_rightSizer->GetItemCount() > 0) return;
        m_shown = item;
        // The desktop hands the keys to the menu while the pointer is on
        // it; a focused entry going with the old list would pass the focus
        // back to the main window and Escape would reach nobody.
        const bool focusHere = IsDescendant(wxWindow::FindFocus());
        m_right->Freeze();
        m_rightSizer->Clear(true);
        auto* caption = new wxStaticText(m_right, wxID_ANY, Wx(item ? item->Label : m_recentCaption));
        wxFont bold = caption->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        caption->SetFont(bold);
        m_rightSizer->Add(caption, 0, wxALL, 4);
        for (const RibbonItem& sub : item ? item->Menu : m_recent) {
            if (sub.Type == Kind::Separator) {
                m_rightSizer->Add(new wxStaticLine(m_right), 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
                continue;
            }
            m_rightSizer->Add(MakeButton(m_right, sub, 390), 0, wxEXPAND);
        }
        m_right->Layout();
        m_right->Thaw();
        if (hovered && focusHere && !IsDescendant(wxWindow::FindFocus())) hovered->SetFocus();
    }

    void Run(int id) {
        CVexoRibbon& ribbon = m_ribbon;
        DismissAndNotify();
        // After the popup has gone: a command may open a dialog.
        ribbon.CallAfter([&ribbon, id] {
            if (ribbon.Command) ribbon.Command(id);
        });
    }

    CVexoRibbon& m_ribbon;
    wxPanel* m_right = nullptr;
    wxBoxSizer* m_rightSizer = nullptr;
    const RibbonItem* m_shown = reinterpret_cast<const RibbonItem*>(1);
    std::vector<RibbonItem> m_recent;
    std::wstring m_recentCaption;
};

RibbonItem Entry(Kind kind, int id, std::wstring label) {
    RibbonItem item;
    item.Type = kind;
    item.Id = id;
    item.Label = std::move(label);
    return item;
}

// The looks (menu 1200) and, after them, the skins of the options.
std::vector<RibbonItem> LookMenuItems() {
    static const wchar_t* const looks[] = {L"Default",         L"Office XP",       L"Windows",        L"Office 2003",
                                           L"Visual Studio 2005", L"Office 2007 Blue", L"Office 2007 Black",
                                           L"Office 2007 Silver", L"Office 2007 Aqua", L"Windows 7",
                                           L"Visual Studio 2008", L"Dark"};
    std::vector<RibbonItem> items;
    for (int k = 0; k < 12; ++k) items.push_back(Entry(Kind::Check, 1210 + k, RibbonText(1210 + k, looks[k])));
    const auto& skins = Options().Skins;
    if (!skins.empty()) items.push_back(Entry(Kind::Separator, -1, L""));
    for (size_t i = 0; i < skins.size() && i <= 100; ++i)
        items.push_back(Entry(Kind::Check, 1310 + static_cast<int>(i), std::wstring(skins[i].Name)));
    return items;
}

// The editable boxes whose typed text counts on Enter.
bool TakesEnter(int id) { return id == 34961 || id == 548 || id == 33879 || id == 33809 || id == 34048 || id == 1076; }

constexpr wchar_t kPreviewCategory[] = L"Preview";

// The pictures of an index and size, drawn once: every build of the ribbon
// and every category's strip take the same ones.
const wxImage& StripImage(int index, int size) {
    static std::map<std::pair<int, int>, wxImage> drawn;
    auto it = drawn.find({index, size});
    if (it == drawn.end()) it = drawn.emplace(std::make_pair(index, size), CVexoRibbon::DrawStripImage(index, size)).first;
    return it->second;
}

wxBitmap BitmapOf(int index, int size) {
    static std::map<std::pair<int, int>, wxBitmap> made;
    auto it = made.find({index, size});
    if (it == made.end()) it = made.emplace(std::make_pair(index, size), wxBitmap(StripImage(index, size))).first;
    return it->second;
}

// The desktop theme's picture of a common command (the icon theme through
// the toolkit's art provider), drawn once a size; an invalid bitmap for a
// command the theme has none for, which takes the program's own.
wxBitmap ThemePicture(int id, int size) {
    static const std::map<int, wxArtID> art = {
        {Cmd::FileNew, wxART_NEW},        {Cmd::FileOpen, wxART_FILE_OPEN}, {Cmd::FileSave, wxART_FILE_SAVE},
        {Cmd::FileSaveAs, wxART_FILE_SAVE_AS}, {Cmd::FilePrint, wxART_PRINT}, {Cmd::FileClose, wxART_CLOSE},
        {Cmd::AppExit, wxART_QUIT},       {Cmd::Help, wxART_HELP},          {Cmd::EditCut, wxART_CUT},
        {Cmd::EditCopy, wxART_COPY},      {Cmd::EditPaste, wxART_PASTE},    {Cmd::EditUndo, wxART_UNDO},
        {Cmd::EditRedo, wxART_REDO},      {Cmd::DeleteElements, wxART_DELETE}, {34425, wxART_FIND},
        {Cmd::MoveRowUp, wxART_GO_UP},    {Cmd::MoveRowDown, wxART_GO_DOWN}, {Cmd::Indent, "format-indent-more"},
        {Cmd::Outdent, "format-indent-less"}, {58117, "zoom-in"},           {58118, "zoom-out"},
        // The table's columns and rows: move, insert, remove, fit, text size.
        {33735, "go-previous"},           {33736, "go-next"},               {32783, "list-add"},
        {32784, "list-remove"},           {33737, "zoom-fit-best"},         {33097, "zoom-in"},
        {33098, "zoom-out"},              {33806, "list-add"},              {34045, "zoom-in"},
        {34046, "zoom-out"},
        // Sorting, selecting and the outline's fold, as a tree's [+] and [-].
        {32897, "view-sort-ascending"},   {32898, "view-sort-descending"},  {34486, "edit-select-all"},
        {34487, "list-remove"},           {34488, "list-add"},
        // The outline's moves, a task cut in pieces, constraints cleared.
        {32799, "go-up"},                 {32800, "go-down"},               {34515, "edit-cut"},
        {33893, "edit-clear"},
        // The views and their elements, the period shown and the status date.
        {32826, "tab-new"},               {32827, "window-close"},          {33168, "go-previous"},
        {33169, "go-next"},               {33104, "list-add"},              {33105, "list-remove"},
        {33109, "go-up"},                 {33110, "go-down"},               {Cmd::DoubleSpan, "zoom-out"},
        {Cmd::HalveSpan, "zoom-in"},      {34530, "go-previous"},           {34531, "go-next"},
        {Cmd::StatusDate, "x-office-calendar"},
        // The text styles, and the desktop's panes and layout.
        {33786, "format-text-bold"},      {33793, "format-text-italic"},    {33799, "format-text-underline"},
        {33795, "format-text-strikethrough"}, {34534, "view-fullscreen"},   {34675, "view-refresh"},
        {Cmd::ResetLayout, "document-revert"}, {Cmd::UserLevel, "system-users"}, {33779, "preferences-system"},
        {Cmd::Properties, "document-properties"}, {Cmd::FilePrintPreview, "document-print-preview"},
        {57606, "document-page-setup"},   {57605, "document-page-setup"},
        // The print preview's own: print, mail, pages, close.
        {58116, "document-print"},        {1072, "mail-send"},              {58114, "go-next"},
        {58115, "go-previous"},           {58112, "window-close"},          {33885, "document-page-setup"},
        {1080, "zoom-fit-best"},          {1000, "object-rotate-right"},    {1071, "document-revert"},
        {33775, "accessories-text-editor"}, {506, "insert-image"},
    };
    static std::map<std::pair<int, int>, wxBitmap> made;
    const auto found = art.find(id);
    if (found == art.end()) return wxNullBitmap;
    auto it = made.find({id, size});
    if (it == made.end()) {
        wxLogNull quiet;
        wxBitmap b = wxArtProvider::GetBitmap(found->second, wxART_TOOLBAR, wxSize(size, size));
        // A theme that gives another size is scaled to the button's.
        if (b.IsOk() && (b.GetWidth() != size || b.GetHeight() != size))
            b = wxBitmap(b.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
        it = made.emplace(std::make_pair(id, size), b).first;
    }
    return it->second;
}

// The program's own things as small vector drawings, kept here: a task
// bar, a place (floors of a building), a pool (a tray of three pieces), a
// resource (a person), a calendar sheet, a target (rings), an outline
// (indented rows), and what the charts, the desktop, the texts and the
// pages show; each with a badge in the lower right that tells the command
// (add, delete, edit, previous, next, show, lock, import, the task's or the
// document's, ...) where the thing alone does not. Drawn on a 16-unit grid
// so that they read at 16 and 32 pixels.
enum class Glyph {
    None, Bar, Place, Pool, Resource, Calendar, Target, Outline,
    // The plan's things and how the charts show them.
    Version, Buffer, BufferUse, Supply, Summary, Levels, Merge, TaskKinds, WeekBars, Start, Amount, Span, Clock, Coin,
    ToStatusDate, ProgressLine, ActualBar, TargetBar, Forecast, SnapshotLine, SnapshotBar, Camera, Delay, Advance,
    Checklist, Legend, Note, Palette, Grid, Holidays, Period, RunningSum, Highlight, Database, Book, FourColours,
    EqualRows, GroupRows, Rows, FitColumns, Brush,
    // The desktop's window and its parts.
    CaptionBar, StatusBar, SideBar, InfoPane, ProgressPane, Tree, Layouts,
    // Texts, lines and fills.
    Letter, LetterGrow, LetterShrink, LetterColour, LetterCase, LineKinds, LineShape, LineColour, FrontFill, BackFill,
    // Pages.
    Pdf, PageMargins, PagePeriod, PageNotes, Poster, TwoPages, ProjectSheet, Form
};
enum class Badge { None, Plus, Cross, Pencil, Left, Right, Eye, Lock, Import, Task, Document, Number, Minus, Check, Cycle, Text, Chain, Kind };

struct GlyphOf {
    Glyph glyph = Glyph::None;
    Badge badge = Badge::None;
};

GlyphOf GlyphOfCommand(int id) {
    // By command id, as the theme's pictures are.
    static const std::map<int, GlyphOf> glyphs = {
        {Cmd::BarStyles, {Glyph::Bar, Badge::Pencil}},  // bar styles
        {Cmd::HierarchyOutline, {Glyph::Outline, Badge::None}},  // hierarchy outline
        {Cmd::OutlineCodes, {Glyph::Outline, Badge::Number}},  // outline codes
        {Cmd::TaskCalendarList, {Glyph::Calendar, Badge::Task}},  // the task's calendar
        {Cmd::DocumentCalendarList, {Glyph::Calendar, Badge::Document}},  // the document's calendar
        {Cmd::EditCalendarList, {Glyph::Calendar, Badge::Pencil}},
        {Cmd::NewCalendar, {Glyph::Calendar, Badge::Plus}},
        {Cmd::DeleteCalendarList, {Glyph::Calendar, Badge::Cross}},
        {Cmd::ImportCalendarsToo, {Glyph::Calendar, Badge::Import}},
        {Cmd::SetTarget, {Glyph::Target, Badge::None}},  // set target
        {Cmd::PreviousTarget, {Glyph::Target, Badge::Left}},
        {Cmd::NextTarget, {Glyph::Target, Badge::Right}},
        {Cmd::ShowTargetList, {Glyph::Target, Badge::Eye}},
        {Cmd::DeleteTargetList, {Glyph::Target, Badge::Cross}},
        {Cmd::EditTargetList, {Glyph::Target, Badge::Pencil}},
        {Cmd::AddPlaces, {Glyph::Place, Badge::Plus}},  // add places
        {Cmd::TaskPlaces, {Glyph::Place, Badge::Task}},  // the task's places
        {Cmd::AddPools, {Glyph::Pool, Badge::Plus}},  // add pools
        {Cmd::LockPools, {Glyph::Pool, Badge::Lock}},
        {Cmd::LockResources, {Glyph::Resource, Badge::Lock}},
        {Cmd::LockPlaces, {Glyph::Place, Badge::Lock}},
        {34623, {Glyph::Supply, Badge::Lock}},  // lock supplies
            // The project: its sheet and forms, versions, schedule and buffers.
        {34088, {Glyph::ProjectSheet, Badge::None}},
        {34091, {Glyph::Form, Badge::None}},
        {13400, {Glyph::Version, Badge::Eye}},
        {13500, {Glyph::Version, Badge::Cross}},
        {33880, {Glyph::Version, Badge::Plus}},
        {Cmd::ProjectStart, {Glyph::Start, Badge::None}},
        {33860, {Glyph::Summary, Badge::Right}},  // move project
        {34620, {Glyph::Buffer, Badge::None}},
        {34635, {Glyph::BufferUse, Badge::None}},
        {34676, {Glyph::Buffer, Badge::Pencil}},  // size buffers
            // The outline and the tasks.
        {32867, {Glyph::Summary, Badge::None}},
        {33829, {Glyph::Levels, Badge::None}},
        {33291, {Glyph::Outline, Badge::Pencil}},  // level styles
        {34514, {Glyph::Outline, Badge::Cycle}},  // renumber
        {Cmd::TaskDialog, {Glyph::Bar, Badge::Document}},
        {34516, {Glyph::Merge, Badge::None}},
        {34517, {Glyph::TaskKinds, Badge::None}},
        {34695, {Glyph::Supply, Badge::None}},
        {734, {Glyph::WeekBars, Badge::None}},
        {34671, {Glyph::Bar, Badge::Check}},  // check tasks
            // The actuals: to the status date, and what they are counted in.
        {33892, {Glyph::ToStatusDate, Badge::None}},
        {33894, {Glyph::Amount, Badge::None}},
        {33895, {Glyph::Span, Badge::None}},
        {33896, {Glyph::Clock, Badge::None}},
        {33897, {Glyph::Coin, Badge::Minus}},  // cost
        {33898, {Glyph::Coin, Badge::Plus}},  // income
        {463, {Glyph::Amount, Badge::Task}},  // by amount
            // The charts' progress, targets and snapshots.
        {34563, {Glyph::ProgressLine, Badge::None}},
        {34520, {Glyph::ActualBar, Badge::None}},
        {34518, {Glyph::ActualBar, Badge::Kind}},  // progress kind
        {34521, {Glyph::TargetBar, Badge::None}},
        {34565, {Glyph::Forecast, Badge::None}},
        {34543, {Glyph::SnapshotLine, Badge::None}},
        {34544, {Glyph::SnapshotBar, Badge::None}},
        {34569, {Glyph::Camera, Badge::Plus}},  // new snapshot
        {34570, {Glyph::Camera, Badge::None}},  // the snapshots
        {34545, {Glyph::Delay, Badge::None}},
        {34546, {Glyph::Advance, Badge::None}},
            // What the charts show on their elements.
        {34522, {Glyph::Bar, Badge::Text}},  // names
        {34523, {Glyph::Bar, Badge::Number}},  // values
        {34524, {Glyph::Bar, Badge::Chain}},  // links
        {34525, {Glyph::Checklist, Badge::None}},  // predefined
        {34526, {Glyph::Checklist, Badge::Pencil}},  // presets
            // The period, sums, highlight and data.
        {34528, {Glyph::Period, Badge::None}},
        {34381, {Glyph::Period, Badge::Lock}},  // own time
        {7100, {Glyph::RunningSum, Badge::None}},
        {34505, {Glyph::Highlight, Badge::None}},
        {34411, {Glyph::Highlight, Badge::Cross}},
        {34506, {Glyph::Database, Badge::Import}},  // load data
        {7004, {Glyph::FourColours, Badge::None}},
        {33172, {Glyph::EqualRows, Badge::None}},
            // The work library.
        {34228, {Glyph::Book, Badge::None}},
        {34229, {Glyph::Book, Badge::Document}},
        {34888, {Glyph::Book, Badge::Chain}},
            // The table.
        {32900, {Glyph::GroupRows, Badge::None}},
        {33820, {Glyph::Rows, Badge::Check}},  // selected only
        {33739, {Glyph::FitColumns, Badge::None}},
        {33782, {Glyph::Brush, Badge::None}},  // format painter
        {34578, {Glyph::Brush, Badge::Task}},  // pick the task
            // The desktop: panes and what the views show.
        {1998, {Glyph::CaptionBar, Badge::None}},
        {59393, {Glyph::StatusBar, Badge::None}},
        {33828, {Glyph::SideBar, Badge::None}},
        {33814, {Glyph::InfoPane, Badge::None}},
        {33943, {Glyph::ProgressPane, Badge::None}},
        {33904, {Glyph::Tree, Badge::None}},
        {34529, {Glyph::Layouts, Badge::None}},
        {33272, {Glyph::Grid, Badge::None}},
        {33274, {Glyph::Calendar, Badge::Number}},  // week numbers
        {33273, {Glyph::Holidays, Badge::None}},
        {33727, {Glyph::Note, Badge::None}},
        {Cmd::DefaultStyles, {Glyph::Palette, Badge::None}},
        {34527, {Glyph::Legend, Badge::None}},
            // Texts, lines and fills.
        {33788, {Glyph::Letter, Badge::None}},
        {33026, {Glyph::Letter, Badge::Pencil}},  // edit the text style
        {33792, {Glyph::LetterGrow, Badge::None}},
        {33794, {Glyph::LetterShrink, Badge::None}},
        {33810, {Glyph::LetterColour, Badge::None}},
        {33910, {Glyph::LetterCase, Badge::None}},
        {33636, {Glyph::LineKinds, Badge::None}},
        {34074, {Glyph::LineShape, Badge::None}},
        {33847, {Glyph::LineColour, Badge::None}},
        {33848, {Glyph::FrontFill, Badge::None}},
        {33849, {Glyph::BackFill, Badge::None}},
            // Printing.
        {33959, {Glyph::Pdf, Badge::None}},
        {1001, {Glyph::PageMargins, Badge::None}},
        {1075, {Glyph::PagePeriod, Badge::None}},
        {1077, {Glyph::PageNotes, Badge::None}},
        {33975, {Glyph::Poster, Badge::None}},
        {58113, {Glyph::TwoPages, Badge::None}},
    };
    const auto it = glyphs.find(id);
    return it == glyphs.end() ? GlyphOf{} : it->second;
}

void DrawGlyph(wxGraphicsContext& g, Glyph glyph, double u) {
    const wxColour ink(40, 40, 40);
    const double w = std::max(1.0, u);
    const wxColour blue(47, 110, 186), blueEdge(30, 70, 130), light(160, 195, 235), green(46, 160, 67),
        red(200, 40, 40), edge(120, 130, 150);
    // Pens of `width` units; shapes in units of the 16-unit grid.
    auto pen = [&](const wxColour& c, double width = 1) { g.SetPen(wxPen(c, std::max(1, static_cast<int>(width * u)))); };
    auto noPen = [&] { g.SetPen(*wxTRANSPARENT_PEN); };
    auto fill = [&](const wxColour& c) { g.SetBrush(wxBrush(c)); };
    auto box = [&](double x, double y, double bw, double bh) { g.DrawRectangle(x * u, y * u, bw * u, bh * u); };
    auto line = [&](double x0, double y0, double x1, double y1) { g.StrokeLine(x0 * u, y0 * u, x1 * u, y1 * u); };
    auto disc = [&](double cx, double cy, double r) { g.DrawEllipse((cx - r) * u, (cy - r) * u, 2 * r * u, 2 * r * u); };
    auto path = [&](std::initializer_list<std::pair<double, double>> points, bool closed) {
        wxGraphicsPath p = g.CreatePath();
        bool first = true;
        for (const auto& [x, y] : points) {
            if (first) p.MoveToPoint(x * u, y * u);
            else p.AddLineToPoint(x * u, y * u);
            first = false;
        }
        if (closed) {
            p.CloseSubpath();
            g.DrawPath(p);
        } else {
            g.StrokePath(p);
        }
    };
    // An arrow's head with its tip at (x, y), pointing along (dx, dy).
    auto head = [&](double x, double y, double dx, double dy) {
        wxGraphicsPath p = g.CreatePath();
        p.MoveToPoint(x * u, y * u);
        p.AddLineToPoint((x - 2.5 * dx + 1.5 * dy) * u, (y - 2.5 * dy - 1.5 * dx) * u);
        p.AddLineToPoint((x - 2.5 * dx - 1.5 * dy) * u, (y - 2.5 * dy + 1.5 * dx) * u);
        p.CloseSubpath();
        g.SetBrush(wxBrush(ink));
        g.FillPath(p);
    };
    // A sheet of paper with its corner turned.
    auto sheet = [&](double x, double y, double sw, double sh) {
        pen(ink);
        fill(*wxWHITE);
        path({{x, y}, {x + sw - 3, y}, {x + sw, y + 3}, {x + sw, y + sh}, {x, y + sh}}, true);
        path({{x + sw - 3, y}, {x + sw - 3, y + 3}, {x + sw, y + 3}}, false);
    };
    // A capital A, `h` units high, its left foot at (x, y + h).
    auto letter = [&](double x, double y, double h) {
        pen(ink, 1.5);
        path({{x, y + h}, {x + 0.4 * h, y}, {x + 0.8 * h, y + h}}, false);
        line(x + 0.18 * h, y + 0.65 * h, x + 0.62 * h, y + 0.65 * h);
    };
    switch (glyph) {
        case Glyph::Bar: {
            // A bar with its name above, on a time line.
            g.SetPen(wxPen(ink, static_cast<int>(w)));
            g.StrokeLine(1 * u, 13 * u, 15 * u, 13 * u);
            g.SetBrush(wxBrush(wxColour(47, 110, 186)));
            g.SetPen(wxPen(wxColour(30, 70, 130), static_cast<int>(w)));
            g.DrawRoundedRectangle(2 * u, 6 * u, 11 * u, 5 * u, 1 * u);
            g.SetPen(wxPen(ink, static_cast<int>(w)));
            g.StrokeLine(2 * u, 3 * u, 9 * u, 3 * u);
            break;
        }
        case Glyph::Place: {
            // Three floors of a building, the middle one lit.
            const wxColour wall(120, 130, 150);
            for (int k = 0; k < 3; ++k) {
                g.SetBrush(wxBrush(k == 1 ? wxColour(250, 200, 70) : wxColour(205, 212, 225)));
                g.SetPen(wxPen(wall, static_cast<int>(w)));
                g.DrawRectangle(2 * u, (2 + 4 * k) * u, 10 * u, 4 * u);
            }
            break;
        }
        case Glyph::Pool: {
            // A tray holding three pieces.
            g.SetBrush(wxBrush(wxColour(70, 160, 90)));
            g.SetPen(wxPen(wxColour(30, 100, 50), static_cast<int>(w)));
            for (int k = 0; k < 3; ++k) g.DrawEllipse((2 + 3.5 * k) * u, 4 * u, 3 * u, 3 * u);
            wxGraphicsPath tray = g.CreatePath();
            tray.MoveToPoint(1 * u, 8 * u);
            tray.AddLineToPoint(13 * u, 8 * u);
            tray.AddLineToPoint(11.5 * u, 13 * u);
            tray.AddLineToPoint(2.5 * u, 13 * u);
            tray.CloseSubpath();
            g.SetBrush(wxBrush(wxColour(160, 210, 170)));
            g.DrawPath(tray);
            break;
        }
        case Glyph::Resource: {
            // A person: head and shoulders.
            g.SetBrush(wxBrush(wxColour(235, 150, 60)));
            g.SetPen(wxPen(wxColour(150, 80, 20), static_cast<int>(w)));
            g.DrawEllipse(4.5 * u, 1.5 * u, 5 * u, 5 * u);
            wxGraphicsPath body = g.CreatePath();
            body.MoveToPoint(1.5 * u, 14 * u);
            body.AddCurveToPoint(1.5 * u, 7 * u, 12.5 * u, 7 * u, 12.5 * u, 14 * u);
            body.CloseSubpath();
            g.DrawPath(body);
            break;
        }
        case Glyph::Calendar: {
            // A sheet with a red head, two rings and a grid of days.
            g.SetBrush(wxBrush(*wxWHITE));
            g.SetPen(wxPen(ink, static_cast<int>(w)));
            g.DrawRectangle(1 * u, 3 * u, 12 * u, 11 * u);
            g.SetBrush(wxBrush(wxColour(200, 40, 40)));
            g.DrawRectangle(1 * u, 3 * u, 12 * u, 3 * u);
            g.StrokeLine(4 * u, 1.5 * u, 4 * u, 4.5 * u);
            g.StrokeLine(10 * u, 1.5 * u, 10 * u, 4.5 * u);
            g.SetPen(*wxTRANSPARENT_PEN);
            g.SetBrush(wxBrush(wxColour(90, 90, 90)));
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col) g.DrawRectangle((2.5 + 3.5 * col) * u, (7.5 + 3 * row) * u, 2 * u, 1.6 * u);
            break;
        }
        case Glyph::Target: {
            // Rings of a target, red and white.
            for (int k = 0; k < 3; ++k) {
                const double r = (6.5 - 2.2 * k) * u;
                g.SetBrush(wxBrush(k % 2 == 0 ? wxColour(210, 40, 40) : *wxWHITE));
                g.SetPen(wxPen(wxColour(140, 20, 20), static_cast<int>(w)));
                g.DrawEllipse(7 * u - r, 7 * u - r, 2 * r, 2 * r);
            }
            break;
        }
        case Glyph::Outline: {
            // Rows indented by their level, each with a mark.
            const double rows[][2] = {{1, 2}, {4, 5.5}, {4, 9}, {7, 12.5}};
            for (const auto& row : rows) {
                g.SetPen(*wxTRANSPARENT_PEN);
                g.SetBrush(wxBrush(wxColour(47, 110, 186)));
                g.DrawRectangle(row[0] * u, row[1] * u, 2 * u, 2 * u);
                g.SetPen(wxPen(ink, static_cast<int>(w)));
                g.StrokeLine((row[0] + 3) * u, (row[1] + 1) * u, 13 * u, (row[1] + 1) * u);
            }
            break;
        }
        case Glyph::Version: {
            // Two sheets of a project, the newer in front.
            pen(edge);
            fill(wxColour(215, 220, 230));
            box(5, 1, 9, 11);
            pen(ink);
            fill(*wxWHITE);
            box(2, 4, 9, 11);
            for (double y : {7.0, 9.5, 12.0}) line(3.5, y, 9, y);
            break;
        }
        case Glyph::Buffer:
        case Glyph::BufferUse: {
            // A task's bar and the buffer after it, hatched; its use, the
            // part eaten up, in red.
            pen(blueEdge);
            fill(blue);
            box(1, 5, 8, 6);
            pen(wxColour(200, 120, 30));
            fill(wxColour(250, 205, 130));
            box(9, 5, 6, 6);
            if (glyph == Glyph::Buffer) {
                line(9.5, 11, 11.5, 5);
                line(11.5, 11, 13.5, 5);
                line(13.5, 11, 15, 6.5);
            } else {
                fill(wxColour(220, 70, 50));
                box(9, 5, 3.5, 6);
            }
            break;
        }
        case Glyph::Supply: {
            // A crate.
            pen(wxColour(130, 80, 30));
            fill(wxColour(205, 150, 80));
            box(2, 3, 12, 10);
            line(2, 8, 14, 8);
            line(5, 3, 5, 13);
            line(11, 3, 11, 13);
            break;
        }
        case Glyph::Summary: {
            // A summary bar with its hooks down at both ends.
            noPen();
            fill(wxColour(50, 50, 50));
            path({{1, 5}, {15, 5}, {15, 11}, {13, 8.5}, {3, 8.5}, {1, 11}}, true);
            break;
        }
        case Glyph::Levels: {
            // The outline's levels as steps.
            noPen();
            fill(blueEdge);
            box(1, 2, 13, 3);
            fill(blue);
            box(4, 7, 10, 3);
            fill(wxColour(120, 170, 230));
            box(7, 12, 7, 3);
            break;
        }
        case Glyph::Merge: {
            // Two bars that become one.
            pen(blueEdge);
            fill(blue);
            box(1, 2, 6, 3);
            box(9, 2, 6, 3);
            box(1, 11.5, 14, 3.5);
            pen(ink);
            line(4, 5, 8, 9);
            line(12, 5, 8, 9);
            head(8, 11, 0, 1);
            break;
        }
        case Glyph::TaskKinds: {
            // A bar, a milestone and a summary: the kinds of a task.
            pen(blueEdge);
            fill(blue);
            box(1, 1.5, 9, 3.5);
            noPen();
            fill(ink);
            path({{4, 6.5}, {6.5, 9}, {4, 11.5}, {1.5, 9}}, true);
            path({{7, 11}, {15, 11}, {15, 15}, {13.5, 13}, {8.5, 13}, {7, 15}}, true);
            break;
        }
        case Glyph::WeekBars: {
            // A week's sheet with the tasks of the week.
            pen(ink);
            fill(*wxWHITE);
            box(1, 2, 14, 12);
            fill(wxColour(200, 40, 40));
            box(1, 2, 14, 3);
            pen(wxColour(190, 190, 190));
            for (int k = 1; k < 7; ++k) line(1 + 2 * k, 5.5, 1 + 2 * k, 13.5);
            pen(blueEdge);
            fill(blue);
            box(3, 7, 8, 2.5);
            box(5, 10.5, 8, 2.5);
            break;
        }
        case Glyph::Start: {
            // A flag where the project begins, its bar after it.
            pen(ink, 1.5);
            line(3, 1, 3, 15);
            noPen();
            fill(green);
            path({{3.5, 1.5}, {11, 3.5}, {3.5, 5.5}}, true);
            pen(blueEdge);
            fill(blue);
            box(4.5, 9, 10.5, 4);
            break;
        }
        case Glyph::Amount: {
            // A heap of pieces.
            pen(wxColour(25, 100, 40));
            fill(wxColour(70, 160, 90));
            box(2, 10.5, 12, 4);
            fill(wxColour(110, 190, 125));
            box(3.5, 6.5, 9, 4);
            fill(wxColour(160, 215, 170));
            box(5, 2.5, 6, 4);
            break;
        }
        case Glyph::Span: {
            // A bar and its length from end to end.
            pen(blueEdge);
            fill(blue);
            box(1, 8, 14, 5);
            pen(ink);
            line(1, 2, 1, 6);
            line(15, 2, 15, 6);
            line(2, 4, 14, 4);
            head(1.5, 4, -1, 0);
            head(14.5, 4, 1, 0);
            break;
        }
        case Glyph::Clock: {
            pen(ink, 1.2);
            fill(*wxWHITE);
            disc(8, 8, 6.5);
            line(8, 8, 8, 3.5);
            line(8, 8, 11.5, 9.5);
            break;
        }
        case Glyph::Coin: {
            pen(wxColour(150, 110, 20));
            fill(wxColour(235, 185, 45));
            disc(7, 7, 5.5);
            g.SetBrush(*wxTRANSPARENT_BRUSH);
            pen(wxColour(180, 130, 25));
            disc(7, 7, 3.5);
            break;
        }
        case Glyph::ToStatusDate: {
            // The progress carried up to the status date's line.
            pen(blueEdge);
            fill(light);
            box(1, 8, 14, 5);
            noPen();
            fill(green);
            box(1.5, 8.5, 8.5, 4);
            pen(ink);
            line(1, 4, 8, 4);
            head(9.5, 4, 1, 0);
            pen(red, 1.5);
            line(10, 1, 10, 15);
            break;
        }
        case Glyph::ProgressLine:
        case Glyph::SnapshotLine: {
            // Rows of bars and the line through their progress: the
            // current one red, a snapshot's dashed and purple.
            noPen();
            fill(light);
            box(1, 1.5, 13, 3);
            box(1, 6.5, 10, 3);
            box(1, 11.5, 12, 3);
            if (glyph == Glyph::ProgressLine) {
                pen(red, 1.5);
                path({{8, 0.5}, {6, 3}, {10, 8}, {7, 13}, {8, 15.5}}, false);
            } else {
                g.SetPen(wxPen(wxColour(140, 60, 180), std::max(1, static_cast<int>(1.5 * u)), wxPENSTYLE_SHORT_DASH));
                path({{6, 0.5}, {10, 3}, {5, 8}, {11, 13}, {7, 15.5}}, false);
            }
            break;
        }
        case Glyph::ActualBar: {
            // The planned bar with the actual part in it.
            pen(blueEdge);
            fill(light);
            box(1, 4, 14, 8);
            noPen();
            fill(green);
            box(1.5, 6, 8, 4);
            break;
        }
        case Glyph::TargetBar: {
            // A bar and its target below it.
            pen(blueEdge);
            fill(blue);
            box(1, 2, 14, 5);
            pen(wxColour(180, 40, 40));
            fill(wxColour(240, 190, 190));
            box(3, 9.5, 12, 3.5);
            break;
        }
        case Glyph::Forecast: {
            // What is done, and the rest as it is foreseen.
            pen(blueEdge);
            fill(blue);
            box(1, 5, 8, 6);
            g.SetPen(wxPen(blueEdge, std::max(1, static_cast<int>(u)), wxPENSTYLE_SHORT_DASH));
            g.SetBrush(*wxTRANSPARENT_BRUSH);
            box(9, 5, 6, 6);
            break;
        }
        case Glyph::SnapshotBar:
        case Glyph::Delay:
        case Glyph::Advance: {
            // A bar over the grey one of a snapshot; moved later in red,
            // earlier in green.
            const bool later = glyph == Glyph::Delay, earlier = glyph == Glyph::Advance;
            pen(wxColour(140, 140, 140));
            fill(wxColour(205, 205, 205));
            if (glyph == Glyph::SnapshotBar) box(1, 9, 11, 4.5);
            else box(earlier ? 7 : 1, 2.5, 8, 4);
            pen(later ? wxColour(150, 40, 30) : earlier ? wxColour(25, 100, 40) : blueEdge);
            fill(later ? wxColour(220, 90, 60) : earlier ? green : blue);
            if (glyph == Glyph::SnapshotBar) box(4, 2.5, 11, 4.5);
            else box(later ? 6 : 1, 9.5, 9, 4);
            if (glyph != Glyph::SnapshotBar) {
                pen(later ? red : wxColour(25, 120, 50), 1.2);
                if (later) {
                    line(9.5, 4.5, 13.5, 4.5);
                    head(15, 4.5, 1, 0);
                } else {
                    line(6.5, 4.5, 2.5, 4.5);
                    head(1, 4.5, -1, 0);
                }
            }
            break;
        }
        case Glyph::Camera: {
            pen(ink);
            fill(wxColour(80, 90, 110));
            box(5, 3, 5, 3);
            g.DrawRoundedRectangle(1 * u, 5 * u, 14 * u, 9 * u, 1.5 * u);
            pen(*wxWHITE);
            fill(wxColour(170, 200, 240));
            disc(8, 9.5, 3);
            noPen();
            fill(wxColour(250, 210, 70));
            box(12, 6.5, 2, 1.5);
            break;
        }
        case Glyph::Checklist: {
            // Rows to tick, two of them ticked.
            for (int k = 0; k < 3; ++k) {
                const double y = 1.5 + 5 * k;
                pen(ink);
                fill(*wxWHITE);
                box(1, y, 3.5, 3.5);
                line(6.5, y + 1.75, 15, y + 1.75);
                if (k < 2) {
                    pen(wxColour(30, 150, 60), 1.2);
                    path({{1.5, y + 1.5}, {2.6, y + 3}, {5, y - 0.5}}, false);
                }
            }
            break;
        }
        case Glyph::Legend: {
            // A key of colours and what they stand for.
            pen(edge);
            fill(*wxWHITE);
            box(1, 1, 14, 14);
            const wxColour keys[] = {blue, green, wxColour(220, 80, 60)};
            for (int k = 0; k < 3; ++k) {
                noPen();
                fill(keys[k]);
                box(3, 3 + 3.8 * k, 3, 2.2);
                pen(ink);
                line(8, 4.1 + 3.8 * k, 13, 4.1 + 3.8 * k);
            }
            break;
        }
        case Glyph::Note: {
            // A note with its corner turned.
            pen(wxColour(180, 140, 30));
            fill(wxColour(255, 225, 90));
            path({{2, 2}, {14, 2}, {14, 10}, {10, 14}, {2, 14}}, true);
            path({{10, 14}, {10, 10}, {14, 10}}, false);
            pen(wxColour(120, 100, 40));
            line(4, 5, 12, 5);
            line(4, 7.5, 12, 7.5);
            break;
        }
        case Glyph::Palette: {
            // A painter's palette: the styles everything starts from.
            pen(wxColour(150, 110, 60));
            fill(wxColour(235, 205, 155));
            g.DrawEllipse(1 * u, 2 * u, 14 * u, 12 * u);
            const std::pair<wxColour, std::pair<double, double>> dots[] = {
                {wxColour(210, 40, 40), {4.5, 6}}, {blue, {8, 4.5}}, {green, {11.5, 6}}, {wxColour(250, 200, 40), {4.5, 10}}};
            noPen();
            for (const auto& [c, at] : dots) {
                fill(c);
                disc(at.first, at.second, 1.5);
            }
            pen(wxColour(150, 110, 60));
            fill(*wxWHITE);
            disc(10, 10.5, 1.5);
            break;
        }
        case Glyph::Grid: {
            pen(edge);
            fill(*wxWHITE);
            box(1, 1, 14, 14);
            pen(ink);
            for (double k : {5.67, 10.33}) {
                line(k, 1, k, 15);
                line(1, k, 15, k);
            }
            break;
        }
        case Glyph::Holidays: {
            // A week of days under their heads, the free ones red.
            pen(edge);
            fill(*wxWHITE);
            box(1, 3, 14, 11);
            noPen();
            fill(wxColour(240, 165, 165));
            box(11, 6, 4, 8);
            fill(wxColour(205, 212, 225));
            box(1, 3, 14, 3);
            pen(edge);
            for (int k = 1; k < 7; ++k) line(1 + 2 * k, 3, 1 + 2 * k, 14);
            break;
        }
        case Glyph::Period: {
            // A time scale and the range of it shown.
            pen(edge);
            fill(wxColour(205, 212, 225));
            box(1, 9, 14, 4);
            for (int k = 1; k < 7; ++k) line(1 + 2 * k, 9, 1 + 2 * k, 11);
            pen(blue, 1.5);
            line(4, 4, 12, 4);
            line(4, 2, 4, 8);
            line(12, 2, 12, 8);
            break;
        }
        case Glyph::RunningSum: {
            // A sum that climbs with each period.
            pen(ink);
            line(2, 1, 2, 14);
            line(2, 14, 15, 14);
            pen(green, 1.5);
            path({{2, 13}, {5, 13}, {5, 10}, {8, 10}, {8, 7}, {11, 7}, {11, 3}, {14, 3}}, false);
            break;
        }
        case Glyph::Highlight: {
            // Rows of text, one marked yellow.
            noPen();
            fill(wxColour(255, 225, 50));
            box(1, 6, 14, 4);
            pen(ink);
            for (double y : {3.0, 8.0, 13.0}) line(1.5, y, 14.5, y);
            break;
        }
        case Glyph::Database: {
            const wxColour body(110, 145, 200);
            noPen();
            fill(body);
            box(2, 3, 12, 10);
            pen(blueEdge);
            g.DrawEllipse(2 * u, 11 * u, 12 * u, 4 * u);
            line(2, 3, 2, 13);
            line(14, 3, 14, 13);
            fill(wxColour(170, 195, 235));
            g.DrawEllipse(2 * u, 1 * u, 12 * u, 4 * u);
            break;
        }
        case Glyph::Book: {
            // A bound book of work contents.
            pen(wxColour(110, 30, 30));
            fill(wxColour(175, 60, 60));
            box(3, 1, 10, 13);
            fill(*wxWHITE);
            box(4, 12, 9, 2.5);
            line(5.5, 1, 5.5, 12);
            break;
        }
        case Glyph::FourColours: {
            noPen();
            const wxColour c[] = {green, wxColour(250, 200, 40), wxColour(220, 60, 50), blue};
            for (int k = 0; k < 4; ++k) {
                fill(c[k]);
                box(k % 2 == 0 ? 1 : 8.5, k < 2 ? 1 : 8.5, 6.5, 6.5);
            }
            break;
        }
        case Glyph::EqualRows: {
            // Rows made one height.
            pen(edge);
            fill(wxColour(205, 212, 225));
            for (double y : {2.0, 6.5, 11.0}) box(1, y, 9, 3);
            pen(ink);
            line(13, 3, 13, 13);
            head(13, 1.5, 0, -1);
            head(13, 14.5, 0, 1);
            break;
        }
        case Glyph::GroupRows:
        case Glyph::Rows: {
            // Rows under the heads of their groups; rows with the selected
            // one in blue.
            const bool groups = glyph == Glyph::GroupRows;
            noPen();
            fill(groups ? blueEdge : wxColour(205, 212, 225));
            box(1, 1, 14, 3);
            fill(groups ? wxColour(205, 212, 225) : blue);
            box(groups ? 4 : 1, 5.5, groups ? 11 : 14, 3);
            fill(groups ? blueEdge : wxColour(205, 212, 225));
            box(1, 10, 14, 3);
            break;
        }
        case Glyph::FitColumns: {
            // A table's columns and the width they take together.
            pen(ink);
            fill(*wxWHITE);
            box(1, 2, 14, 6);
            line(6, 2, 6, 8);
            line(10.5, 2, 10.5, 8);
            line(2.5, 12, 13.5, 12);
            head(1, 12, -1, 0);
            head(15, 12, 1, 0);
            break;
        }
        case Glyph::Brush: {
            // A brush that carries a format over.
            pen(wxColour(150, 100, 20));
            fill(wxColour(240, 185, 60));
            box(6.5, 1, 3, 6);
            pen(edge);
            fill(wxColour(190, 195, 205));
            box(5, 7, 6, 2.5);
            pen(blueEdge);
            fill(blue);
            path({{5, 9.5}, {11, 9.5}, {12.5, 15}, {3.5, 15}}, true);
            break;
        }
        case Glyph::CaptionBar:
        case Glyph::StatusBar:
        case Glyph::SideBar:
        case Glyph::InfoPane:
        case Glyph::ProgressPane:
        case Glyph::Layouts: {
            // The program's window, the part the command shows in colour.
            pen(edge);
            fill(*wxWHITE);
            box(1, 2, 14, 12);
            noPen();
            fill(blue);
            switch (glyph) {
                case Glyph::CaptionBar: box(1.5, 2.5, 13, 3); break;
                case Glyph::StatusBar: box(1.5, 11, 13, 2.5); break;
                case Glyph::SideBar:
                    box(1.5, 2.5, 4, 11);
                    fill(*wxWHITE);
                    for (double y : {4.0, 7.0, 10.0}) box(2.5, y, 2, 2);
                    break;
                case Glyph::InfoPane:
                    fill(wxColour(200, 220, 245));
                    box(9.5, 2.5, 5, 11);
                    fill(blue);
                    disc(12, 5, 1);
                    box(11.3, 7, 1.4, 5);
                    break;
                case Glyph::ProgressPane:
                    fill(wxColour(205, 212, 225));
                    box(3, 6.5, 10, 3);
                    fill(green);
                    box(3, 6.5, 6, 3);
                    break;
                default:
                    fill(wxColour(200, 220, 245));
                    box(1.5, 2.5, 4.5, 11);
                    pen(edge);
                    line(6, 2, 6, 14);
                    line(6, 8, 15, 8);
                    break;
            }
            break;
        }
        case Glyph::Tree: {
            // Projects as a tree.
            pen(ink);
            line(3, 5, 3, 12.5);
            line(3, 8.5, 6, 8.5);
            line(3, 12.5, 6, 12.5);
            line(6, 3, 15, 3);
            line(10.5, 8.5, 15, 8.5);
            line(10.5, 12.5, 15, 12.5);
            noPen();
            fill(blue);
            box(1, 1, 4, 4);
            fill(green);
            box(6, 7, 3.5, 3);
            box(6, 11, 3.5, 3);
            break;
        }
        case Glyph::Letter:
        case Glyph::LetterColour: letter(3, glyph == Glyph::Letter ? 2 : 0.5, glyph == Glyph::Letter ? 12 : 10); break;
        case Glyph::LetterGrow:
        case Glyph::LetterShrink: {
            letter(0.5, 4, 10.5);
            noPen();
            const bool grow = glyph == Glyph::LetterGrow;
            fill(grow ? green : red);
            if (grow) path({{10.5, 7}, {13, 3}, {15.5, 7}}, true);
            else path({{10.5, 3}, {15.5, 3}, {13, 7}}, true);
            break;
        }
        case Glyph::LetterCase: {
            // A capital and a small letter.
            letter(0.5, 2, 12);
            g.SetBrush(*wxTRANSPARENT_BRUSH);
            pen(ink, 1.5);
            disc(11.5, 11.5, 2.3);
            line(14.3, 8.5, 14.3, 14);
            break;
        }
        case Glyph::LineKinds: {
            // Lines solid, dashed and dotted.
            const wxPenStyle kinds[] = {wxPENSTYLE_SOLID, wxPENSTYLE_LONG_DASH, wxPENSTYLE_DOT};
            for (int k = 0; k < 3; ++k) {
                g.SetPen(wxPen(ink, std::max(1, static_cast<int>(1.5 * u)), kinds[k]));
                line(1, 3 + 5 * k, 15, 3 + 5 * k);
            }
            break;
        }
        case Glyph::LineShape: {
            pen(ink, 2);
            path({{1, 13}, {5, 4}, {10, 11}, {15, 3}}, false);
            break;
        }
        case Glyph::LineColour: {
            // A line over the colour bar the button shows.
            pen(ink, 2);
            line(2, 11, 14, 2);
            break;
        }
        case Glyph::FrontFill:
        case Glyph::BackFill: {
            // A bar's front: its body; its back: the ground behind it.
            const bool front = glyph == Glyph::FrontFill;
            pen(edge);
            fill(front ? *wxWHITE : wxColour(205, 212, 225));
            box(1, 1, 14, 11);
            if (!front) {
                pen(wxColour(150, 160, 180));
                for (double x : {1.0, 5.0, 9.0}) line(x, 12, x + 6, 1);
            }
            pen(blueEdge);
            if (front) fill(blue);
            else fill(*wxWHITE);
            box(3.5, 4, 9, 4);
            break;
        }
        case Glyph::Pdf: {
            sheet(3, 1, 11, 14);
            noPen();
            fill(wxColour(200, 30, 30));
            box(1, 7, 12, 5);
            pen(*wxWHITE);
            line(3, 9.5, 10.5, 9.5);
            break;
        }
        case Glyph::PageMargins: {
            sheet(2, 1, 12, 14);
            g.SetPen(wxPen(wxColour(40, 90, 190), std::max(1, static_cast<int>(u)), wxPENSTYLE_SHORT_DASH));
            g.SetBrush(*wxTRANSPARENT_BRUSH);
            box(4, 4, 7.5, 9);
            break;
        }
        case Glyph::PagePeriod: {
            // A page and the range of time it prints.
            sheet(2, 1, 12, 14);
            pen(blue, 1.2);
            line(4, 6, 11, 6);
            line(4, 4.5, 4, 7.5);
            line(11, 4.5, 11, 7.5);
            noPen();
            fill(blue);
            box(4, 9.5, 7, 2.5);
            break;
        }
        case Glyph::PageNotes: {
            sheet(1, 1, 11, 14);
            pen(ink);
            line(3, 4.5, 9, 4.5);
            line(3, 6.5, 9, 6.5);
            pen(wxColour(180, 140, 30));
            fill(wxColour(255, 225, 90));
            box(7, 8, 8, 7);
            break;
        }
        case Glyph::Poster: {
            // One picture over four sheets.
            pen(ink);
            fill(*wxWHITE);
            for (int k = 0; k < 4; ++k) box(k % 2 == 0 ? 1 : 8.5, k < 2 ? 1 : 8.5, 6.5, 6.5);
            pen(blue, 2);
            line(2.5, 13, 13.5, 3);
            break;
        }
        case Glyph::TwoPages: {
            for (double x : {1.0, 8.5}) {
                sheet(x, 2, 6.5, 12);
                pen(ink);
                for (double y : {6.0, 8.5, 11.0}) line(x + 1.5, y, x + 5, y);
            }
            break;
        }
        case Glyph::ProjectSheet: {
            // The project's sheet with its plan.
            sheet(1, 1, 13, 14);
            noPen();
            fill(blue);
            box(3, 5, 5, 2);
            box(5.5, 8, 5, 2);
            box(8, 11, 4, 2);
            break;
        }
        case Glyph::Form: {
            // A sheet of labelled fields.
            sheet(1, 1, 13, 14);
            for (double y : {5.0, 9.5}) {
                pen(ink);
                line(3, y + 1.2, 6, y + 1.2);
                pen(edge);
                fill(wxColour(220, 230, 245));
                box(7, y, 5, 2.5);
            }
            break;
        }
        case Glyph::None: break;
    }
}

void DrawBadge(wxGraphicsContext& g, Badge badge, double u) {
    if (badge == Badge::None) return;
    // On a small round ground in the lower right, so that it reads on any glyph.
    const double cx = 12 * u, cy = 12 * u, r = 4 * u;
    g.SetPen(wxPen(wxColour(255, 255, 255), std::max(1, static_cast<int>(u))));
    g.SetBrush(wxBrush(wxColour(250, 250, 250)));
    g.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
    const int line = std::max(1, static_cast<int>(1.5 * u));
    auto pen = [&](const wxColour& c) { g.SetPen(wxPen(c, line)); };
    const wxColour green(30, 150, 60), red(200, 30, 30), ink(40, 40, 40), blue(40, 90, 190);
    switch (badge) {
        case Badge::Plus:
            pen(green);
            g.StrokeLine(cx - 2.5 * u, cy, cx + 2.5 * u, cy);
            g.StrokeLine(cx, cy - 2.5 * u, cx, cy + 2.5 * u);
            break;
        case Badge::Cross:
            pen(red);
            g.StrokeLine(cx - 2 * u, cy - 2 * u, cx + 2 * u, cy + 2 * u);
            g.StrokeLine(cx - 2 * u, cy + 2 * u, cx + 2 * u, cy - 2 * u);
            break;
        case Badge::Pencil:
            pen(wxColour(200, 120, 20));
            g.StrokeLine(cx - 2.5 * u, cy + 2.5 * u, cx + 2.5 * u, cy - 2.5 * u);
            pen(ink);
            g.StrokeLine(cx - 2.5 * u, cy + 2.5 * u, cx - 1.5 * u, cy + 1.5 * u);
            break;
        case Badge::Left:
        case Badge::Right:
        case Badge::Import: {
            const double dir = badge == Badge::Left ? -1 : 1;
            pen(badge == Badge::Import ? green : blue);
            if (badge == Badge::Import) {
                // Into the thing: an arrow down.
                g.StrokeLine(cx, cy - 2.5 * u, cx, cy + 2 * u);
                g.StrokeLine(cx - 2 * u, cy, cx, cy + 2.5 * u);
                g.StrokeLine(cx + 2 * u, cy, cx, cy + 2.5 * u);
            } else {
                g.StrokeLine(cx - dir * 2.5 * u, cy, cx + dir * 2.5 * u, cy);
                g.StrokeLine(cx + dir * 2.5 * u, cy, cx + dir * 0.5 * u, cy - 2 * u);
                g.StrokeLine(cx + dir * 2.5 * u, cy, cx + dir * 0.5 * u, cy + 2 * u);
            }
            break;
        }
        case Badge::Eye: {
            pen(ink);
            wxGraphicsPath eye = g.CreatePath();
            eye.MoveToPoint(cx - 3 * u, cy);
            eye.AddQuadCurveToPoint(cx, cy - 3 * u, cx + 3 * u, cy);
            eye.AddQuadCurveToPoint(cx, cy + 3 * u, cx - 3 * u, cy);
            g.StrokePath(eye);
            g.SetBrush(wxBrush(blue));
            g.DrawEllipse(cx - 1 * u, cy - 1 * u, 2 * u, 2 * u);
            break;
        }
        case Badge::Lock:
            pen(ink);
            g.SetBrush(wxBrush(wxColour(230, 180, 40)));
            g.DrawRectangle(cx - 2.5 * u, cy - 0.5 * u, 5 * u, 3.5 * u);
            g.SetBrush(*wxTRANSPARENT_BRUSH);
            g.DrawEllipse(cx - 1.5 * u, cy - 3.5 * u, 3 * u, 4.5 * u);
            break;
        case Badge::Task:
            g.SetPen(*wxTRANSPARENT_PEN);
            g.SetBrush(wxBrush(wxColour(47, 110, 186)));
            g.DrawRectangle(cx - 3 * u, cy - 1.2 * u, 6 * u, 2.4 * u);
            break;
        case Badge::Document:
            pen(ink);
            g.SetBrush(wxBrush(*wxWHITE));
            g.DrawRectangle(cx - 2 * u, cy - 3 * u, 4 * u, 6 * u);
            g.StrokeLine(cx - 1 * u, cy - 1 * u, cx + 1 * u, cy - 1 * u);
            g.StrokeLine(cx - 1 * u, cy + 1 * u, cx + 1 * u, cy + 1 * u);
            break;
        case Badge::Number:
            // A number sign.
            pen(ink);
            g.StrokeLine(cx - 1 * u, cy - 2.5 * u, cx - 1.5 * u, cy + 2.5 * u);
            g.StrokeLine(cx + 1.5 * u, cy - 2.5 * u, cx + 1 * u, cy + 2.5 * u);
            g.StrokeLine(cx - 2.5 * u, cy - 1 * u, cx + 2.5 * u, cy - 1 * u);
            g.StrokeLine(cx - 2.5 * u, cy + 1 * u, cx + 2.5 * u, cy + 1 * u);
            break;
        case Badge::Minus:
            pen(red);
            g.StrokeLine(cx - 2.5 * u, cy, cx + 2.5 * u, cy);
            break;
        case Badge::Check: {
            pen(green);
            wxGraphicsPath tick = g.CreatePath();
            tick.MoveToPoint(cx - 2.5 * u, cy);
            tick.AddLineToPoint(cx - 0.7 * u, cy + 2 * u);
            tick.AddLineToPoint(cx + 2.5 * u, cy - 2.5 * u);
            g.StrokePath(tick);
            break;
        }
        case Badge::Cycle: {
            // Round again: an arc and its arrow's head.
            pen(blue);
            wxGraphicsPath arc = g.CreatePath();
            arc.AddArc(cx, cy, 2.3 * u, 0.3, 5.2, true);
            g.StrokePath(arc);
            wxGraphicsPath tip = g.CreatePath();
            tip.MoveToPoint(cx + 2.3 * u, cy - 3 * u);
            tip.AddLineToPoint(cx + 3.5 * u, cy - 0.5 * u);
            tip.AddLineToPoint(cx + 0.8 * u, cy - 0.8 * u);
            tip.CloseSubpath();
            g.SetBrush(wxBrush(blue));
            g.FillPath(tip);
            break;
        }
        case Badge::Text:
            pen(ink);
            g.StrokeLine(cx - 2.5 * u, cy - 2.5 * u, cx + 2.5 * u, cy - 2.5 * u);
            g.StrokeLine(cx, cy - 2.5 * u, cx, cy + 2.5 * u);
            break;
        case Badge::Chain:
            pen(ink);
            g.SetBrush(*wxTRANSPARENT_BRUSH);
            g.DrawEllipse(cx - 3.2 * u, cy - 1.5 * u, 4 * u, 3 * u);
            g.DrawEllipse(cx - 0.8 * u, cy - 1.5 * u, 4 * u, 3 * u);
            break;
        case Badge::Kind: {
            g.SetPen(*wxTRANSPARENT_PEN);
            g.SetBrush(wxBrush(wxColour(230, 130, 20)));
            wxGraphicsPath diamond = g.CreatePath();
            diamond.MoveToPoint(cx, cy - 3 * u);
            diamond.AddLineToPoint(cx + 3 * u, cy);
            diamond.AddLineToPoint(cx, cy + 3 * u);
            diamond.AddLineToPoint(cx - 3 * u, cy);
            diamond.CloseSubpath();
            g.FillPath(diamond);
            break;
        }
        case Badge::None: break;
    }
}

// A command's own picture of `size` pixels, drawn once on a clear square by
// `draw` (given the context and the size of one of 16 units) and kept.
wxBitmap DrawnPicture(int id, int size, const std::function<void(wxGraphicsContext&, double)>& draw) {
    static std::map<std::pair<int, int>, wxBitmap> made;
    if (auto it = made.find({id, size}); it != made.end()) return it->second;
    // Drawn straight into the image: a memory context on a bitmap cost
    // half a millisecond a picture, which a category's first showing paid
    // for each of its own.
    wxImage canvas(size, size);
    canvas.InitAlpha();
    std::fill(canvas.GetAlpha(), canvas.GetAlpha() + size * size, 0);
    {
        std::unique_ptr<wxGraphicsContext> g(wxGraphicsContext::Create(canvas));
        // Thin lines on whole pixels, as a context on a device draws them.
        if (g) g->EnableOffset(true);
        if (g) draw(*g, size / 16.0);
    }
    return made[{id, size}] = wxBitmap(canvas);
}

wxBitmap GlyphPicture(int id, int size) {
    const GlyphOf what = GlyphOfCommand(id);
    if (what.glyph == Glyph::None) return wxNullBitmap;
    return DrawnPicture(id, size, [&](wxGraphicsContext& g, double u) {
        DrawGlyph(g, what.glyph, u);
        DrawBadge(g, what.badge, u);
    });
}

// The program's own pictures, drawn as small vector shapes that read at 16
// and 32 pixels: the link kinds (two bars and the arrow between the ends
// the link joins), unlinking (two bars and a broken line) and the progress
// steps (a bar filled to its share). An invalid bitmap for other commands.
wxBitmap OwnPicture(int id, int size) {
    if (wxBitmap glyph = GlyphPicture(id, size); glyph.IsOk()) return glyph;
    enum class Shape { None, Link, Unlink, Progress };
    Shape shape = Shape::None;
    bool fromEnd = false, toEnd = false;
    int share = 0;
    switch (id) {
        case Cmd::LinkStartToStart: shape = Shape::Link; break;
        case Cmd::LinkStartToFinish: shape = Shape::Link; toEnd = true; break;
        case Cmd::LinkFinishToStart: shape = Shape::Link; fromEnd = true; break;
        case Cmd::LinkFinishToFinish: shape = Shape::Link; fromEnd = toEnd = true; break;
        case Cmd::Unlink: shape = Shape::Unlink; break;
        case Cmd::UnlinkAllOfRows: shape = Shape::Unlink; fromEnd = true; break;
        default:
            if (id >= 33594 && id <= 33604) {
                shape = Shape::Progress;
                share = (id - 33594) * 10;
            }
    }
    if (shape == Shape::None) return wxNullBitmap;
    return DrawnPicture(id, size, [&](wxGraphicsContext& g, double u) {
        const wxColour bar(47, 110, 186), line(40, 40, 40), done(46, 160, 67);
        g.SetPen(wxPen(bar.ChangeLightness(70), std::max(1, static_cast<int>(u))));
        if (shape == Shape::Progress) {
            g.SetBrush(wxBrush(wxColour(235, 235, 235)));
            g.DrawRectangle(1 * u, 5 * u, 14 * u, 6 * u);
            g.SetBrush(wxBrush(done));
            g.SetPen(*wxTRANSPARENT_PEN);
            if (share > 0) g.DrawRectangle(1.5 * u, 5.5 * u, 13 * u * share / 100.0, 5 * u);
            // Ten steps can be told apart by the tick at the share too.
            g.SetPen(wxPen(line, std::max(1, static_cast<int>(u))));
            const double x = 1 * u + 14 * u * share / 100.0;
            g.StrokeLine(x, 3 * u, x, 13 * u);
        } else {
            // The predecessor above left, the successor below right.
            g.SetBrush(wxBrush(bar));
            g.DrawRectangle(1 * u, 2 * u, 8 * u, 4 * u);
            g.DrawRectangle(7 * u, 10 * u, 8 * u, 4 * u);
            const double x0 = fromEnd ? 9 * u : 1 * u, x1 = toEnd ? 15 * u : 7 * u;
            g.SetPen(wxPen(line, std::max(1, static_cast<int>(1.2 * u))));
            if (shape == Shape::Link) {
                const double side = toEnd ? 15.5 * u : 0.5 * u;
                wxGraphicsPath path = g.CreatePath();
                path.MoveToPoint(x0, 6 * u);
                path.AddLineToPoint(x0, 8 * u);
                path.AddLineToPoint(toEnd ? std::max(x0, side) : std::min(x0, side), 8 * u);
                path.AddLineToPoint(toEnd ? std::max(x0, side) : std::min(x0, side), 12 * u);
                path.AddLineToPoint(x1, 12 * u);
                g.StrokePath(path);
                // The arrow head at the successor's end.
                const double dir = toEnd ? -1 : 1;
                wxGraphicsPath head = g.CreatePath();
                head.MoveToPoint(x1, 12 * u);
                head.AddLineToPoint(x1 - dir * 2.5 * u, 10.5 * u);
                head.AddLineToPoint(x1 - dir * 2.5 * u, 13.5 * u);
                head.CloseSubpath();
                g.SetBrush(wxBrush(line));
                g.FillPath(head);
            } else {
                // A broken line; all links: a cross over it.
                g.StrokeLine(x0, 6 * u, x0, 7.5 * u);
                g.StrokeLine(x1, 10 * u, x1, 8.5 * u);
                g.SetPen(wxPen(wxColour(200, 30, 30), std::max(1, static_cast<int>(1.5 * u))));
                g.StrokeLine(4 * u, 6.5 * u, 12 * u, 9.5 * u);
                if (fromEnd) g.StrokeLine(4 * u, 9.5 * u, 12 * u, 6.5 * u);
            }
        }
    });
}

// A command's pictures at 32 and 16 pixels, both from one source: the
// theme's, else the program's own; false, both invalid, when it has neither
// and shows a strip's tile.
bool CommandPictures(int id, wxBitmap& large, wxBitmap& small) {
    large = ThemePicture(id, 32);
    small = ThemePicture(id, 16);
    if (large.IsOk() && small.IsOk()) return true;
    large = OwnPicture(id, 32);
    small = OwnPicture(id, 16);
    if (large.IsOk() && small.IsOk()) return true;
    large = small = wxNullBitmap;
    return false;
}

wxBitmap CommandPicture(int id, int size) {
    if (wxBitmap theme = ThemePicture(id, size); theme.IsOk()) return theme;
    return OwnPicture(id, size);
}

// A picture's pixels as one number, so that two buttons of a group can be
// told apart (the probe lists it).
uint64_t PictureHash(const wxBitmap& b) {
    if (!b.IsOk()) return 0;
    const wxImage img = b.ConvertToImage();
    uint64_t h = 1469598103934665603ull;
    const size_t n = static_cast<size_t>(img.GetWidth()) * static_cast<size_t>(img.GetHeight());
    for (size_t i = 0; i < 3 * n; ++i) h = (h ^ img.GetData()[i]) * 1099511628211ull;
    if (img.HasAlpha())
        for (size_t i = 0; i < n; ++i) h = (h ^ img.GetAlpha()[i]) * 1099511628211ull;
    return h;
}

// The ribbon's windows draw everything through its art; without looks of
// their own, each drawing surface made on one (every button added, every
// size measured) asks the desktop theme for font and colours again, which
// was a sixth of the start. They are given the ribbon's, read once, by the
// toolkit's plain setters: no theme style is written for them.
struct Looks {
    wxFont font;
    wxColour fg, bg;
};

void HoldLooks(wxWindow* w, const Looks& looks) {
    w->wxWindowBase::SetFont(looks.font);
    w->wxWindowBase::SetForegroundColour(looks.fg);
    w->wxWindowBase::SetBackgroundColour(looks.bg);
}

Looks LooksOf(wxWindow* ribbon) { return {ribbon->GetFont(), ribbon->GetForegroundColour(), ribbon->GetBackgroundColour()}; }

// The first free letter of a label, else a number.
std::wstring MakeTip(const std::wstring& label, std::vector<std::wstring>& used) {
    auto free = [&](const std::wstring& t) { return std::find(used.begin(), used.end(), t) == used.end(); };
    for (wchar_t ch : label) {
        if (!std::iswalnum(ch)) continue;
        std::wstring t(1, static_cast<wchar_t>(std::towlower(ch)));
        if (free(t)) return used.push_back(t), t;
    }
    for (int n = 1;; ++n) {
        std::wstring t = std::to_wstring(n);
        if (free(t)) return used.push_back(t), t;
    }
}

}  // namespace

CVexoRibbon::CVexoRibbon(wxWindow* parent, int id)
    : wxRibbonBar(parent, id, wxDefaultPosition, wxDefaultSize,
                  wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS | wxRIBBON_BAR_SHOW_PANEL_EXT_BUTTONS) {
    SetName("Ribbon");
    for (GalleryKind k : {GalleryKind::ObjectFill, GalleryKind::BarFill, GalleryKind::Line, GalleryKind::LineStyle,
                          GalleryKind::Text, GalleryKind::Symbol}) {
        auto model = std::make_unique<CStyleGalleryModel>(k);
        // The line galleries keep their own colours.
        if (k != GalleryKind::Line && k != GalleryKind::LineStyle) {
            model->Primary = kGalleryPrimary;
            model->Secondary = kGallerySecondary;
        }
        m_models.push_back(std::move(model));
    }
    m_colours = {{33810, wxColour(235, 110, 8)},
                 {33847, wxColour(235, 110, 8)},
                 {33848, wxColour(235, 110, 8)},
                 {33849, wxColour(255, 216, 178)}};
    m_altFilter = std::make_unique<CAltFilter>(*this);
    m_hoverTip = std::make_unique<CRibbonTip>(this);
    Bind(wxEVT_SIZE, &CVexoRibbon::OnSize, this);
    // A tab clicked: its panels are built before the bar shows its page.
    Bind(wxEVT_RIBBONBAR_PAGE_CHANGING, [this](wxRibbonBarEvent& e) {
        if (const int page = GetPageNumber(e.GetPage()); page != wxNOT_FOUND) EnsurePage(static_cast<size_t>(page));
        e.Skip();
    });
    Bind(wxEVT_RIBBONBAR_PAGE_CHANGED, [this](wxRibbonBarEvent& e) {
        PlaceMarginWindows();
        if (const int page = GetPageNumber(e.GetPage()); page != wxNOT_FOUND) FitPage(static_cast<size_t>(page));
        e.Skip();
    });
}

CVexoRibbon::~CVexoRibbon() {
    *m_alive = false;
    m_altFilter.reset();
    m_hoverTip.reset();
}

void CVexoRibbon::StartFontList() {
    const unsigned generation = ++m_fontGeneration;
    std::shared_ptr<bool> alive = m_alive;
    std::thread([this, generation, alive] {
        std::vector<std::wstring> names;
        if (FcConfig* config = FcInitLoadConfigAndFonts()) {
            FcPattern* pattern = FcPatternCreate();
            FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
            if (FcFontSet* set = FcFontList(config, pattern, objects)) {
                for (int i = 0; i < set->nfont; ++i) {
                    FcChar8* family = nullptr;
                    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                        names.push_back(FromUtf8(reinterpret_cast<const char*>(family)));
                }
                FcFontSetDestroy(set);
            }
            FcObjectSetDestroy(objects);
            FcPatternDestroy(pattern);
            FcConfigDestroy(config);
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        // Handed to the user-interface thread; a ribbon that went or was
        // built again since takes nothing.
        wxTheApp->CallAfter([this, generation, alive, names] {
            if (!*alive || generation != m_fontGeneration) return;
            m_fontNames = names;
            wxComboBox* combo = FindCombo(33800);
            if (!combo) return;
            wxArrayString items;
            for (const std::wstring& n : names) items.Add(Wx(n));
            // The face the box shows stays over the new list.
            const wxString shown = combo->GetValue();
            combo->Set(items);
            combo->SetValue(shown);
        });
    }).detach();
}

namespace {

// A tile of its own colour and mark for every index, on black, which the
// strips take as transparent.
wxImage DrawTile(int index, int size) {
    wxBitmap bmp(size, size, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        const unsigned h = static_cast<unsigned>(index + 1) * 2654435761u;
        const wxColour fill(60 + (h >> 8) % 160, 60 + (h >> 16) % 160, 60 + (h >> 24) % 160);
        dc.SetPen(wxPen(fill.ChangeLightness(60)));
        dc.SetBrush(wxBrush(fill));
        const int m = size / 8;
        dc.DrawRoundedRectangle(m, m, size - 2 * m, size - 2 * m, size / 6);
        dc.SetBrush(wxBrush(fill.ChangeLightness(170)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        const int q = size / 4;
        switch (index % 4) {
            case 0: dc.DrawRectangle(q + 1, q + 1, size - 2 * q - 2, size - 2 * q - 2); break;
            case 1: dc.DrawCircle(size / 2, size / 2, q); break;
            case 2: {
                wxPoint tri[3] = {{size / 2, q}, {size - q, size - q}, {q, size - q}};
                dc.DrawPolygon(3, tri);
                break;
            }
            default:
                for (int k = 0; k < 3; ++k) dc.DrawRectangle(q, q + k * (size / 6) + 1, size - 2 * q, std::max(1, size / 12));
                break;
        }
    }
    wxImage image = bmp.ConvertToImage();
    image.SetMaskColour(0, 0, 0);
    return image;
}

}  // namespace

wxBitmap CVexoRibbon::OwnCommandPicture(int id, int size) { return OwnPicture(id, size); }

wxBitmap CVexoRibbon::CommandPictureOf(int id, int size) { return CommandPicture(id, size); }

wxImage CVexoRibbon::DrawStripImage(int index, int size) {
    // A tile depends on its index and size alone, and every ribbon of every
    // window asks for the same ones, most of them many times (a panel's
    // icon once a panel): each is drawn once and kept. A caller that paints
    // on its copy gets pixels of its own.
    static std::mutex lock;
    static std::map<std::pair<int, int>, wxImage> drawn;
    const std::pair<int, int> key{index, size};
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (const auto it = drawn.find(key); it != drawn.end()) return it->second;
    }
    wxImage image = DrawTile(index, size);
    const std::lock_guard<std::mutex> hold(lock);
    return drawn.emplace(key, image).first->second;
}

void CVexoRibbon::Build(const RibbonLayout& layout, const std::vector<int>& quickAccess) {
    ShowKeyTips(false);
    m_hoverTip->Hide();
    m_tipTexts.clear();
    const bool shown = ArePanelsShown();
    // The preview's category is built again when it is asked for.
    const bool preview = m_previewShown;
    const int before = m_previewShown ? m_pageBeforePreview : -1;
    m_previewShown = false;
    m_previewPage = -1;
    m_edits.clear();
    m_layout = layout;
    std::erase_if(m_layout.Categories, [](const RibbonCategory& c) { return c.Name == kPreviewCategory; });
    m_quick = quickAccess;
    m_bars.clear();
    m_toolbars.clear();
    m_galleries.clear();
    m_combos.clear();
    m_strips.clear();
    m_pictures.clear();
    for (wxWindow* w : m_marginWindows) w->Destroy();
    m_marginWindows.clear();
    m_quickButtons.clear();
    m_quickTiles.clear();
    m_tabButtons.clear();
    m_appButton = nullptr;
    ClearPages();
    m_built.assign(m_layout.Categories.size(), false);
    m_builtHeight = -1;
    for (const RibbonCategory& c : m_layout.Categories) MakePage(c);
    // A font list under way belongs to the ribbon that went.
    ++m_fontGeneration;
    if (!m_built.empty()) FillPage(0);
    BuildTabRow();
    Realize();
    if (!shown) HidePanels();
    UpdateMinimizeLabel();
    PlaceMarginWindows();
    m_fittedWidth = -1;
    if (!m_built.empty()) FitPage(0);
    if (preview) {
        ShowPrintPreview(true);
        m_pageBeforePreview = std::max(0, before);
    }
}

int CVexoRibbon::AddPrintPreviewCategory() {
    if (m_previewPage >= 0) return m_previewPage;
    m_layout.Categories.push_back(PrintPreviewCategory());
    MakePage(m_layout.Categories.back());
    m_built.push_back(false);
    m_previewPage = static_cast<int>(GetPageCount()) - 1;
    // Its boxes are written to as soon as the preview opens.
    FillPage(static_cast<size_t>(m_previewPage));
    ShowPage(static_cast<size_t>(m_previewPage), false);
    Realize();
    return m_previewPage;
}

void CVexoRibbon::ShowPrintPreview(bool shown) {
    if (shown == m_previewShown) return;
    ShowKeyTips(false);
    const int preview = AddPrintPreviewCategory();
    if (shown) m_pageBeforePreview = std::max(0, GetActivePage());
    m_previewShown = shown;
    for (size_t i = 0; i < GetPageCount(); ++i) ShowPage(i, shown == (static_cast<int>(i) == preview));
    SetActivePage(static_cast<size_t>(shown ? preview : std::min(m_pageBeforePreview, preview - 1)));
    Realize();
    PlaceMarginWindows();
    Refresh();
}

std::wstring CVexoRibbon::BoxText(int id) const {
    for (CVexoRibbonEdit* e : m_edits)
        if (e->CommandId() == id) return e->Text();
    if (wxComboBox* combo = FindCombo(id)) return combo->GetValue().ToStdWstring();
    return {};
}

void CVexoRibbon::SetBoxText(int id, const std::wstring& text) {
    for (CVexoRibbonEdit* e : m_edits)
        if (e->CommandId() == id) e->SetText(text);
    if (wxComboBox* combo = FindCombo(id); combo && combo->GetValue().ToStdWstring() != text)
        combo->ChangeValue(wxString(text.c_str()));
}

void CVexoRibbon::MakePage(const RibbonCategory& category) {
    new wxRibbonPage(this, wxID_ANY, Wx(category.Label));
    Strips strips{category.Name, wxImage(16 * std::max(category.ImageCount, 1), 16),
                  wxImage(32 * std::max(category.ImageCount, 1), 32)};
    for (int i = 0; i < category.ImageCount; ++i) {
        strips.Small.Paste(StripImage(i, 16), 16 * i, 0);
        strips.Large.Paste(StripImage(i, 32), 32 * i, 0);
    }
    m_strips.push_back(std::move(strips));
}

bool CVexoRibbon::SetActivePage(size_t page) {
    EnsurePage(page);
    return wxRibbonBar::SetActivePage(page);
}

bool CVexoRibbon::SetActivePage(wxRibbonPage* page) {
    const int n = GetPageNumber(page);
    return n != wxNOT_FOUND && SetActivePage(static_cast<size_t>(n));
}

bool CVexoRibbon::ShowCategory(const std::wstring& name) {
    for (size_t i = 0; i < m_layout.Categories.size() && i < GetPageCount(); ++i)
        if (m_layout.Categories[i].Name == name) return SetActivePage(i);
    return false;
}

wxSize CVexoRibbon::DoGetBestSize() const {
    wxSize best = wxRibbonBar::DoGetBestSize();
    if (m_builtHeight > 0 && ArePanelsShown()) best.y = std::min(best.y, m_builtHeight);
    return best;
}

void CVexoRibbon::EnsurePage(size_t page) {
    if (page >= m_built.size() || m_built[page]) return;
    // The bar keeps the height it has: the Format category, built when
    // first shown, asked five pixels more, which the frame gave at its next
    // layout, after the first edit, pushing the views down.
    if (m_builtHeight < 0 && ArePanelsShown()) m_builtHeight = GetSize().y;
    const int minimum = GetMinSize().y;
    FillPage(page);
    Realize();
    if (minimum > 0 && GetMinSize().y > minimum) SetMinSize(wxSize(GetMinSize().x, minimum));
    PlaceMarginWindows();
    if (PageFilled) PageFilled(page);
}

const RibbonItem* CVexoRibbon::UnbuiltItem(int id) const {
    for (size_t i = 0; i < m_built.size() && i < m_layout.Categories.size(); ++i) {
        if (m_built[i]) continue;
        for (const RibbonPanel& p : m_layout.Categories[i].Panels)
            for (const RibbonItem& item : p.Items)
                if (item.Id == id) return &item;
    }
    return nullptr;
}

bool CVexoRibbon::ComboSelection(int id, int& selected) const {
    if (wxComboBox* box = FindCombo(id)) {
        selected = box->GetSelection();
        return true;
    }
    const RibbonItem* item = UnbuiltItem(id);
    if (!item || item->Type != Kind::Combo) return false;
    selected = item->Selected;
    return true;
}

bool CVexoRibbon::SelectComboItem(int id, int item) {
    if (wxComboBox* box = FindCombo(id)) {
        if (item >= 0 && item < static_cast<int>(box->GetCount())) box->SetSelection(item);
        return true;
    }
    auto* unbuilt = const_cast<RibbonItem*>(UnbuiltItem(id));
    if (!unbuilt || unbuilt->Type != Kind::Combo) return false;
    if (item >= 0 && item < static_cast<int>(unbuilt->Choices.size())) unbuilt->Selected = item;
    return true;
}

void CVexoRibbon::FillPage(size_t index) {
    if (index >= m_built.size() || m_built[index]) return;
    m_built[index] = true;
    const RibbonCategory& category = m_layout.Categories[index];
    wxRibbonPage* page = GetPage(static_cast<int>(index));
    const Looks looks = LooksOf(this);
    // Panels without a picture of their own take the icon strip's image 27.
    const wxBitmap panelIcon = BitmapOf(27, 16);
    for (const RibbonPanel& p : category.Panels) {
        auto* panel = new wxRibbonPanel(page, wxID_ANY, Wx(p.Label), panelIcon, wxDefaultPosition, wxDefaultSize,
                                        wxRIBBON_PANEL_NO_AUTO_MINIMISE);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        // With the boxes over the toolbar, both stand in a column of their own.
        wxSizer* column = sizer;
        wxSizer* boxes = sizer;
        if (p.BoxesOverTools) {
            column = new wxBoxSizer(wxVERTICAL);
            boxes = new wxBoxSizer(wxHORIZONTAL);
            column->Add(boxes, 0);
            sizer->Add(column, 0, wxALIGN_CENTER_VERTICAL);
        }
        std::set<uint64_t> usedInGroup;
        wxRibbonButtonBar* bar = nullptr;
        wxRibbonToolBar* tools = nullptr;
        // The column the group's next stacked box joins, and its boxes.
        wxFlexGridSizer* stack = nullptr;
        int stacked = 0;
        for (const RibbonItem& item : p.Items) {
            if (item.Type != Kind::Combo) stack = nullptr;
            if (item.Tool) {
                AddTool(panel, column, tools, item, p.BoxesOverTools);
                bar = nullptr;
                continue;
            }
            tools = nullptr;
            switch (item.Type) {
                case Kind::Separator: bar = nullptr; continue;
                case Kind::Gallery: {
                    auto* gallery = new CStyleRibbonGallery(panel, GalleryModel(static_cast<GalleryKind>(item.Gallery)),
                                                            GalleryHandlers);
                    const int id = item.Id;
                    const auto [title, description] = TipTexts(item);
                    TipOnWindow(gallery, id, title, description);
                    gallery->Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) {
                        if (State) e.Enable(State(id).Enabled);
                    });
                    sizer->Add(gallery, 0, wxEXPAND | wxALL, 1);
                    m_galleries.push_back(gallery);
                    bar = nullptr;
                    continue;
                }
                case Kind::Label:
                case Kind::Header: continue;
                case Kind::Edit: {
                    auto* box = new wxBoxSizer(wxVERTICAL);
                    auto* edit = new CVexoRibbonEdit(panel, item.Id, item.Width, item.Min, item.Max, item.Text);
                    edit->Command = [this](int id) {
                        if (Command) Command(id);
                    };
                    if (ShowTooltips) edit->Box()->SetToolTip(Wx(TooltipOf(item)));
                    const int id = item.Id;
                    edit->Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) {
                        if (State) e.Enable(State(id).Enabled);
                    });
                    if (!item.Label.empty()) box->Add(new wxStaticText(panel, wxID_ANY, Wx(item.Label)), 0);
                    box->Add(edit, 0);
                    sizer->Add(box, 0, wxALL, 2);
                    m_edits.push_back(edit);
                    bar = nullptr;
                    continue;
                }
                case Kind::Combo: {
                    wxArrayString choices;
                    for (const std::wstring& c : item.Choices) choices.Add(Wx(c));
                    // A box of a width of its own carries its command as its window id.
                    const int width = item.Width > 0 ? item.Width : item.Id == 33800 ? 120 : 80;
                    const bool chooseOnly = item.Id == 34050 || item.Id == 34051 || (item.Id >= 7000 && item.Id <= 7003);
                    auto* combo = new wxComboBox(panel, item.Width > 0 && item.Id < 32767 ? item.Id : wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1),
                                                 choices, chooseOnly              ? wxCB_READONLY
                                                          : TakesEnter(item.Id)   ? wxTE_PROCESS_ENTER
                                                                                  : 0);
                    if (p.StackedBoxes) MakeComboCompact(*combo, width);
                    // A box that only offers its choices shows the longest of
                    // them whole: the desktop's arrow took half of 80 pixels.
                    // The bar kind's box is typed into, but only ever holds a kind.
                    if ((chooseOnly || item.Id == 34049) && combo->GetBestSize().x > width)
                        combo->SetMinSize(wxSize(combo->GetBestSize().x, combo->GetMinSize().y));
                    combo->SetName(Wx(item.Label.empty() ? std::to_wstring(item.Id) : item.Label));
                    if (item.Selected >= 0 && item.Selected < static_cast<int>(item.Choices.size()))
                        combo->SetSelection(item.Selected);
                    const int id = item.Id;
                    combo->Bind(wxEVT_COMBOBOX, [this, id](wxCommandEvent&) {
                        if (Command) Command(id);
                    });
                    // A text typed into an editable box counts once Enter is pressed.
                    if (TakesEnter(item.Id))
                        combo->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) {
                            if (Command) Command(id);
                        });
                    combo->Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) {
                        if (State) e.Enable(State(id).Enabled);
                    });
                    if (p.StackedBoxes) {
                        if (!stack || stacked == 3) {
                            stack = new wxFlexGridSizer(2, 1, 4);
                            sizer->Add(stack, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
                            stacked = 0;
                        }
                        stack->Add(new wxStaticText(panel, wxID_ANY, Wx(item.Label)), 0, wxALIGN_CENTER_VERTICAL);
                        stack->Add(combo, 0);
                        ++stacked;
                    } else {
                        auto* box = new wxBoxSizer(wxVERTICAL);
                        if (!item.Label.empty()) box->Add(new wxStaticText(panel, wxID_ANY, Wx(item.Label)), 0);
                        box->Add(combo, 0);
                        boxes->Add(box, 0, wxALL, 2);
                    }
                    m_combos.push_back({item.Id, combo});
                    bar = nullptr;
                    continue;
                }
                default: break;
            }
            if (!bar) {
                bar = new wxRibbonButtonBar(panel, wxID_ANY);
                HoldLooks(bar, looks);
                sizer->Add(bar, 0, wxEXPAND);
                m_bars.push_back(bar);
                bar->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &CVexoRibbon::OnButton, this);
                bar->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &CVexoRibbon::OnDropDown, this);
                bar->Bind(wxEVT_UPDATE_UI, &CVexoRibbon::OnUpdate, this);
                bar->Bind(wxEVT_RIGHT_UP, [this, bar](wxMouseEvent& e) {
                    if (wxRibbonButtonBarButtonBase* hovered = bar->GetHoveredItem())
                        OnRightClick(bar->GetItemId(hovered), bar, e.GetPosition());
                });
                wxRibbonButtonBar* hovered = bar;
                bar->Bind(wxEVT_MOTION, [this, hovered](wxMouseEvent& e) {
                    e.Skip();
                    HoverButtonBar(hovered, e.GetPosition());
                });
                bar->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
                    e.Skip();
                    m_hoverTip->Hide();
                });
            }
            // A plain button can show the mark its command's state gives
            // (drawn pressed, as a check box): it is made a toggle, whose
            // mark the state sets again after every click.
            wxRibbonButtonKind kind =
                item.Type == Kind::Button || item.Type == Kind::Check ? wxRIBBON_BUTTON_TOGGLE : wxRIBBON_BUTTON_NORMAL;
            if (item.DropDownOnly) kind = wxRIBBON_BUTTON_DROPDOWN;
            else if (item.Hybrid || !item.Menu.empty()) kind = wxRIBBON_BUTTON_HYBRID;
            const int small = item.Small >= 0 ? item.Small : (item.Large >= 0 ? item.Large : 1000 + item.Id % 97);
            const int large = item.Large >= 0 ? item.Large : small;
            wxBitmap largeIcon, smallIcon;
            const bool tile = !CommandPictures(item.Id, largeIcon, smallIcon);
            if (tile) {
                // A strip picture another button of the group shows is
                // stepped on to one of its own.
                int step = 0;
                while (step < 97 && usedInGroup.count(PictureHash(BitmapOf(small + 97 * step, 16)))) ++step;
                largeIcon = BitmapOf(large + 97 * step, 32);
                smallIcon = BitmapOf(small + 97 * step, 16);
            }
            if (item.Color) {
                largeIcon = ColorButtonBitmap(largeIcon, ButtonColour(item.Id));
                smallIcon = ColorButtonBitmap(smallIcon, ButtonColour(item.Id));
            }
            // No help text: the bar would show the toolkit's tip beside ours.
            bar->AddButton(item.Id, Wx(item.Label), largeIcon, smallIcon, wxNullBitmap, wxNullBitmap, kind, wxString());
            m_tipTexts[item.Id] = TipTexts(item);
            if (item.MediumOnly) bar->SetButtonMaxSizeClass(item.Id, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
            if (item.SmallOnly) bar->SetButtonMaxSizeClass(item.Id, wxRIBBON_BUTTONBAR_BUTTON_SMALL);
            m_pictures[item.Id] = {PictureHash(smallIcon), p.Label, tile};
            usedInGroup.insert(m_pictures[item.Id].hash);
        }
        panel->SetSizer(sizer);
        // A tool row is laid out once it has all its tools.
        for (wxWindow* child : panel->GetChildren())
            if (auto* row = dynamic_cast<wxRibbonToolBar*>(child)) row->Realize();
        // Held once its children stand: a gallery or a box made later would
        // take the font as its own and be styled and drawn again.
        HoldLooks(panel, looks);
    }
    HoldLooks(page, looks);
    // The font box gets the installed fonts: those listed, else a list.
    if (wxComboBox* fonts = FindCombo(33800); fonts && fonts->GetParent()->GetParent() == page) {
        if (m_fontNames.empty()) {
            StartFontList();
        } else {
            wxArrayString items;
            for (const std::wstring& n : m_fontNames) items.Add(Wx(n));
            fonts->Set(items);
        }
    }
}

void CVexoRibbon::BuildTabRow() {
    // Left: the application button, then the quick-access strip.
    auto* app = new wxButton(this, wxID_ANY, Wx(RibbonText(637, L"File")), wxDefaultPosition,
                               wxSize(kAppButtonWidth, -1), wxBORDER_NONE);
    app->SetName("ApplicationButton");
    app->SetBackgroundColour(wxColour(31, 73, 125));
    app->SetForegroundColour(*wxWHITE);
    TipOnWindow(app, Cmd::AppButton, ShowTooltips ? RibbonText(637, L"File") : std::wstring(),
                ShowTooltips && TooltipDescriptions ? RibbonText(638, L"Open the application menu") : std::wstring());
    app->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowApplicationMenu(); });
    m_appButton = app;
    m_marginWindows.push_back(m_appButton);
    for (int id : m_quick) {
        const RibbonItem* item = FindLayoutItem(m_layout, id);
        const int image = item ? (item->Small >= 0 ? item->Small : item->Large) : id % 97;
        wxBitmap picture = CommandPicture(id, 16);
        if (!picture.IsOk()) {
            picture = BitmapOf(image, 16);
            m_quickTiles.push_back(id);
        }
        auto* b = new wxBitmapButton(this, wxID_ANY, picture, wxDefaultPosition, wxSize(kQuickSize, kQuickSize),
                                     wxBORDER_NONE);
        const std::wstring label = item ? item->Label : std::to_wstring(id);
        b->SetName(Wx(L"Quick " + label));
        if (item) {
            const auto [title, description] = TipTexts(*item);
            TipOnWindow(b, id, title, description);
        } else {
            TipOnWindow(b, id, ShowTooltips ? label : std::wstring(), {});
        }
        b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            if (Command) Command(id);
        });
        b->Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) {
            if (State) e.Enable(State(id).Enabled);
        });
        b->Bind(wxEVT_RIGHT_UP, [this, id, b](wxMouseEvent& e) { OnRightClick(-id, b, e.GetPosition()); });
        m_quickButtons.push_back(b);
        m_marginWindows.push_back(b);
    }
    // Right: minimize, the desktop and skin menus, help.
    for (const RibbonItem& item : m_layout.TabRow) {
        const bool help = item.Id == Cmd::Help;
        auto* b = new wxButton(this, wxID_ANY, help ? wxString("?") : Wx(item.Label),
                               wxDefaultPosition, wxSize(item.Id == -1 ? -1 : kTabButtonWidth, kQuickSize), wxBORDER_NONE);
        b->SetName(Wx(help ? std::wstring(L"Help") : item.Id == Cmd::MinimizeRibbon ? std::wstring(L"Minimize") : item.Label));
        const int id = item.Id;
        if (id == Cmd::MinimizeRibbon) {
            b->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
                // The frame's command toggles the ribbon and fits its pane.
                if (Command) {
                    Command(Cmd::MinimizeRibbon);
                    return;
                }
                if (ArePanelsShown()) HidePanels();
                else ShowPanels();
                UpdateMinimizeLabel();
                GetParent()->Layout();
            });
            TipOnWindow(b, id, ShowTooltips ? RibbonText(865, L"Minimize the ribbon") : std::wstring(), {});
        } else if (id >= 0) {
            b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
                if (Command) Command(id);
            });
            b->Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& e) {
                if (State) e.Enable(State(id).Enabled);
            });
        } else {
            // The desktop menu shows the frame's parts; the skin menu has no
            // skin to offer until the looks exist.
            const bool desktop = &item == &m_layout.TabRow[1];
            b->Bind(wxEVT_BUTTON, [this, b, desktop](wxCommandEvent&) {
                RibbonItem menu;
                if (desktop)
                    menu.Menu = {Entry(Kind::Check, 1998, RibbonText(1295, L"Caption Bar")),
                                 Entry(Kind::Check, 59393, RibbonText(1289, L"Status Bar")),
                                 Entry(Kind::Button, 16910, RibbonText(34587, L"Reset Layout"))};
                else
                    menu.Menu = LookMenuItems();
                ShowItemMenu(menu, b, wxPoint(0, b->GetSize().y));
            });
        }
        m_tabButtons.push_back(b);
        m_marginWindows.push_back(b);
    }
    m_leftMargin = kAppButtonWidth + 6 + static_cast<int>(m_quickButtons.size()) * (kQuickSize + 2) + 6;
    m_rightMargin = 4;
    for (wxWindow* b : m_tabButtons) m_rightMargin += b->GetBestSize().x + 2;
    SetTabCtrlMargins(m_leftMargin, m_rightMargin);
}

void CVexoRibbon::PlaceMarginWindows() {
    if (!m_appButton) return;
    const int tabHeight = m_pages.empty() ? 24 : std::max(m_pages[0].rect.height, 20);
    const int top = m_pages.empty() ? 0 : m_pages[0].rect.y;
    m_appButton->SetSize(2, top, kAppButtonWidth, tabHeight);
    int x = kAppButtonWidth + 8;
    for (wxWindow* b : m_quickButtons) {
        b->SetSize(x, top + (tabHeight - kQuickSize) / 2, kQuickSize, kQuickSize);
        x += kQuickSize + 2;
    }
    x = GetClientSize().x - m_rightMargin + 4;
    for (wxWindow* b : m_tabButtons) {
        const int w = b->GetBestSize().x;
        b->SetSize(x, top + (tabHeight - kQuickSize) / 2, w, kQuickSize);
        x += w + 2;
    }
    for (wxWindow* w : m_marginWindows) w->Raise();
}

void CVexoRibbon::OnSize(wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] {
        PlaceMarginWindows();
        if (const int shown = GetActivePage(); shown != wxNOT_FOUND && GetClientSize().x != m_fittedWidth)
            FitPage(static_cast<size_t>(shown));
    });
}

void CVexoRibbon::FitChoiceBox(wxComboBox* box) {
    if (!box) return;
    box->InvalidateBestSize();
    // A compact box keeps the height it was given.
    box->SetMinSize(wxSize(std::max(80, box->GetBestSize().x), box->GetMinSize().y));
    for (wxWindow* w = box->GetParent(); w && w != this; w = w->GetParent()) w->InvalidateBestSize();
    if (const int shown = GetActivePage(); shown != wxNOT_FOUND) {
        if (wxRibbonPage* page = GetPage(shown)) page->Realize();
        FitPage(static_cast<size_t>(shown));
    }
}

void CVexoRibbon::FitPage(size_t index) {
    if (index >= m_built.size() || !m_built[index]) return;
    wxRibbonPage* page = GetPage(static_cast<int>(index));
    if (!page) return;
    const int width = page->GetClientSize().x;
    // Before the frame has its size there is nothing to fit into.
    if (width < 200) return;
    m_fittedWidth = GetClientSize().x;
    std::vector<wxRibbonPanel*> panels;
    for (wxWindow* child : page->GetChildren())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->IsShown()) panels.push_back(panel);
    if (panels.empty()) return;
    auto pictureOnly = [&](wxRibbonPanel* panel, bool small) {
        bool changed = false;
        for (wxWindow* child : panel->GetChildren()) {
            auto* bar = dynamic_cast<wxRibbonButtonBar*>(child);
            if (!bar) continue;
            for (size_t k = 0; k < bar->GetButtonCount(); ++k) {
                const int id = bar->GetItemId(bar->GetItem(k));
                const RibbonItem* item = FindLayoutItem(m_layout, id);
                const wxRibbonButtonBarButtonState size = small || (item && item->SmallOnly) ? wxRIBBON_BUTTONBAR_BUTTON_SMALL
                                                          : item && item->MediumOnly              ? wxRIBBON_BUTTONBAR_BUTTON_MEDIUM
                                                                                                  : wxRIBBON_BUTTONBAR_BUTTON_LARGE;
                bar->SetButtonMaxSizeClass(id, size);
                changed = true;
            }
            bar->Realize();
            bar->InvalidateBestSize();
        }
        if (changed) panel->InvalidateBestSize();
        return changed;
    };
    auto over = [&] {
        page->Realize();
        const wxRect last = panels.back()->GetRect();
        return last.GetRight() + 1 > width || panels.front()->GetPosition().x < 0;
    };
    for (wxRibbonPanel* panel : panels) pictureOnly(panel, false);
    for (auto it = panels.rbegin(); it != panels.rend() && over(); ++it) pictureOnly(*it, true);
    // A bar whose size stayed keeps the layout it chose for its old
    // buttons unless it is told its size again.
    for (wxRibbonPanel* panel : panels)
        for (wxWindow* child : panel->GetChildren())
            if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(child)) {
                wxSizeEvent resized(bar->GetSize(), bar->GetId());
                resized.SetEventObject(bar);
                bar->GetEventHandler()->ProcessEvent(resized);
                bar->Refresh();
            }
    page->Refresh();
}


void CVexoRibbon::UpdateMinimizeLabel() {
    for (wxWindow* b : m_tabButtons)
        if (b->GetName() == "Minimize") b->SetLabel(ArePanelsShown() ? "^" : "v");
}

void CVexoRibbon::OnButton(wxCommandEvent& event) {
    ShowKeyTips(false);
    if (Command) Command(event.GetId());
}

void CVexoRibbon::FillItemMenu(wxMenu& menu, const std::vector<RibbonItem>& items, wxMenu* top) {
    wxMenu& ids = top ? *top : menu;
    for (const RibbonItem& sub : items) {
        if (sub.Type == Kind::Separator) {
            menu.AppendSeparator();
            continue;
        }
        if (sub.Id < 0 && !sub.Menu.empty()) {
            auto* inner = new wxMenu;
            FillItemMenu(*inner, sub.Menu, &ids);
            menu.AppendSubMenu(inner, Wx(sub.Label));
            continue;
        }
        const int id = sub.Id >= 0 ? MenuItemId(ids, sub.Id) : sub.Id;
        // An entry without a text (a snapshot without a name) stays blank:
        // the toolkit takes an empty one for a stock item.
        const wxString label = sub.Label.empty() ? wxString(L" ") : Wx(sub.Label);
        if (sub.Type == Kind::Check) menu.AppendCheckItem(id, label);
        else menu.Append(id, label);
        if (sub.Id >= 0 && State) {
            const CCmdUI ui = State(sub.Id);
            menu.Enable(id, ui.Enabled);
            if (sub.Type == Kind::Check) menu.Check(id, ui.Checked);
        }
    }
}

void CVexoRibbon::ShowItemMenu(const RibbonItem& item, wxWindow* under, wxPoint at) {
    wxMenu menu;
    FillItemMenu(menu, item.Menu);
    std::map<int, std::wstring> own;
    std::function<void(const std::vector<RibbonItem>&)> collect = [&](const std::vector<RibbonItem>& items) {
        for (const RibbonItem& sub : items) {
            if (!sub.Prompt.empty()) own[sub.Id] = sub.Prompt;
            collect(sub.Menu);
        }
    };
    collect(item.Menu);
    // The common popup service: the highlighted entry's help text goes to
    // the message bar while the menu is open.
    const int chosen = ShowPopupMenu(*under, menu, at, nullptr, [&own](int command, const std::wstring&) {
        const auto it = own.find(command);
        return it == own.end() ? MenuPrompt(command) : it->second;
    });
    if (chosen != 0 && Command) Command(chosen);
}

bool CVexoRibbon::SetItemMenu(int id, std::vector<RibbonItem> items) {
    auto* item = const_cast<RibbonItem*>(FindLayoutItem(m_layout, id));
    if (!item) return false;
    item->Menu = std::move(items);
    return true;
}

bool CVexoRibbon::HasItemMenu(int id) const {
    const RibbonItem* item = FindLayoutItem(m_layout, id);
    return item && !item->Menu.empty();
}

void CVexoRibbon::OnDropDown(wxCommandEvent& event) {
    auto& e = static_cast<wxRibbonButtonBarEvent&>(event);
    const int id = event.GetId();
    const RibbonItem* item = FindLayoutItem(m_layout, id);
    wxRibbonButtonBar* bar = e.GetBar();
    if (!item || !bar) return;
    const wxRect r = bar->GetItemRect(id);
    if (id == Cmd::EditUndo || id == Cmd::EditRedo) {
        // The captions, newest first: the k-th undoes (redoes) k steps.
        const bool redo = id == Cmd::EditRedo;
        std::vector<std::wstring> captions = UndoList ? UndoList(redo) : std::vector<std::wstring>();
        if (captions.empty()) return;
        wxMenu menu;
        for (size_t k = 0; k < captions.size() && k < 30; ++k) menu.Append(kMenuFirst + static_cast<int>(k), Wx(captions[k]));
        const int chosen = bar->GetPopupMenuSelectionFromUser(menu, wxPoint(r.x, r.GetBottom()));
        if (chosen >= kMenuFirst) ChooseUndoSteps(redo, chosen - kMenuFirst + 1);
        return;
    }
    if (item->Color) {
        ShowColorPopup(id, bar, wxPoint(r.x, r.GetBottom()));
        return;
    }
    if (item->Gallery >= 0) {
        ShowGalleryPopup(static_cast<GalleryKind>(item->Gallery));
        return;
    }
    // A drop-down without items (the view-menu button under a window that
    // has none) opens nothing.
    if (item->Menu.empty()) return;
    ShowItemMenu(*item, bar, wxPoint(r.x, r.GetBottom()));
}

void CVexoRibbon::ChooseUndoSteps(bool redo, int steps) {
    m_undoCount[redo ? 1 : 0] = std::max(1, steps);
    if (Command) Command(redo ? Cmd::EditRedo : Cmd::EditUndo);
    // A command nobody took leaves no count for the next click.
    m_undoCount[redo ? 1 : 0] = 1;
}

int CVexoRibbon::TakeUndoCount(bool redo) {
    const int count = m_undoCount[redo ? 1 : 0];
    m_undoCount[0] = m_undoCount[1] = 1;
    return count;
}

void CVexoRibbon::OnUpdate(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    if (!State || !FindLayoutItem(m_layout, id)) {
        event.Skip();
        return;
    }
    const CCmdUI ui = State(id);
    event.Enable(ui.Enabled);
    // A plain button marked by its command's state shows pressed, as a
    // check box does: the ribbon's Filter tells that its filter is on.
    const RibbonItem* item = FindLayoutItem(m_layout, id);
    if (item && (item->Type == Kind::Check || item->Type == Kind::Button)) event.Check(ui.Checked);
}

void CVexoRibbon::OnRightClick(int id, wxWindow* where, wxPoint at) {
    // A negative id: a command of the strip, which the menu removes.
    const bool remove = id < 0;
    const int command = remove ? -id : id;
    if (!remove && std::find(m_quick.begin(), m_quick.end(), command) != m_quick.end()) return;
    wxMenu menu;
    menu.Append(1, remove ? Wx(RibbonText(34996, L"Remove from Quick Access Toolbar"))
                          : Wx(RibbonText(34995, L"Add to Quick Access Toolbar")));
    if (where->GetPopupMenuSelectionFromUser(menu, at) != 1) return;
    CallAfter([this, remove, command] {
        if (remove) RemoveQuickAccess(command);
        else AddQuickAccess(command);
    });
}

void CVexoRibbon::AddQuickAccess(int id) {
    if (std::find(m_quick.begin(), m_quick.end(), id) != m_quick.end()) return;
    std::vector<int> quick = m_quick;
    quick.push_back(id);
    Build(RibbonLayout(m_layout), quick);
}

void CVexoRibbon::RemoveQuickAccess(int id) {
    std::vector<int> quick = m_quick;
    quick.erase(std::remove(quick.begin(), quick.end(), id), quick.end());
    Build(RibbonLayout(m_layout), quick);
}

void CVexoRibbon::SaveImageStrips(const std::wstring& folder) const {
    if (folder.empty()) return;
    std::wstring dir = folder;
    if (dir.back() != L'/') dir += L'/';
    // Every window's ribbon makes the same strips: a file that already
    // holds the bytes is left alone, so that opening a file writes nothing.
    auto write = [](const std::wstring& path, const wxImage& image) {
        wxLogNull quiet;
        wxMemoryOutputStream encoded;
        if (!image.SaveFile(encoded, wxBITMAP_TYPE_BMP)) return;
        const size_t size = encoded.GetSize();
        std::string bytes(size, '\0');
        encoded.CopyTo(bytes.data(), size);
        const std::string file = ToUtf8(path);
        {
            std::ifstream in(file, std::ios::binary);
            if (in) {
                std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (held == bytes) return;
            }
        }
        // A failed write leaves the ribbon as it is.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    for (const Strips& s : m_strips) {
        write(dir + s.Name + L"Big.bmp", s.Large);
        write(dir + s.Name + L"Small.bmp", s.Small);
    }
}

void CVexoRibbon::ShowApplicationMenu() {
    ShowKeyTips(false);
    // A file opened or saved since the build is in the list at once.
    if (RecentFiles) m_layout.Recent = RecentFileItems(RecentFiles());
    auto* menu = new CAppMenu(*this, m_layout);
    const wxPoint at = m_appButton ? m_appButton->ClientToScreen(wxPoint(0, m_appButton->GetSize().y)) : ClientToScreen(wxPoint());
    menu->Position(at, wxSize(0, 0));
    menu->Popup();
}

bool CVexoRibbon::HasButton(int id) const {
    for (wxRibbonButtonBar* bar : m_bars)
        if (bar->GetItemById(id)) return true;
    // As the build would make it: a button or check outside a tool row.
    const RibbonItem* item = UnbuiltItem(id);
    return item && !item->Tool && (item->Type == Kind::Button || item->Type == Kind::Check);
}

wxComboBox* CVexoRibbon::FindCombo(int id) const {
    for (const auto& [command, combo] : m_combos)
        if (command == id) return combo;
    return nullptr;
}

std::vector<std::pair<int, std::wstring>> CVexoRibbon::TiledCommands() const {
    std::vector<std::pair<int, std::wstring>> out;
    for (const auto& [id, picture] : m_pictures)
        if (picture.tile) out.emplace_back(id, picture.group);
    for (int id : m_quickTiles) out.emplace_back(id, L"Quick Access");
    return out;
}

void CVexoRibbon::NotePicture(ElementInfo& e) const {
    const auto it = m_pictures.find(e.Id);
    if (it == m_pictures.end()) return;
    e.Picture = it->second.hash;
    e.Group = it->second.group;
}

std::vector<CVexoRibbon::ElementInfo> CVexoRibbon::Elements() {
    std::vector<ElementInfo> out;
    const wxPoint origin = GetScreenPosition();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // A hidden tab (the preview's, or the others while it shows) is
        // not there to click.
        if (!m_pages[i].shown) continue;
        wxRect r = m_pages[i].rect;
        r.Offset(origin);
        out.push_back({"tab", static_cast<int>(i), m_pages[i].page->GetLabel().ToStdWstring(),
                       static_cast<int>(i) == GetActivePage(), false, r, {}, 0});
    }
    // The shown category's page and its panels: a panel that reaches past
    // the page is cut, a minimised one shows only its label (checked).
    if (wxRibbonPage* page = GetPage(GetActivePage()); page && page->IsShownOnScreen()) {
        out.push_back({"page", GetActivePage(), page->GetLabel().ToStdWstring(), true, false,
                       wxRect(page->GetScreenPosition(), page->GetClientSize()), {}, 0});
        int k = 0;
        for (wxWindow* child : page->GetChildren())
            if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->IsShown())
                out.push_back({"panel", k++, panel->GetLabel().ToStdWstring(), true, panel->IsMinimised(),
                               wxRect(panel->GetScreenPosition(), panel->GetSize()), {}, 0});
    }
    for (wxRibbonButtonBar* bar : m_bars) {
        if (!bar->IsShownOnScreen()) continue;
        const wxPoint at = bar->GetScreenPosition();
        for (size_t k = 0; k < bar->GetButtonCount(); ++k) {
            const int id = bar->GetItemId(bar->GetItem(k));
            wxRect r = bar->GetItemRect(id);
            r.Offset(at);
            const RibbonItem* item = FindLayoutItem(m_layout, id);
            CCmdUI ui;
            if (State) ui = State(id);
            out.push_back({"button", id, item ? item->Label : std::wstring(), ui.Enabled, ui.Checked, r, {}, 0});
            NotePicture(out.back());
        }
    }
    for (wxRibbonToolBar* tools : m_toolbars) {
        if (!tools->IsShownOnScreen()) continue;
        for (size_t k = 0; k < tools->GetToolCount(); ++k) {
            // The separators between the groups count as places too.
            wxRibbonToolBarToolBase* tool = tools->GetToolByPos(k);
            if (!tool) continue;
            const int id = tools->GetToolId(tool);
            const RibbonItem* item = FindLayoutItem(m_layout, id);
            CCmdUI ui;
            if (State) ui = State(id);
            out.push_back({"button", id, item ? item->Label : std::wstring(), ui.Enabled, ui.Checked, ElementRect(id), {}, 0});
            NotePicture(out.back());
        }
    }
    // The galleries, and their items in sight: id = command x 10000 + item.
    for (CStyleRibbonGallery* g : m_galleries) {
        if (!g->IsShownOnScreen()) continue;
        const int id = g->Model().CommandId();
        CCmdUI ui;
        if (State) ui = State(id);
        out.push_back({"gallery", id, std::to_wstring(g->GetCount()), ui.Enabled, false,
                       wxRect(g->GetScreenPosition(), g->GetSize()), {}, 0});
        wxRect ext = g->ExtensionRect();
        ext.Offset(g->GetScreenPosition());
        out.push_back({"galleryext", id, std::wstring(), ui.Enabled, false, ext, {}, 0});
        for (int i = 0; i < static_cast<int>(g->GetCount()) && i < 60; ++i) {
            wxRect r = g->ItemRect(i);
            if (r.IsEmpty()) continue;
            r.Offset(g->GetScreenPosition());
            out.push_back({"item", id * 10000 + i, std::wstring(), true, false, r, {}, 0});
        }
    }
    if (CGalleryPopup* popup = CGalleryPopup::Shown())
        for (int i = 0; i < 200; ++i) {
            wxRect r = popup->ItemRect(i);
            if (popup->HitTest(r.GetTopLeft()) != i) continue;
            r.Offset(popup->GetChildren().front()->GetScreenPosition());
            out.push_back({"popupitem", i, std::wstring(), true, false, r, {}, 0});
        }
    if (CColorPopup* colours = CColorPopup::Shown())
        for (int group = 0; group < 3; ++group)
            for (int i = 0; i < 50; ++i) {
                const wxRect r = colours->SwatchRect(group, i);
                if (!r.IsEmpty()) out.push_back({"swatch", group * 100 + i, std::wstring(), true, false, r, {}, 0});
            }
    for (const auto& [id, combo] : m_combos)
        if (combo->IsShownOnScreen())
            out.push_back({"combo", id, combo->GetValue().ToStdWstring(), combo->IsEnabled(), false,
                           wxRect(combo->GetScreenPosition(), combo->GetSize()), {}, 0});
    return out;
}

// --- The Format category's style controls ---

void CVexoRibbon::AddTool(wxWindow* panel, wxSizer* sizer, wxRibbonToolBar*& tools, const RibbonItem& item, bool oneRow) {
    if (!tools) {
        tools = new wxRibbonToolBar(panel, wxID_ANY);
        HoldLooks(tools, LooksOf(this));
        tools->SetName("ToolBar577");
        // Under a row of boxes the panel has room for one row of tools.
        tools->SetRows(oneRow ? 1 : 2, oneRow ? 1 : 2);
        sizer->Add(tools, 0, wxALL, 2);
        m_toolbars.push_back(tools);
        tools->Bind(wxEVT_RIBBONTOOLBAR_CLICKED, [this](wxRibbonToolBarEvent& e) {
            ShowKeyTips(false);
            if (Command) Command(e.GetId());
        });
        wxRibbonToolBar* bar = tools;
        tools->Bind(wxEVT_RIBBONTOOLBAR_DROPDOWN_CLICKED, [this, bar](wxRibbonToolBarEvent& e) {
            const RibbonItem* it = FindLayoutItem(m_layout, e.GetId());
            if (!it) return;
            const wxRect r = bar->GetToolRect(e.GetId());
            if (it->Color) ShowColorPopup(it->Id, bar, wxPoint(r.x, r.GetBottom()));
            else ShowItemMenu(*it, bar, wxPoint(r.x, r.GetBottom()));
        });
        tools->Bind(wxEVT_UPDATE_UI, &CVexoRibbon::OnUpdate, this);
        tools->Bind(wxEVT_MOTION, [this, bar](wxMouseEvent& e) {
            e.Skip();
            HoverToolBar(bar, e.GetPosition());
        });
        tools->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
            e.Skip();
            m_hoverTip->Hide();
        });
    }
    if (item.Type == Kind::Separator) {
        tools->AddSeparator();
        return;
    }
    wxBitmap icon = CommandPicture(item.Id, 16);
    const bool tile = !icon.IsOk();
    if (tile) icon = BitmapOf(item.Small >= 0 ? item.Small : 1000 + item.Id % 97, 16);
    // No help text: the row would show the toolkit's tip beside ours.
    if (item.Color) {
        icon = ColorButtonBitmap(icon, ButtonColour(item.Id));
        tools->AddHybridTool(item.Id, icon, wxString());
    } else if (!item.Menu.empty()) {
        tools->AddDropdownTool(item.Id, icon, wxString());
    } else {
        tools->AddTool(item.Id, icon, wxString());
    }
    m_tipTexts[item.Id] = TipTexts(item);
    m_pictures[item.Id] = {PictureHash(icon), static_cast<wxRibbonPanel*>(panel)->GetLabel().ToStdWstring(), tile};
}

std::wstring CVexoRibbon::TooltipOf(const RibbonItem& item) const {
    const auto [title, description] = TipTexts(item);
    return description.empty() ? title : title + L"\n" + description;
}

std::pair<std::wstring, std::wstring> CVexoRibbon::TipTexts(const RibbonItem& item) const {
    if (!ShowTooltips) return {};
    if (!TooltipDescriptions || item.Id <= 0) return {item.Label, {}};
    std::wstring description = LoadResString(item.Id);
    // A description of two lines is label and text: the text is the second.
    if (const size_t cut = description.find(L'\n'); cut != std::wstring::npos) description = description.substr(cut + 1);
    if (description == item.Label) description.clear();
    return {item.Label, description};
}

void CVexoRibbon::TipOnWindow(wxWindow* window, int id, const std::wstring& title, const std::wstring& description) {
    if (title.empty() && description.empty()) return;
    auto hover = [this, window, id, title, description](wxMouseEvent& e) {
        e.Skip();
        m_hoverTip->Hover(window, wxRect(window->GetClientSize()), id, title, description);
    };
    window->Bind(wxEVT_ENTER_WINDOW, hover);
    window->Bind(wxEVT_MOTION, hover);
    window->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        e.Skip();
        m_hoverTip->Hide();
    });
}

void CVexoRibbon::HoverButtonBar(wxRibbonButtonBar* bar, wxPoint at) {
    for (size_t i = 0; i < bar->GetButtonCount(); ++i) {
        const int id = bar->GetItemId(bar->GetItem(i));
        const wxRect r = bar->GetItemRect(id);
        if (!r.Contains(at)) continue;
        const auto it = m_tipTexts.find(id);
        if (it == m_tipTexts.end()) break;
        m_hoverTip->Hover(bar, r, id, it->second.first, it->second.second);
        return;
    }
    m_hoverTip->Hide();
}

void CVexoRibbon::HoverToolBar(wxRibbonToolBar* tools, wxPoint at) {
    if (wxRibbonToolBarToolBase* tool = tools->GetToolByPos(at.x, at.y)) {
        const int id = tools->GetToolId(tool);
        const auto it = m_tipTexts.find(id);
        if (it != m_tipTexts.end()) {
            m_hoverTip->Hover(tools, tools->GetToolRect(id), id, it->second.first, it->second.second);
            return;
        }
    }
    m_hoverTip->Hide();
}

CStyleRibbonGallery* CVexoRibbon::FindGallery(GalleryKind kind) const {
    for (CStyleRibbonGallery* g : m_galleries)
        if (g->Model().Kind() == kind) return g;
    return nullptr;
}

void CVexoRibbon::RebuildGalleries(GalleryKind kind) {
    const bool fill = kind == GalleryKind::ObjectFill || kind == GalleryKind::BarFill;
    for (CStyleRibbonGallery* g : m_galleries) {
        const GalleryKind k = g->Model().Kind();
        if (k == kind || (fill && (k == GalleryKind::ObjectFill || k == GalleryKind::BarFill))) g->Rebuild();
    }
}

void CVexoRibbon::ShowGalleryPopup(GalleryKind kind) {
    if (CStyleRibbonGallery* g = FindGallery(kind)) {
        g->ShowPopup();
        return;
    }
    auto* popup = new CGalleryPopup(this, GalleryModel(kind), GalleryHandlers);
    const RibbonItem* item = nullptr;
    for (const RibbonCategory& c : m_layout.Categories)
        for (const RibbonPanel& p : c.Panels)
            for (const RibbonItem& i : p.Items)
                if (i.Gallery == static_cast<int>(kind) && i.Type != Kind::Gallery) item = &i;
    const wxRect r = item ? ElementRect(item->Id) : wxRect();
    popup->Position(r.IsEmpty() ? wxGetMousePosition() : r.GetBottomLeft(), wxSize(0, 0));
    popup->Popup();
}

wxColour CVexoRibbon::ButtonColour(int id) const {
    auto it = m_colours.find(id);
    return it == m_colours.end() ? wxColour(0, 0, 0) : it->second;
}

void CVexoRibbon::SetButtonColour(int id, const wxColour& colour) {
    m_colours[id] = wxColour(colour.Red(), colour.Green(), colour.Blue());
    if (ColourChanged) ColourChanged(id, m_colours[id]);
    const RibbonItem* item = FindLayoutItem(m_layout, id);
    if (!item) return;
    // The pictures the button or tool was built with, under the new colour.
    const int small = item->Small >= 0 ? item->Small : 1000 + id % 97;
    wxBitmap largeIcon, smallIcon;
    if (!CommandPictures(id, largeIcon, smallIcon)) {
        largeIcon = BitmapOf(item->Large >= 0 ? item->Large : small, 32);
        smallIcon = BitmapOf(small, 16);
    }
    wxBitmap toolIcon = CommandPicture(id, 16);
    if (!toolIcon.IsOk()) toolIcon = BitmapOf(small, 16);
    const auto picture = m_pictures.find(id);
    for (wxRibbonButtonBar* bar : m_bars)
        if (bar->GetItemById(id)) {
            const wxBitmap shown = ColorButtonBitmap(smallIcon, colour);
            bar->SetButtonIcon(id, ColorButtonBitmap(largeIcon, colour), shown);
            if (picture != m_pictures.end()) picture->second.hash = PictureHash(shown);
        }
    for (wxRibbonToolBar* tools : m_toolbars)
        if (tools->GetToolPos(id) != wxNOT_FOUND) {
            const wxBitmap shown = ColorButtonBitmap(toolIcon, colour);
            tools->SetToolNormalBitmap(id, shown);
            tools->Refresh();
            if (picture != m_pictures.end()) picture->second.hash = PictureHash(shown);
        }
}

uint64_t CVexoRibbon::ButtonPicture(int id) const {
    const auto it = m_pictures.find(id);
    return it == m_pictures.end() ? 0 : it->second.hash;
}

void CVexoRibbon::ShowColorPopup(int id, wxWindow* under, wxPoint at) {
    auto* popup = new CColorPopup(under, [this, id](const wxColour& c) {
        SetButtonColour(id, c);
        CallAfter([this, id] {
            if (Command) Command(id);
        });
    });
    popup->Position(under->ClientToScreen(at), wxSize(0, 0));
    popup->Popup();
}

wxRect CVexoRibbon::ElementRect(int id) const {
    for (wxRibbonButtonBar* bar : m_bars)
        if (bar->IsShownOnScreen() && bar->GetItemById(id)) {
            wxRect r = bar->GetItemRect(id);
            r.Offset(bar->GetScreenPosition());
            return r;
        }
    for (wxRibbonToolBar* tools : m_toolbars)
        if (tools->IsShownOnScreen() && tools->GetToolPos(id) != wxNOT_FOUND) {
            wxRect r = tools->GetToolRect(id);
            r.Offset(tools->GetScreenPosition());
            return r;
        }
    return {};
}

// --- Key tips ---

void CVexoRibbon::ClearTips() {
    for (Tip& t : m_tips) t.Label->Destroy();
    m_tips.clear();
    m_typed.clear();
}

void CVexoRibbon::TipAt(const std::wstring& text, wxPoint screen, std::function<void()> run) {
    wxWindow* top = wxGetTopLevelParent(this);
    auto* label = new wxStaticText(top, wxID_ANY, Wx(text.size() == 1 ? std::wstring(1, std::towupper(text[0])) : text),
                                   top->ScreenToClient(screen), wxDefaultSize, wxBORDER_SIMPLE);
    label->SetName(Wx(L"KeyTip " + text));
    label->SetBackgroundColour(wxColour(255, 255, 225));
    label->SetForegroundColour(*wxBLACK);
    label->Raise();
    m_tips.push_back({label, text, std::move(run)});
}

void CVexoRibbon::ShowKeyTips(bool show) {
    ClearTips();
    if (!show) return;
    std::vector<std::wstring> used{L"t", L"a"};
    const wxPoint origin = GetScreenPosition();
    if (m_appButton)
        TipAt(L"t", m_appButton->GetScreenPosition() + wxPoint(kAppButtonWidth / 2, m_appButton->GetSize().y - 6),
              [this] { ShowApplicationMenu(); });
    for (size_t k = 0; k < m_quickButtons.size(); ++k) {
        const std::wstring tip = std::to_wstring(k + 1);
        used.push_back(tip);
        const int id = m_quick[k];
        TipAt(tip, m_quickButtons[k]->GetScreenPosition() + wxPoint(4, kQuickSize - 4), [this, id] {
            if (Command) Command(id);
        });
    }
    for (size_t i = 0; i < m_pages.size() && i < m_layout.Categories.size(); ++i) {
        std::wstring tip = m_layout.Categories[i].KeyTip;
        if (tip.empty() || std::find(used.begin(), used.end(), tip) != used.end())
            tip = MakeTip(m_layout.Categories[i].Label, used);
        else
            used.push_back(tip);
        const wxRect r = m_pages[i].rect;
        TipAt(tip, origin + wxPoint(r.x + r.width / 2 - 4, r.y + r.height - 8), [this, i] {
            SetActivePage(i);
            if (!ArePanelsShown()) ShowPanels();
            CallAfter([this] { ShowPageTips(); });
        });
    }
    for (wxWindow* b : m_tabButtons)
        if (b->GetName() == "Help")
            TipAt(L"a", b->GetScreenPosition() + wxPoint(4, kQuickSize - 4), [this] {
                if (Command) Command(Cmd::Help);
            });
}

void CVexoRibbon::ShowPageTips() {
    ClearTips();
    std::vector<std::wstring> used;
    for (const RibbonPanel& p : m_layout.Categories[static_cast<size_t>(std::max(GetActivePage(), 0))].Panels)
        if (!p.KeyTip.empty()) used.push_back(p.KeyTip);
    for (wxRibbonButtonBar* bar : m_bars) {
        if (!bar->IsShownOnScreen()) continue;
        const wxPoint at = bar->GetScreenPosition();
        for (size_t k = 0; k < bar->GetButtonCount(); ++k) {
            const int id = bar->GetItemId(bar->GetItem(k));
            const RibbonItem* item = FindLayoutItem(m_layout, id);
            std::wstring tip = item && !item->KeyTip.empty() ? item->KeyTip : std::wstring();
            if (tip.empty()) {
                // Two letters once the single ones are gone.
                tip = MakeTip(item ? item->Label : std::wstring(), used);
            }
            const wxRect r = bar->GetItemRect(id);
            TipAt(tip, at + wxPoint(r.x + r.width / 2 - 4, r.y + r.height - 10), [this, id] {
                if (Command) Command(id);
            });
        }
    }
}

bool CVexoRibbon::OnKeyTip(int key) {
    if (key == WXK_ESCAPE) {
        ShowKeyTips(false);
        return true;
    }
    if (key == WXK_ALT || key == WXK_SHIFT || key == WXK_CONTROL) return false;
    if (key > 0x10FFFF || !std::iswalnum(static_cast<wint_t>(key))) {
        ShowKeyTips(false);
        return false;
    }
    m_typed += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key)));
    for (const Tip& t : m_tips)
        if (t.Text == m_typed) {
            std::function<void()> run = t.Run;
            ClearTips();
            CallAfter([run] { run(); });
            return true;
        }
    // A tip that begins with what was typed waits for its next letter.
    for (const Tip& t : m_tips)
        if (t.Text.rfind(m_typed, 0) == 0) return true;
    ShowKeyTips(false);
    return true;
}

}  // namespace lumora
