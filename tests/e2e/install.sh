#!/bin/sh
# Installs the build into a temporary prefix and checks what lands there: the programs, the
# compiled default configuration, its source, the documentation, a manual page for each program
# that man -l shows, and for wibpm its icon at the theme's sizes and its desktop entry. Then the
# installed wib, with no configuration of the user's or the machine's, must find the installed
# configuration (a C file drawn in colour).
#
# Usage: install.sh path/to/cmake build-folder. Exit 77 (skipped) without tmux.
set -u
CMAKE=$1
BUILD=$2
WIB=unset
. "$(dirname "$0")/tmux_lib.sh"
prefix=$tmp/prefix
"$CMAKE" --install "$BUILD" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "install: $(cat "$tmp/install.log")"

pages="wib zore"
files="bin/wib bin/zore share/wib/wib.cnf share/doc/wib/examples/wib.zore share/doc/wib/configuration.md"
sizes="16 32 48 64 128 256"
if [ -e "$BUILD/wibpm" ]; then
    pages="$pages wibpm"
    files="$files bin/wibpm share/applications/wibpm.desktop share/icons/hicolor/scalable/apps/wibpm.svg"
    for s in $sizes; do files="$files share/icons/hicolor/${s}x$s/apps/wibpm.png"; done
fi
for p in $pages; do files="$files share/man/man1/$p.1"; done
for f in $files; do
    [ -e "$prefix/$f" ] || fail "not installed: $f ($(cd "$prefix" && find . -type f | tr '\n' ' '))"
done
if [ -e "$BUILD/wibpm" ]; then
    # Each picture is as large as the folder it lies in says: a PNG's width and height are the
    # big-endian words at bytes 16 and 20.
    for s in $sizes; do
        png=$prefix/share/icons/hicolor/${s}x$s/apps/wibpm.png
        size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
        [ "$size" = "${s}x$s" ] || fail "$png is $size"
    done
    grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/wibpm.svg" || fail "no SVG document"
    entry=$prefix/share/applications/wibpm.desktop
    grep -qx 'Exec=wibpm %F' "$entry" && grep -qx 'Icon=wibpm' "$entry" || fail "the desktop entry: $(cat "$entry")"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" >"$tmp/validate.txt" 2>&1 || fail "desktop-file-validate: $(cat "$tmp/validate.txt")"
    fi
fi
[ -e "$prefix/bin/wib.cnf" ] && fail "a wib.cnf beside the installed program would hide the search"
for p in $pages; do
    MANWIDTH=80 man -l "$prefix/share/man/man1/$p.1" >"$tmp/man.txt" 2>&1 || fail "man -l $p.1: $(cat "$tmp/man.txt")"
    grep -q "^NAME" "$tmp/man.txt" && grep -q "^ *$p " "$tmp/man.txt" || fail "man -l $p.1 shows: $(head "$tmp/man.txt")"
done

WIB=$prefix/bin/wib
printf 'int main(void) { return 0; }\n' > "$tmp/a.c"
start a.c
wait_for '^int main'
esc=$(printf '\033')
screen -e | grep -Eq "${esc}\[94m(${esc}\[40m)?int" || fail "the installed wib did not read the installed configuration"
keys M-x
wait_file "$tmp/exit"
grep -q 'wib-exit=0' "$tmp/exit" || fail "exit status: $(cat "$tmp/exit")"
echo "ok"
