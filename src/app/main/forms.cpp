// Writes the forms files that come with the program from the text tables of
// resources/forms (a step of the build): "lumora_forms TABLES FOLDER".
// Link.forms holds the link form; Base_3_5.forms and the language variants
// every form; the field lists of the task and task pool dialogs' tables are
// copied beside them.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Languages.h"
#include "model/records/FormControl.h"
#include "platform/Text.h"

namespace {

std::wstring ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return lumora::FromUtf8(bytes);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, path);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumora;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TABLES FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path tables(argv[1]), folder(argv[2]);
    try {
        std::filesystem::create_directories(folder);
        FormControlList link, all;
        FormPageLists linkPages, allPages;
        ParseFormTable(ReadText(tables / "Link.txt"), link, linkPages);
        for (const char* name : {"Link.txt", "Task.txt", "Project.txt", "TaskPool.txt"})
            ParseFormTable(ReadText(tables / name), all, allPages);
        WriteBytes(folder / "Link.forms", FormsFileBytes(link, linkPages));
        const std::vector<uint8_t> base = FormsFileBytes(all, allPages);
        WriteBytes(folder / "Base_3_5.forms", base);
        for (const CLanguageRow& row : Languages()) WriteBytes(folder / ToUtf8(row.Forms), base);
        for (const char* list : {"Task_Fields_3_5.txt", "Taskpool_Fields_3_5.txt"})
            std::filesystem::copy_file(tables / list, folder / list, std::filesystem::copy_options::overwrite_existing);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "forms: %s\n", e.what());
        return 1;
    }
    return 0;
}
