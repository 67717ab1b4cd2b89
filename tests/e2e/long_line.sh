#!/bin/sh
# End to end in tmux: a line of 2^31 columns, made of eight tabs of 2^28 columns each (set in a
# configuration of its own, compiled from the built-in one), is edited at its end: End and typing
# there, a save with F2, and the program still answers on the next line. The file must hold every
# byte of the line with the typed text after it.
#
# Usage: long_line.sh path/to/wib path/to/zore path/to/builtin.zore. Exit 77 (skipped) without tmux.
set -u
WIB=$1
ZORE=$2
SOURCE=$3
. "$(dirname "$0")/tmux_lib.sh"

sed 's/^mode PLAIN {$/&\n    set TabSize 268435456/' "$SOURCE" > "$tmp/wide.zore"
grep -q 'TabSize 268435456' "$tmp/wide.zore" || fail "no PLAIN mode in $SOURCE"
"$ZORE" "$tmp/wide.zore" "$tmp/wide.cnf" > "$tmp/zore.out" 2>&1 || fail "zore: $(cat "$tmp/zore.out")"
printf '\t\t\t\t\t\t\t\ttail\nnext\n' > "$tmp/long.txt"

start "-C$tmp/wide.cnf" long.txt
wait_for '^next'
keys End x y
# The status row shows the largest column, 1-based: the cursor goes no further.
wait_for '1073741824'
keys Down End '!'
wait_for '^next!'
keys F2 M-x
wait_file "$tmp/exit"
grep -q 'wib-exit=0' "$tmp/exit" || fail "exit status: $(cat "$tmp/exit")"
printf '\t\t\t\t\t\t\t\ttailxy\nnext!\n' > "$tmp/expected"
cmp "$tmp/expected" "$tmp/long.txt" || fail "the saved file differs: $(od -c "$tmp/long.txt" | head)"
echo "ok"
