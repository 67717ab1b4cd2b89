# Shared by the tmux tests: sourced after WIB is set to the program to run. Each session gets a
# tmux server of its own (a new session on a server still shutting down fails) and a temporary
# folder as its home, so that no file of the user or the machine is read.
command -v tmux >/dev/null 2>&1 || exit 77
tmp=$(mktemp -d)
runs=0
sock="wib-e2e-$$-0"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null
    exit 1
}

# The screen, with -e its colours too.
screen() {
    tmux -L "$sock" capture-pane -p "$@" -t e2e 2>/dev/null
}

# Waits up to 20 s for the screen to show a line matching the pattern: other tests may load the machine.
wait_for() {
    i=0
    while [ $i -lt 400 ]; do
        if screen | grep -q -- "$1"; then return 0; fi
        sleep 0.05
        i=$((i + 1))
    done
    fail "the screen never showed: $1"
}

wait_file() {
    i=0
    while [ $i -lt 400 ]; do
        [ -e "$1" ] && return 0
        sleep 0.05
        i=$((i + 1))
    done
    fail "no $1"
}

# Starts $WIB with the arguments in $tmp; its exit status lands in $tmp/exit, the terminal's
# modes after it in $tmp/stty.
start() {
    tmux -L "$sock" kill-server 2>/dev/null
    runs=$((runs + 1))
    sock="wib-e2e-$$-$runs"
    rm -f "$tmp/exit"
    tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 \
        "cd '$tmp' && HOME='$tmp' XDG_CONFIG_HOME='$tmp/config' XDG_CONFIG_DIRS='$tmp/xdg' \
XDG_STATE_HOME='$tmp/state' '$WIB' $*; echo \"wib-exit=\$?\" > '$tmp/exit'; stty -a > '$tmp/stty'; exec sleep 60"
}

keys() {
    tmux -L "$sock" send-keys -t e2e "$@"
    sleep 0.1
}
