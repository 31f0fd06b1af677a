// What the project server's calls answer: a call result (a result code, a
// status, a message text and a value) and the objects of its values. Lists
// are 1-based with a count. Times are texts "%Y-%m-%dT%H:%M:%S" of the
// server's wall-clock time, empty when the server has none. An object that
// the server may leave out is optional; callers test it before use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/QumoError.h"

namespace lumora {

template <class T>
class CQumoList {
public:
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    // The item at a 1-based index; null outside 1 to Count.
    const T* Item(int32_t index) const {
        return index >= 1 && index <= Count() ? &m_items[static_cast<size_t>(index - 1)] : nullptr;
    }
    T* Item(int32_t index) {
        return index >= 1 && index <= Count() ? &m_items[static_cast<size_t>(index - 1)] : nullptr;
    }
    void Add(T item) { m_items.push_back(std::move(item)); }
    T& Last() { return m_items.back(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

// A call's outcome. Code below 0: the call itself failed (Message says
// why); Status -1: the server refused what was asked (Message says why).
template <class T>
struct QumoCall {
    int32_t Code = QumoCode::Ok;
    int32_t Status = 0;
    std::wstring Message;
    std::optional<T> Value;

    bool Failed() const { return Code < 0; }
    bool Refused() const { return Status == -1; }

    static QumoCall Done(T value) {
        QumoCall c;
        c.Value = std::move(value);
        return c;
    }
    static QumoCall Failure(int32_t code, std::wstring message) {
        QumoCall c;
        c.Code = code;
        c.Status = -1;
        c.Message = std::move(message);
        return c;
    }
    static QumoCall Refusal(std::wstring message) {
        QumoCall c;
        c.Status = -1;
        c.Message = std::move(message);
        return c;
    }
    // A call that ran and has no value to give.
    static QumoCall Empty(std::wstring message = std::wstring()) {
        QumoCall c;
        c.Message = std::move(message);
        return c;
    }
};

struct QumoVersion {
    int32_t Major = 0, Minor = 0, Build = 0;
};

// --- The project list ---

// The four texts of a project: its two codes, its name and its date.
struct QumoProjectDetail {
    std::wstring First, Second, Name, Fourth;
};

struct QumoReservation {
    std::wstring Time;
    // The holder's name as the server records it for the holder's role
    // (empty: nobody holds it).
    std::wstring Holder;
    // Who saved the project last.
    std::wstring SecondUser;
    // Whether the holder, and the last saver, is the role logged in: the
    // names shown need not be the ones the planner's program uses.
    bool HeldByCaller = false;
    bool SavedByCaller = false;
};

struct QumoProjectEntry {
    // The decimal project id.
    std::wstring Identifier;
    std::optional<QumoProjectDetail> Detail;
    std::wstring Group;
    std::wstring RootLocation;
    // "ReadOnly" opens the project for reading only.
    std::wstring State;
    std::optional<QumoReservation> Reservation;
};

struct QumoProjectState {
    std::wstring Identifier;
    std::wstring TimeStamp;
};

// --- External data ---

struct QumoExternalDataItem {
    std::wstring DataType;
    std::wstring Name;
};

struct QumoExternalData {
    std::wstring TimeStamp;
    std::wstring Data;
};

// --- Planning data ---

struct QumoLocation {
    std::wstring FirstText;
    std::wstring Name;
    std::wstring Memo;
    std::optional<int32_t> Order;
};

struct QumoResource {
    std::wstring Identifier;
    std::wstring Name;
    int32_t Number1 = 0, Number2 = 0;
    double Amount = 0;
};

struct QumoResourceRow {
    std::wstring Identifier;
    std::wstring Code;
    int32_t Number1 = 0, Number2 = 0;
    double Amount = 0;
};

struct QumoComponentText {
    std::wstring Code;
    std::wstring Name;
};

struct QumoTaskComponent {
    std::wstring Identifier;
    std::wstring Kind = L"SCHEDULING";
    QumoComponentText Text;
    std::wstring Memo;
    std::wstring Unit;
    std::optional<std::wstring> RateUnit;
    // The day capacity.
    double Capacity = 0;
    CQumoList<QumoResourceRow> ResourceRows;
    // Given for the components of schedule tasks.
    std::wstring Modified;
};

struct QumoQuantity {
    std::optional<double> Amount;
    std::wstring Unit;
};

struct QumoHourRow {
    std::wstring AssignmentIdentifier;
    double Hours = 0;
};

struct QumoResourceType {
    std::wstring Code, Name, Class;
};

struct QumoComponentClass {
    std::wstring Class, Code, Name;
};

struct QumoSpace {
    std::wstring Space, Group;
};

struct QumoCost {
    std::optional<double> UnitCost;
    std::wstring Currency;
};

struct QumoProperty {
    std::wstring Name, Value;
};

struct QumoAssemblyComponent {
    std::wstring Identifier;
    std::wstring Kind = L"COMPONENT";
    std::wstring Id1, Id2;
    std::optional<double> HoursPerUnit;
    QumoResourceType ResourceType;
    std::optional<QumoComponentClass> ComponentClass;
    std::optional<QumoSpace> Space;
    std::optional<std::wstring> Note;
    bool Summing = false;
    std::optional<QumoCost> Cost;
    CQumoList<QumoProperty> Properties;
};

struct QumoAssemblySchedule {
    std::wstring Identifier;
    std::wstring Kind = L"COMPONENT";
    QumoQuantity Quantity;
    std::wstring Start, Finish;
};

struct QumoAssembly {
    QumoAssemblyComponent Component;
    QumoAssemblySchedule Schedule;
};

struct QumoLocationEntry {
    std::wstring Location;
    double Hours = 0;
    QumoQuantity Quantity;
    CQumoList<QumoHourRow> HourRows;
    CQumoList<QumoAssembly> Assemblies;
    std::wstring FurtherText;
};

struct QumoTaskSchedule {
    std::wstring Identifier;
    std::wstring Kind = L"SCHEDULING";
    std::wstring Start, Finish;
    double Hours = 0;
    // The duration: read in hours; a save sends days of 8 hours.
    double DurationHours = 0;
    double DurationDays = 0;
    CQumoList<QumoLocationEntry> Locations;
};

struct QumoScheduleTask {
    std::optional<QumoTaskComponent> Component;
    std::optional<QumoTaskSchedule> Schedule;
};

struct QumoScheduleTaskList {
    std::wstring TimeStamp;
    CQumoList<QumoScheduleTask> Tasks;
};

}  // namespace lumora
