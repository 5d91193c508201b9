#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a person's system
# then holds: both commands, the program folder with every file the programs
# read, nothing built only for development, and the desktop entries.
# Arguments: the cmake program, the build folder, the build's program folder.
set -euo pipefail
cmake=$1 build=$2 shipped=$3
root=$(mktemp -d)
trap 'chmod -R u+w "$root"; rm -rf "$root"' EXIT
prefix=$root/usr
"$cmake" --install "$build" --prefix "$prefix" >"$root/install.log"

fail() { echo "FAILED: $*" >&2; exit 1; }
folder=$prefix/lib/lorvane
for program in lorvane lorvane-cad; do
  [ -x "$folder/$program" ] || fail "$folder/$program is not an installed program"
  [ -L "$prefix/bin/$program" ] || fail "$prefix/bin/$program is not a link"
  [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$folder/$program")" ] ||
    fail "$prefix/bin/$program does not lead to the program folder"
done
# Every file the build put in the program folder ships, and nothing else does.
(cd "$shipped" && find . -type f -name '*.*' | sort) >"$root/expected"
(cd "$folder" && find . -type f ! -name lorvane ! -name lorvane-cad | sort) >"$root/installed"
diff -u "$root/expected" "$root/installed" || fail "the program folder differs from the build's"
for needed in data.mdb config.ini Help/Lorvane.html dwt/Lorvane.dwt Support/CZX.xml Support/ZX.xml; do
  [ -f "$folder/$needed" ] || fail "$needed is missing from the program folder"
done
for entry in lorvane lorvane-cad; do
  file=$prefix/share/applications/$entry.desktop
  [ -f "$file" ] || fail "$file is missing"
  grep -qx "Exec=$entry\( %f\)\?" "$file" || fail "$file does not start $entry"
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$file"; fi
done

# Run from a read-only install through the command's link: it finds its
# folder and, without a display, says why it cannot start.
chmod -R a-w "$prefix"
status=0
message=$(env -u DISPLAY "$prefix/bin/lorvane" 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] || fail "lorvane ended with $status"
[ "$message" = "lorvane: cannot show windows: no display (DISPLAY is not set)" ] || fail "lorvane said: $message"
echo "installed and checked under $prefix"
