// The parse trees of formula and condition texts.
//
// Grammar (blanks are allowed between tokens; a word keeps its inner blanks):
//   formula   := "if" "(" condition ")" ";" formula ";" formula
//              | "switch" "(" formula ")" (";" formula)+
//              | expr
//   expr      := sign-run? product (sign-run product)*
//   product   := factor (("*" | "/") factor)*
//   factor    := ("+" | "-") factor | primary
//   primary   := "(" args ")" | name "(" args ")" | reference filter? | word
//   args      := (expr (";" expr)*)?
//   reference := "[" digits "]" | "[System.Now]"
//   filter    := ":[" digits "=" text "]"
//   condition := clause (join-run clause)*,  clause := expr (cmp expr)?
// A run of "+" and "-" between two terms joins them by its first character
// (5--3 is 2). if and switch split at the ";" outside parentheses; an if
// with other than three parts and a switch with one part are ordinary
// formulas. In conditions " AND " and " OR " stand for "&" and "|", and a
// "+" or "-" between two letters or digits belongs to the word, so that
// codes such as A-12 compare as texts.
//
// A tree is immutable once built; trees are cached per thread by text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumora::formula {

enum class Fn : uint8_t {
    Identity,
    Sin, Cos, Tan, Asin, Acos, Atan, Sqrt, Sqr, Log, Ln, Floor, Ceil, Fabs, Round, Str,
    DayNumber, WeekNumber, MonthNumber, YearNumber,
    StartOfDay, EndOfDay, StartOfWeek, EndOfWeek, StartOfMonth, EndOfMonth, StartOfQuarter, EndOfQuarter,
    StartOfYear, EndOfYear,
    ToMonths, ToWeeks, ToDays, ToHours, ToMinutes, ToCalMonths, ToCalWeeks, ToCalDays,
    Weeks, Days, Hours, Minutes, CalWeeks, CalDays, CalHours, CalMinutes,
    IsNotNull, IsNull, Rand,
    Dur, DurInDays, DurFromTimeNow, DurFromProjStart, DurFromProjEnd, DurFromStart, DurFromEnd,
    DurFromTimeNowInDays, DurFromProjStartInDays, DurFromProjEndInDays, DurFromStartInDays, DurFromEndInDays,
    NoPeriod, Max, Min, Average, Sum, Count, SubCount, ToNumber, ToSeconds,
    Year, Month, Week, Day, Hour, Seconds,
};

// The function of a name, compared without case; Identity for unknown names.
Fn FunctionByName(const std::wstring& name);

enum class NodeKind : uint8_t {
    Number,  // a word that starts with a digit: its text read as a number
    Word,    // any other word: a text, placeholders substituted
    Text,    // a constant in braces
    Ref,     // a numbered reference
    Now,     // "[System.Now]"
    Call,    // a function call or a plain parenthesis
    Negate,  // a sign in front of a factor
    Chain,   // terms joined by "+" and "-"
    Product  // factors joined by "*" and "/"
};

struct Node {
    NodeKind kind = NodeKind::Number;
    Fn fn = Fn::Identity;
    bool refValid = false;   // Ref: the reference is a number from 1
    bool hasFilter = false;  // Ref: ":[k=v]" follows
    int32_t ref = 0;
    int32_t filterKey = 0;
    double number = 0;       // Number: the value with magnitude letters
    std::wstring text;       // Number, Word, Text: the text; Call: the name
    std::wstring filterValue;
    std::vector<int32_t> children;  // Chain: terms; Product: factors; Call: arguments; Negate: one
    std::vector<wchar_t> ops;       // Chain: "+"/"-" per term, the first its sign; Product: "*"/"/"
    uint32_t begin = 0, end = 0;    // Call: the argument text's span in the tree's source
    uint32_t callBegin = 0;         // Call: where its name starts
};

enum class Compare : uint8_t { None, Less, Equal, Greater, LessEqual, GreaterEqual, NotEqual };

struct Clause {
    wchar_t join = L'&';  // how the clause joins the running truth (unused for the first)
    Compare compare = Compare::None;
    int32_t left = -1, right = -1;
};

class CFormulaTree {
public:
    enum class Form : uint8_t { Empty, Expr, If, Switch, Condition, Error };

    Form form = Form::Empty;
    int error = 0;        // Error: the code
    std::wstring source;  // the text the node spans refer to
    std::vector<Node> nodes;
    int32_t root = -1;    // Expr
    // If: condition, then, else. Switch: selector, then the alternatives.
    std::vector<std::unique_ptr<CFormulaTree>> parts;
    std::vector<Clause> clauses;  // Condition
    // The whole formula is one word or constant: its own text is the result
    // text.
    bool singleWord = false;
    // The whole formula is a sign in front of one operand.
    bool signedOperand = false;

    const Node& At(int32_t i) const { return nodes[static_cast<size_t>(i)]; }
};

// Parses a formula (ifs and switches included) or a condition. Errors of
// the text as a whole give a tree of the Error form: 2 for parentheses out
// of balance or order, 4 for anything else malformed, too long or nested
// too deeply. Errors inside an if's parts are kept in those parts.
std::unique_ptr<CFormulaTree> ParseFormulaText(const std::wstring& text);
std::unique_ptr<CFormulaTree> ParseConditionText(const std::wstring& text);

// The same through a per-thread cache of recent texts. The tree stays valid
// while the pointer is held, whatever the cache drops meanwhile.
std::shared_ptr<const CFormulaTree> CachedFormula(const std::wstring& text);
std::shared_ptr<const CFormulaTree> CachedCondition(const std::wstring& text);

// The numbered references of a text in order ([n] and the keys of filters
// left out), for the cycle check; invalid references count as 0.
void CollectReferences(const CFormulaTree& tree, std::vector<int32_t>& refs);

}  // namespace lumora::formula
