// The right button's menus of the chart's elements: a note's, a link's, a
// supply's, a task's (with its pool and resource choices), an assignment's
// (with its resource choice) and a project's; anything else gets the time
// scale's own menu. The element under the mouse becomes current first, so
// that the commands act on it. The note menu's choice is carried out here.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/PictureImage.h"
#include "views/CommandTable.h"
#include "views/MenuModel.h"
#include "views/StyleDialogs.h"
#include "views/TaskCommands.h"
#include "views/ValueQuestions.h"
#include "views/ViewGlobals.h"
#include "views/gantt/Gantt.h"
#include "views/gantt/NoteMouse.h"
#include "views/gantt/NotePaint.h"
#include "views/grid/GridHosts.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

constexpr int kTaskMenu = 495, kAssignmentMenu = 496, kLinkMenu = 497, kProjectMenu = 498;
constexpr int kCaptionNote = 34630;
constexpr int kNoteStylesCaption = 1286, kTextStylesCaption = 34072, kNoteFill = 34638, kNoteText = 34639;
constexpr int kFirstPool = 15000, kFirstResource = 16000, kLastResource = 16499;
constexpr int kPictureUnreadable = 34893;

std::wstring Label(CBaseData& element) {
    std::wstring text;
    element.GetLabel(text, 10);
    return text;
}

uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

bool PictureSize(const std::vector<uint8_t>& b, int64_t& width, int64_t& height) {
    width = height = 0;
    const size_t n = b.size();
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 24 && std::equal(png, png + 8, b.begin())) {
        width = Big32(b, 16);
        height = Big32(b, 20);
    } else if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
        width = b[6] | b[7] << 8;
        height = b[8] | b[9] << 8;
    } else if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        width = static_cast<int32_t>(b[18] | b[19] << 8 | b[20] << 16 | static_cast<uint32_t>(b[21]) << 24);
        height = static_cast<int32_t>(b[22] | b[23] << 8 | b[24] << 16 | static_cast<uint32_t>(b[25]) << 24);
        if (height < 0) height = -height;
    } else if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // The first frame header gives the size.
        size_t at = 2;
        while (at + 9 < n) {
            if (b[at] != 0xFF) return false;
            const uint8_t marker = b[at + 1];
            const size_t length = static_cast<size_t>(b[at + 2]) << 8 | b[at + 3];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                height = b[at + 5] << 8 | b[at + 6];
                width = b[at + 7] << 8 | b[at + 8];
                break;
            }
            at += 2 + length;
        }
    } else {
        return false;
    }
    return width > 0 && height > 0;
}

bool CGANTT::LoadNotePicture(CNote& note, const std::wstring& path, std::wstring& error) {
    std::ifstream in(ToUtf8(path), std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int64_t w = 0, h = 0;
    // What is no picture, or claims a size no screen needs, is refused
    // before anything is read into memory.
    if (bytes.empty() || !PictureSize(bytes, w, h) || w > INT32_MAX || h > INT32_MAX ||
        !NotePictureSizeOk(static_cast<int>(w), static_cast<int>(h))) {
        error = LoadResString(kPictureUnreadable) + L"\n" + path;
        return false;
    }
    // Every frame's size is checked before any is decoded; damaged bytes
    // leave the note as it was.
    const wxImage image = DecodePictureImage(bytes);
    if (!image.IsOk() || !NotePictureSizeOk(image.GetWidth(), image.GetHeight())) {
        error = LoadResString(kPictureUnreadable) + L"\n" + path;
        return false;
    }
    note.Picture = std::move(bytes);
    note.PictureWidth = image.GetWidth();
    note.PictureHeight = image.GetHeight();
    float bw = static_cast<float>(note.PictureWidth), bh = static_cast<float>(note.PictureHeight);
    if (bw > 300 || bh > 300) {
        const float scale = 300 / std::max(bw, bh);
        bw *= scale;
        bh *= scale;
    }
    note.BoxWidth = bw;
    note.BoxHeight = bh;
    return true;
}

namespace {
// 400 x 200 about the middle of the window's client area, in screen
// pixels; the place diagram lifts it out of the lower half of the screen.
bool ShowNoteTextPanel(wxWindow* parent, CNote& note) {
    IGridFrame* frame = GetGridFrame();
    if (!frame || !parent || !parent->GetHandle()) return false;
    const wxSize client = parent->GetClientSize();
    wxPoint corner = parent->ClientToScreen(wxPoint(client.x / 2 - 200, client.y / 2 - 100));
    if (!dynamic_cast<CGANTT*>(parent)) {
        const int screenHeight = wxDisplay(parent).GetGeometry().GetHeight();
        if (corner.y + 100 > screenHeight / 2) corner.y = std::max(0, corner.y - 300);
    }
    std::wstring text;
    note.GetFieldText(9, text);
    return frame->EditElementText(&note, 9, text, corner.x, corner.y, 400, 200);
}
}  // namespace

bool CGANTT::DeleteNote(CNote& note) {
    CVexoDoc* doc = GetDocument();
    CProject* project = NoteProject(GetDocument(), note);
    if (!doc || !project) return false;
    CEditCommit commit(doc);
    commit.Collection(&project->Notes);
    // Nothing of the chart points at the note once it is gone: the current
    // object, the hover and the painted boxes let go of it first, here and
    // in every other view.
    if (ViewPart) ViewPart->ElementsGoing({&note});
    ForgetElements({&note});
    if (CurrentObject == &note) CurrentObject = nullptr;
    if (m_dialogElement == &note) m_dialogElement = nullptr;
    const int at = project->Notes.IndexOf(&note);
    if (at < 0) return false;
    project->Notes.RemoveAt(at);
    delete &note;
    commit.Push(kCaptionNote, Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::RunNoteCommand(CNote& note, int id) {
    CVexoDoc* doc = GetDocument();
    CProject* project = NoteProject(GetDocument(), note);
    if (!doc || !project || !IsDocumentEditable()) return false;
    if (id == 34636) return DeleteNote(note);
    if (!ApplyNoteCommand(this, *doc, *project, note, id)) return false;
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::ApplyNoteCommand(wxWindow* parent, CVexoDoc& doc, CProject& project, CNote& note, int id) {
    CNoteArray& list = project.Notes;
    std::wstring text;
    std::wstring path;
    CFill fill = note.Fill();
    CText font = note.Font;
    // A style item past the end of its list does nothing.
    const bool byStyle = id >= kFirstNoteStyle && id < kFirstTextStyle + kStyleItems;
    if (byStyle && !NoteLookOfItem(note, id, fill, font)) return false;
    if (id == kNoteFill || id == kNoteText) {
        auto* chart = dynamic_cast<CTimeScale*>(parent);
        CDrawing& style = id == kNoteFill ? static_cast<CDrawing&>(fill) : font;
        if (!(chart ? chart->AskStyle(style) : EditDrawingStyle(parent, style, true))) return false;
    }
    if (id == 34637) {
        // The frame's floating text panel takes the text; its OK is the step.
        if (ShowNoteTextPanel(parent, note)) return false;
        text = note.Text;
        if (!EditLongText(parent, LoadResString(kCaptionNote), text)) return false;
    } else if (id == 33963) {
        wxFileDialog dialog(parent, wxString(LoadResString(33963).c_str()), wxEmptyString, wxEmptyString,
                            "All picture files|*.bmp;*.jpg;*.jpeg;*.gif;*.tiff;*.png", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = dialog.GetPath().ToStdWstring();
    }
    CEditCommit commit(&doc);
    commit.Collection(&list);
    const int at = list.IndexOf(&note);
    if (byStyle) {
        note.SetFill(fill);
        note.Font = font;
        commit.Push(kCaptionNote, Refresh::NoRecalc);
        return true;
    }
    switch (id) {
        case kNoteFill:
            // A fill of its own takes the picture's place.
            note.SetFill(fill);
            note.Picture.clear();
            note.PictureWidth = note.PictureHeight = 0;
            break;
        case kNoteText: note.Font = font; break;
        case Cmd::NoteToFront:
        case Cmd::NoteToBack:
            // Drawn last (in front) or first (behind the others).
            if (at < 0) return false;
            list.RemoveAt(at);
            if (id == Cmd::NoteToFront) list.Add(&note);
            else list.InsertAt(0, &note);
            break;
        case Cmd::NoteEditText: note.Text = text; break;
        case Cmd::NotePictureFromFile: {
            std::wstring error;
            if (!LoadNotePicture(note, path, error)) {
                commit.Revert();
                ShowMessage(error, Msg::Ok);
                return false;
            }
            break;
        }
        case Cmd::NoteRemovePicture:
            note.Picture.clear();
            note.PictureWidth = note.PictureHeight = 0;
            break;
        case Cmd::NotePictureSize:
            if (note.PictureWidth <= 0 || note.PictureHeight <= 0) return false;
            note.BoxWidth = static_cast<float>(note.PictureWidth);
            note.BoxHeight = static_cast<float>(note.PictureHeight);
            break;
        case Cmd::NoteAnchorStart:
        case Cmd::NoteAnchorMiddle:
        case Cmd::NoteAnchorFinish: note.Anchor = id - Cmd::NoteAnchorStart + 1; break;
        case Cmd::NoteTextLeft:
        case Cmd::NoteTextCentre:
        case Cmd::NoteTextRight: note.TextHAlign = id - Cmd::NoteTextLeft; break;
        case Cmd::NoteTextTop:
        case Cmd::NoteTextMiddle:
        case Cmd::NoteTextBottom: note.TextVAlign = id - Cmd::NoteTextTop; break;
        case 487:
            // Every note of the list takes this one's look (not its anchor).
            for (CBaseData* d : list) {
                auto* other = static_cast<CNote*>(d);
                if (other == &note) continue;
                other->SetFill(note.Fill());
                other->Font = note.Font;
                other->Connector = note.Connector;
                other->TextHAlign = note.TextHAlign;
                other->TextVAlign = note.TextVAlign;
            }
            break;
        default:
            if ((id >= 34643 && id <= 34648) || (id >= 34655 && id <= 34658)) {
                note.Connector = id <= 34648 ? id - 34643 : id - 34655 + 6;
                if (note.Connector != 0 && note.Anchor == 0) note.Anchor = 2;
                break;
            }
            return false;
    }
    commit.Push(kCaptionNote, Refresh::NoRecalc);
    return true;
}

CMenuNode CGANTT::BuildNoteMenu(CNote& note) { return NoteMenu(note, IsDocumentEditable()); }

CMenuNode CGANTT::NoteMenu(const CNote& note, bool editable) {
    CMenuNode menu = CMenuNode::Popup(LoadResString(kCaptionNote));
    auto item = [](int id) { return CMenuNode::Item(id, LoadResString(id)); };
    for (int id : {34636, 33399, 33400, 34637}) menu.Append(item(id));
    // The options' note and text styles, each item showing its sample.
    CMenuNode noteStyles = CMenuNode::Popup(LoadResString(kNoteStylesCaption));
    const std::vector<CNoteStyle>& notes = Options().NoteStylePalette;
    for (size_t i = 0; i < notes.size() && i < static_cast<size_t>(kStyleItems); ++i) {
        CMenuNode entry = CMenuNode::Item(kFirstNoteStyle + static_cast<int>(i), std::to_wstring(i + 1));
        const CNoteStyle style = notes[i];
        entry.Sample = [style](BaseGraphics& g, const RectF& r) { DrawNoteStyleSample(g, style, r); };
        noteStyles.Append(std::move(entry));
    }
    menu.Append(std::move(noteStyles));
    CMenuNode textStyles = CMenuNode::Popup(LoadResString(kTextStylesCaption));
    const std::vector<CText>& texts = Options().TextPalette;
    for (size_t i = 0; i < texts.size() && i < static_cast<size_t>(kStyleItems); ++i) {
        CMenuNode entry = CMenuNode::Item(kFirstTextStyle + static_cast<int>(i), std::to_wstring(i + 1));
        const CText style = texts[i];
        entry.Sample = [style](BaseGraphics& g, const RectF& r) { style.DrawSample(g, r); };
        textStyles.Append(std::move(entry));
    }
    menu.Append(std::move(textStyles));
    menu.Append(item(kNoteFill));
    menu.Append(item(33963));
    menu.Append(item(34892));
    menu.Append(CMenuNode::Item(34662, LoadResString(34662), !note.Picture.empty()));
    menu.Append(item(kNoteText));
    CMenuNode anchor = CMenuNode::Popup(LoadResString(71));
    for (int k = 0; k < 3; ++k) {
        CMenuNode i = item(34640 + k);
        i.Checked = note.Anchor == k + 1;
        anchor.Append(std::move(i));
    }
    menu.Append(std::move(anchor));
    CMenuNode shape = CMenuNode::Popup(LoadResString(559));
    for (int k = 0; k < 10; ++k) {
        CMenuNode i = item(k < 6 ? 34643 + k : 34655 + k - 6);
        i.Checked = note.Connector == k;
        shape.Append(std::move(i));
    }
    menu.Append(std::move(shape));
    CMenuNode align = CMenuNode::Popup(LoadResString(112));
    for (int k = 0; k < 3; ++k) {
        CMenuNode i = item(34649 + k);
        i.Checked = note.TextHAlign == k;
        align.Append(std::move(i));
    }
    align.Append(CMenuNode::Line());
    for (int k = 0; k < 3; ++k) {
        CMenuNode i = item(34652 + k);
        i.Checked = note.TextVAlign == k;
        align.Append(std::move(i));
    }
    menu.Append(std::move(align));
    menu.Append(CMenuNode::Line());
    menu.Append(item(487));
    if (!editable) {
        std::function<void(CMenuNode&)> grey = [&](CMenuNode& node) {
            for (CMenuNode& i : node.Items)
                if (i.Submenu) grey(i);
                else i.Enabled = false;
        };
        grey(menu);
    }
    return menu;
}

CMenuNode CGANTT::BuildElementMenu(CBaseData& element) {
    CVexoDoc* doc = GetDocument();
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    if (auto* link = dynamic_cast<CLink*>(&element)) {
        (void)link;
        return LoadResMenu(kLinkMenu, "0");
    }
    if (dynamic_cast<CSupply*>(&element) || type == DataType::Supply) {
        CMenuNode menu = CMenuNode::Popup(Label(element));
        menu.Append(CMenuNode::Item(34663, LoadResString(34663)));
        menu.Append(CMenuNode::Item(34221, LoadResString(34221)));
        menu.Append(CMenuNode::Item(762, LoadResString(34124)));
        return menu;
    }
    if (auto* task = dynamic_cast<CTask*>(&element)) {
        CMenuNode menu = LoadResMenu(kTaskMenu, "0");
        if (doc) {
            CMenuNode pools = CMenuNode::Popup(LoadResString(466));
            std::wstring code;
            task->GetFieldText(13, code);
            for (int i = 0; i < doc->TaskPools().GetSize() && i < 1000; ++i) {
                CBaseData* pool = doc->TaskPools().GetAt(i);
                std::wstring label;
                pool->GetLabel(label, 10);
                std::wstring poolCode;
                pool->GetFieldText(14, poolCode);
                CMenuNode item = CMenuNode::Item(kFirstPool + i, label);
                item.Checked = EqualsNoCase(poolCode, code);
                pools.Append(std::move(item));
            }
            CMenuNode resources = CMenuNode::Popup(LoadResString(500));
            for (int i = 0; i < doc->ResourcePools().GetSize() && kFirstResource + i <= kLastResource; ++i) {
                std::wstring label;
                doc->ResourcePools().GetAt(i)->GetLabel(label, 10);
                resources.Append(CMenuNode::Item(kFirstResource + i, label));
            }
            if (IsUserLevelShown(L"ShowTaskGANTTSelectPoolPopup") && pools.Count() > 0) menu.InsertAt(0, std::move(pools));
            if (IsUserLevelShown(L"ShowTaskGANTTSelectResourcePopup") && resources.Count() > 0)
                menu.InsertAt(1, std::move(resources));
        }
        // In a chart of places or pools a task moves to another place.
        if (type != DataType::Task) {
            CMenuNode places = PlaceMenu(*task);
            if (places.Count() > 0) menu.Append(std::move(places));
        }
        if (IsUserLevelShown(L"ShowTaskGANTTTaskForm")) menu.Append(CMenuNode::Item(32803, LoadResString(106) + L"..."));
        if (task && task->TaskPool) menu.Append(CMenuNode::Item(108, LoadResString(108) + L"..."));
        return menu;
    }
    if (auto* assignment = dynamic_cast<CRes*>(&element)) {
        CMenuNode menu = LoadResMenu(kAssignmentMenu, "0");
        if (doc) {
            std::wstring code;
            assignment->GetFieldText(11, code);
            CMenuNode resources = ResourceChoices(*doc, LoadResString(466), kFirstPool, 1000, code);
            if (resources.Count() > 0) menu.InsertAt(0, std::move(resources));
        }
        return menu;
    }
    if (type == DataType::Project) return LoadResMenu(kProjectMenu, "0");
    return CMenuNode();
}

bool CGANTT::ShowElementMenu(wxPoint point) {
    const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    RectF chart;
    GetChartRect(chart);
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    if (type != DataType::Milestone && y > chart.Y + chart.Height && ShowLegendMenu(point)) return true;
    if (y > chart.Y + chart.Height || y <= GetHeaderHeight() || type == DataType::Milestone) return false;
    DragMode = DragNone;
    // A note lies over the bars: it is asked first, the last painted first.
    if (HoverNote(x, y)) {
        CNote* note = m_hoverNote;
        DragMode = DragNone;
        CurrentObject = note;
        MenuHighlight = [this, note](int item) { PreviewNoteItem(note, item); };
        const int chosen = TrackPopup(BuildNoteMenu(*note), point);
        MenuHighlight = nullptr;
        PreviewNoteItem(nullptr, 0);
        if (chosen > 0) RunNoteCommand(*note, chosen);
        else if (GetHandle()) Redraw();
        return true;
    }
    OnHover(x, y);
    DragMode = DragNone;
    CBaseData* element = m_hoverLink ? static_cast<CBaseData*>(m_hoverLink) : m_hoverElement;
    if (!element) return false;
    CMenuNode menu = BuildElementMenu(*element);
    if (menu.Items.empty()) return false;
    CurrentObject = element;
    DrawSelectionOverlay();
    UpdateMenuStates(menu);
    ContextPoint = point;
    const int chosen = TrackPopup(menu, point);
    if (chosen > 0) RunChartCommand(chosen);
    return true;
}

void CGANTT::BuildPopupCommands(CCommandTable& t) {
    // The pool and resource choices of the element menus, by position in
    // the document's lists.
    t.OnRange(kFirstPool, kFirstResource - 1, [this](int id) {
        CVexoDoc* doc = GetDocument();
        const int k = id - kFirstPool;
        if (!doc) return;
        if (GetCurrentAssignment()) {
            if (k >= doc->ResourcePools().GetSize()) return;
            std::wstring code;
            doc->ResourcePools().GetAt(k)->GetFieldText(10, code);
            ChangeAssignments(620, 0, [&](CRes& r) { r.SetFieldText(11, code); });
            return;
        }
        if (k >= doc->TaskPools().GetSize()) return;
        const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
        if (type == DataType::TaskPool || type == DataType::Resource) {
            NewPoolTaskAtMenuPoint(k);
            return;
        }
        std::wstring code;
        doc->TaskPools().GetAt(k)->GetFieldText(14, code);
        ChangeTasks(108, 0, [&](CTask& task) { task.SetFieldText(13, code); });
    }, [this](int, CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); });
    t.OnRange(kFirstResource, kLastResource, [this](int id) {
        CVexoDoc* doc = GetDocument();
        const int k = id - kFirstResource;
        if (!doc || k >= doc->ResourcePools().GetSize()) return;
        std::wstring code;
        doc->ResourcePools().GetAt(k)->GetFieldText(10, code);
        ChangeTasks(544, 0, [&](CTask& task) { task.AssignResourceFromText(code, false); });
    }, [this](int, CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); });
    // The legend's two ways of drawing the bars of positions 2 and 3.
    for (int value : {0, 1})
        t.On(165 + value, [this, value] {
            Data.ChartSwitch = value;
            if (GetHandle()) Redraw();
        }, [this, value](CCmdUI& ui) { ui.Checked = value == 0 ? Data.ChartSwitch <= 0 : Data.ChartSwitch > 0; });
}

void CGANTT::AdjustContextMenu(CMenuNode& menu) {
    AppendNoteEntries(menu);
    CVexoDoc* doc = GetDocument();
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    if (!doc || (type != DataType::TaskPool && type != DataType::Resource) || doc->TaskPools().GetSize() == 0) return;
    CMenuNode pools = CMenuNode::Popup(LoadResString(544) + L" " + LoadResString(106));
    for (int i = 0; i < doc->TaskPools().GetSize() && kFirstPool + i < kFirstResource; ++i) {
        std::wstring label;
        doc->TaskPools().GetAt(i)->GetLabel(label, 10);
        pools.Append(CMenuNode::Item(kFirstPool + i, label, IsDocumentEditable()));
    }
    menu.InsertAt(0, std::move(pools));
}

CTask* CGANTT::NewPoolTaskAtMenuPoint(int pool) {
    CVexoDoc* doc = GetDocument();
    CProject* project = GetCurrentProject();
    if (!doc || !project || !IsDocumentEditable() || pool < 0 || pool >= doc->TaskPools().GetSize()) return nullptr;
    std::wstring resource;
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    if (type == DataType::Resource && Table) {
        const int row = HitTestRowAt(static_cast<float>(ContextPoint.y));
        CBaseData* res = row >= 0 && Table->IsDataRow(row) ? Table->GetRowObject(row) : nullptr;
        if (res) res->GetFieldText(10, resource);
    }
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    CTask* task = AppendPoolTask(*project, *doc->TaskPools().GetAt(pool), XToTime(static_cast<float>(ContextPoint.x)));
    if (!resource.empty()) task->AssignResourceFromText(resource, false);
    commit.Push(544);
    if (GetHandle()) Redraw();
    return task;
}

}  // namespace lumora
