// The evaluation of formula and condition trees (FormulaParser.h).
//
// Terms are combined by the language's value rules: a running number and a
// running text, so that texts read from fields join and numbers add; a date
// (a term read from a date field) plus or minus a number moves it, in
// working time of the object's calendar when a cal_ function asked for it,
// and a date minus a date is a count of seconds.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/records/FormulaLanguage.h"
#include "model/formula/Formula.h"
#include "model/schedule/fields/FormulaEvaluator.h"
#include "model/schedule/fields/ScheduleFormulas.h"
#include "model/formula/FormulaParser.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Text.h"

namespace lumora {

namespace formula {

namespace {

// Stored formulas being evaluated on this thread, innermost last, and the
// collections with an evaluation in progress.
thread_local std::vector<EvalFrame> t_frames;
thread_local std::vector<const CBaseArray*> t_evaluating;
// The error code of the last formula evaluated on this thread (0: none),
// for the check of a collection's formulas.
thread_local int t_lastError = 0;

// Loops over related objects stop here even if their links were damaged.
constexpr int kMaxChain = 1 << 24;

bool HideErrors() { return Options().HideErrors != 0; }

CFieldDefBits FieldBits(CBaseArray* collection, int field) {
    try {
        const CFieldDefBits* bits = collection->GetFieldBits(field);
        return bits ? *bits : 0;
    } catch (const CInvalidArgException&) {
        return 0;
    }
}

CProject* ProjectOf(CBaseData* object) {
    if (!object) return nullptr;
    if (auto* p = dynamic_cast<CProject*>(object)) return p;
    return object->pArray ? object->Proj() : nullptr;
}

CVexoDocBase* DocOf(CBaseData* object, CBaseArray* collection) {
    if (collection) {
        if (CVexoDocBase* d = collection->GetReachableDoc()) return d;
    }
    return object && object->pArray ? object->GetDoc() : nullptr;
}

}  // namespace

EvalScope::EvalScope(const CBaseArray* collection) : m_formulaText(FormulaText, true) {
    t_evaluating.push_back(collection);
}

EvalScope::~EvalScope() {
    t_evaluating.pop_back();
}

bool IsEvaluating(const CBaseArray* collection) {
    for (const CBaseArray* c : t_evaluating)
        if (c == collection) return true;
    return false;
}

std::vector<EvalFrame>& Frames() { return t_frames; }

Evaluator::Evaluator(CBaseArray* collection, CBaseData* object, int field, TimeValue spanStart, TimeValue spanEnd,
                     const CFormulaTree& tree)
    : m_collection(collection),
      m_object(object),
      m_field(field),
      m_spanStart(spanStart),
      m_spanEnd(spanEnd),
      m_tree(tree) {}

void Evaluator::CheckFinite(double v) {
    if (!std::isfinite(v)) throw CFormulaException(FormulaError::Syntax, true);
}

ChainValue Evaluator::Chain(int32_t index) {
    const Node& chain = m_tree.At(index);
    const size_t n = chain.children.size();
    // Every term is read first, so that the work-time flag is that of all
    // the calls in the chain when the terms are combined.
    std::vector<Value> terms(n);
    for (size_t i = 0; i < n; ++i) terms[i] = Term(chain.children[i]);

    ChainValue cv;
    Value& first = terms[0];
    cv.number = chain.ops[0] == L'-' ? -first.number : first.number;
    cv.text = std::move(first.text);
    cv.anyText = first.isText;
    cv.dateInvolved = first.isDate;
    int dates = first.isDate ? (chain.ops[0] == L'-' ? -1 : 1) : 0;
    CCalendar* calendar = nullptr;
    bool calendarRead = false;
    auto workCalendar = [&]() {
        if (!calendarRead) {
            calendar = m_object ? m_object->GetCalendar() : nullptr;
            calendarRead = true;
        }
        return calendar;
    };
    auto duration = [&](const Value& t) {
        if (t.text.empty()) return t.number;
        int unit = 0;
        int64_t seconds = 0;
        CPeriod period;
        period.Parse(seconds, t.text, unit, nullptr, INT64_MAX, 0);
        return static_cast<double>(seconds);
    };
    for (size_t i = 1; i < n; ++i) {
        Value& t = terms[i];
        const wchar_t op = chain.ops[i];
        cv.anyText = cv.anyText || t.isText;
        cv.dateInvolved = cv.dateInvolved || t.isDate;
        if (!cv.dateInvolved) {
            if (op == L'-') {
                cv.number -= t.number;
                cv.text.clear();
            } else if (cv.anyText) {
                cv.text += t.text;
            } else if (cv.text.empty() || t.text.empty() || t.text == L"0") {
                cv.number += t.number;
                cv.text.clear();
            } else if (t.number == 0) {
                cv.text += t.text;
            } else {
                cv.number += t.number;
                cv.text.clear();
            }
            continue;
        }
        if (op == L'-' && t.isDate) {
            // A date minus a date is the seconds between them.
            cv.number -= t.number;
            --dates;
            continue;
        }
        const double d = duration(t);
        CCalendar* cal = m_workTime && dates > 0 ? workCalendar() : nullptr;
        if (cal && std::fabs(cv.number) < 9.2e18 && std::fabs(d) < 9.2e18) {
            const TimeValue from = static_cast<TimeValue>(cv.number);
            const int64_t by = static_cast<int64_t>(d);
            cv.number = static_cast<double>(op == L'-' ? cal->SubtractWorkTime(from, by) : cal->AddWorkTime(from, by));
        } else {
            cv.number = op == L'-' ? cv.number - d : cv.number + d;
        }
        if (t.isDate) ++dates;
    }
    cv.isDate = cv.dateInvolved && dates > 0;
    CheckFinite(cv.number);
    return cv;
}

Value Evaluator::Term(int32_t index) {
    const Node& node = m_tree.At(index);
    if (node.kind != NodeKind::Product) return Factor(index);
    Value v = Factor(node.children[0]);
    for (size_t i = 1; i < node.children.size(); ++i) {
        const Value f = Factor(node.children[i]);
        v.isDate = v.isDate || f.isDate;
        v.isText = v.isText || f.isText;
        if (node.ops[i] == L'*') {
            v.number *= f.number;
        } else {
            if (f.number == 0) throw CFormulaException(FormulaError::DivideByZero);
            v.number /= f.number;
        }
    }
    // The texts of factors are dropped.
    v.text.clear();
    CheckFinite(v.number);
    return v;
}

Value Evaluator::Factor(int32_t index) {
    const Node& node = m_tree.At(index);
    Value v;
    switch (node.kind) {
        case NodeKind::Number:
            v.number = TextMode->Storage ? TextToDouble(node.text) : node.number;
            break;
        case NodeKind::Word:
            v.text = node.text;
            Options().ExpandPlaceholders(v.text, DocOf(m_object, m_collection));
            v.isText = true;
            break;
        case NodeKind::Text:
            v.text = ConstantText(node.text);
            v.isText = true;
            break;
        case NodeKind::Negate:
            v = Factor(node.children[0]);
            v.number = -v.number;
            break;
        case NodeKind::Ref:
            v = Reference(node);
            break;
        case NodeKind::Now:
            throw CFormulaException(FormulaError::InvalidField);
        case NodeKind::Call:
            v.number = Call(node);
            break;
        case NodeKind::Chain: {
            ChainValue cv = Chain(index);
            v.number = cv.number;
            break;
        }
        case NodeKind::Product:
            v = Term(index);
            break;
    }
    return v;
}

std::wstring Evaluator::ConstantText(const std::wstring& inner) const {
    // A constant that is exactly a placeholder stands for its value.
    if (inner == L"year" || inner == L"user") {
        std::wstring text = L"{" + inner + L"}";
        Options().ExpandPlaceholders(text, DocOf(m_object, m_collection));
        return text;
    }
    return inner;
}

double Evaluator::Argument(int32_t index) {
    // An argument is a formula of its own: its errors make it 0.
    try {
        return Chain(index).number;
    } catch (const CFormulaException& e) {
        if (e.Fatal) throw;
        return 0.0;
    }
}

Value Evaluator::FieldOperand(CBaseData* object, CBaseArray* collection, int field, bool alwaysInPeriod) {
    Value v;
    const CFieldDefBits bits = FieldBits(collection, field);
    if (bits & FieldBit::Date) {
        v.number = static_cast<double>(object->GetDateValue(field));
        v.isDate = true;
    } else if (bits & FieldBit::Text) {
        object->GetFieldText(field, v.text);
        v.isText = true;
    } else if (auto* hier = dynamic_cast<CBaseHier*>(object)) {
        if (!alwaysInPeriod && collection->GetMasterFieldSetting(field) == 0 && hier->HasChildren()) {
            v.number = object->GetFieldValue(field);
        } else {
            double out = 0;
            v.number = hier->GetValueInPeriod(field, out, m_spanStart, m_spanEnd, nullptr);
        }
    } else {
        v.number = object->GetFieldValue(field);
    }
    return v;
}

namespace {

bool PassesFilter(CBaseData* item, const Node& ref, int base) {
    if (!ref.hasFilter) return true;
    return item->FieldText(ref.filterKey - base) == ref.filterValue;
}

}  // namespace

Value Evaluator::Reference(const Node& ref) {
    if (!ref.refValid || !m_collection || !m_object) throw CFormulaException(FormulaError::InvalidField);
    const int n = ref.ref;
    Value v;
    if (n >= 1 && n <= 999) {
        if (n >= m_collection->GetFieldCount()) throw CFormulaException(FormulaError::InvalidField);
        return FieldOperand(m_object, m_collection, n, false);
    }
    if (n >= 1001 && n <= 1999) {
        CProject* project = ProjectOf(m_object);
        CBaseArray* list = project ? project->GetFieldArray() : nullptr;
        if (!list || n - 1000 >= list->GetFieldCount()) throw CFormulaException(FormulaError::InvalidField);
        return FieldOperand(project, list, n - 1000, true);
    }
    if (n >= 2001 && n <= 2999) {
        auto* res = dynamic_cast<CRes*>(m_object);
        if (!res) throw CFormulaException(FormulaError::InvalidField);
        if (res->Task) res->Task->GetFieldText(n - 2000, v.text);
        v.number = TextToDouble(v.text);
        return v;
    }
    if (n >= 3001 && n <= 3999) {
        if (auto* task = dynamic_cast<CTask*>(m_object)) {
            int guard = 0;
            for (CRes* r = task->GetFirstRes(); r && guard < kMaxChain; r = CTask::NextAssignment(r), ++guard) {
                if (!PassesFilter(r, ref, 3000)) continue;
                std::wstring t;
                r->GetFieldText(n - 3000, t);
                v.number += TextToDouble(t);
                v.text += t;
            }
            return v;
        }
        if (auto* res = dynamic_cast<CRes*>(m_object)) {
            v.number = TextToDouble(res->FieldText(n - 3000));
            return v;
        }
        throw CFormulaException(FormulaError::InvalidField);
    }
    if (n >= 5001 && n <= 5999) {
        auto* hier = dynamic_cast<CBaseHier*>(m_object);
        if (hier && hier->Parent && hier->Parent != hier) {
            hier->Parent->GetFieldText(n - 5000, v.text);
            v.number = TextToDouble(v.text);
        }
        return v;
    }
    if (n >= 6001 && n <= 6999) {
        CBaseData* top = m_object;
        if (auto* hier = dynamic_cast<CBaseHier*>(m_object)) {
            int guard = 0;
            while (hier->Parent && hier->Parent != hier && guard++ < kMaxChain) hier = hier->Parent;
            top = hier;
        }
        v.number = top->GetFieldValue(n - 6000);
        return v;
    }
    if (n >= 7001 && n <= 7999) {
        auto* task = dynamic_cast<CTask*>(m_object);
        if (!task) throw CFormulaException(FormulaError::InvalidField);
        const int m = n - 7000;
        for (CWeekTask* wt : task->WeekTasks) {
            if (!wt) continue;
            if (ref.hasFilter) {
                if (!PassesFilter(wt, ref, 7000)) continue;
                std::wstring t;
                wt->GetFieldText(m, t);
                v.number += TextToDouble(t);
                v.text += t;
                continue;
            }
            CBaseArray* list = wt->pArray;
            if (list && m < list->GetFieldCount() && (FieldBits(list, m) & FieldBit::Number)) {
                double out = 0;
                v.number += wt->GetValueInPeriod(m, out, m_spanStart, m_spanEnd, nullptr);
            } else {
                std::wstring t;
                wt->GetFieldText(m, t);
                v.text += t;
            }
        }
        return v;
    }
    throw CFormulaException(FormulaError::InvalidField);
}

int32_t Evaluator::FirstReference(int32_t index) const {
    // Pre-order, left to right: the reference that comes first in the text.
    std::vector<int32_t> stack{index};
    while (!stack.empty()) {
        const int32_t i = stack.back();
        stack.pop_back();
        const Node& node = m_tree.At(i);
        if (node.kind == NodeKind::Ref) return node.refValid ? node.ref : -1;
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back(*it);
    }
    return -1;
}

std::wstring Evaluator::ArgumentText(const Node& call) const {
    return Trim(std::wstring_view(m_tree.source).substr(call.begin, call.end - call.begin));
}

}  // namespace formula

bool FormulaTextMode() { return FormulaText; }

using namespace formula;

bool IsFormulaEvaluating(const CBaseArray* collection) { return IsEvaluating(collection); }

namespace {

bool HasBadPattern(const std::wstring& text) {
    for (const wchar_t* p : {L"[]", L"][", L"()", L")("})
        if (text.find(p) != std::wstring::npos) return true;
    return false;
}

bool NamesItself(const std::wstring& text, int field) {
    if (field < 0 || text.find(L'[') == std::wstring::npos) return false;
    return text.find(L"[" + std::to_wstring(field) + L"]") != std::wstring::npos;
}

struct Outputs {
    double& result;
    std::wstring& text;
    int decimals;
    bool* isText;
    bool noNumberText;
    bool* isDate;
};

bool EvaluateTree(CBaseArray* collection, CBaseData* object, int field, TimeValue spanStart, TimeValue spanEnd,
                  const CFormulaTree& tree, const Outputs& out);

bool EvaluateBranch(CBaseArray* collection, CBaseData* object, int field, TimeValue spanStart, TimeValue spanEnd,
                    const CFormulaTree& branch, const Outputs& out) {
    if (branch.form == CFormulaTree::Form::Error) throw CFormulaException(branch.error);
    return EvaluateTree(collection, object, field, spanStart, spanEnd, branch, out);
}

bool EvaluateTree(CBaseArray* collection, CBaseData* object, int field, TimeValue spanStart, TimeValue spanEnd,
                  const CFormulaTree& tree, const Outputs& out) {
    out.result = 0;
    out.text.clear();
    switch (tree.form) {
        case CFormulaTree::Form::Empty:
            return false;
        case CFormulaTree::Form::Error:
        case CFormulaTree::Form::Condition:
            throw CFormulaException(tree.form == CFormulaTree::Form::Error ? tree.error : FormulaError::Syntax);
        case CFormulaTree::Form::If: {
            double scratch = 0;
            std::wstring scratchText;
            bool truth = false;
            try {
                truth = EvaluateConditionTree(collection, object, field, *tree.parts[0], scratch);
            } catch (const CFormulaException&) {
                truth = false;
            }
            return EvaluateBranch(collection, object, field, spanStart, spanEnd, *tree.parts[truth ? 1 : 2], out);
        }
        case CFormulaTree::Form::Switch: {
            double selector = 0;
            std::wstring selectorText;
            try {
                const Outputs plain{selector, selectorText, 5, nullptr, true, nullptr};
                EvaluateBranch(collection, object, field, 0, 0, *tree.parts[0], plain);
            } catch (const CFormulaException&) {
                selector = 0;
            }
            const double n = std::trunc(selector);
            if (n > 0 && n < static_cast<double>(tree.parts.size()))
                return EvaluateBranch(collection, object, field, spanStart, spanEnd, *tree.parts[static_cast<size_t>(n)],
                                      out);
            return false;
        }
        case CFormulaTree::Form::Expr:
            break;
    }

    if (tree.singleWord) {
        const Node& word = tree.At(tree.At(tree.root).children[0]);
        if (word.kind == NodeKind::Text) {
            Evaluator ev(collection, object, field, spanStart, spanEnd, tree);
            out.text = ev.ConstantText(word.text);
        } else {
            out.result = TextMode->Storage || word.kind == NodeKind::Word ? TextToDouble(word.text) : word.number;
            out.text = word.text;
            if (word.kind == NodeKind::Word) Options().ExpandPlaceholders(out.text, DocOf(object, collection));
        }
        if (out.isText) *out.isText = word.kind != NodeKind::Number;
        return false;
    }

    Evaluator ev(collection, object, field, spanStart, spanEnd, tree);
    ChainValue cv = ev.Chain(tree.root);
    if (out.isText) *out.isText = cv.anyText;
    out.result = cv.number;
    if (cv.text.empty() || cv.number != 0) {
        if (cv.isDate) {
            if (out.isDate) *out.isDate = true;
            // Beyond the year 9999 a value is no date to show.
            if (cv.number >= 1 && cv.number < 253402300800.0)
                out.text = TIME::Format(static_cast<TimeValue>(cv.number), collection ? collection->DateFormat : L"");
        } else if (!out.noNumberText) {
            CNumber(cv.number).Format(out.text, out.decimals);
        }
    } else {
        out.text = std::move(cv.text);
    }
    return tree.signedOperand;
}

// Raises the depth and the set of stored formulas in progress for one
// evaluation of a field's formula.
class FrameGuard {
public:
    // A field below 0 (a text of the caller's own) takes no frame.
    FrameGuard(const CBaseArray* collection, const CBaseData* object, int field) {
        if (field < 0) return;
        std::vector<EvalFrame>& frames = Frames();
        for (size_t k = 0; k < frames.size(); ++k) {
            const EvalFrame& f = frames[k];
            if (f.collection == collection && f.object == object && f.field == field) {
                MarkFrom(k, FormulaError::Circular);
                m_failure = FormulaError::Circular;
                return;
            }
        }
        if (frames.size() >= static_cast<size_t>(kMaxFormulaDepth)) {
            MarkFrom(0, FormulaError::Syntax);
            m_failure = FormulaError::Syntax;
            return;
        }
        frames.push_back({collection, object, field, 0});
        m_index = frames.size() - 1;
    }
    ~FrameGuard() {
        if (m_index != kNone) Frames().pop_back();
    }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    // The failure of this evaluation, found at its start or further in.
    int Failure() const { return m_index != kNone ? Frames()[m_index].failure : m_failure; }
    static void MarkFrom(size_t k, int code) {
        std::vector<EvalFrame>& frames = Frames();
        for (size_t i = k; i < frames.size(); ++i)
            if (frames[i].failure == 0) frames[i].failure = code;
    }

private:
    static constexpr size_t kNone = ~size_t{0};
    size_t m_index = kNone;
    int m_failure = 0;
};

}  // namespace

bool formula::EvaluateConditionTree(CBaseArray* collection, CBaseData* object, int field, const CFormulaTree& tree,
                                    double& result) {
    if (tree.form == CFormulaTree::Form::Error) throw CFormulaException(tree.error);
    if (tree.form != CFormulaTree::Form::Condition) throw CFormulaException(FormulaError::Syntax);
    bool running = true;
    for (size_t i = 0; i < tree.clauses.size(); ++i) {
        const Clause& clause = tree.clauses[i];
        Evaluator ev(collection, object, field, 0, 0, tree);
        ChainValue a = ev.Chain(clause.left);
        result = a.number;
        bool truth = false;
        if (clause.compare != Compare::None) {
            ChainValue b = ev.Chain(clause.right);
            int order = 0;
            if (a.anyText || b.anyText) {
                // Numbers that stand against a text compare as their texts.
                if (a.text.empty() && a.number != 0) NumberToText(a.number, a.text);
                if (b.text.empty() && b.number != 0) NumberToText(b.number, b.text);
                const int c = a.text.compare(b.text);
                order = c < 0 ? -1 : c > 0 ? 1 : 0;
            } else {
                order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
            }
            switch (clause.compare) {
                case Compare::Less: truth = order < 0; break;
                case Compare::Equal: truth = order == 0; break;
                case Compare::Greater: truth = order > 0; break;
                case Compare::LessEqual: truth = order <= 0; break;
                case Compare::GreaterEqual: truth = order >= 0; break;
                case Compare::NotEqual: truth = order != 0; break;
                case Compare::None: break;
            }
        }
        if (i == 0) running = truth;
        else if (clause.join == L'|') running = running || truth;
        else running = running && truth;
    }
    return running;
}

bool EvaluateFormula(CBaseArray* collection, CBaseData* object, int field, double& result, std::wstring& resultText,
                     int decimals, const std::wstring* formulaText, TimeValue spanStart, TimeValue spanEnd,
                     bool* isText, bool noNumberText, bool* isDate) {
    result = 0;
    if (isText) *isText = false;
    if (isDate) *isDate = false;
    if (object && ((spanStart != 0 && spanStart > object->GetFinish()) || (spanEnd > 0 && spanEnd < object->GetStart())))
        return false;
    if (!collection || (field < 0 && !formulaText)) return false;

    const bool marked = field >= 0 && static_cast<size_t>(field) < collection->FormulaMarks.size() &&
                        collection->FormulaMarks[static_cast<size_t>(field)];
    const FrameGuard frame(collection, object, formulaText ? -1 : field);
    // A circular chain shows whatever HideErrors says.
    auto circular = [&]() {
        t_lastError = FormulaError::Circular;
        result = 0;
        if (isText) *isText = false;
        if (isDate) *isDate = false;
        resultText = FormulaErrorText(FormulaError::Circular);
        return false;
    };
    if (marked || frame.Failure() == FormulaError::Circular) return circular();
    EvalScope scope(collection);
    const std::wstring& text = formulaText ? *formulaText : collection->GetFormulaRef(field);
    resultText.clear();
    bool answer = false;
    try {
        if (frame.Failure() != 0) throw CFormulaException(frame.Failure());
        const std::shared_ptr<const CFormulaTree> tree = CachedFormula(text);
        if (tree->form == CFormulaTree::Form::Error && tree->error == FormulaError::Parentheses)
            throw CFormulaException(FormulaError::Parentheses);
        if (!formulaText && HasBadPattern(text)) throw CFormulaException(FormulaError::Syntax);
        if (NamesItself(text, field)) throw CFormulaException(FormulaError::Circular);
        const Outputs out{result, resultText, decimals, isText, noNumberText, isDate};
        answer = EvaluateTree(collection, object, field, spanStart, spanEnd, *tree, out);
        // A failure further in concerns this formula too.
        if (frame.Failure() != 0) throw CFormulaException(frame.Failure());
    } catch (const CFormulaException& e) {
        if (e.Code == FormulaError::Circular && frame.Failure() == FormulaError::Circular) return circular();
        t_lastError = e.Code;
        result = 0;
        if (isText) *isText = false;
        if (isDate) *isDate = false;
        resultText = HideErrors() ? L"" : FormulaErrorText(e.Code);
        return false;
    }
    return answer;
}

bool CheckCollectionFormulas(CBaseArray* collection, std::wstring& text, int* failedField, int* errorCode) {
    if (!collection) return true;
    std::wstring message;
    if (!EvaluateFormulaTree(collection, message, failedField, errorCode)) {
        if (!HideErrors()) text = message;
        return false;
    }
    auto fail = [&](int field, int code) {
        if (!HideErrors()) text = collection->FieldName(field) + L":" + FormulaErrorText(code);
        if (failedField) *failedField = field;
        if (errorCode) *errorCode = code;
        return false;
    };
    const size_t count = collection->Formulas.size();
    for (size_t f = 0; f < count && f < collection->FormulaMarks.size(); ++f)
        if (!collection->Formulas[f].empty() && collection->FormulaMarks[f]) return fail(static_cast<int>(f), FormulaError::Circular);
    // Evaluated on the first elements: an error of the text fails at once;
    // a division by zero only when no element evaluates without one, since
    // a divisor read from a field may be 0 on some elements and not others.
    constexpr int kSampleElements = 64;
    const int samples = std::min(collection->GetSize(), kSampleElements);
    for (size_t f = 0; f < count; ++f) {
        if (collection->Formulas[f].empty()) continue;
        const int field = static_cast<int>(f);
        int zeroDivisions = 0;
        for (int i = 0; i < samples; ++i) {
            CBaseData* element = collection->GetAt(i);
            if (!element) continue;
            double value = 0;
            std::wstring result;
            t_lastError = 0;
            EvaluateFormula(collection, element, field, value, result, 6, nullptr, 0, 0, nullptr, true, nullptr);
            const int code = t_lastError;
            t_lastError = 0;
            if (code == FormulaError::DivideByZero) ++zeroDivisions;
            else if (code != 0) return fail(field, code);
            else break;
        }
        if (zeroDivisions > 0 && zeroDivisions == samples) return fail(field, FormulaError::DivideByZero);
    }
    return true;
}

namespace {

// The records' face of this evaluator: their calculated fields and form
// controls lie in a room below and reach it only through this.
class CScheduleFormulas final : public IFormulaLanguage {
public:
    bool Evaluate(CBaseArray* collection, CBaseData* object, int field, double& result, std::wstring& resultText,
                  int decimals, const std::wstring* formulaText, TimeValue spanStart, TimeValue spanEnd, bool* isText,
                  bool noNumberText, bool* isDate) const override {
        return EvaluateFormula(collection, object, field, result, resultText, decimals, formulaText, spanStart,
                               spanEnd, isText, noNumberText, isDate);
    }
    bool CheckFormulas(CBaseArray& collection, std::wstring& message) const override {
        return EvaluateFormulaTree(&collection, message);
    }
    void ExpandRefs(CBaseArray& collection, std::wstring& text, int direction) const override {
        collection.ExpandFormulaRefs(text, direction);
    }
};

}  // namespace

void UseScheduleFormulas() {
    static const CScheduleFormulas language;
    static const bool handed = (SetRecordFormulas(&language), true);
    (void)handed;
}

bool ParseConditionFormula(CBaseArray* collection, CBaseData* object, int field, double& result,
                           std::wstring& resultText, int /*decimals*/, const std::wstring* conditionText) {
    result = 0;
    resultText.clear();
    if (!collection) return false;
    EvalScope scope(collection);
    const std::wstring& text = conditionText ? *conditionText : collection->GetFormulaRef(field);
    try {
        const std::shared_ptr<const CFormulaTree> tree = CachedCondition(text);
        if (tree->form == CFormulaTree::Form::Error && tree->error == FormulaError::Parentheses)
            throw CFormulaException(FormulaError::Parentheses);
        if (!conditionText && HasBadPattern(text)) throw CFormulaException(FormulaError::Syntax);
        if (NamesItself(text, field)) throw CFormulaException(FormulaError::Circular);
        return EvaluateConditionTree(collection, object, field, *tree, result);
    } catch (const CFormulaException& e) {
        result = 0;
        if (e.Code != FormulaError::Circular && !HideErrors()) resultText = FormulaErrorText(e.Code);
        return false;
    }
}

void EvaluateTerm(CBaseData* object, const std::wstring& term, double& result, std::wstring& text, bool& isDate,
                  bool& isText, TimeValue spanStart, TimeValue spanEnd) {
    result = 0;
    text.clear();
    isDate = isText = false;
    const std::shared_ptr<const CFormulaTree> tree = CachedFormula(term);
    if (tree->form == CFormulaTree::Form::Empty) return;
    if (tree->form == CFormulaTree::Form::Error) throw CFormulaException(tree->error);
    if (tree->form != CFormulaTree::Form::Expr) throw CFormulaException(FormulaError::Syntax);
    CBaseArray* collection = object ? object->GetFieldArray() : nullptr;
    EvalScope scope(collection);
    Evaluator ev(collection, object, -1, spanStart, spanEnd, *tree);
    ChainValue cv = ev.Chain(tree->root);
    result = cv.number;
    text = std::move(cv.text);
    isDate = cv.isDate;
    isText = cv.anyText;
}

bool EvaluateFormulaFunctions(CBaseArray* collection, CBaseData* object, int field, std::wstring& text,
                              bool& workTime, TimeValue spanStart, TimeValue spanEnd) {
    workTime = false;
    if (text.find(L'(') == std::wstring::npos) return false;
    EvalScope scope(collection);
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'[' || c == L'{') {
            const size_t close = text.find(c == L'[' ? L']' : L'}', i + 1);
            const size_t to = close == std::wstring::npos ? text.size() : close + 1;
            out.append(text, i, to - i);
            i = to;
            continue;
        }
        if (c != L'(') {
            out.push_back(c);
            ++i;
            continue;
        }
        // An outermost group with the name in front of it.
        size_t nameStart = out.size();
        while (nameStart > 0 && (std::iswalnum(static_cast<wint_t>(out[nameStart - 1])) || out[nameStart - 1] == L'_'))
            --nameStart;
        int depth = 0;
        size_t j = i;
        for (; j < text.size(); ++j) {
            if (text[j] == L'(') ++depth;
            else if (text[j] == L')' && --depth == 0) break;
        }
        if (j >= text.size()) {
            out.append(text, i, std::wstring::npos);
            break;
        }
        const std::wstring group = out.substr(nameStart) + text.substr(i, j + 1 - i);
        const std::shared_ptr<const CFormulaTree> tree = CachedFormula(group);
        double value = 0;
        if (tree->form == CFormulaTree::Form::Expr) {
            Evaluator ev(collection, object, field, spanStart, spanEnd, *tree);
            ev.SetWorkTime(workTime);
            try {
                value = ev.Chain(tree->root).number;
            } catch (const CFormulaException&) {
                value = 0;
            }
            workTime = ev.WorkTime();
        }
        std::wstring number;
        CNumber(value).Format(number, 6, false);
        ReplaceAll(number, L"-", L"_");
        out.resize(nameStart);
        out += number;
        i = j + 1;
    }
    ReplaceAll(out, L"--", L"+");
    text = std::move(out);
    return false;
}

}  // namespace lumora
