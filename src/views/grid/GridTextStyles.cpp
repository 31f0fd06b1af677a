// The styles of the selected elements (text bits, size, face and colour,
// line colour and width), each one undo step of the table's collection, and
// the table's own styles and display options.
#include <algorithm>
#include <functional>
#include <vector>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/schedule/tasks/Task.h"
#include "platform/StyleEditor.h"
#include "views/CommandTable.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {
// Captions of the style steps.
constexpr int kStyleCaption = 856;
constexpr int kColourCaption = 855;
constexpr int kGrowCaption = 545;
constexpr int kShrinkCaption = 546;
constexpr int kLayoutCaption = 463;
// Points to the pixels a text style keeps.
constexpr float kPointsToPixels = 1.333f;
// Text sizes stay at one pixel at least: a font of no size draws nothing
// and cannot be measured.
constexpr float kSmallestText = 1.0f;
constexpr int kPlaceDiagram = 8;
}  // namespace

// The collection whose elements a style command changes and whose step it
// records: the places while the part shows its place diagram.
static CBaseArray* StyleCollection(CGridTable& t, bool placesInDiagram) {
    CVexoDoc* doc = t.GetDocument();
    if (placesInDiagram && doc && t.Part && t.Part->GetSubMode() == kPlaceDiagram)
        if (CBaseArray* places = doc->GetDataArray(DataType::Place)) return places;
    return t.GetDataArray();
}

// Runs `apply` on each selected element's text style in one step.
static bool ChangeSelectedTexts(CGridTable& t, int caption, bool placesInDiagram, bool ownStyle,
                                const std::function<void(CText&)>& apply) {
    CVexoDoc* doc = t.GetDocument();
    CBaseArray* collection = StyleCollection(t, placesInDiagram);
    if (!doc || !collection || t.IsDocumentReadOnly()) return false;
    std::vector<CBaseData*> selected;
    GetSelectedObjects(t, selected, false);
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(collection);
    const bool levelStyles = t.GetLayout().LevelStyles != 0;
    for (CBaseData* e : selected) {
        CText* text = e ? e->GetTextStyle() : nullptr;
        if (!text) continue;
        apply(*text);
        text->Font.Reset();
        e->Changed = TIME::Now();
        if (ownStyle && levelStyles && e->GetTypeCode() == DataType::Task) static_cast<CTask*>(e)->IgnoreHierStyle = 1;
    }
    step.Push(caption, Refresh::NoRecalc);
    t.RedrawWithCompanion();
    return true;
}

bool CGridTable::ToggleTextStyleBit(int bit) {
    return ChangeSelectedTexts(*this, kStyleCaption, true, true, [bit](CText& text) { text.StyleBits ^= bit; });
}

bool CGridTable::ClearTextStyleBits() {
    return ChangeSelectedTexts(*this, kStyleCaption, true, true, [](CText& text) { text.StyleBits = 0; });
}

bool CGridTable::StepTextSize(float step) {
    return ChangeSelectedTexts(*this, step > 0 ? kGrowCaption : kShrinkCaption, true, true, [step](CText& text) {
        text.SetSize(std::max(kSmallestText, text.Size + step));
    });
}

bool CGridTable::SetTextSizePoints(float points) {
    if (!(points > 0)) return false;
    return ChangeSelectedTexts(*this, kStyleCaption, false, true, [points](CText& text) {
        text.SetSize(std::max(kSmallestText, points * kPointsToPixels));
    });
}

bool CGridTable::SetTextFace(const std::wstring& face) {
    if (face.empty()) return false;
    const std::wstring name = face.substr(0, 32);
    return ChangeSelectedTexts(*this, kStyleCaption, false, true, [&name](CText& text) { text.SetFaceName(name); });
}

bool CGridTable::SetTextColour(uint32_t argb) {
    return ChangeSelectedTexts(*this, kColourCaption, false, false, [argb](CText& text) { text.Color = argb; });
}

// Runs `apply` on each selected element's line in one step.
static bool ChangeSelectedLines(CGridTable& t, int caption, bool stamp, const std::function<void(CLine&)>& apply) {
    CVexoDoc* doc = t.GetDocument();
    CBaseArray* collection = t.GetDataArray();
    if (!doc || !collection || t.IsDocumentReadOnly()) return false;
    if (t.Part && !t.Part->CanEditPart()) return false;
    std::vector<CBaseData*> selected;
    GetSelectedObjects(t, selected, false);
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(collection);
    for (CBaseData* e : selected) {
        CLine* line = e ? e->GetLineStyle() : nullptr;
        if (!line) continue;
        apply(*line);
        line->Pen.Reset();
        if (stamp) e->Changed = TIME::Now();
    }
    step.Push(caption, Refresh::NoRecalc);
    t.RedrawWithCompanion();
    return true;
}

bool CGridTable::SetLineColour(uint32_t argb) {
    return ChangeSelectedLines(*this, kColourCaption, true, [argb](CLine& line) { line.Color = argb; });
}


const CText* CGridTable::CurrentTextStyle() {
    CBaseData* current = GetCurrentObject();
    return current ? current->ReadTextStyle() : nullptr;
}

int CGridTable::CurrentTextPoints() {
    const CText* text = CurrentTextStyle();
    return text ? static_cast<int>(text->Size / kPointsToPixels + 0.5f) : 0;
}

// --- The table's own styles and options ---

void CGridTable::RedrawWithCompanion() {
    RedrawTable();
    if (Companion && !Standalone) Companion->RedrawChart();
}

void CGridTable::ToggleDisplayOption(int id) {
    CGridLayout& l = *m_layout;
    ChangeLayout(kLayoutCaption, [&] {
        switch (id) {
            case Cmd::LevelStyles: l.LevelStyles = l.LevelStyles ? 0 : 1; break;
            case Cmd::WrapText: l.Wrap = l.Wrap ? 0 : 1; break;
            case Cmd::RowFills: l.StyleBits ^= CGridLayout::ObjectColours; break;
            case Cmd::OddRowFills: l.StyleBits ^= CGridLayout::BandedRows; break;
            default: break;
        }
    });
    RedrawWithCompanion();
    if (id != Cmd::WrapText && Part) Part->RedrawDependentPart();
}

bool CGridTable::EditStyle(CDrawing& style) { return RunStyleEditor(style); }

bool CGridTable::EditTableStyle(int id) {
    CDrawing* style = nullptr;
    switch (id) {
        case Cmd::TableFill:
        case Cmd::TableFillToo:
        case Cmd::WindowBackground: style = &WindowBackground(); break;
        case Cmd::LayoutFill:
        case Cmd::DefaultFill: style = m_layout->GetSettingStyle(11); break;
        case Cmd::SecondFill: style = m_layout->GetSettingStyle(13); break;
        case Cmd::TableTextStyle: style = m_layout->GetSettingStyle(10); break;
        case Cmd::CellLines: style = m_layout->GetSettingStyle(12); break;
        default: return false;
    }
    if (!style) return false;
    const bool changed = EditStyle(*style);
    if (changed && (id == Cmd::TableFill || id == Cmd::TableFillToo || id == Cmd::WindowBackground ||
                    id == Cmd::LayoutFill)) {
        RowsChanged();
        if (Part) Part->RefreshPartRows();
    }
    RedrawWithCompanion();
    return changed;
}

void CGridTable::BuildStyleCommands(CCommandTable& t) {
    auto editable = [this] { return GetDocument() && !IsDocumentReadOnly(); };
    auto editableState = [editable](CCmdUI& ui) { ui.Enabled = editable(); };
    struct Bit {
        int id, bit;
    };
    for (Bit b : {Bit{33371, 1}, Bit{33372, 2}, Bit{33373, 4}, Bit{33795, 8}})
        t.On(b.id, [this, b] { ToggleTextStyleBit(b.bit); }, [this, b, editable](CCmdUI& ui) {
            ui.Enabled = editable();
            const CText* text = CurrentTextStyle();
            ui.Checked = text && (text->StyleBits & b.bit) != 0;
        });
    t.On(33788, [this] { ClearTextStyleBits(); }, editableState);
    t.On(33377, [this] { StepTextSize(1.0f); }, editableState);
    t.On(33378, [this] { StepTextSize(-1.0f); }, editableState);
    for (int id : {33083, 33084, 33087, 33290, 33298, 33299, 33300, 33301})
        t.On(id, [this, id] { EditTableStyle(id); }, editableState);
    t.On(33302, [this] { RedrawWithCompanion(); }, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(33291, [this] { ToggleDisplayOption(33291); }, [this](CCmdUI& ui) {
        ui.Enabled = HasLevelStyles(GetDataType());
        ui.Checked = ui.Enabled && m_layout->LevelStyles != 0;
    });
    t.On(33292, [this] { ToggleDisplayOption(33292); }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable();
        ui.Checked = m_layout->Wrap != 0;
    });
    t.On(33293, [this] { ToggleDisplayOption(33293); }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable();
        ui.Checked = (m_layout->StyleBits & CGridLayout::ObjectColours) != 0;
    });
    t.On(34713, [this] { ToggleDisplayOption(34713); }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable();
        ui.Checked = (m_layout->StyleBits & CGridLayout::BandedRows) != 0;
    });
}

}  // namespace lumora
