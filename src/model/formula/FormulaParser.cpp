#include "model/formula/FormulaParser.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "model/formula/Formula.h"
#include "model/core/TextUtil.h"
#include "platform/Text.h"

namespace lumora::formula {

namespace {

struct ParseError {
    int code;
};

struct FunctionName {
    const wchar_t* name;
    Fn fn;
};

constexpr FunctionName kFunctions[] = {
    {L"sin", Fn::Sin}, {L"cos", Fn::Cos}, {L"tan", Fn::Tan}, {L"asin", Fn::Asin}, {L"acos", Fn::Acos},
    {L"atan", Fn::Atan}, {L"sqrt", Fn::Sqrt}, {L"sqr", Fn::Sqr}, {L"log", Fn::Log}, {L"ln", Fn::Ln},
    {L"floor", Fn::Floor}, {L"ceil", Fn::Ceil}, {L"fabs", Fn::Fabs}, {L"round", Fn::Round}, {L"str", Fn::Str},
    {L"day_number", Fn::DayNumber}, {L"week_number", Fn::WeekNumber}, {L"month_number", Fn::MonthNumber},
    {L"year_number", Fn::YearNumber}, {L"start_of_day", Fn::StartOfDay}, {L"end_of_day", Fn::EndOfDay},
    {L"start_of_week", Fn::StartOfWeek}, {L"end_of_week", Fn::EndOfWeek}, {L"start_of_month", Fn::StartOfMonth},
    {L"end_of_month", Fn::EndOfMonth}, {L"start_of_quarter", Fn::StartOfQuarter},
    {L"end_of_quarter", Fn::EndOfQuarter}, {L"start_of_year", Fn::StartOfYear}, {L"end_of_year", Fn::EndOfYear},
    {L"to_months", Fn::ToMonths}, {L"to_weeks", Fn::ToWeeks}, {L"to_days", Fn::ToDays}, {L"to_hours", Fn::ToHours},
    {L"to_minutes", Fn::ToMinutes}, {L"to_cal_months", Fn::ToCalMonths}, {L"to_cal_weeks", Fn::ToCalWeeks},
    {L"to_cal_days", Fn::ToCalDays}, {L"weeks", Fn::Weeks}, {L"days", Fn::Days}, {L"hours", Fn::Hours},
    {L"minutes", Fn::Minutes}, {L"cal_weeks", Fn::CalWeeks}, {L"cal_days", Fn::CalDays},
    {L"cal_hours", Fn::CalHours}, {L"cal_minutes", Fn::CalMinutes}, {L"is_not_null", Fn::IsNotNull},
    {L"is_null", Fn::IsNull}, {L"rand", Fn::Rand}, {L"dur", Fn::Dur}, {L"dur_in_days", Fn::DurInDays},
    {L"dur_from_timenow", Fn::DurFromTimeNow}, {L"dur_from_proj_start", Fn::DurFromProjStart},
    {L"dur_from_proj_end", Fn::DurFromProjEnd}, {L"dur_from_start", Fn::DurFromStart},
    {L"dur_from_end", Fn::DurFromEnd}, {L"dur_from_timenow_in_days", Fn::DurFromTimeNowInDays},
    {L"dur_from_proj_start_in_days", Fn::DurFromProjStartInDays},
    {L"dur_from_proj_end_in_days", Fn::DurFromProjEndInDays}, {L"dur_from_start_in_days", Fn::DurFromStartInDays},
    {L"dur_from_end_in_days", Fn::DurFromEndInDays}, {L"no_period", Fn::NoPeriod}, {L"max", Fn::Max},
    {L"min", Fn::Min}, {L"average", Fn::Average}, {L"sum", Fn::Sum}, {L"count", Fn::Count},
    {L"subcount", Fn::SubCount}, {L"to_number", Fn::ToNumber}, {L"to_seconds", Fn::ToSeconds},
    {L"year", Fn::Year}, {L"month", Fn::Month}, {L"week", Fn::Week}, {L"day", Fn::Day}, {L"hour", Fn::Hour},
    {L"seconds", Fn::Seconds},
};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiAlnum(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsNameChar(wchar_t c) { return IsAsciiAlnum(c) || c == L'_'; }
bool IsWordLetter(wchar_t c) { return IsDigit(c) || std::iswalpha(static_cast<wint_t>(c)) != 0; }

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (ToLowerChar(text[i]) != prefix[i]) return false;
    return true;
}

// Parentheses outside references and braces: 2 when they are out of
// balance or order, 4 when nested deeper than the limit, else 0.
// At a "[" or "{", moves i to its closing bracket; false when there is
// none (the rest of the text is inside).
bool SkipEnclosed(const std::wstring& s, size_t& i) {
    const size_t close = s.find(s[i] == L'[' ? L']' : L'}', i + 1);
    if (close == std::wstring::npos) return false;
    i = close;
    return true;
}

int CheckParentheses(const std::wstring& s) {
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c == L'[' || c == L'{') {
            if (!SkipEnclosed(s, i)) break;
        } else if (c == L'(') {
            if (++depth > kMaxFormulaDepth) return FormulaError::Syntax;
        } else if (c == L')') {
            if (--depth < 0) return FormulaError::Parentheses;
        }
    }
    return depth == 0 ? 0 : FormulaError::Parentheses;
}

// The parts between the ";" outside parentheses, references and braces;
// blank parts are dropped.
std::vector<std::wstring> SplitTopLevel(const std::wstring& s) {
    std::vector<std::wstring> parts;
    int depth = 0;
    size_t from = 0;
    auto take = [&](size_t to) {
        std::wstring part = s.substr(from, to - from);
        if (!Trim(part).empty()) parts.push_back(std::move(part));
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c == L'[' || c == L'{') {
            if (!SkipEnclosed(s, i)) break;
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            --depth;
        } else if (c == L';' && depth == 0) {
            take(i);
            from = i + 1;
        }
    }
    take(s.size());
    return parts;
}

// The text inside the parentheses that follow a keyword: "if ([3]>5)" gives
// "[3]>5"; false when the part is not of that shape.
bool HeadArgument(const std::wstring& part, size_t keywordLength, std::wstring& inner) {
    const std::wstring rest = Trim(std::wstring_view(Trim(part)).substr(keywordLength));
    if (rest.size() < 2 || rest.front() != L'(' || rest.back() != L')') return false;
    inner = rest.substr(1, rest.size() - 2);
    return true;
}

class Parser {
public:
    Parser(CFormulaTree& tree, bool condition) : m_tree(tree), m_s(tree.source), m_condition(condition) {
        // About one node per two characters at most.
        m_tree.nodes.reserve(m_s.size() / 2 + 4);
    }

    int32_t ParseExpr();
    void ParseClauses();
    void SkipSpace() {
        while (m_pos < m_s.size() && IsSpaceChar(m_s[m_pos])) ++m_pos;
    }
    bool AtEnd() const { return m_pos >= m_s.size(); }
    wchar_t Peek() const { return m_pos < m_s.size() ? m_s[m_pos] : 0; }

private:
    int32_t Add(Node node) {
        m_tree.nodes.push_back(std::move(node));
        return static_cast<int32_t>(m_tree.nodes.size()) - 1;
    }
    int32_t ParseProduct();
    int32_t ParseFactor();
    int32_t ParsePrimary();
    int32_t ParseReference();
    int32_t ParseWord();
    int32_t ParseCall(std::wstring name, size_t nameBegin);
    bool IsBreak(wchar_t c) const {
        switch (c) {
            case L'+': case L'-': case L'*': case L'/': case L'(': case L')': case L';': case L'[': case L']':
            case L'}':
                return true;
            case L'&': case L'|': case L'<': case L'=': case L'>':
                return m_condition;
            default:
                return false;
        }
    }
    // A run of "+" and "-" (blanks between them allowed): its first sign.
    wchar_t SignRun() {
        SkipSpace();
        const wchar_t first = Peek();
        if (first != L'+' && first != L'-') return 0;
        while (!AtEnd() && (Peek() == L'+' || Peek() == L'-' || IsSpaceChar(Peek()))) ++m_pos;
        return first;
    }

    CFormulaTree& m_tree;
    const std::wstring& m_s;
    size_t m_pos = 0;
    bool m_condition;
};

int32_t Parser::ParseExpr() {
    Node chain;
    chain.kind = NodeKind::Chain;
    wchar_t op = SignRun();
    while (true) {
        const int32_t term = ParseProduct();
        chain.children.push_back(term);
        chain.ops.push_back(op);
        op = SignRun();
        if (op == 0) break;
    }
    return Add(std::move(chain));
}

int32_t Parser::ParseProduct() {
    Node product;
    product.kind = NodeKind::Product;
    product.children.push_back(ParseFactor());
    product.ops.push_back(L'*');
    while (true) {
        SkipSpace();
        const wchar_t c = Peek();
        if (c != L'*' && c != L'/') break;
        ++m_pos;
        product.children.push_back(ParseFactor());
        product.ops.push_back(c);
    }
    if (product.children.size() == 1) return product.children.front();
    return Add(std::move(product));
}

int32_t Parser::ParseFactor() {
    // Signs directly in front of a factor (after "*" or "/").
    bool negative = false;
    while (true) {
        SkipSpace();
        if (Peek() == L'-') negative = !negative;
        else if (Peek() != L'+') break;
        ++m_pos;
    }
    const int32_t primary = ParsePrimary();
    if (!negative) return primary;
    Node neg;
    neg.kind = NodeKind::Negate;
    neg.children.push_back(primary);
    return Add(std::move(neg));
}

int32_t Parser::ParsePrimary() {
    SkipSpace();
    if (AtEnd()) throw ParseError{FormulaError::Syntax};
    const wchar_t c = Peek();
    if (c == L'(') return ParseCall(std::wstring(), m_pos);
    if (c == L'[') return ParseReference();
    if (IsBreak(c) || c == L'&' || c == L'|' || c == L'<' || c == L'=' || c == L'>')
        throw ParseError{FormulaError::Syntax};
    return ParseWord();
}

int32_t Parser::ParseReference() {
    const size_t close = m_s.find(L']', m_pos + 1);
    if (close == std::wstring::npos) throw ParseError{FormulaError::Syntax};
    const std::wstring_view content = std::wstring_view(m_s).substr(m_pos + 1, close - m_pos - 1);
    if (content.find(L'[') != std::wstring_view::npos) throw ParseError{FormulaError::Syntax};
    m_pos = close + 1;
    Node node;
    const std::wstring name = Trim(content);
    if (ToLower(name) == L"system.now") {
        node.kind = NodeKind::Now;
        return Add(std::move(node));
    }
    node.kind = NodeKind::Ref;
    node.refValid = !name.empty() && name.size() <= 9 && name[0] != L'0' &&
                    std::all_of(name.begin(), name.end(), IsDigit);
    node.ref = node.refValid ? static_cast<int32_t>(LeadingInteger(name)) : 0;
    if (m_s.compare(m_pos, 2, L":[") == 0) {
        const size_t end = m_s.find(L']', m_pos + 2);
        if (end == std::wstring::npos) throw ParseError{FormulaError::Syntax};
        CSortStringArray parts;
        SplitList(parts, m_s.substr(m_pos + 2, end - m_pos - 2), L"=", false);
        m_pos = end + 1;
        if (parts.size() == 2) {
            node.hasFilter = true;
            node.filterKey = static_cast<int32_t>(std::clamp<long long>(LeadingInteger(parts[0]), -1, 1 << 30));
            node.filterValue = parts[1];
        }
    }
    return Add(std::move(node));
}

int32_t Parser::ParseWord() {
    const size_t start = m_pos;
    while (!AtEnd()) {
        const wchar_t c = Peek();
        if (c == L'{') {
            const size_t close = m_s.find(L'}', m_pos + 1);
            if (close == std::wstring::npos) throw ParseError{FormulaError::Syntax};
            m_pos = close + 1;
            continue;
        }
        if (IsBreak(c)) {
            // In conditions a sign between two letters or digits is part of
            // the word (codes such as A-12).
            const bool glued = m_condition && (c == L'+' || c == L'-') && m_pos > start &&
                               IsWordLetter(m_s[m_pos - 1]) && m_pos + 1 < m_s.size() && IsWordLetter(m_s[m_pos + 1]);
            if (!glued) break;
        }
        ++m_pos;
    }
    std::wstring word = Trim(std::wstring_view(m_s).substr(start, m_pos - start));
    if (word.empty()) throw ParseError{FormulaError::Syntax};
    const size_t afterWord = m_pos;
    SkipSpace();
    if (Peek() == L'(') {
        if (IsDigit(word[0]) || !std::all_of(word.begin(), word.end(), IsNameChar)) throw ParseError{FormulaError::Syntax};
        return ParseCall(std::move(word), start);
    }
    m_pos = afterWord;
    Node node;
    if (word.size() >= 2 && word.front() == L'{' && word.back() == L'}' && word.find(L'}') == word.size() - 1) {
        node.kind = NodeKind::Text;
        node.text = word.substr(1, word.size() - 2);
        return Add(std::move(node));
    }
    size_t first = word[0] == L'_' ? 1 : 0;
    const bool numeric = first < word.size() &&
                         (IsDigit(word[first]) || ((word[first] == L'.' || word[first] == L',') &&
                                                   first + 1 < word.size() && IsDigit(word[first + 1])));
    if (numeric) {
        if (first == 1) word[0] = L'-';
        node.kind = NodeKind::Number;
        node.number = TextToDouble(word);
    } else {
        node.kind = NodeKind::Word;
    }
    node.text = std::move(word);
    return Add(std::move(node));
}

int32_t Parser::ParseCall(std::wstring name, size_t nameBegin) {
    ++m_pos;  // "("
    Node call;
    call.kind = NodeKind::Call;
    call.fn = name.empty() ? Fn::Identity : FunctionByName(name);
    call.text = ToLower(name);
    call.callBegin = static_cast<uint32_t>(nameBegin);
    call.begin = static_cast<uint32_t>(m_pos);
    // Arguments are formulas even inside a condition.
    const bool condition = m_condition;
    m_condition = false;
    while (true) {
        SkipSpace();
        if (Peek() == L';') {
            ++m_pos;
            continue;
        }
        if (Peek() == L')') break;
        call.children.push_back(ParseExpr());
        SkipSpace();
        if (Peek() == L';') continue;
        if (Peek() != L')') throw ParseError{FormulaError::Syntax};
    }
    m_condition = condition;
    call.end = static_cast<uint32_t>(m_pos);
    ++m_pos;  // ")"
    return Add(std::move(call));
}

void Parser::ParseClauses() {
    SkipSpace();
    if (AtEnd()) return;
    wchar_t join = L'&';
    while (true) {
        Clause clause;
        clause.join = join;
        clause.left = ParseExpr();
        SkipSpace();
        const wchar_t c = Peek();
        if (c == L'<' || c == L'=' || c == L'>') {
            ++m_pos;
            const wchar_t next = Peek();
            if (c == L'<' && next == L'=') clause.compare = Compare::LessEqual;
            else if (c == L'<' && next == L'>') clause.compare = Compare::NotEqual;
            else if (c == L'>' && next == L'=') clause.compare = Compare::GreaterEqual;
            else if (c == L'=' && next == L'=') clause.compare = Compare::Equal;
            else clause.compare = c == L'<' ? Compare::Less : c == L'=' ? Compare::Equal : Compare::Greater;
            if (clause.compare == Compare::LessEqual || clause.compare == Compare::NotEqual ||
                clause.compare == Compare::GreaterEqual || (c == L'=' && next == L'='))
                ++m_pos;
            clause.right = ParseExpr();
            SkipSpace();
            if (Peek() == L'<' || Peek() == L'=' || Peek() == L'>') throw ParseError{FormulaError::Syntax};
        }
        m_tree.clauses.push_back(clause);
        SkipSpace();
        if (AtEnd()) return;
        if (Peek() != L'&' && Peek() != L'|') throw ParseError{FormulaError::Syntax};
        join = Peek();
        while (!AtEnd() && (Peek() == L'&' || Peek() == L'|' || IsSpaceChar(Peek()))) ++m_pos;
    }
}

std::unique_ptr<CFormulaTree> ErrorTree(std::unique_ptr<CFormulaTree> tree, int code) {
    tree->form = CFormulaTree::Form::Error;
    tree->error = code;
    tree->nodes.clear();
    tree->parts.clear();
    tree->clauses.clear();
    return tree;
}

// Checks the text as a whole; an empty result means it may be parsed.
std::unique_ptr<CFormulaTree> Precheck(std::unique_ptr<CFormulaTree>& tree) {
    if (tree->source.size() > kMaxFormulaLength) return ErrorTree(std::move(tree), FormulaError::Syntax);
    if (const int code = CheckParentheses(tree->source)) return ErrorTree(std::move(tree), code);
    return nullptr;
}

}  // namespace

Fn FunctionByName(const std::wstring& name) {
    static const std::unordered_map<std::wstring, Fn> table = [] {
        std::unordered_map<std::wstring, Fn> t;
        for (const FunctionName& f : kFunctions) t.emplace(f.name, f.fn);
        return t;
    }();
    const auto it = table.find(ToLower(name));
    return it == table.end() ? Fn::Identity : it->second;
}

std::unique_ptr<CFormulaTree> ParseConditionText(const std::wstring& text) {
    auto tree = std::make_unique<CFormulaTree>();
    tree->source = text;
    ReplaceAll(tree->source, L" AND ", L" & ");
    ReplaceAll(tree->source, L" OR ", L" | ");
    if (auto bad = Precheck(tree)) return bad;
    tree->form = CFormulaTree::Form::Condition;
    try {
        Parser parser(*tree, true);
        parser.ParseClauses();
    } catch (const ParseError& e) {
        return ErrorTree(std::move(tree), e.code);
    }
    return tree;
}

std::unique_ptr<CFormulaTree> ParseFormulaText(const std::wstring& text) {
    auto tree = std::make_unique<CFormulaTree>();
    tree->source = text;
    if (auto bad = Precheck(tree)) return bad;
    const std::wstring trimmed = Trim(text);
    if (trimmed.empty()) return tree;

    const bool isIf = StartsWithNoCase(trimmed, L"if");
    const bool isSwitch = StartsWithNoCase(trimmed, L"switch");
    if (isIf || isSwitch) {
        const std::vector<std::wstring> parts = SplitTopLevel(text);
        std::wstring head;
        if (isIf && parts.size() == 3 && HeadArgument(parts[0], 2, head)) {
            tree->form = CFormulaTree::Form::If;
            tree->parts.push_back(ParseConditionText(head));
            tree->parts.push_back(ParseFormulaText(parts[1]));
            tree->parts.push_back(ParseFormulaText(parts[2]));
            return tree;
        }
        if (isSwitch && parts.size() >= 2 && HeadArgument(parts[0], 6, head)) {
            tree->form = CFormulaTree::Form::Switch;
            for (size_t i = 0; i < parts.size(); ++i) tree->parts.push_back(ParseFormulaText(i == 0 ? head : parts[i]));
            return tree;
        }
    }

    try {
        Parser parser(*tree, false);
        tree->root = parser.ParseExpr();
        parser.SkipSpace();
        if (!parser.AtEnd()) throw ParseError{FormulaError::Syntax};
    } catch (const ParseError& e) {
        return ErrorTree(std::move(tree), e.code);
    }
    tree->form = CFormulaTree::Form::Expr;
    const Node& root = tree->At(tree->root);
    if (root.children.size() == 1) {
        const Node& operand = tree->At(root.children[0]);
        const bool primary = operand.kind != NodeKind::Product && operand.kind != NodeKind::Negate;
        tree->singleWord = root.ops[0] == 0 &&
                           (operand.kind == NodeKind::Number || operand.kind == NodeKind::Word ||
                            operand.kind == NodeKind::Text);
        tree->signedOperand = root.ops[0] == L'-' && primary;
    }
    return tree;
}

namespace {

constexpr size_t kCacheLimit = 512;

std::shared_ptr<const CFormulaTree> Cached(const std::wstring& text, bool condition) {
    thread_local std::unordered_map<std::wstring, std::shared_ptr<const CFormulaTree>> cache[2];
    auto& map = cache[condition ? 1 : 0];
    if (const auto it = map.find(text); it != map.end()) return it->second;
    if (map.size() >= kCacheLimit) map.clear();
    std::shared_ptr<const CFormulaTree> tree = condition ? ParseConditionText(text) : ParseFormulaText(text);
    // Texts too long to be formulas are not kept.
    if (text.size() <= kMaxFormulaLength) map.emplace(text, tree);
    return tree;
}

void CollectFrom(const CFormulaTree& tree, std::vector<int32_t>& refs) {
    for (const Node& node : tree.nodes)
        if (node.kind == NodeKind::Ref) refs.push_back(node.refValid ? node.ref : 0);
    for (const auto& part : tree.parts) CollectFrom(*part, refs);
}

}  // namespace

std::shared_ptr<const CFormulaTree> CachedFormula(const std::wstring& text) { return Cached(text, false); }
std::shared_ptr<const CFormulaTree> CachedCondition(const std::wstring& text) { return Cached(text, true); }

void CollectReferences(const CFormulaTree& tree, std::vector<int32_t>& refs) { CollectFrom(tree, refs); }

}  // namespace lumora::formula
