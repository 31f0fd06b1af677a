#include "model/VexoData.h"

#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora {

CVexoData::CVexoData() = default;

void CVexoData::ReadDocViews(std::wstring_view text) {
    DocViews.clear();
    auto unquoted = [](std::wstring_view part) {
        std::wstring out(part);
        std::erase(out, L'"');
        return out;
    };
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring_view::npos) end = text.size();
        const std::wstring line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        const size_t start = line.find_first_not_of(L';');
        if (start == std::wstring::npos) continue;
        const size_t split = line.find(L';', start);
        DocViewEntry entry;
        entry.DocumentPath = unquoted(std::wstring_view(line).substr(start, split == std::wstring::npos ? std::wstring::npos : split - start));
        if (split != std::wstring::npos) entry.FilePath = unquoted(std::wstring_view(line).substr(split + 1));
        if (EqualsNoCase(entry.DocumentPath, entry.FilePath)) continue;
        DocViews.push_back(std::move(entry));
    }
}

CVexoData& Options() {
    static CVexoData options;
    // Value texts follow the program's options.
    static const bool shared = (SetValueOptions(&options), true);
    (void)shared;
    return options;
}

}  // namespace lumora
