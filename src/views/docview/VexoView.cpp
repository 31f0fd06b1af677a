#include "views/docview/VexoView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <wx/calctrl.h>
#include <wx/dialog.h>
#include <wx/generic/calctrlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "document/VexoDoc.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/calendars/Calendar.h"
#include "views/CalendarDialogs.h"
#include "model/calendars/WorkWeek.h"
#include "model/options/ConfigFiles.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/core/Time.h"
#include "views/ViewGlobals.h"
#include "views/docview/NoteEdit.h"
#include "views/docview/PreviewView.h"
#include "views/docview/TimeDialogs.h"
#include "views/docview/ViewMenu.h"
#include "views/ValueQuestions.h"
#include "views/grid/CellEdit.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {
constexpr TimeValue kOpenEnd = 32535244799LL;
constexpr TimeValue kHalfYear = 15768000;
constexpr TimeValue kYear = 31536000;
constexpr int kBottomExtension = 26;

bool EvenWeek(TimeValue t) { return TIME::GetWeekNumber(t) % 2 == 0; }

constexpr int kViewStepCaption = 39;
// A step of the views alone: the view has laid itself out already, and a
// layout alone leaves the document's modified mark as it is.
constexpr int kViewStepFlags = Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons | Refresh::NoViews |
                               Refresh::NoWaitCursor | Refresh::NotModified;
// Data types a stored part may show; any other reads as tasks.
constexpr int kStoredTypes[] = {1, 2, 3, 4, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 23, 24, 26, 40, 44};

// The narrow string form: the length prefix without the Unicode
// announcement, then Windows-1252 bytes. Reading takes it as any string.
void WriteNarrow(CArchive& ar, const std::wstring& text) {
    const std::string bytes = ToCp1252(text);
    const uint64_t n = bytes.size();
    if (n < 0xFF) {
        ar << static_cast<uint8_t>(n);
    } else if (n < 0xFFFE) {
        ar << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(n);
    } else if (n < 0xFFFFFFFF) {
        ar << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(0xFFFF) << static_cast<uint32_t>(n);
    } else {
        ar << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(0xFFFF) << static_cast<uint32_t>(0xFFFFFFFF) << n;
    }
    if (n) ar.Write(bytes.data(), bytes.size());
}
}  // namespace

// The document's entry of a view on screen: what the document stores and
// restores of it passes to the window. When the window goes first the entry
// keeps a copy of its last configuration.
class CShownViewEntry : public CDocView {
public:
    explicit CShownViewEntry(CVexoView* window) : m_window(window) { window->m_entry = this; }
    ~CShownViewEntry() override {
        if (m_window) m_window->m_entry = nullptr;
    }
    void SerializeView(CVexoArchive& ar) override { Target().SerializeView(ar); }
    std::wstring GetViewName() const override { return m_window ? m_window->ViewName : m_kept->ViewName; }
    void AfterStateRestored() override { Target().AfterStateRestored(); }
    void WindowGone() {
        m_kept = std::make_unique<CVexoView>();
        m_kept->LoadViewData(m_window);
        m_window = nullptr;
    }

private:
    CVexoView& Target() { return m_window ? *m_window : *m_kept; }
    CVexoView* m_window;
    std::unique_ptr<CVexoView> m_kept;
};

int64_t CVexoView::UnitLength(int unit) {
    switch (unit) {
        case 2: return 31622400;
        case 3: return 7948800;
        case 4: return 2678400;
        case 5: return 1209600;
        case 6: return 604800;
        case 7: return 86400;
        default: return 0;
    }
}

CVexoView::CVexoView() {
    ViewName = L"GANTT";
    if (std::wstring name = LoadResString(608); !name.empty()) ViewName = name;
    for (int i = 0; i < kMaxParts; ++i) {
        auto* part = new CVexoViewPart;
        part->PartIndex = i;
        m_parts[static_cast<size_t>(i)] = part;
    }
    BuildViewCommands();
}

CVexoView::~CVexoView() {
    // The notes go with the window: no edit of theirs is kept on the way.
    for (CNoteEdit* note : Notes)
        if (note) note->FocusTaken = note->FocusLost = nullptr;
    m_dragStep.reset();
    if (m_entry) m_entry->WindowGone();
    // Parts with windows go with this window; the spare ones are ours.
    for (CVexoViewPart*& part : m_parts)
        if (part && !part->GetHandle()) delete part;
}

bool CVexoView::Create(wxWindow* parent, CVexoDoc* doc, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    m_doc = doc;
    if (!wxWindow::Create(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE)) return false;
    Bind(wxEVT_SIZE, &CVexoView::OnSize, this);
    Bind(wxEVT_MOTION, &CVexoView::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &CVexoView::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDividerDrag(); });
    Bind(wxEVT_LEFT_UP, &CVexoView::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CVexoView::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &CVexoView::OnMouse, this);
    Bind(wxEVT_SHOW, &CVexoView::OnShow, this);
    Bind(wxEVT_CHAR_HOOK, &CVexoView::OnCharHook, this);
    Bind(wxEVT_MOUSEWHEEL, &CVexoView::OnWheel, this);
    Bind(wxEVT_SET_FOCUS, &CVexoView::OnFocus, this);
    BindToDocument();
    InitViewParts();
    // A view made for a loaded document settles before its first paint.
    SettleFirstShow();
    return true;
}

CVexoViewPart* CVexoView::GetActiveViewPart() const {
    if (ActivePartIndex < kMaxParts && ActivePartIndex < ViewPartCount) return m_parts[static_cast<size_t>(ActivePartIndex)];
    return m_parts[0];
}

void CVexoView::InitViewParts() {
    if (GetHandle()) CreateNotes();
    Refreshing = true;
    const wxSize client = GetClientSize();
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) {
            part->Document = m_doc;
            part->SplitterPos = SplitterPos;
            part->Create(this, this, i);
        }
        if (PartHeight[static_cast<size_t>(i)] == 0) PartHeight[static_cast<size_t>(i)] = client.y / std::max(1, ViewPartCount);
    }
    Refreshing = false;
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::LayoutParts() {
    LayoutDirty = true;
    RecalcLayout(1.0f);
    for (int i = 0; i < ViewPartCount; ++i)
        if (m_parts[static_cast<size_t>(i)]->GetHandle()) m_parts[static_cast<size_t>(i)]->RecalcLayout();
}

void CVexoView::RecalcLayout(float ratio) {
    if (!LayoutDirty) return;
    LayoutDirty = false;
    if (!m_parts[0]->GetHandle()) return;
    const wxSize client = GetClientSize();
    // The preview stands over the parts until it closes.
    if (Preview) {
        Preview->SetSize(client);
        LayoutDirty = true;
        return;
    }
    PositionNotes(client.x, client.y);
    const float scale = GetScreenScaleFactor();
    int top = kPartGap;
    if (HeaderRowShown(*this)) top = HeaderHeight + kPartGap;
    int bottom = client.y;
    if (FooterRowShown(*this)) bottom = client.y - FooterHeight;
    if (ViewPartCount == kMaxParts) {
        top = 0;
        bottom += kPartGap;
    }
    // Parts made before the window had its size got no height of their
    // own; they would stay shut above the last one: they share it now.
    if (client.y > 0 && ViewPartCount >= 2) {
        bool unset = false;
        for (int i = 0; i < ViewPartCount - 1; ++i) unset = unset || PartHeight[static_cast<size_t>(i)] <= kPartGap;
        if (unset)
            for (int i = 0; i < ViewPartCount; ++i) PartHeight[static_cast<size_t>(i)] = client.y / ViewPartCount;
    }
    for (int i = 0; i < kMaxParts; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (i >= ViewPartCount || !part->GetHandle()) {
            if (part->GetHandle()) part->Hide();
            continue;
        }
        int& height = PartHeight[static_cast<size_t>(i)];
        int h = static_cast<int>(std::trunc(static_cast<float>(height - kPartGap) * ratio));
        const bool last = i == ViewPartCount - 1;
        if (last || top + kPartGap + h > bottom) {
            const float extra = NoBottomExtension ? 0.0f : kBottomExtension * scale;
            h = static_cast<int>(std::trunc(static_cast<float>(bottom - top - kPartGap) + extra));
        }
        part->SetSize(0, top, client.x - 1, std::max(0, h));
        part->Show();
        PartTop[static_cast<size_t>(i)] = std::max(top, 0);
        height = h + kPartGap;
        part->RecalcLayout();
        top += height;
    }
    for (int i = 0; i < ViewPartCount; ++i)
        if (m_parts[static_cast<size_t>(i)]->GetHandle()) m_parts[static_cast<size_t>(i)]->Redraw();
}

bool CVexoView::MoveSplitterBy(int dx) {
    // The part of a chart that stays beside the widest table.
    constexpr int kLeastChart = 60;
    const int x = std::min(SplitterPos + dx, GetClientSize().x - kLeastChart);
    if (x <= 0 || x == SplitterPos) return false;
    SetSplitterPos(x);
    return true;
}

int CVexoView::SetSplitterPos(int x) {
    if (x == SplitterPos) return x;
    SplitterPos = x;
    for (CVexoViewPart* part : m_parts) {
        if (!part->GetHandle()) continue;
        part->SplitterPos = x;
        if (!Printing) part->RecalcLayout();
    }
    return x;
}

void CVexoView::RefreshPartIndexes() {
    for (int i = 0; i < ViewPartCount; ++i) m_parts[static_cast<size_t>(i)]->PartIndex = i;
}

void CVexoView::AddViewPart() {
    if (ViewPartCount >= kMaxParts) return;
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    AppendViewPart();
    PushViewStep(step);
}

void CVexoView::DuplicatePart(int index) {
    if (ViewPartCount >= kMaxParts || index < 0 || index >= ViewPartCount) return;
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    CVexoViewPart* source = m_parts[static_cast<size_t>(index)];
    AppendViewPart();
    // The copy keeps the place the view gave it, at the end.
    const int last = ViewPartCount - 1;
    CVexoViewPart* copy = m_parts[static_cast<size_t>(last)];
    const int top = PartTop[static_cast<size_t>(last)], height = PartHeight[static_cast<size_t>(last)];
    copy->CopyFrom(*source);
    copy->MasterPart = nullptr;
    PartTop[static_cast<size_t>(last)] = std::max(0, top);
    PartHeight[static_cast<size_t>(last)] = std::max(0, height);
    RefreshPartIndexes();
    if (copy->GetHandle()) {
        copy->SetViewKind(copy->ViewKind);
        copy->FillTableTabs(-1);
        copy->RefreshGrid();
    }
    LayoutDirty = true;
    RecalcLayout(1.0f);
    PushViewStep(step);
}

void CVexoView::LinkPart(int index, bool on) {
    UpdatePartLink(index, on);
    for (int i = 0; i < ViewPartCount; ++i)
        if (CVexoViewPart* part = m_parts[static_cast<size_t>(i)]; part->GetHandle()) part->UpdateLinkIcon();
}

void CVexoView::AppendViewPart() {
    const int n = ViewPartCount;
    CVexoViewPart* part = m_parts[static_cast<size_t>(n)];
    CVexoViewPart* above = m_parts[static_cast<size_t>(n - 1)];
    part->ViewKind = 1;
    part->DataType = CViewPartCore::GetDetailDataType(above->DataType);
    if (!part->GetHandle()) {
        part->Document = m_doc;
        part->SplitterPos = SplitterPos;
        part->Create(this, this, n);
    }
    // The part above gives half its height.
    const int h = PartHeight[static_cast<size_t>(n - 1)] / 2;
    PartTop[static_cast<size_t>(n)] = std::max(0, (PartHeight[static_cast<size_t>(n - 1)] - 15) +
                                                      (PartTop[static_cast<size_t>(n - 1)] - h));
    PartHeight[static_cast<size_t>(n - 1)] = PartHeight[static_cast<size_t>(n)] = std::max(h, 0);
    part->Show();
    if (part->GetHandle()) {
        // The part's table takes the new type's sheets.
        if (part->Grid) part->Grid->PrepareDataType(true);
        part->ResetChartsForDataType(true);
        // The new part's chart starts from the base document's chart of its
        // data type.
        if (CTimeScale* gantt = part->MakeChart(ChartKind::Gantt)) gantt->TakeBaseDocumentLook();
        part->SetViewKind(1);
        part->FillTableTabs(-1);
    }
    if (h > 0) part->RefreshGrid();
    ++ViewPartCount;
    RefreshPartIndexes();
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::RemoveViewPart(int i) {
    if (ViewPartCount < 2 || i < 0 || i >= ViewPartCount) return;
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    CVexoViewPart* removed = m_parts[static_cast<size_t>(i)];
    removed->SetSize(0, 0, 0, 0);
    removed->Hide();
    for (int k = i; k < ViewPartCount - 1; ++k) {
        m_parts[static_cast<size_t>(k)] = m_parts[static_cast<size_t>(k + 1)];
        PartTop[static_cast<size_t>(k)] = PartTop[static_cast<size_t>(k + 1)];
        PartHeight[static_cast<size_t>(k)] = PartHeight[static_cast<size_t>(k + 1)];
        if (m_parts[static_cast<size_t>(k)]->MasterPart == removed) m_parts[static_cast<size_t>(k)]->MasterPart = nullptr;
    }
    --ViewPartCount;
    m_parts[static_cast<size_t>(ViewPartCount)] = removed;
    PartTop[static_cast<size_t>(ViewPartCount)] = PartHeight[static_cast<size_t>(ViewPartCount)] = 0;
    RefreshPartIndexes();
    if (ActivePartIndex >= ViewPartCount) ActivePartIndex = ViewPartCount - 1;
    // The keys go on reaching the view: a hidden part keeps no focus.
    if (IsShownOnScreen())
        if (CVexoViewPart* active = GetActiveViewPart(); active && active->Grid) active->Grid->SetFocus();
    LayoutDirty = true;
    RecalcLayout(1.0f);
    PushViewStep(step);
}

void CVexoView::RemoveLastViewPart() {
    if (ViewPartCount >= 2) RemoveViewPart(ViewPartCount - 1);
}

void CVexoView::SwapViewParts(int i, int j) {
    if (i < 0 || j < 0 || i >= ViewPartCount || j >= ViewPartCount || i == j) return;
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    std::swap(m_parts[static_cast<size_t>(i)], m_parts[static_cast<size_t>(j)]);
    m_parts[static_cast<size_t>(i)]->MasterPart = nullptr;
    m_parts[static_cast<size_t>(j)]->MasterPart = nullptr;
    RefreshPartIndexes();
    LayoutDirty = true;
    RecalcLayout(1.0f);
    PushViewStep(step);
}

void CVexoView::EqualPartHeights() {
    if (ViewPartCount < 1) return;
    const float scale = GetScreenScaleFactor();
    const int h = static_cast<int>(std::trunc(GetClientSize().y - kBottomExtension * scale - kPartGap)) / ViewPartCount;
    for (int k = 0; k < ViewPartCount; ++k) {
        PartTop[static_cast<size_t>(k)] = std::max(0, k * h);
        PartHeight[static_cast<size_t>(k)] = h;
    }
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::ResetLayout() {
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    SetSplitterPos(GetClientSize().x / 2);
    EqualPartHeights();
    PushViewStep(step);
}

// --- Dividers ---

int CVexoView::DividerAt(int y) const {
    int bottom = HeaderRowShown(*this) ? HeaderHeight : 0;
    for (int i = 0; i < ViewPartCount; ++i) {
        bottom += PartHeight[static_cast<size_t>(i)];
        if (std::abs(bottom - y) <= kPartGap) return i;
    }
    return -1;
}

void CVexoView::BeginDividerDrag(int part) { DividerDragPart = part; }

void CVexoView::DragDivider(int y) {
    const int i = DividerDragPart;
    if (i < 0 || i >= ViewPartCount) return;
    // The old layout is recorded once, before the drag changes it; closing
    // a part on release joins this step.
    if (!m_dragStep) {
        m_dragStep = std::make_unique<CEditCommit>(m_doc);
        DeclareViewStep(*m_dragStep);
    }
    const float scale = GetScreenScaleFactor();
    const int closing = static_cast<int>(kClosingHeight * scale);
    PartHeight[static_cast<size_t>(i)] = std::max(0, std::min(y, GetClientSize().y) - PartTop[static_cast<size_t>(i)]);
    if (PartHeight[static_cast<size_t>(i)] < closing) PendingClose = i;
    if (i == 0 && ViewPartCount >= 2 && PartHeight[0] < closing + 20) PendingClose = 0;
    if (i == ViewPartCount - 2 && i < 4 && PartHeight[static_cast<size_t>(i + 1)] < closing) PendingClose = i + 1;
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::EndDividerDrag() {
    const int i = DividerDragPart;
    if (PendingClose >= 0 && i >= 0) {
        const float scale = GetScreenScaleFactor();
        const int closing = static_cast<int>(kClosingHeight * scale);
        int close = -1;
        if (i == 0 && ViewPartCount >= 2) close = PartHeight[0] < closing + 20 ? 0 : -1;
        if (i == ViewPartCount - 2 && i < 4) close = PartHeight[static_cast<size_t>(i + 1)] < closing ? i + 1 : -1;
        if (i < ViewPartCount) close = PartHeight[static_cast<size_t>(i)] < closing ? i : close;
        if (close >= 0) RemoveViewPart(close);
    }
    DividerDragPart = -1;
    PendingClose = -1;
    if (std::unique_ptr<CEditCommit> step = std::move(m_dragStep)) PushViewStep(*step);
}

// --- Refresh fan-out ---

bool CVexoView::RowsFresh() {
    bool fresh = m_rowsFresh && m_doc && !m_doc->RecalcNeeded &&
                 m_freshUndo == std::pair<size_t, int>(m_doc->UndoStack.size(), m_doc->UndoPosition);
    // Rows limited to the chart's time were built before the first show
    // fitted that time.
    for (int i = 0; i < ViewPartCount; ++i)
        if (m_parts[static_cast<size_t>(i)]->LimitToVisibleTime) fresh = false;
    if (!fresh) m_rowsFresh = false;
    return fresh;
}

void CVexoView::RefreshViewParts(CVexoViewPart* sender) {
    m_rowsFresh = false;
    if (Refreshing) return;
    Refreshing = true;
    LastFanOut = 0;
    // How many master steps lead from a part up to the sender; 0 when none
    // does. The walk is bounded by the part count, so masters stored in a
    // loop end it.
    auto stepsToSender = [&](CViewPartCore* part) {
        int steps = 0;
        for (CViewPartCore* p = part; p && steps < ViewPartCount; p = p->MasterPart) {
            if (p->MasterPart == sender) return steps + 1;
            ++steps;
        }
        return 0;
    };
    // Only the parts that follow the sender rebuild for its element, also
    // through another follower; a master rebuilds before its followers.
    for (int depth = 1; depth <= (sender ? ViewPartCount : 1); ++depth) {
        for (int i = 0; i < ViewPartCount; ++i) {
            CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
            if (part == sender || !part->GetHandle()) continue;
            if (sender && stepsToSender(part) != depth) continue;
            const int before = part->Grid ? part->Grid->CGridTable::GetRowCount() : 0;
            part->CViewPartCore::RefreshGrid(nullptr, nullptr, false);
            const int after = part->Grid ? part->Grid->CGridTable::GetRowCount() : 0;
            if (before == 0 && after == 0) continue;
            part->Redraw();
            ++LastFanOut;
        }
    }
    Refreshing = false;
}

void CVexoView::RedrawViewParts() {
    for (int i = 0; i < ViewPartCount; ++i)
        if (m_parts[static_cast<size_t>(i)]->GetHandle()) m_parts[static_cast<size_t>(i)]->Redraw();
}

void CVexoView::OnDocumentChanged() {
    m_rowsFresh = false;
    if (Refreshing) return;
    Refreshing = true;
    const bool rebuild = !m_doc || m_doc->RecalcNeeded || m_doc->Recalculated || m_doc->RefreshNeeded;
    LastFanOut = 0;
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) continue;
        if (rebuild) part->RefreshGrid();
        else part->Redraw();
        ++LastFanOut;
    }
    Refreshing = false;
}

void CVexoView::ApplySettingsToViewParts() {
    // The note rows follow the options' switch.
    LayoutDirty = true;
    if (GetHandle()) RecalcLayout(1.0f);
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) continue;
        part->SplitterPos = SplitterPos;
        part->RecalcLayout();
    }
}

// --- Time range ---

TimeValue CVexoView::GetViewStart() {
    const bool fromPrint = Printing && PrintStart >= 1;
    TimeValue s = fromPrint ? PrintStart : ViewStart;
    if (TimeUnit < 1) return s;
    switch (TimeUnit) {
        case 2: s = TIME::StartOfYear(s); break;
        case 3: s = TIME::StartOfQuarter(s); break;
        case 4: s = TIME::StartOfMonth(s); break;
        case 5:
            // Two-week periods begin in odd weeks.
            s = TIME::StartOfWeek(s) - (EvenWeek(s) ? 604800 : 0);
            break;
        case 6: s = TIME::StartOfWeek(s); break;
        case 7: s = TIME::DayStart(s); break;
        default: break;
    }
    // The rounded value goes back where it came from, so that printing
    // never moves the screen's range.
    (fromPrint ? PrintStart : ViewStart) = s;
    return s;
}

TimeValue CVexoView::GetViewEnd() {
    const bool fromPrint = Printing && PrintEnd >= 1;
    TimeValue e = fromPrint ? PrintEnd : ViewEnd;
    if (TimeUnit < 1) return e;
    switch (TimeUnit) {
        case 2: e = TIME::MakeTime(TIME::GetYear(e), 12, 31, 23, 59, 59); break;
        case 3: {
            const TimeValue q = TIME::StartOfQuarter(e);
            TIME::Fields f;
            TIME::Split(q, f);
            e = TIME::MakeTime(f.year + (f.mon + 3) / 12, (f.mon + 3) % 12 + 1, 1) - 1;
            break;
        }
        case 4: {
            TIME::Fields f;
            TIME::Split(e, f);
            e = TIME::MakeTime(f.year, f.mon + 1, TIME::DaysInMonth(f.year, f.mon + 1), 23, 59, 59);
            break;
        }
        case 5: e = TIME::StartOfWeek(e) - (EvenWeek(e) ? 604800 : 0) + 1209599; break;
        case 6: e = TIME::StartOfWeek(e) + 604799; break;
        case 7: e = TIME::DayStart(e) + 86399; break;
        default: break;
    }
    (fromPrint ? PrintEnd : ViewEnd) = e;
    return e;
}

void CVexoView::MoveBothEnds(int64_t clockStep) {
    ViewStart += clockStep;
    ViewEnd += clockStep;
}

void CVexoView::AfterTimeChange() {
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) continue;
        part->UpdateTimeScrollBar();
        if (part->ActiveWindow) part->ActiveWindow->Redraw();
    }
}

void CVexoView::ScrollTime(int code, int position) {
    const TimeValue start = GetViewStart(), end = GetViewEnd();
    const CCalendar* calendar = m_doc ? &m_doc->DocCalendar : nullptr;
    const int64_t span = calendar ? calendar->GetWorkTime(start, end) : end - start;
    switch (code) {
        case 0:
        case 1: {
            const int64_t tenth = span / 10;
            if (TimeUnit < 1) {
                if (calendar) {
                    ViewStart = code == 0 ? calendar->SubtractWorkTime(ViewStart, tenth) : calendar->AddWorkTime(ViewStart, tenth);
                    ViewEnd = code == 0 ? calendar->SubtractWorkTime(ViewEnd, tenth) : calendar->AddWorkTime(ViewEnd, tenth);
                } else {
                    MoveBothEnds(code == 0 ? -tenth : tenth);
                }
            } else {
                const int64_t step = UnitLength(TimeUnit) ? UnitLength(TimeUnit) : tenth;
                MoveBothEnds(code == 0 ? -step : step);
            }
            break;
        }
        case 2:
        case 3: {
            TimeValue& s = Printing ? PrintStart : ViewStart;
            TimeValue& e = Printing ? PrintEnd : ViewEnd;
            if (Printing) {
                s = start;
                e = end;
            }
            if (calendar) {
                s = code == 2 ? calendar->SubtractWorkTime(s, span) : calendar->AddWorkTime(s, span);
                e = code == 2 ? calendar->SubtractWorkTime(e, span) : calendar->AddWorkTime(e, span);
            } else {
                s += code == 2 ? -span : span;
                e += code == 2 ? -span : span;
            }
            break;
        }
        case 4:
        case 5:
            ViewStart = static_cast<TimeValue>(position) * 60;
            ViewEnd = calendar ? calendar->AddWorkTime(ViewStart, span) : ViewStart + span;
            break;
        default: return;
    }
    AfterTimeChange();
}

void CVexoView::ShiftTime(int64_t d) {
    if (d == 0) return;
    if (TimeUnit >= 1) {
        const int64_t step = UnitLength(TimeUnit) ? UnitLength(TimeUnit) : std::llabs(d);
        MoveBothEnds(d > 0 ? step : -step);
    } else if (m_doc) {
        ViewStart = m_doc->DocCalendar.AddWorkTime(ViewStart, d);
        ViewEnd = m_doc->DocCalendar.AddWorkTime(ViewEnd, d);
    } else {
        MoveBothEnds(d);
    }
    AfterTimeChange();
}

void CVexoView::DoubleSpan() {
    // Doubling without a bound would leave the calendar's years within a
    // few dozen steps.
    const TimeValue s = GetViewStart(), e = GetViewEnd();
    const TimeValue end = CTimeScale::BoundZoomEnd(s, e + (e - s));
    if (end > 0) ViewEnd = end;
    UpdateTimeSlider();
    Refresh();
}

void CVexoView::HalveSpan() {
    const TimeValue s = GetViewStart(), e = GetViewEnd();
    const TimeValue end = CTimeScale::BoundZoomEnd(s, s + (e - s) / 2);
    if (end > 0) ViewEnd = end;
    UpdateTimeSlider();
    Refresh();
}

bool CVexoView::RangeOfRows(TimeValue& start, TimeValue& end) {
    CVexoGrid* grid = m_parts[0]->Grid;
    if (grid && grid->GetRowsTimeRange(start, end)) return true;
    start = kOpenEnd;
    end = 0;
    return false;
}

void CVexoView::GetRowsTimeRange(TimeValue& start, TimeValue& end) {
    if (RangeOfRows(start, end)) return;
    CProject* p = m_doc ? m_doc->GetProject(0) : nullptr;
    if (p) {
        start = p->GetStart();
        end = p->GetFinish();
    }
}

namespace {
void SliderBounds(CVexoView& view, TimeValue& a, TimeValue& b, TimeValue minimum) {
    view.GetRowsTimeRange(a, b);
    if (b == 0 || a == kOpenEnd) {
        a = view.GetViewStart();
        b = view.GetViewEnd();
    }
    if (b - a < minimum) b = a + minimum;
}
}  // namespace

void CVexoView::UpdateTimeSlider() {
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) continue;
        part->UpdateTimeScrollBar();
        if (part->ActiveWindow) part->ActiveWindow->Redraw();
    }
}

int CVexoView::TimeSliderPosition(int maximum) {
    TimeValue a, b;
    SliderBounds(*this, a, b, kHalfYear);
    const double total = 2.0 * static_cast<double>(b - a);
    if (total <= 0) return maximum;
    return maximum - static_cast<int>(std::trunc(static_cast<double>(GetViewEnd() - GetViewStart()) * maximum / total));
}

void CVexoView::OnTimeSliderMoved(int p, int m) {
    // A slider without a range says nothing about the span.
    if (m == 0) return;
    TimeValue a, b;
    SliderBounds(*this, a, b, kHalfYear);
    const TimeValue end = GetViewStart() + static_cast<int64_t>(m - p + 1) * 2 * (b - a) / m;
    if (end >= 1) ViewEnd = end;
    UpdateTimeSlider();
}

void CVexoView::OnTimeSliderReleased(int p, int m) {
    if (m == 0) return;
    const TimeValue span = GetViewEnd() - GetViewStart();
    TimeValue a, b;
    SliderBounds(*this, a, b, kYear);
    const int64_t margin = 2 * (b - a) / 10;
    const TimeValue lower = a - margin;
    const TimeValue start = lower + ((2 * (b - a) + 2 * margin) * static_cast<int64_t>(m - p)) / m;
    if (start > 0) ViewStart = start;
    const TimeValue end = GetViewStart() + span;
    if (end > 0) ViewEnd = end;
    Refresh();
}

void CVexoView::SettleFirstShow() {
    if (m_settled) return;
    m_settled = true;
    for (int i = 0; i < ViewPartCount; ++i)
        if (m_parts[static_cast<size_t>(i)]->GetHandle()) m_parts[static_cast<size_t>(i)]->RefreshGrid();
    // An undo step recorded after this is a change the rows have not seen.
    m_rowsFresh = m_doc != nullptr;
    if (m_doc) m_freshUndo = {m_doc->UndoStack.size(), m_doc->UndoPosition};
    // A project without tasks has no span of its own (its start and a
    // default finish): the chart's fit gives the document's three weeks.
    CProject* first = m_doc ? m_doc->GetProject(-1) : nullptr;
    auto* chart = dynamic_cast<CTimeScale*>(m_parts[0]->ActiveWindow);
    if (!KeepTimeRange && first && first->Tasks.GetSize() == 0 && chart && !chart->OwnRange) {
        chart->FitTimeRange(false, true);
    } else if (!KeepTimeRange) {
        TimeValue a, b;
        GetRowsTimeRange(a, b);
        if (b > a && a != kOpenEnd) {
            // A margin of a twentieth on both sides.
            const TimeValue margin = (b - a) / 20;
            ViewStart = a - margin;
            ViewEnd = b + margin;
        }
    }
    AfterTimeChange();
}

// --- Events ---

void CVexoView::OnSize(wxSizeEvent& event) {
    const wxSize size = event.GetSize();
    // The toolkit tells the same size again and again while the frame
    // settles: only a new size, or a layout asked for, lays out and redraws.
    if (GetClientSize() == m_laidOutSize && !LayoutDirty) {
        event.Skip();
        return;
    }
    m_laidOutSize = GetClientSize();
    const int cy = GetClientSize().y;
    const float ratio = cy != 0 && LastClientHeight != 0 ? static_cast<float>(cy) / static_cast<float>(LastClientHeight) : 1.0f;
    LayoutDirty = true;
    if (size.x != 0 && cy != 0) {
        RecalcLayout(ratio);
        LastClientHeight = cy;
    }
    event.Skip();
}

void CVexoView::OnShow(wxShowEvent& event) {
    if (event.IsShown()) SettleFirstShow();
    event.Skip();
}

void CVexoView::OnMouse(wxMouseEvent& event) {
    const wxPoint p = event.GetPosition();
    if (event.LeftDClick()) {
        if (DividerAt(p.y) >= 0) {
            CEditCommit step(m_doc);
            DeclareViewStep(step);
            EqualPartHeights();
            PushViewStep(step);
        }
        return;
    }
    if (event.LeftDown()) {
        const int divider = DividerAt(p.y);
        if (divider >= 0) {
            BeginDividerDrag(divider);
            CaptureMouse();
        }
        return;
    }
    if (event.LeftUp()) {
        if (HasCapture()) ReleaseMouse();
        EndDividerDrag();
        return;
    }
    if (event.RightUp()) {
        ShowViewMenu(*this, p);
        return;
    }
    if (event.Dragging() && DividerDragPart >= 0) {
        DragDivider(p.y);
        return;
    }
    SetCursor(wxCursor(DividerAt(p.y) >= 0 ? wxCURSOR_SIZENS : wxCURSOR_ARROW));
    event.Skip();
}

void CVexoView::UpdatePartLink(int i, bool on) {
    if (i < 1 || i >= kMaxParts) return;
    CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
    if (!on) {
        part->Linked = false;
        part->MasterPart = nullptr;
        return;
    }
    const int t = part->DataType;
    for (int k = i - 1; k >= 0; --k) {
        const int u = m_parts[static_cast<size_t>(k)]->DataType;
        const bool passOver = (u == 17 && t == 2) || (t == 17 && u == 2) || (u == 19 && t == 2) || (t == 19 && u == 2) ||
                              (t == 2 && u == 2);
        // The part chooses its master itself.
        if (!passOver) {
            part->Linked = true;
            return;
        }
    }
    part->MasterPart = nullptr;
    part->Linked = false;
}

void CVexoView::UpdatePartLinks() {
    for (int i = 0; i < ViewPartCount; ++i) UpdatePartLink(i, m_parts[static_cast<size_t>(i)]->Linked);
}

CVexoGrid* CVexoView::GetCommandTarget() const {
    CVexoViewPart* part = GetActiveViewPart();
    return part ? part->Grid : nullptr;
}

void CVexoView::RefreshPartCaptions() {
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part || !part->GetHandle()) continue;
        part->UpdateCaptions();
        part->Redraw();
    }
}

void CVexoView::AfterUndo() {
    for (int i = 0; i < ViewPartCount; ++i)
        if (CVexoViewPart* part = m_parts[static_cast<size_t>(i)]; part && part->GetHandle()) part->AfterUndo();
}

namespace {
CVexoView::DateQuestion& DateQuestionSlot() {
    static CVexoView::DateQuestion question;
    return question;
}

}  // namespace

void CVexoView::SetDateQuestion(DateQuestion question) { DateQuestionSlot() = std::move(question); }

void CVexoView::ChooseStartDate() {
    TimeValue date = GetViewStart();
    const bool ok = DateQuestionSlot() ? DateQuestionSlot()(date, true) : AskDateTime(this, LoadResString(33818), date);
    if (!ok || date < 1) return;
    if (date < GetViewEnd()) ViewStart = date;
    UpdateTimeSlider();
    Refresh();
}

void CVexoView::ChooseEndDate() {
    TimeValue date = GetViewEnd();
    const bool ok = DateQuestionSlot() ? DateQuestionSlot()(date, false) : AskDateTime(this, LoadResString(33819), date);
    if (!ok || date < 1) return;
    if (date > GetViewStart()) ViewEnd = date;
    UpdateTimeSlider();
    Refresh();
}

void CVexoView::FitWholeRange() {
    CVexoViewPart* part = GetActiveViewPart();
    if (auto* chart = part ? dynamic_cast<CTimeScale*>(part->ActiveWindow) : nullptr) chart->FitTimeRange(false, true);
}

namespace {
// The time-step menu's items (the first is no step) and their captions.
constexpr int kNoStepItem = 19;
constexpr std::array<std::pair<int, int>, 7> kTimeSteps{
    {{kNoStepItem, 801}, {2, 577}, {3, 578}, {4, 579}, {5, 580}, {6, 36}, {7, 581}}};
}  // namespace

void CVexoView::ChooseTimeStep() {
    wxMenu menu;
    for (const auto& [item, caption] : kTimeSteps) {
        menu.AppendCheckItem(item, wxString(LoadResString(caption).c_str()));
        menu.Check(item, item == (TimeUnit < 1 ? kNoStepItem : TimeUnit));
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen == wxID_NONE) return;
    SetTimeStep(chosen == kNoStepItem ? 0 : chosen);
}

void CVexoView::SetTimeStep(int step) {
    TimeUnit = step;
    // The step is stored with the view: the document changes.
    if (m_doc) m_doc->RefreshAfterChange(0, nullptr, 0);
    UpdateTimeSlider();
}

namespace {
// The visible-time menu's items: the hidden periods, the calendar's working
// times, then the presets from this item on.
constexpr int kHidePeriodsItem = 1000, kWorkingTimesItem = 1, kFirstPresetItem = 2;
// The caption of the undo step of a changed working time.
constexpr int kCaptionVisibleTime = 752;
}  // namespace

void CVexoView::ChooseVisibleTime() {
    wxMenu menu;
    menu.Append(kHidePeriodsItem, wxString((LoadResString(34882) + L"...").c_str()));
    menu.Enable(kHidePeriodsItem, CalendarDialogs() && m_doc && !m_doc->ReadOnly);
    menu.Append(kWorkingTimesItem, wxString(LoadResString(34458).c_str()));
    const std::vector<CVisibleTime>& presets = Options().VisibleTimes;
    for (size_t j = 0; j < presets.size(); ++j)
        menu.Append(kFirstPresetItem + static_cast<int>(j), wxString(presets[j].Name.c_str()));
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen == kHidePeriodsItem) {
        if (HideDocumentPeriods(this, m_doc)) UpdateTimeSlider();
    } else if (chosen == kWorkingTimesItem) {
        EditDocumentWorkingTimes();
    } else if (chosen >= kFirstPresetItem && static_cast<size_t>(chosen - kFirstPresetItem) < presets.size()) {
        ApplyVisibleTime(presets[static_cast<size_t>(chosen - kFirstPresetItem)]);
    }
    // Every way out of the menu refreshes.
    if (m_doc) m_doc->RefreshAfterChange(0, nullptr, 0);
}

void CVexoView::EditDocumentWorkingTimes() {
    if (!m_doc || m_doc->ReadOnly) return;
    if (CalendarDialogs()) {
        // The document's default times: its weekdays and its periods.
        CCalendarTimesRequest request;
        request.Parent = this;
        request.DefaultTimes = true;
        if (EditCalendarTimes(m_doc, m_doc->DocCalendar, request)) UpdateTimeSlider();
        return;
    }
    CWorkWeek week = m_doc->DocCalendar.WorkWeek;
    if (EditWorkingTimes(this, LoadResString(34458), week)) SetWorkWeek(week, nullptr);
}

void CVexoView::ApplyTimeScaleToAll(const CBaseData& source) {
    const auto* data = dynamic_cast<const CTimeScaleData*>(&source);
    if (!data) return;
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    for (int i = 0; i < kMaxParts; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part) continue;
        for (CTimeScale* window : part->TimeWindows())
            if (CTimeScaleData* target = window->GetTimeScaleData(); target && target != data) {
                *target = *data;
                if (window->GetHandle()) window->Invalidate();
            }
    }
    PushViewStep(step);
}

void CVexoView::ApplyVisibleTimePreset(int index) {
    const std::vector<CVisibleTime>& presets = Options().VisibleTimes;
    if (index < 0 || static_cast<size_t>(index) >= presets.size()) return;
    ApplyVisibleTime(presets[static_cast<size_t>(index)]);
}

void CVexoView::ApplyVisibleTime(const CVisibleTime& preset) {
    if (!m_doc || m_doc->ReadOnly) return;
    CWorkWeek week = m_doc->DocCalendar.WorkWeek;
    const int days = std::clamp(preset.Days, 0, 7);
    for (int d = 1; d <= 7; ++d) {
        week.Days[d].Clear();
        if (d <= days) week.Days[d].SetSingleInterval(preset.Start, preset.End);
    }
    week.CalcWorkTimes();
    SetWorkWeek(week, &preset);
}

void CVexoView::SetWorkWeek(const CWorkWeek& week, const CVisibleTime* preset) {
    // One undo step of the calendar; a preset also drops its exception days.
    CCalendar& calendar = m_doc->DocCalendar;
    CEditCommit step(m_doc);
    step.Object(&calendar);
    calendar.WorkWeek = week;
    if (preset) calendar.Exceptions.RemoveAll();
    calendar.RecalcWorkTimes();
    m_doc->UpdateWorkDayFlags();
    UpdateTimeSlider();
    // The visible time is the view's calendar: no run follows it; the
    // document is changed.
    step.Push(LoadResString(kCaptionVisibleTime), (kViewStepFlags & ~Refresh::NotModified) | Refresh::NoUpkeep);
}

void CVexoView::BuildViewCommands() {
    CCommandTable& t = m_commands;
    t.On(Cmd::DoubleSpan, [this] { DoubleSpan(); });
    t.On(Cmd::HalveSpan, [this] { HalveSpan(); });
    t.On(Cmd::FitWholeRange, [this] { FitWholeRange(); });
    t.On(Cmd::ChooseTimeStep, [this] { ChooseTimeStep(); });
    t.On(Cmd::ChooseVisibleTime, [this] { ChooseVisibleTime(); });
    t.On(Cmd::ChooseStartDate, [this] { ChooseStartDate(); });
    t.On(Cmd::ChooseEndDate, [this] { ChooseEndDate(); });
    // Undo and redo: an open edit box takes them for its own text.
    auto undoState = [this](bool redo, CCmdUI& ui) {
        const CVexoGrid* grid = GetCommandTarget();
        if (grid && grid->EditorOpen) ui.Enabled = true;
        else ui.Enabled = m_doc && !m_doc->ReadOnly && (redo ? m_doc->CanRedo() : m_doc->CanUndo());
    };
    // The steps the ribbon's list chose go back in one batch, one refresh.
    t.On(Cmd::EditUndo, [this] { EditUndo(false, TakeRibbonUndoCount(false)); },
         [undoState](CCmdUI& ui) { undoState(false, ui); });
    t.On(Cmd::EditRedo, [this] { EditUndo(true, TakeRibbonUndoCount(true)); },
         [undoState](CCmdUI& ui) { undoState(true, ui); });
    auto printState = [this](CCmdUI& ui) { ui.Enabled = !Printing; };
    t.On(Cmd::FilePrint, [this] { OnFilePrint(false); }, printState);
    t.On(Cmd::FilePrintDirect, [this] { OnFilePrint(true); }, printState);
    // Insert Object: there is nothing to embed on this system.
    t.On(Cmd::InsertObject, nullptr, [](CCmdUI& ui) { ui.Enabled = false; });
    BuildEditCommands();
}

bool CVexoView::RunViewCommand(int id) { return m_commands.OnCommand(id); }

bool CVexoView::IsViewCommand(int id) { return m_commands.HasCommand(id); }

bool CVexoView::UpdateViewCommand(int id, bool& enabled) {
    CCmdUI ui{enabled, false};
    if (!m_commands.OnUpdateCommand(id, ui)) return false;
    enabled = ui.Enabled;
    return true;
}

bool CVexoView::EditUndo(bool redo, int steps) {
    // A note with the focus undoes its own last edit.
    if (FocusedNote && NoteHasFocus()) {
        if (redo) FocusedNote->Redo();
        else FocusedNote->Undo();
        return false;
    }
    CCellEdit* editor = nullptr;
    if (CVexoGrid* grid = GetCommandTarget(); grid && grid->EditorOpen && grid->CellEdit) editor = grid->CellEdit;
    // The charts' and forms' in-place editors while one has the keyboard.
    if (auto* focused = dynamic_cast<CCellEdit*>(wxWindow::FindFocus()); !editor && focused && focused->IsShownOnScreen())
        editor = focused;
    if (editor) {
        if (redo) editor->Redo();
        else editor->Undo();
        return false;
    }
    if (!m_doc || m_doc->ReadOnly || steps < 1) return false;
    const int applied = redo ? m_doc->Redo(steps) : m_doc->Undo(steps);
    // The parts' windows may have been rebuilt by the refresh: their tool
    // buttons go back in place.
    AfterUndo();
    return applied > 0;
}

}  // namespace lumora

namespace lumora {

// --- Stored configuration ---

std::unique_ptr<CDocView> CVexoView::MakeStoredView(CVexoDoc&) { return std::make_unique<CVexoView>(); }

void CVexoView::BindToDocument() {
    if (!m_doc || m_entry) return;
    auto& views = m_doc->Views;
    const size_t index = static_cast<size_t>(std::max(0, StoredViewIndex));
    if (index >= views.size()) {
        views.push_back(std::make_unique<CShownViewEntry>(this));
        return;
    }
    // The document's stored view comes on screen in this window; a view
    // that another window shows stays with it.
    auto* stored = dynamic_cast<CVexoView*>(views[index].get());
    if (!stored) return;
    LoadViewData(stored);
    views[index] = std::make_unique<CShownViewEntry>(this);
}

const CDocView* CVexoView::DocEntry() const { return m_entry; }

void CVexoView::LoadViewData(CVexoView* source) {
    if (!source || source == this) return;
    const TimeValue start = ViewStart, end = ViewEnd;
    CopyViewState(*source, *this);
    // A layout that was never on screen (a base document's) carries no
    // time range: the window keeps the one it shows.
    if (ViewEnd <= ViewStart && end > start) {
        ViewStart = start;
        ViewEnd = end;
    }
}

void CVexoView::DeclareViewStep(CEditCommit& step) { step.Views(); }

void CVexoView::PushViewStep(CEditCommit& step) { step.Push(kViewStepCaption, kViewStepFlags); }

int CVexoView::ViewStepCaption() { return m_doc ? kViewStepCaption : -1; }

void CVexoView::SerializePart(CVexoArchive& ar, int slot) {
    const size_t k = static_cast<size_t>(slot);
    CVexoViewPart* part = m_parts[k];
    WriteLog(Format(L"Serializing element %d!", slot));
    if (!ar.Above(29)) throw CArchiveException(CArchiveException::badSchema, "view part record too old");
    CVexoArchive* a300 = ar.LinkAbove(CVexoArchive::Rev300, 302);
    CVexoArchive* a200 = ar.LinkAbove(CVexoArchive::Rev200, 199);
    if (ar.IsStoring()) {
        const uint32_t type = static_cast<uint32_t>(part->DataType);
        if (a300) *a300 << type;
        const uint32_t narrowed = type == 40 && ar.Above(302) ? 1 : type;
        if (a200) *a200 << narrowed;
        ar << (narrowed == 21 && ar.Above(199) ? 1u : narrowed) << static_cast<uint32_t>(part->ViewKind)
           << static_cast<int32_t>(PartTop[k]) << static_cast<int32_t>(PartHeight[k]);
        if (ar.Above(51)) {
            part->Linked = part->MasterPart != nullptr;
            const bool percentBars = part->Grid ? part->Grid->PercentBars != 0 : part->StoredPercentBars;
            const uint8_t flags = static_cast<uint8_t>(
                (part->Linked ? 0x01 : 0) | (part->PaneModeA ? 0x02 : 0) | (part->PaneModeB ? 0x04 : 0) |
                (percentBars ? 0 : 0x08) | (part->OwnRowHeights ? 0x10 : 0) | (part->RowOption ? 0x20 : 0) |
                (part->TasksByLocation ? 0x40 : 0) | (part->PlaceDiagramShown ? 0x80 : 0));
            ar << flags;
        }
        part->SerializeWindows(ar);
        part->SerializeTail(ar);
        return;
    }
    uint32_t type300 = 0, type200 = 0, type = 0, kind = 0;
    int32_t top = 0, height = 0;
    if (a300) *a300 >> type300;
    if (a200) *a200 >> type200;
    ar >> type >> kind >> top >> height;
    if (a200) type = type200;
    if (a300) type = type300;
    if (std::find(std::begin(kStoredTypes), std::end(kStoredTypes), static_cast<int>(type)) == std::end(kStoredTypes))
        type = 1;
    if (kind >= 10) kind = 1;
    uint8_t flags = 0;
    if (ar.Above(51)) ar >> flags;
    PartTop[k] = top;
    PartHeight[k] = height;
    part->Linked = (flags & 0x01) != 0;
    part->PaneModeA = (flags & 0x02) != 0;
    part->PaneModeB = (flags & 0x04) != 0;
    part->StoredPercentBars = (flags & 0x08) == 0;
    if (part->Grid) part->Grid->PercentBars = part->StoredPercentBars ? 1 : 0;
    part->OwnRowHeights = (flags & 0x10) != 0;
    part->RowOption = (flags & 0x20) != 0;
    part->TasksByLocation = (flags & 0x40) != 0 || !ar.Above(272);
    part->PlaceDiagramShown = (flags & 0x80) != 0;
    // The type first: a switch of type swaps the chart's settings, which
    // the record then gives.
    if (part->DataType != static_cast<int>(type)) {
        if (part->GetHandle()) {
            part->SetDataType(static_cast<int>(type));
            if (part->Table) part->Table->PrepareDataType(true);
        } else {
            part->DataType = static_cast<int>(type);
        }
    }
    part->SerializeWindows(ar);
    if (part->ViewKind != static_cast<int>(kind)) {
        if (!part->GetHandle()) part->ViewKind = static_cast<int>(kind);
        else part->SetViewKind(static_cast<int>(kind));
    }
    // A linked part follows the nearest part above that is not of a type
    // that passes over it.
    if (slot > 0) {
        part->MasterPart = nullptr;
        if (part->Linked) {
            auto passes = [](int a, int b) {
                return (a == 2 && b == 17) || (a == 17 && b == 2) || (a == 2 && b == 19) || (a == 19 && b == 2) ||
                       (a == 2 && b == 2);
            };
            for (int above = slot - 1; above >= 0; --above) {
                CVexoViewPart* candidate = m_parts[static_cast<size_t>(above)];
                if (!passes(part->DataType, candidate->DataType)) {
                    part->MasterPart = candidate;
                    break;
                }
            }
        }
    }
    part->SerializeTail(ar);
}

namespace {
// The part clipboard's archives: one stream, the paste flag set.
void PreparePartArchive(CVexoArchive& ar, CVexoDoc* doc) {
    ar.LinkAllToSelf();
    ar.PasteFlag = 1;
    ar.Document = doc;
}
constexpr int kDamagedPart = 39621;
}  // namespace

std::vector<uint8_t> CVexoView::PartRecord(int index) {
    if (index < 0 || index >= kMaxParts) return {};
    CVexoArchive out;
    PreparePartArchive(out, m_doc);
    SerializePart(out, index);
    return out.TakeBytes();
}

bool CVexoView::PastePartRecord(int index, const std::vector<uint8_t>& record) {
    if (index < 0 || index >= ViewPartCount) return false;
    // The block has no length of its own: it is read into a spare view
    // first, and only a read that takes it whole reaches the part.
    CVexoView scratch;
    scratch.m_doc = m_doc;
    bool whole = false;
    if (!record.empty()) {
        CVexoArchive in(record);
        PreparePartArchive(in, m_doc);
        try {
            scratch.SerializePart(in, index);
            whole = in.Remaining() == 0;
        } catch (const std::exception&) {
            whole = false;
        }
    }
    if (!whole) {
        ShowMessageBox(LoadResText(kDamagedPart), Msg::Ok | Msg::IconWarning);
        return false;
    }
    const std::vector<uint8_t> image = scratch.PartRecord(index);
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    CVexoViewPart* part = m_parts[static_cast<size_t>(index)];
    if (part->Grid) part->Grid->DeleteRows();
    CVexoArchive in(image);
    PreparePartArchive(in, m_doc);
    SerializePart(in, index);
    part->RefreshGrid();
    LayoutDirty = true;
    RecalcLayout(1.0f);
    part->Redraw();
    PushViewStep(step);
    return true;
}

void CVexoView::SerializeView(CVexoArchive& ar) {
    const bool store = ar.IsStoring();
    const float scale = GetScreenScaleFactor();
    const bool scaled = ar.Above(350);
    auto io = [store](CArchive& a, auto& value) {
        if (store) a << value;
        else a >> value;
    };
    for (int k = 0; k < kMaxParts; ++k) SerializePart(ar, k);
    if (store) {
        const int32_t splitter = scaled ? static_cast<int32_t>(std::trunc(static_cast<float>(SplitterPos) / scale))
                                        : static_cast<int32_t>(SplitterPos);
        ar << ViewName << static_cast<int32_t>(ViewPartCount) << splitter;
        // The value a later load gives.
        if (scaled) SetSplitterPos(static_cast<int>(std::trunc(static_cast<float>(splitter) * scale)));
    } else {
        int32_t count = 0, splitter = 0;
        ar >> ViewName >> count >> splitter;
        if (count < 1 || count > kMaxParts)
            throw CArchiveException(CArchiveException::badIndex, "a stored view holds 1 to 5 parts");
        ViewPartCount = count;
        if (ActivePartIndex >= ViewPartCount) ActivePartIndex = 0;
        SetSplitterPos(scaled ? static_cast<int>(std::trunc(static_cast<float>(splitter) * scale)) : splitter);
    }
    WriteLog(Format(L"Serializing view %s!", ViewName));
    if (ar.Above(54)) {
        // A note being edited is asked for its text.
        if (store && !StoringNote)
            for (size_t i = 0; i < Notes.size(); ++i)
                if (Notes[i] && Notes[i]->Edited()) NoteTexts[i] = Notes[i]->GetRTF();
        for (std::wstring& note : NoteTexts) {
            if (store) WriteNarrow(ar, note);
            else ar >> note;
        }
    }
    if (ar.Above(55)) {
        io(ar, ShowHeaderNotes);
        io(ar, ShowFooterNotes);
        io(ar, HeaderHeight);
        io(ar, FooterHeight);
    }
    if (ar.Above(60)) {
        // Low half the last client height, high half the scale unit.
        int32_t packed = static_cast<int32_t>((static_cast<uint32_t>(TimeUnit) << 16) |
                                              (static_cast<uint32_t>(LastClientHeight) & 0xFFFFu));
        io(ar, packed);
        if (!store) {
            LastClientHeight = packed & 0xFFFF;
            TimeUnit = packed >> 16;
        }
    }
    if (ar.Above(82)) io(ar, RightPaneWidth);
    if (ar.Above(139))
        for (float& margin : PageMargins) io(ar, margin);
    if (ar.Above(140)) io(ar, PrintLandscape);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 159)) {
        io(*a, PrintZoom);
        io(*a, PrintStart);
        io(*a, PrintEnd);
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 176)) {
        if (store) {
            const float written = scaled ? PrintSplitterPos / scale : PrintSplitterPos;
            *a << written;
            if (scaled && written > -1.0f) PrintSplitterPos = std::trunc(written * scale);
        } else {
            float read = 0;
            *a >> read;
            PrintSplitterPos = scaled && read > -1.0f ? std::trunc(read * scale) : read;
        }
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev153, 178)) {
        for (float& edge : PrintPartEdges) io(*a, edge);
        if (!store) PageSetupLoaded = true;
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 216)) {
        io(*a, ShowItemTree);
        io(*a, TreePaneWidth);
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev275, 276)) {
        io(*a, HeaderBackColor);
        io(*a, FooterBackColor);
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev300, 309)) {
        io(*a, KeepTimeRange);
        io(*a, OwnPrintPeriod);
        io(*a, PrintStart);
        io(*a, PrintEnd);
        io(*a, ViewStart);
        io(*a, ViewEnd);
        if (ar.Above(310)) io(*a, ReservedViewFlag);
    }
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev400, 403)) {
        io(*a, ViewTabColor);
        if (store) {
            *a << static_cast<int32_t>(ViewStrings.size());
            for (auto& [key, value] : ViewStrings) *a << key << value;
        } else {
            int32_t n = 0;
            *a >> n;
            a->CheckCount(n, 2);
            for (int32_t i = 0; i < n; ++i) {
                std::pair<std::wstring, std::wstring> entry;
                *a >> entry.first >> entry.second;
                // A key read again replaces what the view held under it.
                std::erase_if(ViewStrings, [&](const auto& e) { return e.first == entry.first; });
                ViewStrings.push_back(std::move(entry));
            }
        }
    }
}

void CVexoView::AfterStateRestored() {
    if (!GetHandle()) return;
    for (int k = 0; k < kMaxParts; ++k) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(k)];
        if (k < ViewPartCount) {
            if (!part->GetHandle()) {
                part->Document = m_doc;
                part->SplitterPos = SplitterPos;
                part->Create(this, this, k);
            }
            part->SplitterPos = SplitterPos;
            // The preview stands in the parts' place until it closes.
            part->Show(Preview == nullptr);
        } else if (part->GetHandle()) {
            part->SetSize(0, 0, 0, 0);
            part->Hide();
        }
    }
    RefreshPartIndexes();
    for (int k = 0; k < ViewPartCount; ++k) m_parts[static_cast<size_t>(k)]->RefreshGrid();
    NotesChanged();
    if (Preview) Preview->Invalidate();
    LayoutDirty = true;
    RecalcLayout(1.0f);
    UpdateTimeSlider();
    Refresh();
}

}  // namespace lumora
