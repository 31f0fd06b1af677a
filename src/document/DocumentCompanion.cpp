// The content that a document takes from other document files: the
// companion files that the options name for it, and appended projects.
#include <algorithm>
#include <filesystem>
#include <iterator>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

bool CVexoDoc::OpenViewsOfFile(const std::wstring& path, bool keepViews, CDocView* shown) {
    CVexoDoc scratch;
    // Read-only, internal and without companions of its own: no lock, no
    // recent-file entry, no questions about its content.
    scratch.ReadOnly = true;
    scratch.InternalDocument = true;
    scratch.RecoveryExcluded = true;
    // The file's views are made for this document and land in its list; a
    // file that fails to load leaves the views as they were.
    scratch.BaseDocument = this;
    scratch.AddViews = true;
    std::vector<std::unique_ptr<CDocView>> before = std::move(Views);
    Views.clear();
    const bool ok = scratch.OnOpenDocument(path);
    scratch.OnCloseDocument();
    if (!ok) {
        Views = std::move(before);
        return false;
    }
    if (keepViews) {
        Views.insert(Views.begin(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
        return true;
    }
    // The shown view stays on screen with the file's first view in it.
    if (shown && std::any_of(before.begin(), before.end(), [shown](const auto& v) { return v.get() == shown; })) {
        std::vector<std::unique_ptr<CDocView>> read = std::move(Views);
        Views = std::move(before);
        std::vector<CDocView*> states;
        for (auto& view : read) states.push_back(view.get());
        if (!RestoreViews(shown, states)) Views = std::move(read);
    }
    return true;
}

bool CVexoDoc::AppendProjectFile(const std::wstring& path) {
    CProject* target = GetProject(0);
    if (MultiProject || !target || IsWriteProtected()) return false;
    CVexoDoc scratch;
    scratch.ReadOnly = true;
    scratch.InternalDocument = true;
    scratch.RecoveryExcluded = true;
    const bool ok = scratch.OnOpenDocument(path);
    CProject* source = ok ? scratch.GetProject(0) : nullptr;
    if (source) target->AppendProject(source);
    scratch.OnCloseDocument();
    return source != nullptr;
}

void CVexoDoc::OpenCompanionFiles(const std::wstring& path) {
    for (const CVexoData::DocViewEntry& entry : Options().DocViews) {
        if (!EqualsNoCase(entry.DocumentPath, path) && !EqualsPath(entry.DocumentPath, path)) continue;
        std::error_code ec;
        if (entry.FilePath.empty() || !std::filesystem::is_regular_file(PathOf(entry.FilePath), ec))
            continue;
        OpenViewsOfFile(entry.FilePath, false);
    }
}

}  // namespace lumora
