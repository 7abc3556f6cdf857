#!/usr/bin/env bash
# The file browser's tests: headless it prints the listing and ends; in a
# tmux terminal it lists a fixture directory in colour, moves the highlight,
# shows a file's lines and CRC-32, pages, and leaves the terminal as it found
# it on Escape, on Ctrl+C and at a fatal error.
#
#   test/run.sh path/to/file_browser [--headless] [--wine RUNNER]
#
# With --headless only the run without a terminal is tested (a build of the
# run time without native calls cannot show a checksum). With --wine the
# browser is a Windows build, run under Wine by RUNNER (a Windows build's
# wine/run, which runs a program headless, or with --terminal on the
# terminal as its console).
set -uo pipefail
browser=$(realpath "$1")
shift
headless_only=
runner=
while [ $# -gt 0 ]; do
    case $1 in
        --headless) headless_only=--headless ;;
        --wine) runner=$(realpath "$2"); shift ;;
        *) echo "usage: run.sh path/to/file_browser [--headless] [--wine RUNNER]" >&2; exit 2 ;;
    esac
    shift
done
# How the browser is started: headless, and on a terminal.
if [ -n "$runner" ]; then
    headless_run=("$runner" "$browser")
    terminal_run="'$runner' --terminal '$browser'"
else
    headless_run=("$browser")
    terminal_run="'$browser'"
fi
work=$(mktemp -d)
socket=$work/tmux-0
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
checked=0  # failures when the last check passed
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() {
    [ $failures -eq $checked ] && echo "ok: $*"
    checked=$failures
}

# The fixture: two directories and three files.
fixture=$work/fixture
mkdir -p "$fixture/gamma" "$fixture/.hidden"
printf 'first line\nsecond line\n' >"$fixture/alpha.txt"
for i in $(seq 1 60); do echo "line $i"; done >"$fixture/beta.txt"
printf 'x' >"$fixture/zeta.bin"
# The CRC-32 of beta.txt as gzip records it in its trailer.
crc=$(gzip -c "$fixture/beta.txt" | tail -c 8 | head -c 4 | od -An -tx4 | tr -d ' ' | tr a-f A-F)

# --- Headless: the listing on standard output, directories first, then an end
# (its lines end in CR LF on Windows).
out=$(setsid "${headless_run[@]}" "$fixture" </dev/null 2>"$work/err" | tr -d '\r')
rc=$?
[ $rc -eq 0 ] || fail "headless run ended with $rc"
names=$(printf '%s\n' "$out" | tail -n +2 | awk '{print $1}' | tr '\n' ' ')
[ "$names" = ".. .hidden gamma alpha.txt beta.txt zeta.bin " ] || fail "headless listing: '$names'"
size=$(stat -c %s "$fixture/beta.txt")
printf '%s\n' "$out" | grep -q "^ beta.txt .* $size  [0-9-]* [0-9:]*  a$" || fail "headless row of beta.txt: $out"
pass "headless listing"
if [ "$headless_only" = --headless ]; then
    [ $failures -eq 0 ] || exit 1
    exit 0
fi

# --- In a terminal.
screen() { tmux -S "$socket" capture-pane -p -t t "$@"; }
keys() { tmux -S "$socket" send-keys -t t "$@"; }
wait_for() {  # text [seconds]
    local i
    for i in $(seq 1 $((${2:-10} * 20))); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    return 1
}
# Waits until row N of the screen matches a pattern: a Windows console's
# rows reach the terminal one by one, so one may be there before the next.
row_shows() {  # row pattern
    local i
    for i in $(seq 1 200); do
        screen | sed -n "$1p" | grep -q -- "$2" && return 0
        sleep 0.05
    done
    return 1
}
# The line of the screen (escapes kept) that shows text.
line_with() { screen -e | grep -F -- "$1" | head -n 1; }
sessions=0
start() {  # directory [columns lines]: runs the browser, then records how it ended and the mode
    # Each run has a tmux server of its own: a new one on the socket of a
    # server still shutting down can die before it starts.
    tmux -S "$socket" kill-server 2>/dev/null
    sessions=$((sessions + 1))
    socket=$work/tmux-$sessions
    rm -f "$work/mode.before" "$work/mode.after"
    # The shell catches Ctrl+C for itself, so it lives on to show the
    # program's end; the program still gets the default action.
    tmux -S "$socket" new-session -d -s t -x "${2:-80}" -y "${3:-25}" -c "$work" \
        "trap : INT; stty -g > mode.before; $terminal_run '$1'; echo rc=\$?; stty -g > mode.after; exec sleep 600"
}
expect_restored() {  # rc text, test name
    wait_for "$1" || fail "$2: no '$1' (screen: $(screen | tr -s '\n' '|'))"
    cmp -s "$work/mode.before" "$work/mode.after" || fail "$2: terminal mode not restored"
    [ "$(tmux -S "$socket" display -p -t t '#{cursor_flag}')" = 1 ] || fail "$2: cursor left hidden"
}

start "$fixture"
wait_for "zeta.bin" || fail "listing not shown: $(screen)"
# Directories in bright blue, the highlight white on blue, files grey.
line_with "alpha.txt" | grep -qE '(44|94)m' && fail "a file is drawn in colour: $(line_with alpha.txt)"
line_with ".." | grep -q '44m' || fail "the highlight is not on a blue background: $(line_with ..)"
line_with "gamma" | grep -q '94m' || fail "a directory is not bright blue: $(line_with gamma)"
row_shows 25 "6 entries" || fail "entry count: $(screen | sed -n 25p)"
pass "listing in colour"

keys Down Down Down Down
for i in $(seq 1 100); do line_with "beta.txt" | grep -q '44m' && break; sleep 0.05; done
line_with "beta.txt" | grep -q '44m' || fail "Down did not move the highlight to beta.txt: $(line_with beta.txt)"
line_with ".." | grep -q '44m' && fail "the old highlight stayed"
pass "moving the highlight"

keys Enter
wait_for "line 22" || fail "the file's lines are not shown: $(screen)"
row_shows 1 "beta.txt" || fail "title: $(screen | sed -n 1p)"
row_shows 25 "lines 1-22 of 60 CRC-32 $crc" || fail "status: $(screen | sed -n 25p), crc $crc"
pass "showing a file with its CRC-32"

keys PageDown
wait_for "line 44" || fail "PageDown: $(screen)"
row_shows 2 "^line 23 *$" || fail "PageDown first line: $(screen | sed -n 2p)"
if [ -n "$runner" ]; then
    # Wine's console reads End in its xterm form only, not in tmux's own.
    tmux -S "$socket" send-keys -t t -l $'\e[F'
else
    keys End
fi
wait_for "line 60" || fail "End: $(screen)"
pass "paging"

keys Escape
wait_for "zeta.bin" || fail "Escape did not go back to the listing"
keys Up Up Enter
wait_for "1 entry" || fail "entering gamma: $(screen)"
row_shows 1 "gamma" || fail "gamma's title: $(screen | sed -n 1p)"
keys BSpace
wait_for "zeta.bin" || fail "Backspace did not go up"
pass "directories"

keys Escape
expect_restored "rc=0" "Escape"
pass "Escape ends with the terminal restored"

start "$fixture"
wait_for "zeta.bin" || fail "second start"
keys C-c
if [ -z "$runner" ]; then
    expect_restored "rc=130" "Ctrl+C"
else
    # Windows ends an interrupted program with STATUS_CONTROL_C_EXIT
    # (0xC000013A), of which the shell sees the low byte.
    expect_restored "rc=$((0xC000013A & 0xFF))" "Ctrl+C"
fi
pass "Ctrl+C ends with the terminal restored"

# A terminal of 100 by 30: the console's buffer is 30 lines of 80 columns,
# and the browser gives the screen all of them.
start "$fixture" 100 30
wait_for "zeta.bin" || fail "listing not shown at 100 by 30: $(screen)"
row_shows 30 "6 entries" || fail "entry count on line 30: $(screen | sed -n 30p)"
keys Down Down Down Down
for i in $(seq 1 100); do line_with "beta.txt" | grep -q '44m' && break; sleep 0.05; done
keys Enter
row_shows 30 "lines 1-27 of 60" || fail "a file's page on 30 lines: $(screen | sed -n 30p)"
row_shows 28 "^line 27 *$" || fail "the page's last line: $(screen | sed -n 28p)"
keys Escape
wait_for "zeta.bin" || fail "Escape did not go back to the listing at 100 by 30"
keys Escape
expect_restored "rc=0" "a terminal of 100 by 30"
pass "a terminal of 100 by 30 lines gives the screen its 30 lines"

# A directory whose name is longer than the current-directory service
# takes is a fatal error: the report, the pause for Enter, exit code 1.
# Windows takes no current directory of more than 259 characters at all:
# there the name is made 257 characters long in Windows' own form
# (Z:\tmp\... under Wine), beyond the service's 254.
if [ -z "$runner" ]; then
    deep=$work/$(printf 'd%.0s' $(seq 1 120))/$(printf 'e%.0s' $(seq 1 120))/$(printf 'f%.0s' $(seq 1 40))
else
    rest=$((257 - 2 - ${#work} - 1 - 120 - 1))
    deep=$work/$(printf 'd%.0s' $(seq 1 120))/$(printf 'e%.0s' $(seq 1 $rest))
fi
mkdir -p "$deep"
start "$deep"
wait_for "Press Enter..." || fail "fatal error not shown: $(screen)"
screen | grep -q "current directory not available" || fail "fatal message: $(screen)"
keys Enter
expect_restored "rc=1" "fatal error"
grep -q "current directory not available" "$deep/ex.err" 2>/dev/null || fail "no error file"
pass "a fatal error ends with the terminal restored"

if [ $failures -gt 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all file browser tests passed"
