#include "views/timescale/NoteEntries.h"

#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/Resources.h"
#include "views/MenuModel.h"
#include "views/grid/GridHosts.h"

namespace lumora {

namespace {
constexpr int kCaptionNote = 34630;
constexpr size_t kNoteTextLength = 80;
}  // namespace

std::vector<CNote*> NoteEntries(CProject* project, int typeCode) {
    std::vector<CNote*> notes;
    if (!project) return notes;
    for (int i = 0; i < project->Notes.GetSize() && kFirstNoteEntry + i <= kLastNoteEntry; ++i) {
        auto* note = static_cast<CNote*>(project->Notes.GetAt(i));
        notes.push_back(note->Attached && !note->Hidden && note->Attached->GetTypeCode() == typeCode ? note : nullptr);
    }
    return notes;
}

void AppendNoteEntries(CMenuNode& menu, const std::vector<CNote*>& notes) {
    CMenuNode popup = CMenuNode::Popup(LoadResString(kCaptionNote));
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!notes[i]) continue;
        std::wstring text = notes[i]->Text;
        notes[i]->Attached->ExpandText(text, -1, false);
        if (text.size() > kNoteTextLength) text.resize(kNoteTextLength);
        popup.Append(CMenuNode::Item(kFirstNoteEntry + static_cast<int>(i), text));
    }
    if (!popup.Items.empty()) menu.Append(std::move(popup));
}

bool ShowNoteEntry(CProject* project, int index) {
    if (!project || index < 0 || index >= project->Notes.GetSize()) return false;
    auto* note = static_cast<CNote*>(project->Notes.GetAt(index));
    if (note->Hidden) return false;
    IGridFrame* frame = GetGridFrame();
    if (!frame) return false;
    frame->ResetSelection();
    frame->FillPropertyList(note, frame->GetActiveEditTable(), true, 0);
    return true;
}

}  // namespace lumora
