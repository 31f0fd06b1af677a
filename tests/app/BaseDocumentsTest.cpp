#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/BaseDocuments.h"
#include "document/LockRecord.h"
#include "document/VexoDoc.h"
#include "platform/FilePath.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/grid/ModelTables.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPlaceDiagramName = 35830, kTaskCaption = 106;

struct Folder {
    Folder() {
        std::string t = (fs::temp_directory_path() / "lumora_basedocs_XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(path); }
    void Write(const fs::path& name, const std::string& text) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << text;
    }
    fs::path path;
};

std::vector<std::wstring> ViewNames(const fs::path& file) {
    // The writer's lock on the file is its own process's.
    CVexoLockList::Instance().Release(TextOf(file));
    // The stored views are read as the program reads them.
    CVexoDoc::SetViewFactory(&CVexoView::MakeStoredView);
    CVexoDoc doc;
    doc.ReadOnly = true;
    EXPECT_TRUE(doc.OnOpenDocument(TextOf(file))) << file << ": " << ToUtf8(doc.LastLoadError);
    std::vector<std::wstring> names;
    for (const auto& view : doc.Views) names.push_back(view->GetViewName());
    doc.OnCloseDocument();
    CVexoDoc::SetViewFactory(nullptr);
    return names;
}

bool Has(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(BaseDocuments, EachLanguageNamesItsViewsAndTablesFromItsOwnTables) {
    Folder f;
    // The second file of a language comes after the first, as the program
    // reads them.
    f.Write("lang/Fin/strings.txt", "35830\tPaikkakaavio\n106\tTehtava\n");
    f.Write("lang/Sve/strings-a.txt", "35830\tPlatsdiagram\n");
    f.Write("lang/Sve/strings-b.txt", "106\tAktivitet\n");
    const std::wstring englishTask = LoadResString(kTaskCaption);
    const std::wstring englishPlaces = LoadResString(kPlaceDiagramName);
    ASSERT_FALSE(englishPlaces.empty());
    WriteLanguageBaseDocuments(f.path / "out", nullptr, nullptr, f.path / "lang", [](CVexoDoc& doc) {
        auto places = std::make_unique<CVexoView>();
        places->ViewName = LoadResString(kPlaceDiagramName);
        doc.Views.push_back(std::move(places));
        AddModelTables(doc);
    });
    struct Case {
        const char* file;
        std::wstring places, task;
    };
    const Case cases[] = {
        {"BaseFin_3_5.vxd", L"Paikkakaavio", L"Tehtava"},
        {"BaseSve_3_5.vxd", L"Platsdiagram", L"Aktivitet"},
        {"BaseEng_3_5.vxd", englishPlaces, englishTask},
        // No tables of its own: the built-in English names.
        {"BaseDan_3_5.vxd", englishPlaces, englishTask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::wstring> names = ViewNames(f.path / "out" / c.file);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), c.places);
        EXPECT_TRUE(Has(names, c.task)) << ToUtf8(c.task);
    }
    // Writing leaves the built-in tables in use.
    EXPECT_EQ(LoadResString(kTaskCaption), englishTask);
}

}  // namespace
}  // namespace lumora::test
