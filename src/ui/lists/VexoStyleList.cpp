#include "ui/lists/VexoStyleList.h"

#include <algorithm>
#include <array>

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "model/options/StyleFile.h"
#include "model/options/VexoData.h"
#include "model/records/Styles.h"
#include "platform/DelimitedText.h"
#include "platform/Resources.h"
#include "platform/gui/BaseGraphics.h"
#include "ui/lists/PaneButtons.h"

namespace lumora {

namespace {

using Heading = CVexoStyleList::Heading;

constexpr int kSampleWidth = 140, kSampleHeight = 22;
// A style file is a few lines per style.
constexpr size_t kMaxStyleFile = 16u << 20;

struct StyleItem : wxTreeItemData {
    StyleItem(Heading h, int i) : heading(h), index(i) {}
    Heading heading;
    int index;  // -1: the heading itself
};

struct HeadingText {
    Heading heading;
    int text;
};
// The heading of the text styles says "Texts" (711 names the targets).
constexpr std::array<HeadingText, 5> kHeadings = {{{Heading::Lines, 438},
                                                   {Heading::Texts, 62240},
                                                   {Heading::Fills, 35},
                                                   {Heading::SecondFills, 37},
                                                   {Heading::Symbols, 491}}};

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

wxBitmap Sample(Heading heading, int index) {
    wxBitmap bmp(kSampleWidth, kSampleHeight, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        CStyleGalleryModel model(CVexoStyleList::KindOf(heading));
        const RectF r{2, 2, static_cast<float>(kSampleWidth - 4), static_cast<float>(kSampleHeight - 4)};
        model.DrawItem(g, model.BuiltInCount() + index, r, Options());
        if (heading == Heading::Fills || heading == Heading::SecondFills) {
            const CFill& fill = Options().FillPalette[static_cast<size_t>(index)];
            CLine outline = fill.Outline;
            outline.DrawRectangle(g, r.X, r.Y, r.Width, r.Height);
        }
    }
    return bmp;
}

// The kind code of a palette for the galleries.
int GalleryCode(Heading heading) {
    switch (heading) {
        case Heading::Lines: return 1;
        case Heading::Texts: return 3;
        case Heading::Symbols: return 6;
        default: return 2;
    }
}

void RefreshGallery(Heading heading) {
    if (Options().Host) Options().Host->RefreshGallery(GalleryCode(heading), 0);
}

}  // namespace

CVexoStyleList::CVexoStyleList(CVexoStyleList2* page, wxWindow* parent)
    : wxTreeCtrl(parent, CVexoStyleList2::IdTree, wxDefaultPosition, wxDefaultSize,
                 wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_SINGLE | wxTR_NO_LINES),
      m_page(page) {
    SetName("StyleList");
    AddRoot(wxString());
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CVexoStyleList::OnActivated, this);
    Bind(wxEVT_KEY_DOWN, &CVexoStyleList::OnKeyDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CVexoStyleList::OnRightDown, this);
}

CVexoStyleList::~CVexoStyleList() { delete m_images; }

GalleryKind CVexoStyleList::KindOf(Heading heading) {
    switch (heading) {
        case Heading::Lines: return GalleryKind::Line;
        case Heading::Texts: return GalleryKind::Text;
        case Heading::Fills: return GalleryKind::ObjectFill;
        case Heading::SecondFills: return GalleryKind::BarFill;
        case Heading::Symbols: return GalleryKind::Symbol;
    }
    return GalleryKind::Line;
}

int CVexoStyleList::PaletteSize(Heading heading) {
    const CVexoData& o = Options();
    switch (heading) {
        case Heading::Lines: return static_cast<int>(o.LinePalette.size());
        case Heading::Texts: return static_cast<int>(o.TextPalette.size());
        case Heading::Symbols: return static_cast<int>(o.SymbolPalette.size());
        default: return static_cast<int>(o.FillPalette.size());
    }
}

void CVexoStyleList::FillList() {
    // The headings keep their folding across the refill.
    std::array<bool, kHeadings.size()> expanded{};
    bool first = GetChildrenCount(GetRootItem(), false) == 0;
    for (size_t k = 0; k < kHeadings.size() && !first; ++k) {
        const wxTreeItemId h = HeadingItem(kHeadings[k].heading);
        expanded[k] = h.IsOk() && IsExpanded(h);
    }
    DeleteChildren(GetRootItem());
    delete m_images;
    m_images = new wxImageList(kSampleWidth, kSampleHeight, false);
    SetImageList(m_images);
    for (size_t k = 0; k < kHeadings.size(); ++k) {
        const Heading heading = kHeadings[k].heading;
        const wxTreeItemId h = AppendItem(GetRootItem(), Wx(LoadResText(kHeadings[k].text)), -1, -1, new StyleItem(heading, -1));
        for (int i = 0; i < PaletteSize(heading); ++i) {
            const int image = m_images->Add(Sample(heading, i));
            AppendItem(h, wxString(), image, image, new StyleItem(heading, i));
        }
        if (first || expanded[k]) Expand(h);
    }
}

wxTreeItemId CVexoStyleList::HeadingItem(Heading heading) const {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = GetFirstChild(GetRootItem(), cookie); it.IsOk(); it = GetNextChild(GetRootItem(), cookie))
        if (auto* data = static_cast<StyleItem*>(GetItemData(it)); data && data->heading == heading) return it;
    return {};
}

bool CVexoStyleList::Selected(Heading& heading, int& index) const {
    const wxTreeItemId item = GetSelection();
    auto* data = item.IsOk() ? static_cast<StyleItem*>(GetItemData(item)) : nullptr;
    if (!data || data->index < 0 || data->index >= PaletteSize(data->heading)) return false;
    heading = data->heading;
    index = data->index;
    return true;
}

void CVexoStyleList::Select(Heading heading, int index) {
    const wxTreeItemId h = HeadingItem(heading);
    if (!h.IsOk()) return;
    wxTreeItemIdValue cookie;
    int k = 0;
    for (wxTreeItemId it = GetFirstChild(h, cookie); it.IsOk(); it = GetNextChild(h, cookie), ++k)
        if (k == index) {
            SelectItem(it);
            return;
        }
}

void CVexoStyleList::ApplyStyle(bool ctrl) {
    Heading heading;
    int index;
    if (Selected(heading, index) && m_page->Apply) m_page->Apply(KindOf(heading), index, ctrl);
}

void CVexoStyleList::MoveSelected(int step) {
    Heading heading;
    int index;
    if (!Selected(heading, index)) return;
    const int other = index + step;
    if (other < 0 || other >= PaletteSize(heading)) {
        Unselect();
        return;
    }
    CVexoData& o = Options();
    const size_t a = static_cast<size_t>(index), b = static_cast<size_t>(other);
    switch (heading) {
        case Heading::Lines: o.SwapPaletteLines(&o.LinePalette[a], &o.LinePalette[b]); break;
        case Heading::Texts: o.SwapPaletteTexts(&o.TextPalette[a], &o.TextPalette[b]); break;
        case Heading::Symbols: std::swap(o.SymbolPalette[a], o.SymbolPalette[b]); break;
        default: o.SwapPaletteFills(&o.FillPalette[a], &o.FillPalette[b]); break;
    }
    RefreshGallery(heading);
    FillList();
    Select(heading, other);
}

void CVexoStyleList::ImportStyles() {
    std::wstring path;
    if (!m_page->AskPath || !m_page->AskPath(false, path)) return;
    std::string bytes;
    std::wstring error;
    if (!ReadWholeFile(path, bytes, kMaxStyleFile, &error) || !ReadStyleFile(bytes, Options(), error)) {
        if (m_page->Tell) m_page->Tell(error);
        return;
    }
    FillList();
}

void CVexoStyleList::ExportStyles() {
    std::wstring path, error;
    if (!m_page->AskPath || !m_page->AskPath(true, path)) return;
    if (!WriteFileReplacing(path, StyleFileText(Options()), &error) && m_page->Tell) m_page->Tell(error);
}

void CVexoStyleList::OnActivated(wxTreeEvent& event) {
    Heading heading;
    int index;
    if (Selected(heading, index)) ApplyStyle(wxGetKeyState(WXK_CONTROL));
    else event.Skip();
}

void CVexoStyleList::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    Heading heading;
    int index;
    if (key == WXK_F5) FillList();
    else if (key == WXK_INSERT) m_page->AddStyle();
    else if (key == WXK_DELETE) m_page->DeleteStyle();
    else if (event.ControlDown() && (key == WXK_UP || key == WXK_DOWN) && Selected(heading, index))
        MoveSelected(key == WXK_UP ? -1 : 1);
    else event.Skip();
}

void CVexoStyleList::OnRightDown(wxMouseEvent& event) {
    wxMenu menu;
    menu.Append(kImport, Wx(LoadResText(34299)));
    menu.Append(kExport, Wx(LoadResText(34449)));
    const int chosen = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    if (chosen == kImport) ImportStyles();
    else if (chosen == kExport) ExportStyles();
}

CVexoStyleList2::CVexoStyleList2(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetName("StylePage");
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    auto run = [this](int command) {
        if (command == kEdit) EditStyle();
        else if (command == kAdd) AddStyle();
        else if (command == kDelete) DeleteStyle();
    };
    AddPaneButton(this, tools, kEdit, wxART_EDIT, LoadResText(486), run)->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        Heading heading;
        int index;
        e.Enable(List->Selected(heading, index));
    });
    AddPaneButton(this, tools, kAdd, wxART_NEW, LoadResText(799), run);
    AddPaneButton(this, tools, kDelete, wxART_DELETE, LoadResText(800), run);
    List = new CVexoStyleList(this, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tools, 0, wxEXPAND);
    sizer->Add(List, 1, wxEXPAND);
    SetSizer(sizer);
    List->FillList();
}

namespace {

// Runs `fn` on the palette entry of the heading as its own style class.
template <class Fn>
void WithEntry(Heading heading, int index, Fn fn) {
    CVexoData& o = Options();
    const size_t i = static_cast<size_t>(index);
    switch (heading) {
        case Heading::Lines: fn(o.LinePalette[i]); break;
        case Heading::Texts: fn(o.TextPalette[i]); break;
        case Heading::Symbols: fn(o.SymbolPalette[i]); break;
        default: fn(o.FillPalette[i]); break;
    }
}

void AddInFront(const CDrawing& style, CVexoData& o, size_t at) {
    if (auto* line = dynamic_cast<const CLine*>(&style)) o.AddLineToPalette(*line, &o.LinePalette[at]);
    else if (auto* text = dynamic_cast<const CText*>(&style)) o.AddTextToPalette(*text, &o.TextPalette[at]);
    else if (auto* fill = dynamic_cast<const CFill*>(&style)) o.AddFillToPalette(*fill, &o.FillPalette[at]);
    else if (auto* symbol = dynamic_cast<const CDrawingSymbol*>(&style)) o.AddSymbolToPalette(*symbol, &o.SymbolPalette[at]);
}

}  // namespace

void CVexoStyleList2::EditStyle() {
    Heading heading;
    int index;
    if (!List->Selected(heading, index) || !EditDrawing) return;
    bool changed = false;
    WithEntry(heading, index, [&](auto& entry) {
        auto copy = entry;
        if (EditDrawing(copy)) {
            entry = copy;
            changed = true;
        }
    });
    if (!changed) return;
    RefreshGallery(heading);
    List->FillList();
    List->Select(heading, index);
}

void CVexoStyleList2::AddStyle() {
    Heading heading;
    int index;
    if (!List->Selected(heading, index) || !EditDrawing) return;
    const int before = CVexoStyleList::PaletteSize(heading);
    WithEntry(heading, index, [&](auto& entry) {
        auto copy = entry;
        if (EditDrawing(copy)) AddInFront(copy, Options(), static_cast<size_t>(index));
    });
    if (CVexoStyleList::PaletteSize(heading) == before) return;
    List->FillList();
    List->Select(heading, index);
}

void CVexoStyleList2::DeleteStyle() {
    Heading heading;
    int index;
    if (!List->Selected(heading, index)) return;
    CVexoData& o = Options();
    const auto at = static_cast<std::ptrdiff_t>(index);
    switch (heading) {
        case Heading::Lines: o.LinePalette.erase(o.LinePalette.begin() + at); break;
        case Heading::Texts: o.TextPalette.erase(o.TextPalette.begin() + at); break;
        case Heading::Symbols: o.SymbolPalette.erase(o.SymbolPalette.begin() + at); break;
        default: o.FillPalette.erase(o.FillPalette.begin() + at); break;
    }
    RefreshGallery(heading);
    List->FillList();
}

}  // namespace lumora
