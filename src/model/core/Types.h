// Basic value types of the model.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

// Seconds since 1970-01-01 00:00 of local wall-clock time, treated as UTC;
// 0 means "no date".
using TimeValue = int64_t;

// The double that marks an undefined number; it counts as 0 in sums.
constexpr double NoValue = -9.123e19;
inline bool IsNoValue(double v) { return v == NoValue; }
inline double ValueOrZero(double v) { return v == NoValue ? 0.0 : v; }

// Marks an open end of a span.
constexpr TimeValue OpenEndTime = 32535244799LL;

// Largest duration that periods and value blocks store.
constexpr int64_t MaxDuration = 0x7FFFFFFF;
inline int64_t CapDuration(int64_t seconds) { return seconds > MaxDuration ? MaxDuration : seconds; }

// Data-type codes shared by the document, the view parts and the tables.
namespace DataType {
enum : int {
    None = 0,
    Task = 1,
    Assignment = 2,
    TaskPool = 3,
    Resource = 4,
    PoleSpace = 6,
    Place = 7,
    Link = 8,
    Project = 9,
    TaskRegister = 10,
    Calendar = 11,
    ResourceRegister = 13,
    ProjectRegister = 14,
    PeriodValue = 15,
    PlaceRegister = 16,
    Effort = 17,
    ProgressRow = 18,
    CalculationRow = 19,
    Period = 20,
    Area = 21,
    SupplyPool = 23,
    Supply = 24,
    Progress = 26,
    PlaceTask = 36,
    WeekTask = 40,
    WeekTaskPool = 41,
    Milestone = 44,
};
}

}  // namespace lumora
