#!/bin/sh
# End to end in tmux, on a server of its own: wib edits a file (typing, moving, a line block cut
# and pasted, undo), saves it with F2 and quits with Alt+X; the file is compared byte for byte
# and the screen with capture-pane. Then a bad option must leave the terminal in its normal
# modes, a resize must redraw, and text pasted into the terminal must go in as it is.
#
# Usage: edit_session.sh path/to/wib. Exit 77 (skipped) without tmux.
set -u
WIB=$1
. "$(dirname "$0")/tmux_lib.sh"

printf 'alpha\nbeta\ngamma\n' > "$tmp/f.txt"

# --- a bad option: the message is seen and the terminal is back in its normal modes
start -Z f.txt
wait_file "$tmp/exit"
grep -q 'wib-exit=2' "$tmp/exit" || fail "exit status of a bad option: $(cat "$tmp/exit")"
grep -q ' icanon' "$tmp/stty" && grep -q ' echo ' "$tmp/stty" || fail "modes not restored: $(cat "$tmp/stty")"
tmux -L "$sock" capture-pane -p -t e2e | grep -q . || fail "nothing on the normal screen"

# --- an editing session
start f.txt
wait_for '^alpha'
keys X                 # typed at the start of the first line
wait_for '^Xalpha'
keys Down End '!'      # the second line's end
wait_for '^beta!'
keys M-l Down S-DC     # the line marked as a block, then cut
wait_for '^gamma'
tmux -L "$sock" capture-pane -p -t e2e | grep -q '^beta!' && fail "the block was not cut"
keys Down S-IC         # pasted below the last line ...
wait_for '^     beta!'
keys M-BSpace          # ... and the paste undone
sleep 0.2
# The text rows, left of the scroll bar, as they must stand now.
rows=$(tmux -L "$sock" capture-pane -p -t e2e | sed -n '2,4p' | cut -c1-79 | sed 's/ *$//')
[ "$rows" = "$(printf 'Xalpha\ngamma\n')" ] || fail "the text rows after the undo: $rows"
keys F2 M-x
wait_file "$tmp/exit"
grep -q 'wib-exit=0' "$tmp/exit" || fail "exit status: $(cat "$tmp/exit")"
printf 'Xalpha\ngamma\n' > "$tmp/expected"
cmp "$tmp/expected" "$tmp/f.txt" || fail "the saved file differs: $(od -c "$tmp/f.txt" | head)"

# --- a resize redraws at the new size
start f.txt
wait_for '^Xalpha'
tmux -L "$sock" resize-window -t e2e -x 50 -y 12
sleep 0.3
screen=$(tmux -L "$sock" capture-pane -p -t e2e)
echo "$screen" | grep -q '^Xalpha' || fail "the text is gone after the resize"
rows=$(echo "$screen" | wc -l)
[ "$rows" -eq 12 ] || fail "$rows rows after the resize"
keys M-x
wait_file "$tmp/exit"
# --- text pasted into the terminal goes in as it is: tmux brackets it because the editor asked,
# and sends its line ends as CR, as terminals do
printf 'end\n' > "$tmp/p.py"
printf 'if x:\n    a\n    b\n\tc\nd\n' > "$tmp/paste"
start p.py
wait_for '^end'
tmux -L "$sock" load-buffer -b p "$tmp/paste"
tmux -L "$sock" paste-buffer -p -b p -t e2e
wait_for '^if x:'
keys F2 M-x
wait_file "$tmp/exit"
printf 'if x:\n    a\n    b\n\tc\nd\nend\n' > "$tmp/expected"
cmp "$tmp/expected" "$tmp/p.py" || fail "the pasted text was changed: $(od -c "$tmp/p.py" | head)"
echo "ok"
