#!/usr/bin/env python3
"""Writes the named field enums of the field catalogues.

  tools/field-enums.py [ROOT]          writes each header from its catalogue
  tools/field-enums.py --check [ROOT]  fails when a header is out of step

A catalogue's explicit rows are read from its source ("{number, L"Column",
..."), the numbered families and the rows without a column are given below.
The base fields 0 to 8 of every collection come first (the options object,
which is no collection, has none).
"""
import os
import re
import sys
import textwrap

BASE = ["QumoID", "ID", "RN", "CalendarUID", "ProjName", "DurUnit", "Created", "Changed", "BGStyle"]

CATALOGUES = [
    {
        "name": "AssignmentField",
        "what": "an assignment (the catalogue of ResArray.cpp)",
        "header": "src/model/schedule/resources/AssignmentField.h",
        "source": "src/model/schedule/resources/ResArray.cpp",
        "count": 263,
        "families": [("Text", 75, 30), ("Number", 105, 30), ("Bool", 135, 30), ("Start", 201, 10)],
        # The remaining block has no columns: it mirrors the plan block.
        "derived": [("Rem", 49, "Plan", 23, 13)],
    },
    {
        "name": "AreaField",
        "what": "an area (the catalogue of AreaFields.cpp)",
        "header": "src/model/schedule/places/AreaField.h",
        "source": "src/model/schedule/places/AreaFields.cpp",
        "table": "kRows",
        "count": 386,
        "families": [("Text", 203, 30), ("Number", 233, 30), ("Bool", 263, 64), ("Start", 358, 10),
                     ("Finish", 368, 10)],
        "blocks": {"first": [47, 86, 125, 164], "prefixes": ["Plan", "Act", "Rem", "Tgt"],
                   "own": {47: "EarlyStart", 48: "EarlyFinish"}},
    },
    {
        "name": "PlaceField",
        "what": "a place (the catalogue of PlaceFields.cpp)",
        "header": "src/model/schedule/places/PlaceField.h",
        "source": "src/model/schedule/places/PlaceFields.cpp",
        "table": "kRows",
        "count": 371,
        "families": [("Text", 205, 30), ("Number", 235, 30), ("Bool", 265, 64), ("Number", 341, 30, 31)],
        "blocks": {"first": [49, 88, 127, 166], "prefixes": ["Plan", "Act", "Rem", "Tgt"],
                   "own": {49: "EarlyStart", 50: "EarlyFinish"}},
    },
    {
        "name": "WeekTaskField",
        "what": "a week task (the catalogue of WeekTaskFields.cpp)",
        "header": "src/model/schedule/pools/WeekTaskField.h",
        "source": "src/model/schedule/pools/WeekTaskFields.cpp",
        "table": "kRows",
        "count": 146,
        "families": [("Text", 30, 30), ("Start", 60, 10), ("Bool", 70, 30), ("Number", 109, 10), ("Finish", 120, 10)],
        # Its column repeats the base field 4's name.
        "rename": {133: "LinkedProjName"},
    },
    {
        "name": "WeekTaskPoolField",
        "what": "a week task pool (the catalogue of WeekTaskPoolFields.cpp)",
        "header": "src/model/schedule/pools/WeekTaskPoolField.h",
        "source": "src/model/schedule/pools/WeekTaskPoolFields.cpp",
        "table": "kRows",
        "count": 268,
        "families": [("Text", 77, 30), ("Number", 107, 30), ("Bool", 137, 64), ("Number", 227, 30, 31),
                     ("PlanCostType", 49, 10), ("PlanIncomeType", 62, 10)],
    },
    {
        "name": "TaskPoolField",
        "what": "a task pool (the catalogue of TaskPoolArray.cpp)",
        "header": "src/model/schedule/pools/TaskPoolField.h",
        "source": "src/model/schedule/pools/TaskPoolArray.cpp",
        "table": "kNames",
        "count": 383,
        "families": [("Text", 191, 30), ("Number", 221, 30), ("Number", 341, 30, 31), ("Bool", 251, 64)],
        # The remaining block (115 on) has no columns; its sub-task sums are
        # named for the choice lists that hide them.
        "rename": {123: "RemCostSubTask", 137: "RemIncomeSubTask"},
    },
    {
        "name": "EffortField",
        "what": "an effort (the catalogue of EffortFields.cpp)",
        "header": "src/model/schedule/pools/EffortField.h",
        "source": "src/model/schedule/pools/EffortFields.cpp",
        "table": "kEffortFields",
        "count": 53,
    },
    {
        "name": "CalculationRowField",
        "what": "a calculation row (the catalogue of CalculationRow.cpp)",
        "header": "src/model/schedule/project/CalculationRowField.h",
        "source": "src/model/schedule/project/CalculationRow.cpp",
        "table": "kCalculationRowFields",
        "count": 64,
    },
    {
        "name": "FilterField",
        "what": "a filter condition (the catalogue of Filter.cpp)",
        "header": "src/model/records/FilterField.h",
        "source": "src/model/records/Filter.cpp",
        "table": "kFields",
        "count": 22,
        # The numbers, texts and switches have no column of their own.
        "rename": {14: "Number", 15: "Number2", 16: "Value", 17: "Value2", 18: "ListTextA", 19: "ListTextB",
                   20: "Negate", 21: "MatchCase"},
    },
    # Rows in field order from 0, a key or none each.
    {
        "name": "HolidayField",
        "what": "a calendar exception or milestone (the catalogue of Holiday.cpp)",
        "header": "src/model/calendars/HolidayField.h",
        "source": "src/model/calendars/Holiday.cpp",
        "indexed": "kFields",
        "count": 28,
        # The rows without a key, by their captions.
        "rename": {12: "WorkStarts", 13: "WorkEnds", 15: "Memo", 16: "Place", 17: "Font", 18: "LineKind",
                   19: "LabelPlace", 20: "ShowLabel", 21: "LineStyle", 22: "StartLink", 23: "FinishLink",
                   24: "LabelAngle", 27: "FullHeight"},
    },
    {
        "name": "LinkField",
        "what": "a link (kLinkFields of LinkArray.cpp)",
        "header": "src/model/schedule/tasks/LinkField.h",
        "source": "src/model/schedule/tasks/LinkArray.cpp",
        "in_order": "kLinkFields",
        "count": 22,
        # The rows without a key, by their captions.
        "rename": {17: "Adjusting", 19: "Critical", 20: "TotalFloat"},
    },
    {
        "name": "PlaceTaskField",
        "what": "a task's share of a place (kPlaceTaskFields of PlaceTask.cpp)",
        "header": "src/model/schedule/places/PlaceTaskField.h",
        "source": "src/model/schedule/places/PlaceTask.cpp",
        "table": "kPlaceTaskFields",
        "count": 21,
    },
    # A target, and its task and assignment items (TargetFields.cpp).
    {
        "name": "TargetField",
        "what": "a target (kTargetFields of TargetFields.cpp)",
        "header": "src/model/schedule/resources/TargetField.h",
        "source": "src/model/schedule/resources/TargetFields.cpp",
        "table": "kTargetFields",
        "count": 11,
    },
    {
        "name": "TargetTaskField",
        "what": "a task's target item (kTaskItemFields of TargetFields.cpp)",
        "header": "src/model/schedule/resources/TargetTaskField.h",
        "source": "src/model/schedule/resources/TargetFields.cpp",
        "table": "kTaskItemFields",
        "count": 51,
        "families": [("TgtCostType", 22, 10), ("TgtIncomeType", 36, 10)],
    },
    {
        "name": "TargetResField",
        "what": "an assignment's target item (kResItemFields of TargetFields.cpp)",
        "header": "src/model/schedule/resources/TargetResField.h",
        "source": "src/model/schedule/resources/TargetFields.cpp",
        "table": "kResItemFields",
        "count": 25,
    },
    # The options object: rows of F(), T(), L2() and W() in field order
    # from 0, no base fields; a row without a key is named by the member or
    # flag it stands for.
    {
        "name": "OptionField",
        "what": "the options object (the catalogue of OptionFields.cpp)",
        "header": "src/model/options/OptionField.h",
        "source": "src/model/options/OptionFields.cpp",
        "macro_rows": "kFields",
        "no_base": True,
        "count": 88,
        "rename": {11: "ProjectStartLine", 12: "ProjectFinishLine", 34: "Unused34", 44: "PeriodBandFill",
                   48: "Undo", 49: "UndoDepth", 52: "GridZoom", 53: "Option53", 54: "Option54",
                   55: "Option55", 56: "Option56", 57: "CheckMissingPools", 58: "WarnOutsideLimits",
                   59: "RandomStyles", 60: "Option60", 61: "DefaultSymbol", 62: "Option62", 63: "Option63",
                   64: "Option64", 65: "ActualsWidenDates", 66: "Option66", 67: "Option67",
                   68: "ShowQuantityUnits", 69: "ShowPriceUnits", 70: "Option70", 71: "PDFSharpness",
                   72: "Option72", 73: "Option73", 74: "MoveActualsWithTask", 75: "Option75", 76: "Option76",
                   77: "Option77", 78: "Option78", 79: "UserLevel", 84: "ShowResPcs", 85: "Option85",
                   87: "FixUnconstrained"},
    },
    # The progress snapshots and their items: rows in field order from 9.
    {
        "name": "SnapshotField",
        "what": "a progress snapshot (kSnapshotFields of ProgressSnapshot.cpp)",
        "header": "src/model/schedule/project/SnapshotField.h",
        "source": "src/model/schedule/project/ProgressSnapshot.cpp",
        "in_order": "kSnapshotFields",
        "count": 17,
    },
    {
        "name": "SnapshotTaskField",
        "what": "a task's snapshot item (kTaskItemFields of ProgressSnapshot.cpp)",
        "header": "src/model/schedule/project/SnapshotTaskField.h",
        "source": "src/model/schedule/project/ProgressSnapshot.cpp",
        "in_order": "kTaskItemFields",
        "count": 83,
    },
    {
        "name": "SnapshotResField",
        "what": "an assignment's snapshot item (kResItemFields of ProgressSnapshot.cpp)",
        "header": "src/model/schedule/project/SnapshotResField.h",
        "source": "src/model/schedule/project/ProgressSnapshot.cpp",
        "in_order": "kResItemFields",
        "count": 26,
    },
]

# "{12, L"Name", ...}" or "{12, {L"Name", ...}}", one or more a line.
ROW = re.compile(r'\{\s*(\d+)\s*,\s*\{?\s*L"([A-Za-z_][A-Za-z0-9_]*)"')
# A row of a value block's layout: its group and its name after the prefix.
BLOCK_ROW = re.compile(r'^\s*\{\{[\d, ]+\}.*\b(\w+)::(Dates|Quantities|Costs|Incomes)\s*,\s*(?:L"(\w+)"|nullptr)\s*\}')


def table(text, name):
    """The lines of the array `name` (up to its closing brace)."""
    if name is None:
        return text.split("\n")
    at = re.search(r"\b%s\s*\[[^\]]*\]\s*=\s*\{" % re.escape(name), text)
    if not at:
        raise SystemExit("no table %s" % name)
    end = text.find("\n};", at.end())
    return text[at.end():end].split("\n")


def block_names(text, blocks):
    """Field -> name of every member of the four value blocks."""
    rows, kinds = [], {"Costs": 0, "Incomes": 0}
    for line in table(text, "kBlock"):
        m = BLOCK_ROW.match(line)
        if not m:
            continue
        if m.group(3):
            rows.append(m.group(3))
        else:
            # The numbered cost and income types have no name of their own.
            kinds[m.group(2)] += 1
            rows.append("%sType%d" % ("Cost" if m.group(2) == "Costs" else "Income", kinds[m.group(2)]))
    names = {}
    for first, prefix in zip(blocks["first"], blocks["prefixes"]):
        for k, row in enumerate(rows):
            names[first + k] = prefix + row
    names.update(blocks.get("own", {}))
    return names


IN_ORDER_ROW = re.compile(r'^\s*\{\s*L"(\w*)"\s*,')


def in_order_names(lines):
    """Rows from field 9 on; a row without a name after a cost or income row
    is the next numbered type of that kind, any other has no name."""
    names, field, kind, n = {}, 9, None, 0
    for line in lines:
        m = IN_ORDER_ROW.match(line)
        if not m:
            continue
        name = m.group(1)
        if name:
            names[field] = name
            kind = next((k for k in ("Cost", "Income") if k in name), None)
            n = 0
            base = name
        elif kind:
            n += 1
            names[field] = "%s%sType%d" % (base[:base.index(kind)], kind, n)
        field += 1
    return names


INDEXED_ROW = re.compile(r'^\s*\{\s*(?:L"(\w+)"|nullptr)\s*,')


def indexed_names(lines):
    """Rows from field 0 on; the base fields keep their names, a row
    without a key has none."""
    names, field = {}, 0
    for line in lines:
        m = INDEXED_ROW.match(line)
        if not m:
            continue
        if m.group(1) and field >= len(BASE):
            names[field] = m.group(1)
        field += 1
    return names


MACRO_ROW = re.compile(r'^\s*(?:(?:F|T)\(\s*(?:L"(\w+)"|nullptr)|(?:L2|W)\(|\{)')


def macro_names(lines):
    """Rows of F(key, ...), T(key, ...), L2(...), W(...) or a braced row, in
    field order from 0; a row without a key has no name."""
    names, field = {}, 0
    for line in lines:
        m = MACRO_ROW.match(line)
        if not m:
            continue
        if m.group(1):
            names[field] = m.group(1)
        field += 1
    return names


def fields_of(root, cat):
    names = {} if cat.get("no_base") else {k: n for k, n in enumerate(BASE)}
    text = open(os.path.join(root, cat["source"]), encoding="utf-8").read()
    for line in table(text, cat.get("table")) if "macro_rows" not in cat else ():
        for m in ROW.finditer(line):
            # The base fields keep their names.
            if int(m.group(1)) >= len(BASE):
                names[int(m.group(1))] = m.group(2)
    if "macro_rows" in cat:
        names.update(macro_names(table(text, cat["macro_rows"])))
    if "in_order" in cat:
        names.update(in_order_names(table(text, cat["in_order"])))
    if "indexed" in cat:
        names.update(indexed_names(table(text, cat["indexed"])))
    if "blocks" in cat:
        names.update(block_names(text, cat["blocks"]))
    for prefix, first, count, *start in cat.get("families", []):
        for n in range(count):
            names[first + n] = "%s%d" % (prefix, n + (start[0] if start else 1))
    for prefix, first, model_prefix, model_first, count in cat.get("derived", []):
        for k in range(count):
            model = names[model_first + k]
            if not model.startswith(model_prefix):
                raise SystemExit("%s: field %d (%s) does not start with %s" % (cat["name"], model_first + k, model, model_prefix))
            names[first + k] = prefix + model[len(model_prefix):]
    names.update(cat.get("rename", {}))
    if max(names) >= cat["count"]:
        raise SystemExit("%s: field %d beyond the count %d" % (cat["name"], max(names), cat["count"]))
    seen = {}
    for k, n in sorted(names.items()):
        if n in seen:
            raise SystemExit("%s: %s names both %d and %d" % (cat["name"], n, seen[n], k))
        seen[n] = k
    return names


def header_of(root, cat):
    names = fields_of(root, cat)
    fams = list(dict.fromkeys(f[0] for f in cat.get("families", [])))
    note = "Field numbers of %s, written from it by tools/field-enums.py." % cat["what"]
    if fams:
        note += " The numbered families (%s) are named member by member: %s1 + k is %s(k + 1)." % (
            ", ".join(fams), fams[0], fams[0])
    out = ["// " + line for line in textwrap.wrap(note, 76)]
    out += [
        "#pragma once",
        "",
        "namespace lumora {",
        "",
        "namespace %s {" % cat["name"],
        "enum : int {",
    ]
    for k, n in sorted(names.items()):
        out.append("    %s = %d," % (n, k))
    out += ["};", "constexpr int Count = %d;" % cat["count"]]
    counts = {}
    for p, first, count, *_ in cat.get("families", []):
        counts[p] = counts.get(p, 0) + count
    for p, count in counts.items():
        out.append("constexpr int %sCount = %d;" % (p, count))
    out += ["}  // namespace %s" % cat["name"], "", "}  // namespace lumora", ""]
    return "\n".join(out)


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    stale = 0
    for cat in CATALOGUES:
        path = os.path.join(root, cat["header"])
        want = header_of(root, cat)
        have = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if have == want:
            continue
        if "--check" in argv:
            print("%s: out of step with %s; run tools/field-enums.py" % (cat["header"], cat["source"]))
            stale += 1
        else:
            open(path, "w", encoding="utf-8").write(want)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
