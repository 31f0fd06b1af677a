// Process-wide switches that loading, exchange and undo raise and lower
// around their work. They are changed only on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace lumora {

// A process-wide switch that only a guard changes: ValueGuard sets it for
// the guard's scope and gives the earlier value back on leaving it, also
// when an exception leaves it. Everything else only reads it.
template <class T>
class ValueGuard;
class TextFormScope;
template <class T>
class ScopedGlobal {
public:
    constexpr explicit ScopedGlobal(T initial) : m_value(initial) {}
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;
    operator const T&() const { return m_value; }
    const T& Get() const { return m_value; }
    const T* operator->() const { return &m_value; }

private:
    friend class ValueGuard<T>;
    friend class TextFormScope;
    T m_value;
};

// Raised while a document loads, an import runs or undo/redo is applied;
// model objects drop their calendar cache while it is above 0.
extern std::atomic<int> CalendarCacheBypass;
// On while the program's own XML is written or read and during the
// procurement import: a typed id must then be unique.
extern ScopedGlobal<bool> ExchangeUniqueIds;
// On except during the procurement import and while a server project is
// opened: field 0 (the server id) cannot be set through the field interface.
extern ScopedGlobal<bool> ServerIdProtection;
// Decimals that replace every field's own decimals; -1 = none.
extern ScopedGlobal<int> DecimalsOverride;
// On while a project is opened from the project server: setters stamp no
// change times.
extern ScopedGlobal<bool> ServerOpenMode;
// On while tasks are loaded from the relational database and while events
// are imported from a CSV file.
extern ScopedGlobal<bool> ImportMode;
// On while a copy of an element must not take over the other's server id.
extern ScopedGlobal<bool> CopyWithoutServerIds;

// On while references are exchanged as ids: the exchanges above, the
// configuration XML and copies of collections through memory archives.
extern ScopedGlobal<bool> IdExchangeMode;
// On while some main-frame commands run: field setters do not stamp the
// change time.
extern ScopedGlobal<bool> StampSuspended;
// On while text and CSV files are imported: mode texts "1", "0" and "" have
// their file meanings.
extern ScopedGlobal<bool> TextImportMode;
// Set while an iCalendar file is imported: resources it names join the
// document's resource list.
extern ScopedGlobal<bool> ICalendarImportUnderWay;

// On for one drawing call of the graph view while it paints the values of
// the comparison document.
extern ScopedGlobal<bool> CompareDrawing;
// On while the matrix view builds its cells: an assignment then also
// belongs to every task above its own.
extern ScopedGlobal<bool> MatrixSummaryMode;

// The form field and value texts are written and read in. The exchanges,
// the stores, the formula evaluator and the editors each name theirs; the
// field-text calls take it (FieldTextIn), and the formatters
// below them read it from TextMode, which only a TextFormScope sets.
struct TextForm {
    bool Numeric = false;     // coded fields as numbers, references as ids: own XML, procurement
    bool Exchange = false;    // import transports and table exchange
    bool Storage = false;     // files: the document records, own XML, options XML
    bool ProjectXml = false;  // the project XML exchange
    bool Edit = false;        // forms, dialogs and the properties pane read texts for editing
    bool Grouping = true;     // digit grouping
    bool UnitNames = true;    // unit names after durations
    bool operator==(const TextForm&) const = default;
    // This form with one of its marks changed.
    TextForm With(bool TextForm::*mark, bool on) const {
        TextForm f = *this;
        f.*mark = on;
        return f;
    }
};
extern ScopedGlobal<TextForm> TextMode;
// Held per thread: a formula read in a parallel loop switches it for its
// own thread only.
extern thread_local ScopedGlobal<bool> FormulaText;  // operands of the formula evaluator
extern ScopedGlobal<wchar_t> PercentSign;  // written after percentages; 0 = none
// On while importers that name places by their unique id set the place
// level texts, which are otherwise derived from the outline.
extern ScopedGlobal<bool> PlaceByUniqueIdMode;

// Application mode switches that the calendar and milestone code reads.
extern ScopedGlobal<bool> XmlSettingsWriting;  // the settings file is written as XML: a day's text has all four intervals
extern ScopedGlobal<bool> ChangeStamping;      // style edits stamp the change time; on by default
extern ScopedGlobal<bool> PlainProjectXml;     // project XML without the program's own additions (exception fills)
extern ScopedGlobal<bool> FormulasOff;        // calculated fields answer their own values
// The program's date format (a wcsftime pattern) for dates of objects that
// belong to no collection.
extern std::wstring ProgramDateFormat;

// The decimal mark of the user-interface language (what "%.*lf" writes in
// the C library of that language); '.' or ','.
extern ScopedGlobal<wchar_t> LanguageDecimalMark;

// The user's number settings (at most 4 characters each), seated by the
// application's guards at start-up and on a language change; nothing reads them from the process locale. The
// decimal separators replace the language's decimal mark where that mark is
// "," (as "%.*lf" writes it), so with the built-in English language they
// change nothing. Defaults: "," and "," (the separators of the program's home
// languages) and the euro sign.
extern ScopedGlobal<std::wstring> DecimalSeparator;
extern ScopedGlobal<std::wstring> MoneyDecimalSeparator;
extern ScopedGlobal<std::wstring> CurrencySymbol;

// Field texts in the form of the exchanges (numbers for list fields, no
// unit suffixes), and in the form of the document records.
inline bool ExchangeTextMode() { return TextMode->Numeric || TextMode->Exchange; }
inline bool PlainTextMode() { return TextMode->Storage; }

// Raises a counter for the lifetime of the guard.
class CounterGuard {
public:
    explicit CounterGuard(std::atomic<int>& counter) : m_counter(counter) { ++m_counter; }
    ~CounterGuard() { --m_counter; }
    CounterGuard(const CounterGuard&) = delete;
    CounterGuard& operator=(const CounterGuard&) = delete;

private:
    std::atomic<int>& m_counter;
};

// Sets a flag for the lifetime of the guard and gives back the earlier value
// on every exit.
template <class T>
class ValueGuard {
public:
    ValueGuard(T& target, T value) : m_target(target), m_saved(target) { m_target = value; }
    ValueGuard(ScopedGlobal<T>& target, T value) : ValueGuard(target.m_value, value) {}
    ~ValueGuard() { m_target = m_saved; }
    ValueGuard(const ValueGuard&) = delete;
    ValueGuard& operator=(const ValueGuard&) = delete;

private:
    T& m_target;
    T m_saved;
};
template <class T>
ValueGuard(ScopedGlobal<T>&, T) -> ValueGuard<T>;

// Sets the text form for the scope's lifetime, whole or one mark of it, and
// gives back the earlier form (or mark) on every exit. A mark alone is
// written and restored alone: loads read the form on helper threads.
class TextFormScope {
public:
    explicit TextFormScope(const TextForm& form) : m_saved(TextMode.m_value) { TextMode.m_value = form; }
    TextFormScope(bool TextForm::*mark, bool on) : m_mark(mark), m_savedMark(TextMode.m_value.*mark) {
        TextMode.m_value.*mark = on;
    }
    ~TextFormScope() {
        if (m_mark) TextMode.m_value.*m_mark = m_savedMark;
        else TextMode.m_value = m_saved;
    }
    TextFormScope(const TextFormScope&) = delete;
    TextFormScope& operator=(const TextFormScope&) = delete;

private:
    bool TextForm::*m_mark = nullptr;
    bool m_savedMark = false;
    TextForm m_saved;
};

}  // namespace lumora
