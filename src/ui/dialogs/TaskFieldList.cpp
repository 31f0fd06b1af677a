#include "ui/dialogs/TaskFieldList.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "model/core/TextUtil.h"
#include "model/records/BaseArray.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

namespace {
constexpr size_t kLineLimit = 1023;

int Whole(const std::wstring& text) {
    const double v = TextToDouble(text);
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -1.0e6, 1.0e6));
}
}  // namespace

CTaskFieldList ParseTaskFieldList(const std::wstring& text, CBaseArray* assignments) {
    CTaskFieldList list;
    std::wistringstream in(text);
    std::wstring raw;
    while (std::getline(in, raw)) {
        if (raw.size() > kLineLimit) raw.resize(kLineLimit);
        const std::wstring line = Trim(raw);
        if (line.empty()) continue;
        const size_t at = line.find(L';');
        const std::wstring name = Trim(line.substr(0, at));
        const std::wstring value = at == std::wstring::npos ? std::wstring() : Trim(line.substr(at + 1));
        const int v = Whole(value);
        if (EqualsNoCase(name, L"RowHeight")) {
            list.RowHeight = std::max(v, 5);
        } else if (EqualsNoCase(name, L"HeaderHeight")) {
            list.HeaderHeight = v > 10 ? std::min(v, 200) : 10;
        } else if (EqualsNoCase(name, L"RowNumber")) {
            list.RowNumber = std::clamp(v, 10, 1200);
        } else if (assignments) {
            // By the field's code name, else by its caption.
            int field = assignments->FindField(name, 1);
            if (field < 0) field = assignments->FindField(name, 0);
            if (field >= 0) list.Columns.emplace_back(field, std::clamp(v, 10, 1200));
        }
    }
    return list;
}

CTaskFieldList ReadTaskFieldList(const std::wstring& path, CBaseArray* assignments) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return CTaskFieldList();
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseTaskFieldList(FromUtf8(bytes), assignments);
}

}  // namespace lumora
