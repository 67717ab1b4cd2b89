#!/bin/sh
# End to end in tmux with the configuration the build put beside the program and no file of the
# user's: a C file is drawn in colours, F9 compiles it and lists the error, F12 goes to the error's
# line, and in the list of keys (F1) Alt+X still ends the editor; the next run finds the file's
# position in the history file.
#
# Usage: default_config.sh path/to/wib. Exit 77 (skipped) without tmux or a C compiler.
set -u
WIB=$1
. "$(dirname "$0")/tmux_lib.sh"
command -v cc >/dev/null 2>&1 || exit 77

printf '#include <stdio.h>\n/* a comment */\nint main(void) {\n    retur "text";\n}\n' > "$tmp/bad.c"
printf 'all:\n\tcc -c bad.c -o /dev/null\n' > "$tmp/Makefile"

# --- highlighting: a type keyword, a comment and a string each in its colour of the C mode
start bad.c
wait_for '^int main'
colours=$(screen -e)
esc=$(printf '\033')
echo "$colours" | grep -Eq "${esc}\[94m(${esc}\[40m)?int" || fail "int is not drawn as a type: $(echo "$colours" | cat -v | sed -n 4p)"
echo "$colours" | grep -Eq "${esc}\[32m(${esc}\[40m)?/\* a comment \*/" || fail "the comment is not green"
echo "$colours" | grep -Eq "${esc}\[96m(${esc}\[40m)?\"text\"" || fail "the string is not bright cyan"

# --- F9 runs make -k, whose error is listed and found; F12 goes to its line
keys F9
wait_for '^Compile: make -k'
keys Enter
wait_for '^bad.c:4:5: error'
wait_for '^\[done, status='
keys F12
wait_for '^    retur "text";'
wait_for 'error: .*retur.* undeclared'
[ "$(tmux -L "$sock" display -p -t e2e '#{cursor_y} #{cursor_x}')" = "4 0" ] ||
    fail "the cursor is not at the start of line 4: $(tmux -L "$sock" display -p -t e2e '#{cursor_y} #{cursor_x}')"

# --- the list of keys has keys of its own: Alt+X ends the editor from there
keys F1
wait_for '^C: PLAIN'
keys M-x
wait_file "$tmp/exit"
grep -q 'wib-exit=0' "$tmp/exit" || fail "exit status: $(cat "$tmp/exit")"

# --- the history file keeps the Compile command and the file's position for the next run
his="$tmp/state/wib/wib.his"
[ -f "$his" ] || fail "no history file: $(ls -R "$tmp/state" 2>&1)"
grep -q '^I|[0-9]*|make -k' "$his" || fail "the Compile command is not kept: $(cat "$his")"
grep -qxF "F|3|0|$tmp/bad.c" "$his" || fail "the position of bad.c is not kept: $(cat "$his")"
rm -f "$tmp/exit"
start bad.c
wait_for '^int main'
[ "$(tmux -L "$sock" display -p -t e2e '#{cursor_y} #{cursor_x}')" = "4 0" ] ||
    fail "the cursor is not back on line 4: $(tmux -L "$sock" display -p -t e2e '#{cursor_y} #{cursor_x}')"
keys M-x
wait_file "$tmp/exit"
echo "ok"
