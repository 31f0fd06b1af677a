// The SQLite ODBC driver that the database tests reach their SQLite files
// through.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Text.h"

namespace lumora::test {

// The name of the SQLite 3 ODBC driver as odbcinst lists it, empty when
// none is installed.
inline std::wstring SqliteOdbcDriver() {
    FILE* pipe = ::popen("odbcinst -q -d 2>/dev/null", "r");
    if (!pipe) return {};
    std::string all;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) all += buffer;
    ::pclose(pipe);
    for (const char* name : {"[SQLite3]", "[SQLite 3]"}) {
        if (all.find(name) != std::string::npos) {
            std::string n(name);
            return FromUtf8(n.substr(1, n.size() - 2));
        }
    }
    return {};
}

}  // namespace lumora::test
