// Field references of formulas: the conversion between the names users see
// and the numbered form that is stored, and the check of a collection's
// formulas for malformed texts and circular chains.
#include <algorithm>
#include <functional>

#include "model/records/BaseArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/formula/Formula.h"
#include "model/formula/FormulaParser.h"
#include "model/schedule/project/Project.h"
#include "model/options/VexoData.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora {

namespace {

// A collection whose fields a prefix names, and the base of its numbers.
struct RefSource {
    CBaseArray* list;
    int base;
    const wchar_t* prefix;
    // "[Res.Type=" names a field in the filter of a reference.
    bool filterForm;
};

std::wstring NameOf(CBaseArray* list, int field, int direction) {
    if (direction != 2) return list->FieldName(field);
    if (static_cast<size_t>(field) < list->CodeNames.size() && !list->CodeNames[static_cast<size_t>(field)].empty())
        return list->CodeNames[static_cast<size_t>(field)];
    CFieldDef def;
    list->GetFieldDef(field, &def);
    return def.CodeName;
}

// The lowest field of the list with that name; -1 when none.
int FindName(CBaseArray* list, std::wstring_view name, int direction) {
    if (name.empty()) return -1;
    const int n = list->GetFieldCount();
    for (int i = 0; i < n; ++i)
        if (NameOf(list, i, direction) == name) return i;
    return -1;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

void CBaseArray::ExpandFormulaRefs(std::wstring& text, int direction) {
    if (text.empty() || text.find_first_of(L"[]") == std::wstring::npos) return;

    std::vector<RefSource> related;
    CProject* project = GetTopProject();
    if (project) {
        CVexoDocBase* doc = GetReachableDoc();
        CBaseArray* projects = doc ? &doc->Projects() : project->pArray;
        related.push_back({&project->WeekTasks, 7000, L"Weektask.", true});
        related.push_back({&project->Assignments, 3000, L"Res.", true});
        related.push_back({&project->Tasks, 2000, L"Task.", false});
        if (projects) related.push_back({projects, 1000, L"Proj.", false});
    }
    related.push_back({this, 6000, L"Top.", false});
    related.push_back({this, 5000, L"Master.", false});
    const RefSource own{this, 0, L"", false};

    std::wstring out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        const size_t p = text.find(L'[', i);
        if (p == std::wstring::npos) {
            out.append(text, i, std::wstring::npos);
            break;
        }
        out.append(text, i, p - i);
        i = p + 1;

        if (direction == 0) {
            // "[n]" and "[n=" to names.
            size_t q = i;
            while (q < text.size() && IsDigit(text[q])) ++q;
            const size_t digits = q - i;
            if (digits == 0 || digits > 9 || (digits > 1 && text[i] == L'0') || q >= text.size() ||
                (text[q] != L']' && text[q] != L'=')) {
                out.push_back(L'[');
                continue;
            }
            const int n = static_cast<int>(LeadingInteger(std::wstring_view(text).substr(i, digits)));
            const RefSource* source = n < 1000 ? &own : nullptr;
            for (const RefSource& r : related)
                if (n >= r.base && n < r.base + 1000) source = &r;
            const int field = source ? n - source->base : -1;
            const bool filter = text[q] == L'=';
            if (!source || field >= source->list->GetFieldCount() || (filter && !source->filterForm)) {
                out.push_back(L'[');
                continue;
            }
            const std::wstring name = NameOf(source->list, field, 0);
            if (name.empty()) {
                out.push_back(L'[');
                continue;
            }
            out += L'[';
            out += source->prefix;
            out += name;
            out += text[q];
            i = q + 1;
            continue;
        }

        // Names to numbers.
        const size_t q = text.find_first_of(L"[]", i);
        if (q == std::wstring::npos || text[q] == L'[') {
            out.push_back(L'[');
            continue;
        }
        const std::wstring_view content = std::wstring_view(text).substr(i, q - i);
        bool done = false;
        for (const RefSource& r : related) {
            const std::wstring_view prefix = r.prefix;
            if (content.substr(0, prefix.size()) != prefix) continue;
            const std::wstring_view name = content.substr(prefix.size());
            if (const int f = FindName(r.list, name, direction); f >= 0) {
                out += L'[' + std::to_wstring(r.base + f) + L']';
                i = q + 1;
                done = true;
                break;
            }
            if (const size_t eq = name.find(L'='); r.filterForm && eq != std::wstring_view::npos) {
                if (const int f = FindName(r.list, name.substr(0, eq), direction); f >= 0) {
                    out += L'[' + std::to_wstring(r.base + f) + L'=';
                    i += prefix.size() + eq + 1;
                    done = true;
                    break;
                }
            }
        }
        if (done) continue;
        if (const int f = FindName(this, content, direction); f >= 0) {
            out += L'[' + std::to_wstring(f) + L']';
            i = q + 1;
            continue;
        }
        out.push_back(L'[');
    }
    text = std::move(out);
}

bool ExtractReferenceText(const std::wstring& text, std::wstring& reference) {
    reference.clear();
    const size_t open = text.find(L'[');
    if (open == std::wstring::npos) return false;
    const size_t close = text.find(L']', open + 1);
    const size_t end = close == std::wstring::npos ? text.size() : close;
    for (size_t i = open + 1; i < end; ++i)
        if (text[i] != L'[') reference.push_back(text[i]);
    return !reference.empty();
}

namespace {

const std::wstring& FormulaOf(CBaseArray* collection, int field) {
    static const std::wstring empty;
    if (field < 0 || static_cast<size_t>(field) >= collection->Formulas.size()) return empty;
    return collection->Formulas[static_cast<size_t>(field)];
}

void SetMark(CBaseArray* collection, int field, bool on) {
    if (field >= 0 && static_cast<size_t>(field) < collection->FormulaMarks.size())
        collection->FormulaMarks[static_cast<size_t>(field)] = on;
}

// Checks one formula and gives the fields of the collection it reads;
// raises the error code of a malformed one.
void FormulaDependencies(CBaseArray* collection, int field, std::vector<int>& out) {
    out.clear();
    const std::wstring& text = FormulaOf(collection, field);
    if (text.empty()) return;
    const std::shared_ptr<const formula::CFormulaTree> tree = formula::CachedFormula(text);
    if (tree->form == formula::CFormulaTree::Form::Error && tree->error == FormulaError::Parentheses)
        throw CFormulaException(FormulaError::Parentheses);
    for (const wchar_t* p : {L"[]", L"][", L"()", L")("})
        if (text.find(p) != std::wstring::npos) throw CFormulaException(FormulaError::Syntax);
    if (text.find(L"[" + std::to_wstring(field) + L"]") != std::wstring::npos) {
        SetMark(collection, field, true);
        throw CFormulaException(FormulaError::Circular);
    }
    if (tree->form == formula::CFormulaTree::Form::Error) throw CFormulaException(tree->error);
    std::vector<int32_t> refs;
    formula::CollectReferences(*tree, refs);
    const int count = collection->GetFieldCount();
    for (int32_t n : refs) {
        if (n <= 0 || (n < 1000 && n >= count)) throw CFormulaException(FormulaError::InvalidField);
        // Fields of other objects are not followed.
        if (n < 1000 && !FormulaOf(collection, n).empty()) out.push_back(n);
    }
}

// Strongly connected components of the formula graph reachable from the
// roots, found with an explicit stack; every field of a component that
// holds a cycle is marked. Each field is visited once. True when a cycle
// was found.
bool MarkCycles(CBaseArray* collection, const std::vector<int>& roots) {
    const int count = std::max(collection->GetFieldCount(), static_cast<int>(collection->Formulas.size()));
    std::vector<int> index(static_cast<size_t>(count), -1), low(static_cast<size_t>(count), 0);
    std::vector<char> onStack(static_cast<size_t>(count), 0);
    std::vector<int> stack;
    struct Visit {
        int field;
        std::vector<int> next;
        size_t pos;
    };
    std::vector<Visit> work;
    int counter = 0;
    bool found = false;
    auto enter = [&](int f) {
        index[static_cast<size_t>(f)] = low[static_cast<size_t>(f)] = counter++;
        stack.push_back(f);
        onStack[static_cast<size_t>(f)] = 1;
        Visit v{f, {}, 0};
        FormulaDependencies(collection, f, v.next);
        work.push_back(std::move(v));
    };
    for (int root : roots) {
        if (root < 0 || root >= count || index[static_cast<size_t>(root)] >= 0) continue;
        enter(root);
        while (!work.empty()) {
            Visit& v = work.back();
            if (v.pos < v.next.size()) {
                const int w = v.next[v.pos++];
                if (index[static_cast<size_t>(w)] < 0) {
                    enter(w);
                } else if (onStack[static_cast<size_t>(w)]) {
                    low[static_cast<size_t>(v.field)] = std::min(low[static_cast<size_t>(v.field)], index[static_cast<size_t>(w)]);
                }
                continue;
            }
            const int f = v.field;
            work.pop_back();
            if (!work.empty()) {
                const int parent = work.back().field;
                low[static_cast<size_t>(parent)] = std::min(low[static_cast<size_t>(parent)], low[static_cast<size_t>(f)]);
            }
            if (low[static_cast<size_t>(f)] != index[static_cast<size_t>(f)]) continue;
            std::vector<int> component;
            while (true) {
                const int w = stack.back();
                stack.pop_back();
                onStack[static_cast<size_t>(w)] = 0;
                component.push_back(w);
                if (w == f) break;
            }
            if (component.size() > 1) {
                found = true;
                for (int w : component) SetMark(collection, w, true);
            }
        }
    }
    return found;
}

}  // namespace

bool CheckFormulaCycle(CBaseArray* collection, int /*root*/, int field) {
    if (!collection || field >= 1000) return false;
    collection->GetFormulaRef(field);  // a field outside the list is the caller's error
    return MarkCycles(collection, {field});
}

bool EvaluateFormulaTree(CBaseArray* collection, std::wstring& message, int* failedField, int* errorCode) {
    message.clear();
    if (!collection) return true;
    std::fill(collection->FormulaMarks.begin(), collection->FormulaMarks.end(), false);
    std::vector<int> roots;
    std::vector<int> scratch;
    for (size_t f = 0; f < collection->Formulas.size(); ++f) {
        if (collection->Formulas[f].empty()) continue;
        const int field = static_cast<int>(f);
        try {
            FormulaDependencies(collection, field, scratch);
        } catch (const CFormulaException& e) {
            if (!Options().HideErrors) message = collection->FieldName(field) + L":" + FormulaErrorText(e.Code);
            if (failedField) *failedField = field;
            if (errorCode) *errorCode = e.Code;
            return false;
        }
        roots.push_back(field);
    }
    MarkCycles(collection, roots);
    return true;
}

}  // namespace lumora
