#include "model/records/Sql.h"

namespace lumora {

std::wstring SqlIdentifier(const std::wstring& name) {
    std::wstring out = L"[";
    for (wchar_t c : name) {
        out.push_back(c);
        if (c == L']') out.push_back(L']');
    }
    out.push_back(L']');
    return out;
}

std::wstring SqlLiteral(const std::wstring& value) {
    if (value == L"NULL") return value;
    bool integer = !value.empty();
    for (size_t k = 0; k < value.size() && integer; ++k) {
        wchar_t c = value[k];
        if (!(c >= L'0' && c <= L'9') && !(k == 0 && c == L'-' && value.size() > 1)) integer = false;
    }
    if (integer) return value;
    std::wstring out = L"'";
    for (wchar_t c : value) {
        out.push_back(c);
        if (c == L'\'') out.push_back(L'\'');
    }
    out.push_back(L'\'');
    return out;
}

std::wstring LinkTableSql(const std::wstring& tableName) {
    return L"CREATE TABLE " + SqlIdentifier(tableName) +
           L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), START_ID INTEGER NOT NULL, END_ID "
           L"INTEGER NOT NULL, PRIMARY KEY (PROJ_ID, ID), FOREIGN KEY(PROJ_ID,START_ID) REFERENCES TASK(PROJ_ID,ID), "
           L"FOREIGN KEY(PROJ_ID,END_ID) REFERENCES TASK(PROJ_ID,ID))";
}

}  // namespace lumora
