#!/usr/bin/env bash
# The desktop registration as the desktop's own tools read it: the entry
# passes the freedesktop validator and names the program exactly, also from
# a folder whose name needs quoting; the MIME database built from the
# package maps every document extension to the project type; a second run
# changes nothing.
#
#   desktop-entry-test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dir="$work/Plans \$HOME \"and\" \`back\` \\ more"
mkdir -p "$dir"
ln -s "$(realpath "$program")" "$dir/lumora"
data="$work/data"
XDG_DATA_HOME="$data" "$source_dir/tools/register-desktop.sh" "$dir/lumora" "$data"

entry="$data/applications/karvo-lumora.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
# The Exec key read back by the entry's rules gives the program's path.
python3 - "$entry" "$dir/lumora" <<'PY' || fail "Exec does not name the program"
import shlex, sys
exec_line = next(l for l in open(sys.argv[1], encoding="utf-8") if l.startswith("Exec="))[5:].rstrip("\n")
# First the string escapes of the key's value, then the quoting of the argument.
value, i = "", 0
while i < len(exec_line):
    if exec_line[i] == "\\" and i + 1 < len(exec_line):
        value += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(exec_line[i + 1], "\\" + exec_line[i + 1])
        i += 2
    else:
        value += exec_line[i]
        i += 1
assert value.endswith(" %F"), value
quoted = value[:-3]
assert quoted.startswith('"') and quoted.endswith('"'), quoted
path, i = "", 1
while i < len(quoted) - 1:
    if quoted[i] == "\\":
        assert quoted[i + 1] in '"`$\\', quoted
        path += quoted[i + 1]
        i += 2
    else:
        path += quoted[i]
        i += 1
assert path == sys.argv[2], (path, sys.argv[2])
PY

globs="$data/mime/globs2"
[ -f "$globs" ] || fail "update-mime-database wrote no $globs"
for ext in vxd vxk vxm; do
  grep -q "^[0-9]*:application/x-karvo-lumora-project:\*\.$ext\$" "$globs" || fail "*.$ext is not a project in $globs"
done
grep -q "application/x-karvo-lumora-project" "$data/applications/mimeinfo.cache" || fail "the entry is not listed for the type"

before=$(stat -c %Y.%i "$entry" "$data/mime/packages/karvo-lumora.xml")
XDG_DATA_HOME="$data" "$source_dir/tools/register-desktop.sh" "$dir/lumora" "$data"
after=$(stat -c %Y.%i "$entry" "$data/mime/packages/karvo-lumora.xml")
[ "$before" = "$after" ] || fail "a second run wrote the files again"
echo "desktop entry ok"
