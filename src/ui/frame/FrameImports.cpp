#include "ui/frame/FrameImports.h"

#include <optional>

#include <wx/filedlg.h>

#include "document/CollectionImport.h"
#include "document/VexoDoc.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "ui/frame/MainFrame.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

constexpr int kReplaceQuestion = 34222, kFileFilter = 745, kAppendWithoutPlaces = 603;

std::optional<collection_import::Kind> KindOf(int command) {
    using collection_import::Kind;
    switch (command) {
        case Cmd::ImportTaskPools: return Kind::TaskPools;
        case Cmd::ImportResourcePools: return Kind::ResourcePools;
        case Cmd::ImportSupplyPools: return Kind::SupplyPools;
        case Cmd::ImportMilestones: return Kind::Milestones;
        case Cmd::ImportPlaces: return Kind::Places;
        case Cmd::ImportCalendars:
        case Cmd::ImportCalendarsToo: return Kind::Calendars;
        default: return std::nullopt;
    }
}

// A document file from the open-file dialog; none on Cancel.
std::optional<std::wstring> ChooseDocumentFile(wxWindow* parent) {
    wxFileDialog dialog(parent, wxString(), wxString(), wxString(), wxString(LoadResString(kFileFilter).c_str()),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath().ToStdWstring();
}

// Yes puts the file's elements in the place of the document's, No adds
// them; Cancel brings nothing in.
collection_import::Answer AskReplace(collection_import::Kind kind, bool combined) {
    const std::wstring text = LoadResText(collection_import::NameId(kind, combined)) + L":\n" + LoadResText(kReplaceQuestion);
    switch (ShowMessageBox(text, Msg::YesNoCancel | Msg::IconQuestion)) {
        case Msg::IdYes: return collection_import::Answer::Replace;
        case Msg::IdNo: return collection_import::Answer::Append;
        default: return collection_import::Answer::Skip;
    }
}

bool Editable(const CVexoDoc* doc) { return doc && !doc->ReadOnly && !doc->IsWriteProtected(); }

}  // namespace

bool IsCollectionImport(int command) { return KindOf(command).has_value(); }

bool ImportCollection(CMainFrame& frame, int command, CVexoDoc* source, const std::wstring* path) {
    if (command == Cmd::ImportAll && !source) return ImportAllFromFile(frame, path);
    const std::optional<collection_import::Kind> kind = KindOf(command);
    CVexoDoc* doc = frame.GetActiveDocument();
    if (!kind || !Editable(doc) || doc == source) return false;
    auto ask = [&] { return AskReplace(*kind, false); };
    bool done = false;
    if (source) {
        done = collection_import::ImportFrom(*doc, *source, *kind, ask);
    } else {
        const std::optional<std::wstring> chosen = path ? std::optional<std::wstring>(*path) : ChooseDocumentFile(&frame);
        if (!chosen) return false;
        done = collection_import::ImportFromFile(*doc, *chosen, *kind, ask);
    }
    if (!done) return false;
    frame.ResetPropertyList();
    frame.RefreshAfterChange(0, nullptr, 0);
    return true;
}

bool ImportAllFromFile(CMainFrame& frame, const std::wstring* path) {
    CVexoDoc* doc = frame.GetActiveDocument();
    if (!Editable(doc)) return false;
    const std::optional<std::wstring> chosen = path ? std::optional<std::wstring>(*path) : ChooseDocumentFile(&frame);
    if (!chosen) return false;
    const bool done = collection_import::ImportAllFromFile(
        *doc, *chosen, [](collection_import::Kind kind) { return AskReplace(kind, true); },
        // The views ask their own question; Cancel there skips only them.
        [&] { frame.LoadViewsOfFile(*chosen, true); });
    if (!done) return false;
    frame.ResetPropertyList();
    frame.RefreshViewPartTrees();
    frame.RefreshAfterChange(0, nullptr, 0);
    return true;
}

bool RunsOnFile(int command) {
    return command == Cmd::ImportAll || command == kLoadViews || command == kImportFilters ||
           command == kImportFieldSettings || command == kAppendWithoutPlaces || KindOf(command).has_value();
}

bool RunOnFile(CMainFrame& frame, int command, const std::wstring& path) {
    CVexoDoc* doc = frame.GetActiveDocument();
    if (!doc || !RunsOnFile(command)) return false;
    if (command == kLoadViews) return frame.LoadViewsOfFile(path, true);
    if (command == Cmd::ImportAll || KindOf(command)) return ImportCollection(frame, command, nullptr, &path);
    if (!Editable(doc)) return false;
    bool done = false;
    switch (command) {
        case kImportFilters: done = collection_import::ImportFiltersFromFile(*doc, path); break;
        case kImportFieldSettings: done = collection_import::ImportFieldSettingsFromFile(*doc, path); break;
        case kAppendWithoutPlaces: done = collection_import::AppendWithoutPlacesFromFile(*doc, path); break;
        default: break;
    }
    if (!done) return false;
    frame.RefreshViewPartTrees();
    frame.RefreshAfterChange(0, nullptr, 0);
    // The appended rows: the active part fits its time range to them.
    if (command == kAppendWithoutPlaces) frame.FitActiveChart();
    return true;
}

bool ImportFromChosenFile(CMainFrame& frame, int command) {
    CVexoDoc* doc = frame.GetActiveDocument();
    if (!doc) return false;
    // The views are the layout's: a protected plan takes them too.
    if (command != kLoadViews && (doc->ReadOnly || doc->IsWriteProtected())) return false;
    const std::optional<std::wstring> path = ChooseDocumentFile(&frame);
    if (!path) return false;
    bool done = false;
    switch (command) {
        case kLoadViews: return frame.LoadViewsOfFile(*path, true);
        case kImportFieldSettings: done = collection_import::ImportFieldSettingsFromFile(*doc, *path); break;
        case kImportFilters: done = collection_import::ImportFiltersFromFile(*doc, *path); break;
        default: return false;
    }
    if (!done) return false;
    frame.RefreshViewPartTrees();
    frame.RefreshAfterChange(0, nullptr, 0);
    return true;
}

}  // namespace lumora
