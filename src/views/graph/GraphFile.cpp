// Graph definition files (".grf"): exactly the bytes of the graph's
// settings archive at the program's revision, without revision streams.
//
// A file is outside input without any header, so a load reads it into a
// scratch graph first; only a file read whole, to its last byte, is applied
// to this graph, as one undo step. Saving writes beside the target and
// renames over it.
#include <wx/filedlg.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "views/graph/Graph.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

// A file larger than this is no graph definition.
constexpr std::uintmax_t kMaxGraphFile = 64u << 20;

}  // namespace

std::function<std::wstring(bool)>& CGraph::GraphFileQuestion() {
    static std::function<std::wstring(bool)> question;
    return question;
}

std::vector<uint8_t> CGraph::GraphFileBytes() {
    CVexoArchive ar;
    ar.SetRevision(CVexoVersion::CurrentRevision);
    SerializeSettings(ar);
    return ar.TakeBytes();
}

bool CGraph::ApplyGraphFileBytes(const std::vector<uint8_t>& bytes, std::wstring& error) {
    if (bytes.empty()) {
        error = L"The graph file is empty.";
        return false;
    }
    try {
        CGraph scratch;
        scratch.ViewPart = ViewPart;
        scratch.View = View;
        scratch.Table = Table;
        CVexoArchive ar(bytes);
        ar.SetRevision(CVexoVersion::CurrentRevision);
        scratch.SerializeSettings(ar);
        if (ar.Remaining() != 0) {
            error = L"The graph file holds more than one graph.";
            return false;
        }
    } catch (const CException& e) {
        error = L"The file is not a graph file: " + std::wstring(e.what(), e.what() + std::strlen(e.what()));
        return false;
    } catch (const std::exception&) {
        error = L"The file is not a graph file.";
        return false;
    }
    RecordUndo(717, [&] {
        CVexoArchive ar(bytes);
        ar.SetRevision(CVexoVersion::CurrentRevision);
        SerializeSettings(ar);
        CurrentField = -1;
    });
    UpdateButtonFaces();
    // The part's table shows its first sheet again with fresh tabs.
    if (auto* part = dynamic_cast<CVexoViewPart*>(ViewPart)) {
        part->FillTableTabs(-1);
        part->SelectTableLayout(0);
    }
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
    return true;
}

bool CGraph::WriteGraphFile(const std::wstring& path, std::wstring& error) {
    const std::vector<uint8_t> bytes = GraphFileBytes();
    const std::filesystem::path target = PathOf(path);
    std::filesystem::path aside = target;
    aside += ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(aside, ec);
            error = L"The graph file could not be written: " + path;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(aside, target, ec);
    if (ec) {
        std::filesystem::remove(aside, ec);
        error = L"The graph file could not be written: " + path;
        return false;
    }
    return true;
}

bool CGraph::ReadGraphFile(const std::wstring& path, std::wstring& error) {
    const std::filesystem::path file = PathOf(path);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxGraphFile) {
        error = L"The graph file could not be read: " + path;
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = L"The graph file could not be read: " + path;
        return false;
    }
    return ApplyGraphFileBytes(bytes, error);
}

void CGraph::SaveGraphFile() {
    std::wstring path;
    if (GraphFileQuestion()) {
        path = GraphFileQuestion()(true);
    } else {
        wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, "Vexo.grf", "Graph files|*.grf",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() == wxID_OK) path = dialog.GetPath().ToStdWstring();
    }
    if (path.empty()) return;
    std::wstring error;
    if (!WriteGraphFile(path, error)) ShowErrorMessage(error);
}

void CGraph::LoadGraphFile() {
    std::wstring path;
    if (GraphFileQuestion()) {
        path = GraphFileQuestion()(false);
    } else {
        wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, "Vexo.grf", "Graph files|*.grf",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) path = dialog.GetPath().ToStdWstring();
    }
    if (path.empty()) return;
    std::wstring error;
    if (!ReadGraphFile(path, error)) ShowErrorMessage(error);
}

}  // namespace lumora
