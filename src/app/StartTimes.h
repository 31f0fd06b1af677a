// Where start-up spends its time: with LUMORA_START_TIMES naming a file,
// the program notes the time of each start-up step and of the first paint
// of the first view's table and chart, writes them there and closes, so
// that the whole process from exec to the drawn window can be timed from
// outside and the steps compared between builds.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace lumora {

class CVexoApp;

struct StartMark {
    std::string name;
    double ms = 0;   // since the program's entry point
    double cpu = 0;  // processor time of the process by then
};

// The marks as text, one "name ms step_ms cpu_ms" line each: the time since
// the entry point and since the mark before, and the processor time spent
// (which a busy machine stretches less than the wall clock).
std::string StartTimesText(const std::vector<StartMark>& marks, double beforeEntryMs);

// Installs the hooks when the variable names a file; answers whether it did.
bool RecordStartTimes(CVexoApp& app, std::chrono::steady_clock::time_point entry);

}  // namespace lumora
