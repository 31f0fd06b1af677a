// The field list of the task dialog's assignments table
// ("Task_Fields_3_5.txt" in the product folder): one setting a line,
// "name;value", names compared without regard to case.
//   RowHeight     the rows' height, at least 5 (16)
//   HeaderHeight  the header's height: above 10 held at 200, else 10 (16)
//   RowNumber     the row-number column's width, 10 to 1200 (22)
//   any other     a field of the assignments' collection and its column's
//                 width (10 to 1200); a name that is no field is passed over
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumora {

class CBaseArray;

struct CTaskFieldList {
    int RowHeight = 16;
    int HeaderHeight = 16;
    int RowNumber = 22;
    // Field numbers and widths, in file order.
    std::vector<std::pair<int, int>> Columns;
};

CTaskFieldList ParseTaskFieldList(const std::wstring& text, CBaseArray* assignments);
// The same from the file; a file that cannot be opened gives the defaults.
CTaskFieldList ReadTaskFieldList(const std::wstring& path, CBaseArray* assignments);

}  // namespace lumora
