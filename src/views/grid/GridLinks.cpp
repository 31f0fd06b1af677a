// Opening a cell's hyperlink after a long press, through the desktop's
// opener: web and mail links and existing files that are not programs, as
// one argument, never through a shell.
#include <algorithm>
#include <cwctype>

#include "model/records/BaseData.h"
#include "platform/Opener.h"
#include "platform/Process.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int64_t kLongPressMs = 700;
}  // namespace

bool CGridTable::CheckLinkTarget(const std::wstring& link, std::vector<std::wstring>& argv) {
    argv.clear();
    // A link typed into a cell never carries characters that a shell or the
    // handler would read as more than the target.
    for (wchar_t ch : link)
        if ((ch < 0x20 && ch != L'\t') || ch == 0x7f || std::wcschr(L"`$;|<>\"'\\", ch)) return false;
    std::wstring argument;
    if (!CheckOpenTarget(link, argument)) return false;
    argv = {L"xdg-open", argument};
    return true;
}
bool CGridTable::OpenLinkOnRelease(GridPoint press, GridPoint release, int64_t heldMs) {
    if (press.x != release.x || press.y != release.y || heldMs <= kLongPressMs) return false;
    int column = 0, row = 0;
    HitTestRow(release, &column, &row, nullptr);
    CBaseData* object = GetRowObject(row);
    if (!object || !IsRowDataRow(row) || column < 0 || column >= GetColumnCount()) return false;
    CHyperLink link;
    if (object->FindHyperLink(GetColumnFieldId(column), &link) < 0) return false;
    std::vector<std::wstring> argv;
    if (!CheckLinkTarget(link.Text, argv)) return false;
    return StartProcess(argv);
}

}  // namespace lumora
