// The start-up chores that fill the common data folder and two lists of the
// application: the user files that come with the program, the predefined
// elements and the model documents.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/schedule/pools/RATU.h"
#include "model/schedule/project/TypeCaptions.h"
#include "app/VexoApp.h"
#include "document/VexoDoc.h"
#include "model/options/ConfigText.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "ui/lists/VexoModelList.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/IMainFrame.h"

namespace lumora {

namespace {

int DataTypeString(int type) {
    switch (type) {
    case 1: return 106;
    case 2: return 107;
    case 3: return 108;
    case 4: return 109;
    case 7: return 71;
    case 8: return 621;
    case 9: return kProjectTypeCaption;
    case 11: return 729;
    case 15: return 712;
    case 17: return kEffortTypeCaption;
    case 20: return 758;
    default: return 0;
    }
}

int ViewKindString(int kind) {
    switch (kind) {
    case 1: return 720;
    case 2: return 464;
    case 3: return 716;
    case 4: return 717;
    case 5: return 718;
    case 6: return 657;
    case 7: return 719;
    case 9: return 729;
    default: return 0;
    }
}

bool IsElementDataType(int type) {
    static const int valid[] = {1, 2, 3, 4, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 23, 24, 26, 40, 44};
    return std::find(std::begin(valid), std::end(valid), type) != std::end(valid);
}

std::wstring TextOfId(int id) { return id ? LoadResString(id) : std::wstring(); }

}  // namespace

void CVexoPreDefElement::SetName(const std::wstring& text) {
    std::wstring name = Trim(text);
    if (name.empty()) {
        if (ViewKind == 8) {
            name = LoadResString(550);
        } else {
            name = TextOfId(DataTypeString(DataType)) + L" " + TextOfId(ViewKindString(ViewKind));
            SentenceCase(name);
        }
    }
    Name = name;
}

void CVexoApp::CopyUserFiles(const std::wstring& programFolder, const std::wstring& commonFolder) {
    std::error_code ec;
    // The work-content library that comes with the program, unless the
    // common folder has one (a site's own library stays).
    {
        const std::filesystem::path library = PathOf(WithSlash(programFolder) + L"KarvoLumora-RATU.DAT");
        const std::filesystem::path target = PathOf(CRATUArray::DatPath(WorkLibraryPath()));
        if (std::filesystem::is_regular_file(library, ec) && !std::filesystem::exists(target, ec)) {
            std::filesystem::create_directories(target.parent_path(), ec);
            std::filesystem::copy_file(library, target, std::filesystem::copy_options::skip_existing, ec);
        }
    }
    const std::wstring source = WithSlash(programFolder) + L"User_3_5";
    const bool present = std::filesystem::is_directory(PathOf(source), ec);
    if (!present) return;
    SetSplashStatus(L"Copying user files...");
    if (!std::filesystem::is_directory(PathOf(commonFolder), ec)) {
        // The folder and its parents: on a first start none of them exists.
        std::filesystem::create_directories(PathOf(commonFolder), ec);
        if (ec) {
            ShowMessageBox(Format(L"Error %d copying user files:\n%s\n%s", ec.value(), source, commonFolder));
            return;
        }
    }
    // Files already in the common folder are never overwritten, so that a
    // user's changed options and configuration files stay.
    CopyFolder(source, commonFolder, {L"Orsella.cfg", L"KarvoLumora_3_5.cfg"});
}

void CVexoApp::LoadPreDefElements() {
    const std::wstring folder = GetCommonFolder() + L"/Karvo Lumora 3.5/";
    std::vector<std::wstring> lines;
    bool sectioned = true;
    if (!ReadConfigLines(folder + L"Elements_3_5.txt", 127, lines)) {
        sectioned = false;
        if (!ReadConfigLines(folder + L"Elements.txt", 127, lines)) return;
    }
    m_PreDefElements.clear();
    bool reading = false;
    for (const std::wstring& line : lines) {
        bool data = false;
        if (!sectioned) {
            data = !line.empty() && line[0] >= L'1';
        } else {
            const std::wstring trimmed = Trim(line);
            if (EqualsNoCase(trimmed, L"[Def]") && m_PreDefElements.empty()) reading = true;
            else if (EqualsNoCase(trimmed, m_strLanguageTag) && !m_strLanguageTag.empty()) reading = true;
            else if (!line.empty() && line[0] == L'[') reading = false;
            else data = reading && !line.empty() && line[0] >= L'1';
        }
        if (!data) continue;
        std::wstring content = line;
        while (!content.empty() && (content.back() == L'\n' || content.back() == L'\r')) content.pop_back();
        const std::vector<std::wstring> fields = SplitTokens(content, L";,");
        CVexoPreDefElement element;
        element.DataType = fields.size() > 0 ? static_cast<int32_t>(LeadingInteger(fields[0])) : 0;
        element.ViewKind = fields.size() > 1 ? static_cast<int32_t>(LeadingInteger(fields[1])) : 0;
        element.SetName(fields.size() > 2 ? fields[2] : std::wstring());
        if (IsElementDataType(element.DataType)) m_PreDefElements.push_back(std::move(element));
    }
}

void CVexoApp::LoadModels() {
    m_Models.clear();
    m_bLoadingModels = true;
    // No folder known: no models (never the working folder's files).
    const std::wstring folder = ModelFolder();
    std::vector<std::wstring> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(PathOf(folder), ec), end; !folder.empty() && !ec && it != end;
         it.increment(ec)) {
        const std::wstring name = TextOf(it->path().filename());
        const size_t n = name.size();
        if (n >= 4 && name[n - 4] == L'.' && ToLowerChar(name[n - 3]) == L'v' && ToLowerChar(name[n - 2]) == L'x')
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names) {
        auto model = std::make_unique<CVexoModelDoc>();
        model->Name = name;
        m_Models.push_back(std::move(model));
        if (m_mainFrame) m_mainFrame->ShowMessageBar(name);
    }
    m_bLoadingModels = false;
    if (m_mainFrame) m_mainFrame->ShowMessageBar(std::wstring());
}

std::vector<std::wstring> CVexoApp::ModelNames() const {
    std::vector<std::wstring> names;
    for (const auto& model : m_Models) names.push_back(model->Name);
    return names;
}

CVexoDoc* CVexoApp::ModelDocument(const std::wstring& name, bool load) {
    for (const auto& model : m_Models) {
        if (!EqualsNoCase(model->Name, name)) continue;
        if (model->Document || !load) return model->Document.get();
        // Read as a model: without its lock, recent-file entry or recovery.
        auto doc = NewDocument();
        doc->ModelDocument = true;
        doc->ReadOnly = true;
        doc->InternalDocument = true;
        doc->RecoveryExcluded = true;
        if (!doc->OnOpenDocument(ModelFolder() + model->Name)) return nullptr;
        model->Document = std::move(doc);
        return model->Document.get();
    }
    return nullptr;
}

}  // namespace lumora
