#!/bin/sh
# Puts Vomicam's desktop entry where the desktop finds it, $XDG_DATA_HOME/applications (by
# default ~/.local/share/applications), for the installation folder this script lies in. The
# entry starts the program with that folder as its current directory, as the program needs.
# Run as the player; no root needed.
set -eu
folder=$(cd "$(dirname "$0")" && pwd)
case $folder in
  *"
"*) echo "install-desktop-entry: a folder name with a line break cannot go into a desktop entry" >&2; exit 1 ;;
esac
applications=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$applications"

# A string value escapes each backslash; Exec first quotes its argument (escaping " ` $ and \
# inside the quotes) and writes a literal % as %%.
string() { printf '%s' "$1" | sed -e 's/\\/\\\\/g'; }
argument() { printf '"%s"' "$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')"; }

entry=$applications/vomicam.desktop
temporary=$entry.$$
cat >"$temporary" <<ENTRY
[Desktop Entry]
Type=Application
Name=Vomicam
Comment=录下英雄联盟对局中的精彩时刻
Exec=$(string "$(argument "$folder/KESTROUI")")
Path=$(string "$folder")
Icon=$(string "$folder/vomicam.png")
Terminal=false
Categories=Game;AudioVideo;Recorder;
ENTRY
mv "$temporary" "$entry"
echo "Desktop entry: $entry"
