// A small text export of the outside scheduling product in its own layout
// (CR LF, tabs, Windows-1252): two kinds of work, a crew and a machine, a
// summary task over two tasks in another order than their outline, their
// assignments, an event pool and two events (one onto assignment 11, one
// of no assignment). The mapping is the built-in one with the two event
// tables.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/options/VexoData.h"

namespace lumora::test {

inline void WriteBrintaExport(const std::filesystem::path& folder) {
    auto file = [&](const char* name, std::initializer_list<const char*> lines) {
        std::string text;
        for (const char* l : lines) text += std::string(l) + "\r\n";
        std::ofstream(folder / name, std::ios::binary) << text;
    };
    file("JWAKTKAT.TXT", {"FO\tFormwork", "CO\tConcrete"});
    file("JWRESKAT.TXT", {"CAR\tCarpenters\t4\t45\th\tcrew\t\t0"});
    file("JWHANKAT.TXT", {"CRN\tCrane\t120\th\tmachine\t\t*\t1\t0"});
    file("JWAKT.txt", {"1\t1\t\t\t\tBuilding A\t\t\t",
                       "3\t1.2\tCO\t\t\tConcrete A1\t20\tm3\t5000",
                       "2\t1.1\tFO\t\t\tFormwork A1 \xe9tage\t120\tm2\t1500"});
    file("JWRES.TXT", {"2\t10\tCAR\tCarpenters\t1\t1\t40\t\t2\t\t1800\t\t\t\t"});
    file("JWHAN.TXT", {"11\t3\tCRN\tCrane\t8\th\t960\t\t\t1\t0"});
    file("JWTAP.TXT", {"INS\tInspection"});
    file("JWTAPR.TXT", {"11\t3\tCRN\tCrane lift", "12\t2\tINS\tInspection"});
}

inline std::vector<std::wstring> BrintaMapping() {
    std::vector<std::wstring> map(CVexoData::BuiltInImportMap());
    map.push_back(L"EventPool=JWTAP.TXT;Code;Name");
    map.push_back(L"Event=JWTAPR.TXT;ID;TASK_ID;Code;Name");
    return map;
}

}  // namespace lumora::test
