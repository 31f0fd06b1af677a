#include "exchange/BrintaText.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "document/VexoDoc.h"
#include "exchange/CalendarXml.h"
#include "model/core/Globals.h"
#include "model/core/SplitText.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora::brinta {
namespace {

using projxml::Refusal;

// No export of the product comes near these; a file past them is damaged
// or not an export at all.
constexpr std::uintmax_t kMostBytes = 256u << 20;
constexpr size_t kMostColumns = 1024;
// Field 185 of an assignment names its task: it is set once the whole
// line is read, just before the assignment joins its list.
constexpr int kAssignmentTask = 185;
constexpr int kAssignmentType = 2, kLinkType = 8;
// The kind of an assignment read from the events table.
constexpr int32_t kEventKind = 5;

// The parts of a text between any of the marks; empty parts dropped.
std::vector<std::wstring> SplitDropping(const std::wstring& text, const wchar_t* at) {
    std::vector<std::wstring> out;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t to = text.find_first_of(at, from);
        const size_t end = to == std::wstring::npos ? text.size() : to;
        if (end > from) out.push_back(text.substr(from, end - from));
        if (to == std::wstring::npos) break;
        from = to + 1;
    }
    return out;
}

// A file the mapping names is a plain name inside the folder: the mapping
// is outside input and must not reach files elsewhere.
bool IsPlainName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"/\\") == std::wstring::npos &&
           name.find(L'\0') == std::wstring::npos;
}

// The file's lines, each split at tabs. A file exported on the product's
// own system ends its lines with CR LF; one that passed through another
// system may end them with LF alone, which reads the same.
std::vector<std::vector<std::wstring>> ReadLines(const std::wstring& folder, const std::wstring& name) {
    if (!IsPlainName(name)) throw Refusal{0, Format(L"%s: the import mapping names a file outside the folder", name)};
    const std::wstring path = folder + name;
    const std::filesystem::path file = PathOf(path);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw Refusal{0, Format(L"%s: the file cannot be read", path)};
    if (size < 3) throw Refusal{0, Format(L"%s: the file is too short to hold a table", path)};
    if (size > kMostBytes) throw Refusal{0, Format(L"%s: the file is too large for an export", path)};
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw Refusal{0, Format(L"%s: the file cannot be read", path)};
    std::vector<std::vector<std::wstring>> lines;
    int number = 0;
    for (const std::wstring& line : SplitDropping(FromCp1252(bytes), L"\r\n")) {
        ++number;
        // A line of one tab holds one empty value.
        std::vector<std::wstring> values = line == L"\t" ? std::vector<std::wstring>{std::wstring()} : SplitAt(line, L'\t');
        if (values.size() > kMostColumns)
            throw Refusal{number, Format(L"%s, line %d: more than %d columns", path, number, static_cast<int>(kMostColumns))};
        lines.push_back(std::move(values));
    }
    return lines;
}

// The elements of a list by the text of its key field (the id by the
// list's own look-up), first one winning; elements added by the read join
// it, so that a later line of the same key finds them.
class KeyIndex {
public:
    explicit KeyIndex(CBaseArray& list) : m_list(list), m_key(list.GetKeyField()) {}
    // `key` is the line's text of the key field: a new element's own text
    // may already differ (a resource makes a code of another unique).
    CBaseData* Find(CBaseData& made, const std::wstring& key) {
        if (m_key == 1) return m_list.FindById(made.Id);
        if (!m_built) {
            for (CBaseData* d : m_list) m_byKey.emplace(KeyOf(*d), d);
            m_built = true;
        }
        auto it = m_byKey.find(key);
        return it == m_byKey.end() ? nullptr : it->second;
    }
    // An element just added to the list; before the first look-up the
    // index is built from the list itself.
    void Add(CBaseData* element) {
        if (m_built) m_byKey.emplace(KeyOf(*element), element);
    }
    int Key() const { return m_key; }

private:
    std::wstring KeyOf(CBaseData& element) const {
        std::wstring text;
        element.GetFieldText(m_key, text);
        return text;
    }
    CBaseArray& m_list;
    const int m_key;
    bool m_built = false;
    std::unordered_map<std::wstring, CBaseData*> m_byKey;
};

// The collection's settings of a read, given back on every way out.
struct ReadSettings {
    CBaseArray& list;
    std::wstring dates;
    explicit ReadSettings(CBaseArray& l) : list(l), dates(l.DateFormat) {
        list.DateFormat = L"%d.%m.%y %H:%M";
        list.KeepIds = true;
    }
    ~ReadSettings() {
        list.DateFormat = dates;
        list.KeepIds = false;
    }
};

}  // namespace

void ImportTextFiles(CVexoDoc& doc, CBaseArray& list, const std::wstring& folder,
                     const std::vector<std::wstring>& entries, const std::wstring& typeName, bool update) {
    ReadSettings settings(list);
    auto* hier = dynamic_cast<CHierArray*>(&list);
    const int type = list.GetTypeCode();
    const bool events = EqualsNoCase(typeName, L"Event");
    for (const std::wstring& entry : entries) {
        const std::vector<std::wstring> parts = SplitDropping(entry, L";");
        if (parts.size() < 2) continue;
        const std::vector<std::wstring> head = SplitAt(parts[0], L'=');
        if (head.size() != 2 || !EqualsNoCase(Trim(head[0]), typeName)) continue;
        std::vector<int> fields;
        for (size_t k = 1; k < parts.size(); ++k) fields.push_back(list.FindField(Trim(parts[k]), 1));
        KeyIndex byKey(list);
        for (const std::vector<std::wstring>& values : ReadLines(folder, Trim(head[1]))) {
            std::unique_ptr<CBaseData> made(list.NewElement());
            if (!made) throw Refusal{0, Format(L"the list %s takes no elements", list.GetTableName())};
            made->pArray = &list;
            std::wstring task;
            bool hasTask = false;
            for (size_t c = 0; c < fields.size(); ++c) {
                const int f = fields[c];
                if (f < 0) continue;
                std::wstring text = c < values.size() ? values[c] : std::wstring();
                // The task links the element into the task's chain: only
                // one that is kept gets it, an event's too (one that updates
                // an assignment is dropped).
                if (type == kAssignmentType && f == kAssignmentTask) {
                    task = text;
                    hasTask = true;
                    continue;
                }
                made->SetFieldText(f, text);
            }
            // After the fields: the resource's code gives an assignment the
            // resource's kind, which would take the event's back.
            if (events)
                if (auto* a = dynamic_cast<CRes*>(made.get())) a->Type = kEventKind;
            if (update) {
                const int key = byKey.Key();
                std::wstring keyText;
                for (size_t c = 0; c < fields.size() && c < values.size(); ++c)
                    if (fields[c] == key) keyText = Trim(values[c]);
                if (CBaseData* existing = byKey.Find(*made, keyText)) {
                    for (size_t c = 0; c < fields.size(); ++c) {
                        const int f = fields[c];
                        if (f < 0 || f == key) continue;
                        std::wstring text = Trim(c < values.size() ? values[c] : std::wstring());
                        existing->SetFieldText(f, text);
                    }
                    continue;
                }
            }
            CBaseData* added = made.release();
            if (type == kAssignmentType) {
                list.Add(added);
                if (hasTask) added->SetFieldText(kAssignmentTask, task);
            } else if (type == kLinkType || !hier) {
                list.Add(added);
            } else {
                hier->Insert(static_cast<CBaseHier*>(added), nullptr, nullptr, false);
            }
            if (update) byKey.Add(added);
        }
    }
    if (hier) {
        if (CProject* first = doc.GetProject(0)) first->SortByOutline(hier);
        hier->RenumberOutline();
    }
}

ImportResult ImportBrintaText(CVexoDoc& doc, const std::wstring& folder, const std::vector<std::wstring>& mapping) {
    ImportResult result;
    CEditCommit commit(&doc);
    commit.Model();
    const std::optional<Refusal> failed = projxml::ReadOrRefuse(doc, [&] {
        ValueGuard<bool> importing(ImportMode, true);
        ValueGuard<bool> texts(TextImportMode, true);
        if (doc.Projects().GetSize() == 0) doc.CreateDefaultProject();
        CProject& project = *doc.GetProject(0);
        auto read = [&](CBaseArray& list, const wchar_t* table, bool create) {
            ImportTextFiles(doc, list, folder, mapping, table ? std::wstring(table) : list.GetTableName(), !create);
        };
        read(doc.GetPlaceArray(), nullptr, true);
        read(doc.TaskPools(), nullptr, true);
        read(doc.ResourcePools(), nullptr, true);
        read(doc.ResourcePools(), L"EventPool", true);
        read(project.Tasks, nullptr, true);
        read(project.Assignments, nullptr, true);
        read(project.Links, nullptr, true);
        project.CalcEarlyDates();
        read(project.Assignments, L"Event", false);
        project.Tasks.AssignPlaces(false, false);
        // The tasks' outline was rebuilt when they were read.
        doc.GetPlaceArray().Sort();
        project.CalcSummaryTask();
        project.Assignments.LinkToResourcePools(-1);
        project.Tasks.AssignTaskPools();
        doc.RelinkData(0);
        doc.ClearArrayCaches();
        doc.RecalcAll();
    });
    if (failed) {
        result.error = failed->reason;
        projxml::Report(L"Text import refused: " + result.error);
        doc.ClearArrayCaches();
        return result;
    }
    doc.SetModifiedFlag(true);
    doc.SetRecalcFlag(true);
    commit.Push(L"Import ASCII", Refresh::NoReview);
    result.ok = true;
    return result;
}

}  // namespace lumora::brinta
