#!/usr/bin/env python3
"""Counts the process-wide switches and the bare numbers in case labels.

  tools/globals-count.py [ROOT]            prints the figures
  tools/globals-count.py --check [ROOT]    fails on a switch or a bare case
                                           number that the allow-list
                                           (tools/globals-allowed.txt) lacks
  tools/globals-count.py --write-allowed   writes the allow-list as it stands
  tools/globals-count.py --self-test       the check on a probe tree

A switch is a variable declared in model/core/Globals.h or XmlModes.h. Its
uses are the code lines (comments stripped) of src/ that name it; a use that
assigns, raises, lowers, stores, swaps or hands it to a guard is a write,
any other a read. A guard is also any class of src/ whose constructor takes a
non-const reference and that has a destructor (it gives the value back), and
any class of the headers that holds a ValueGuard of a switch or sets and
gives back one switch's value itself. The case labels are "case <number>:"; a number at or above
9000, or one that names a command of views/CommandIds.h in a file that
includes that header, is a command id, any other a bare field number.
"""
import os
import re
import sys

HEADERS = ["src/model/core/Globals.h", "src/model/core/XmlModes.h"]
DEFINITION = "src/model/core/Globals.cpp"
ALLOWED = "tools/globals-allowed.txt"
COMMANDS = "src/views/CommandIds.h"
CODE_EXT = (".h", ".hpp", ".cpp", ".inc")

CASE = re.compile(r"\bcase\s+(-?\d+)\s*:(?!:)")


def strip_comments(text):
    # Block comments keep their line breaks so that line numbers stay.
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    out = []
    for line in text.split("\n"):
        # String literals may hold "//": blank them before cutting.
        bare = re.sub(r'L?"(\\.|[^"\\])*"', '""', line)
        cut = bare.find("//")
        out.append(bare if cut < 0 else bare[:cut])
    return out


def files_under(root, folder):
    for base, _, names in os.walk(os.path.join(root, folder)):
        for n in sorted(names):
            if n.endswith(CODE_EXT):
                path = os.path.join(base, n)
                yield os.path.relpath(path, root), path


def switches(root):
    """Name -> target name (an alias names the switch it stands for)."""
    found = {}
    decl = re.compile(r"^\s*(extern|inline)\s+(?:thread_local\s+)?([\w:<>, ]+?)(\s*&\s*|\s+)(\w+)\s*(=\s*(\w+))?[^;]*;")
    for rel in HEADERS:
        path = os.path.join(root, rel)
        if not os.path.exists(path):
            continue
        for line in strip_comments(open(path, encoding="utf-8").read()):
            m = decl.match(line)
            if not m or "(" in line:
                continue
            name = m.group(4)
            found[name] = m.group(6) if "&" in m.group(3) and m.group(6) else name
    return found


GUARD_CLASS = re.compile(r"\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?\{")


def guard_types(root):
    """Local guard classes: name -> switch it wraps (None: any it is handed).

    A class whose constructor takes a non-const reference and that has a
    destructor sets what it is handed for its scope; a class of the headers
    that holds a ValueGuard of one switch sets that switch."""
    found = {}
    for rel, path in files_under(root, "src"):
        text = "\n".join(strip_comments(open(path, encoding="utf-8", errors="replace").read()))
        if "~" not in text:
            continue
        for m in GUARD_CLASS.finditer(text):
            name = m.group(1)
            # The class body: up to the brace that closes it.
            depth, end = 0, m.end() - 1
            for end in range(m.end() - 1, len(text)):
                if text[end] == "{":
                    depth += 1
                elif text[end] == "}":
                    depth -= 1
                    if depth == 0:
                        break
            body = text[m.end():end]
            # A guard of the headers that sets a switch's value itself.
            own = set(re.findall(r"\b(\w+)\s*\.\s*m_value\b", body)) if rel in HEADERS else set()
            if len(own) == 1 and re.search(r"~\s*%s\s*\(" % name, body):
                found[name] = own.pop()
                continue
            if not re.search(r"~\s*%s\s*\(" % name, body):
                member = re.search(r"\bValueGuard<[^;{]*>\s+(\w+)\s*;", body) if rel in HEADERS else None
                held = member and re.search(r"\b%s\s*[({]\s*(\w+)\s*,|\b%s\s*\{\s*(\w+)\s*," % (member.group(1), member.group(1)), body)
                if held:
                    found[name] = held.group(1) or held.group(2)
                continue
            if re.search(r"\b%s\s*\(\s*(?!const\b)[\w:<>]+\s*&\s*\w+" % name, body):
                found[name] = None
    return found


_guards = {}


def guards_of(root):
    if root not in _guards:
        _guards[root] = guard_types(root)
    return _guards[root]


def guard_pattern(root, name):
    """A declaration of a local guard handed the switch, or of a header
    guard of that switch."""
    n = re.escape(name)
    handed = [g for g, s in guards_of(root).items() if s is None]
    own = [g for g, s in guards_of(root).items() if s == name]
    parts = []
    if handed:
        parts.append(r"\b(?:%s)\b[^;]*?[({]\s*%s\b" % ("|".join(map(re.escape, handed)), n))
    if own:
        parts.append(r"\b(?:%s)\s+\w+\s*[({]" % "|".join(map(re.escape, own)))
    return re.compile("|".join(parts)) if parts else None


def write_patterns(name, root=None):
    n = re.escape(name)
    extra = guard_pattern(root, name) if root is not None else None
    return ([extra] if extra else []) + [
        re.compile(r"\b%s\s*(=(?!=)|\+=|-=|\|=|&=|\+\+|--)" % n),
        re.compile(r"(\+\+|--)\s*%s\b" % n),
        re.compile(r"\b%s\s*\.\s*(store|exchange|fetch_add|fetch_sub)\s*\(" % n),
        re.compile(r"\b\w*Guard\b[^;]*?[({]\s*%s\b" % n),
        re.compile(r"\bScoped\w*\b[^;]*?[({]\s*%s\b" % n),
        re.compile(r"\b%s\s*\.\s*Scope\s*\(" % n),
        re.compile(r"std::swap\s*\(\s*%s\b|std::swap\s*\([^;]*,\s*%s\s*\)" % (n, n)),
        re.compile(r"&\s*\w+\s*=\s*%s\b" % n),
    ]


def read_after_write(name, line):
    # exchange() hands the earlier value back: a read as well.
    return re.search(r"\b%s\s*\.\s*exchange\s*\(" % re.escape(name), line) is not None


def scan_switches(root):
    names = switches(root)
    skip = set(HEADERS + [DEFINITION])
    uses = {n: {"read": [], "write": [], "testwrite": 0} for n in names}
    # A member of that name (x.Grouping, p->Grouping) is no switch.
    anyname = re.compile(r"(?<![.\w])(?<!->)(%s)\b" % "|".join(re.escape(n) for n in names))
    pats = {n: write_patterns(n, root) for n in names}
    owned = {g: s for g, s in guards_of(root).items() if s in names}
    for folder, key in (("src", "program"), ("tests", "tests"), ("bench", "tests")):
        for rel, path in files_under(root, folder):
            if rel in skip:
                continue
            try:
                lines = strip_comments(open(path, encoding="utf-8").read())
            except UnicodeDecodeError:
                continue
            for no, line in enumerate(lines, 1):
                named = set(anyname.findall(line))
                for g, s in owned.items():
                    if re.search(r"\b%s\s+\w+\s*[({]" % re.escape(g), line):
                        named.add(s)
                for n in sorted(named):
                    # A member or local of the same name is declared here.
                    if re.search(r"\b(bool|int|double|wchar_t|auto)\s+%s\s*[={;]" % n, line):
                        continue
                    target = names[n]
                    written = any(p.search(line) for p in pats[n])
                    if key == "tests":
                        if written:
                            uses[target]["testwrite"] += 1
                        continue
                    if written:
                        uses[target]["write"].append((rel, no, n))
                    if not written or read_after_write(n, line):
                        uses[target]["read"].append((rel, no))
    real = {n for n, t in names.items() if n == t}
    return {n: uses[n] for n in sorted(real)}


def command_values(root):
    path = os.path.join(root, COMMANDS)
    if not os.path.exists(path):
        return set()
    return {int(v) for v in re.findall(r"=\s*(\d+)\s*;", open(path, encoding="utf-8").read())}


def scan_cases(root):
    cmds = command_values(root)
    fields, commands = {}, {}
    for rel, path in files_under(root, "src"):
        text = open(path, encoding="utf-8", errors="replace").read()
        names_cmds = "views/CommandIds.h" in text
        for line in strip_comments(text):
            for m in CASE.finditer(line):
                v = int(m.group(1))
                if v >= 9000 or (names_cmds and v in cmds):
                    commands[rel] = commands.get(rel, 0) + 1
                elif rel.startswith(("src/model/", "src/views/")):
                    fields[rel] = fields.get(rel, 0) + 1
    return fields, commands


def figures(root):
    sw = scan_switches(root)
    fields, commands = scan_cases(root)
    return sw, fields, commands


def report(root):
    sw, fields, commands = figures(root)
    read_lines = {(u[0], u[1]) for w in sw.values() for u in w["read"] + w["write"]}
    read_files = {f for f, _ in read_lines}
    unread = [n for n, u in sw.items() if u["write"] and not u["read"]]
    unset = [n for n, u in sw.items() if not u["write"]]
    nothing = [n for n in unset if not sw[n]["testwrite"]]
    unscoped = [n for n, u in sw.items() if any(not is_scoped(root, f, l, a) for f, l, a in u["write"])]
    print("switches: %d, named on %d lines in %d files" % (len(sw), len(read_lines), len(read_files)))
    print("  written and never read (%d): %s" % (len(unread), " ".join(unread)))
    print("  never set by the program (%d): %s" % (len(unset), " ".join(unset)))
    print("  set by nothing (%d): %s" % (len(nothing), " ".join(nothing)))
    print("  set outside a scope (%d): %s" % (len(unscoped), " ".join(unscoped)))
    model = sum(c for f, c in fields.items() if f.startswith("src/model/"))
    views = sum(c for f, c in fields.items() if f.startswith("src/views/"))
    others = other_globals(root)
    print("other mutable variables declared extern: %d (%s)" % (len(others), " ".join(n for _, n in others)))
    print("bare numbers in case labels: model %d, views %d; command ids %d" % (model, views, sum(commands.values())))
    for f, c in sorted(fields.items(), key=lambda x: -x[1])[:10]:
        print("  %5d %s" % (c, f))


_scoped_cache = {}


def is_scoped(root, rel, no, name):
    """A write through a guard (restored on leaving its scope)."""
    if rel not in _scoped_cache:
        _scoped_cache[rel] = strip_comments(open(os.path.join(root, rel), encoding="utf-8").read())
    line = _scoped_cache[rel][no - 1]
    n = re.escape(name)
    local = guard_pattern(root, name)
    if local and local.search(line):
        return True
    return re.search(r"\b\w*Guard\b[^;]*?[({]\s*%s\b|\b%s\s*\.\s*Scope\s*\(|\bScoped\w*\b[^;]*?[({]\s*%s\b" % (n, n, n), line) is not None


EXTERN = re.compile(r"^\s*extern\s+(?!\"C\"|template\b|const\b)(?:thread_local\s+)?[\w:<>, ]+?[\s&*]+(\w+)\s*(?:\[[^\]]*\])?\s*;")


def other_globals(root):
    """Mutable variables that a header outside Globals.h declares extern."""
    found = []
    for rel, path in files_under(root, "src"):
        if rel in HEADERS or not rel.endswith((".h", ".hpp")):
            continue
        for line in strip_comments(open(path, encoding="utf-8", errors="replace").read()):
            m = EXTERN.match(line)
            if m and "(" not in line and not re.search(r"\bconst\s*\w+\s*;|\*\s*const\b", line):
                found.append((rel, m.group(1)))
    return found


def allowed(root):
    out = {"switch": set(), "case": {}, "extern": set()}
    path = os.path.join(root, ALLOWED)
    if not os.path.exists(path):
        return out
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if not line:
            continue
        if line[0] == "switch":
            out["switch"].add(line[1])
        elif line[0] == "extern":
            out["extern"].add((line[1], line[2]))
        elif line[0] == "case":
            out["case"][line[1]] = int(line[2])
    return out


def check(root):
    sw, fields, commands = figures(root)
    allow = allowed(root)
    faults = []
    for n in sw:
        if n not in allow["switch"]:
            faults.append("%s: a new process-wide switch %s; pass the value or scope it" % (HEADERS[0], n))
    for rel, n in other_globals(root):
        if (rel, n) not in allow["extern"]:
            faults.append("%s: a new process-wide variable %s; pass the value or scope it" % (rel, n))
    for f in sorted(set(fields) | set(commands)):
        have = fields.get(f, 0) + commands.get(f, 0)
        may = allow["case"].get(f, 0)
        if have > may:
            faults.append("%s: %d bare numbers in case labels (allowed %d); name the fields or commands" % (f, have, may))
    for f in faults:
        print(f)
    return 1 if faults else 0


def write_allowed(root):
    sw, fields, commands = figures(root)
    os.makedirs(os.path.dirname(os.path.join(root, ALLOWED)), exist_ok=True)
    with open(os.path.join(root, ALLOWED), "w", encoding="utf-8") as out:
        out.write("# What tools/globals-count.py --check lets stand; it only shrinks.\n")
        out.write("# switch NAME: a process-wide switch of model/core/Globals.h or XmlModes.h\n")
        out.write("# case FILE N: at most N bare numbers in that file's case labels\n")
        out.write("# extern FILE NAME: a mutable variable that a header declares extern\n")
        for n in sw:
            out.write("switch %s\n" % n)
        for rel, n in other_globals(root):
            out.write("extern %s %s\n" % (rel, n))
        for f in sorted(set(fields) | set(commands)):
            out.write("case %s %d\n" % (f, fields.get(f, 0) + commands.get(f, 0)))


def self_test():
    """The check, shown failing on a probe tree and passing once allowed."""
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        def put(rel, text):
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            open(os.path.join(root, rel), "w", encoding="utf-8").write(text)
        put(HEADERS[0], "namespace lumora {\nextern bool Fresh;\n}\n")
        put("src/model/core/Globals.cpp", "bool Fresh = false;\n")
        put("src/model/Use.cpp", "int F(int f) {\n  switch (f) { case 12: return Fresh; case 57600: return 1; }\n"
            "  // case 13: a comment is no label\n  return \"case 14:\"[0];\n}\n")
        put("src/ui/Other.h", "extern int Counter;\nextern const int Fixed;\n")
        put("src/views/Set.cpp", "struct On {\n  bool& f; bool k;\n  explicit On(bool& x) : f(x), k(x) { f = true; }\n"
            "  ~On() { f = k; }\n};\nvoid S() { On on(Fresh); }\n")
        sw, fields, commands = figures(root)
        want = ({"Fresh": 1}, {"src/model/Use.cpp": 1}, {"src/model/Use.cpp": 1})
        got = ({n: len(u["read"]) for n, u in sw.items()}, fields, commands)
        if got != want:
            print("self-test: counted %s, wanted %s" % (got, want))
            return 1
        writes = sw["Fresh"]["write"]
        if [w[0] for w in writes] != ["src/views/Set.cpp"] or not is_scoped(root, *writes[0]):
            print("self-test: the local guard's write was %s, wanted one scoped write" % writes)
            return 1
        import io, contextlib
        with contextlib.redirect_stdout(io.StringIO()) as said:
            refused = check(root)
        if refused != 1 or said.getvalue().count("\n") != 3:
            print("self-test: the check let the probe pass:\n" + said.getvalue())
            return 1
        write_allowed(root)
        with contextlib.redirect_stdout(io.StringIO()) as said:
            if check(root) != 0:
                print("self-test: the check refused what is allowed:\n" + said.getvalue())
                return 1
    return 0


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if "--check" in argv:
        return check(root)
    if "--self-test" in argv:
        return self_test()
    if "--write-allowed" in argv:
        write_allowed(root)
        return 0
    report(root)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
