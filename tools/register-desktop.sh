#!/usr/bin/env bash
# Registers the program with the desktop for this user, the freedesktop way:
# the document types (.vxd, .vxk, .vxm) as a shared MIME type and a desktop
# entry that opens them, so that file managers show and open projects.
#
#   tools/register-desktop.sh [PROGRAM] [DATA_HOME]
#
# PROGRAM is the built lumora (build/src/app/lumora by default), DATA_HOME
# where the entries go ($XDG_DATA_HOME, else ~/.local/share). Run again
# after moving the program; files already up to date are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath -ms "${1:-build/src/app/lumora}")"
data="${2:-${XDG_DATA_HOME:-$HOME/.local/share}}"
[ -x "$program" ] || { echo "register-desktop: $program is not a built program" >&2; exit 1; }
# The Exec key's quoting: the path in double quotes with ", `, $ and \
# escaped, then every \ doubled again as the key's string escape.
quoted="\"$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g')\""
quoted="$(printf '%s' "$quoted" | sed -e 's/\\/\\\\/g')"
entry="$(sed -e "s|@PROGRAM@|$(printf '%s' "$quoted" | sed -e 's/[|&\\]/\\&/g')|" resources/desktop/karvo-lumora.desktop.in)"

changed=0
put() {  # put TEXT FILE: writes FILE when its text differs
  mkdir -p "$(dirname "$2")"
  if [ ! -f "$2" ] || [ "$(cat "$2")" != "$1" ]; then
    printf '%s\n' "$1" > "$2.tmp" && mv "$2.tmp" "$2"
    changed=1
  fi
}
put "$(cat resources/desktop/karvo-lumora.xml)" "$data/mime/packages/karvo-lumora.xml"
put "$entry" "$data/applications/karvo-lumora.desktop"
if [ "$changed" = 1 ]; then
  if command -v update-mime-database >/dev/null; then update-mime-database "$data/mime"; fi
  if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$data/applications"; fi
fi
