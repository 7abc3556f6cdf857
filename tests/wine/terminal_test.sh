#!/usr/bin/env bash
# terminal_test.sh - a Windows build's programs on a terminal, under Wine in
# tmux: Wine gives a program started on a terminal that terminal as its
# console, so the console's cell writes, colours, cursor, scrolling and
# keys show there as the Win32 console calls make them.
#
#   tests/wine/terminal_test.sh CASE BUILD_DIR
#
# CASE is benchmark (the banner, the report and the prompt on a console
# cleared of the terminal's earlier text, a typed answer echoed, exit code 0
# after Enter), interrupt (Ctrl+C at the prompt ends the benchmark with
# STATUS_CONTROL_C_EXIT, the cursor shown again below the report, and no
# ex.err), child (a program that a program started shares its console,
# whose text stays), draw (text, tabs, colours, the line editor's echo and
# backspace, keys read without echo, a hidden cursor),
# scroll (the buffer scrolls at its last line), control (the console
# control services: colours, a scrolled region, a moved cursor, the figures
# read back, a wait for a key) or fatal (the framed report, ex.err, and the
# wait for Enter before the end with exit code 1); unshown runs them where
# no console can be shown (Wine without a terminal or a display), where
# every console call fails and the programs carry on, and a report that no
# error file can hold goes to standard error. Each case runs in a tmux
# server of its own and a folder of its own. Exit code 77: no tmux.
set -uo pipefail
if ! command -v tmux >/dev/null; then
    echo "tmux is not installed (scripts/setup installs it)"
    exit 77
fi
case=$1
build=$(realpath "$2")
run="$build/wine/run --terminal"
programs="$build/tests"
work=$(mktemp -d)
socket=$work/tmux
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Starts a command in a terminal of COLUMNS by 25 lines; the shell shows
# how it ended with "rc=N".
start() {
    local columns=$1
    shift
    tmux -S "$socket" -f /dev/null new-session -d -x "$columns" -y 25 -c "$work" "$*; echo rc=\$?; exec sleep 600"
}
screen() { tmux -S "$socket" capture-pane -p -t 0 "$@"; }
line() { screen | sed -n "$(($1 + 1))p"; }
type_text() { tmux -S "$socket" send-keys -t 0 -l "$1"; }
press() { tmux -S "$socket" send-keys -t 0 "$@"; }
# Waits (up to 30 seconds: the first program of a Wine server starts slowly)
# until the terminal shows text.
wait_for() {
    for _ in $(seq 1 300); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the terminal never showed [$1]:"
    screen >&2
    return 1
}
expect_line() {
    local got
    got=$(line "$1")
    [ "$got" = "$2" ] || fail "line $1 is [$got], not [$2]"
}
# The SGR parameters of the escapes right before text on line n, one a line.
colours_before() {
    screen -e | sed -n "$(($1 + 1))p" | grep -oE $'(\e\\[[0-9;]*m)+'"$2" | grep -oE '\[[0-9;]*m' | tr -d '[m' |
        tr ';' '\n'
}

case $case in
benchmark)
    # A new console window is blank: the terminal's earlier text goes.
    start 80 "printf 'earlier text\\n'; $run $build/thrumble.exe"
    wait_for "Any key to exit" || exit 1
    screen | grep -q "earlier text" && fail "the terminal's earlier text is still shown"
    expect_line 0 "DRELK with 32 rounds"
    expect_line 1 ""
    expect_line 2 "ITERATIONS= 10000"
    line 3 | grep -qE '^Raw Time= -?[0-9]+\.[0-9]{6} seconds$' || fail "line 3 is [$(line 3)]"
    line 4 | grep -qE '^Time/ITERATION= -?[0-9]+\.[0-9]{6} seconds$' || fail "line 4 is [$(line 4)]"
    expect_line 5 "Any key to exit"
    # The console's line editing echoes the answer, and Enter ends the program.
    type_text "the answer"
    press Enter
    wait_for "rc=" || exit 1
    expect_line 6 "the answer"
    screen | grep -qx "rc=0" || fail "the benchmark did not end with 0: $(screen | grep rc=)"
    ;;
interrupt)
    start 80 "$run $build/thrumble.exe"
    wait_for "Any key to exit" || exit 1
    # Once the answer's echo shows, the program is reading the line.
    type_text "half an answer"
    wait_for "half an answer" || exit 1
    press C-c
    wait_for "rc=" || exit 1
    # STATUS_CONTROL_C_EXIT (0xC000013A), of which a shell sees the low byte.
    expect_line 5 "Any key to exit"
    expect_line 6 "half an answer"
    expect_line 7 "rc=$((0xC000013A & 0xFF))"
    [ "$(tmux -S "$socket" display-message -p -t 0 '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden"
    [ -e "$work/ex.err" ] && fail "an interrupted program wrote ex.err"
    ;;
child)
    # host_probe draws "before", runs io_probe, which draws on the same
    # console, waits for a key and draws "after 0".
    start 80 "$run $programs/test_program_host_probe.exe exec '$programs/test_program_io_probe.exe write'"
    wait_for "err one" || exit 1
    type_text "k"
    wait_for "rc=" || exit 1
    expect_line 0 "before"
    expect_line 1 "out one"
    screen | grep -qx "after 0" || fail "the program did not go on after its child"
    ;;
draw)
    start 100 "$run $programs/test_program_console_demo.exe draw"
    wait_for "type a line:" || exit 1
    type_text "hello"
    press BSpace
    type_text "p"
    press Enter
    wait_for "press keys" || exit 1
    # The keys are read one by one without echo; a cursor key gives no
    # character and is passed over.
    type_text "x"
    press Up
    type_text "y"
    wait_for "rc=" || exit 1
    # Text wraps at column 80 whatever the terminal's width.
    expect_line 0 "$(printf 'w%.0s' $(seq 80))"
    expect_line 1 "wwwwwwwwww"
    expect_line 2 "plain line"
    expect_line 3 "colour back"
    expect_line 4 "a       b"
    line 5 | grep -q '^glyphs .. end$' || fail "line 5 is [$(line 5)]"
    expect_line 6 "type a line: hellp"
    expect_line 7 "line=[hellp]"
    expect_line 8 "no key: -1"
    expect_line 9 "press keys"
    expect_line 10 "keys: 120 121"
    # Bright yellow on blue, then the default colours again.
    colours=$(colours_before 3 colour)
    { grep -qx 93 <<<"$colours" && grep -qx 44 <<<"$colours"; } || fail "colour is drawn with [$colours]"
    colours_before 3 " back" | grep -qx 44 && fail "the blue goes on after the colour's text"
    # The program hid the cursor last.
    [ "$(tmux -S "$socket" display-message -p -t 0 '#{cursor_flag}')" = 0 ] || fail "the cursor is not hidden"
    screen | grep -q "rc=0" || fail "the demo did not end with 0"
    ;;
scroll)
    # Thirty lines on a console of 25: the buffer scrolls at its last line.
    start 80 "$run $programs/test_program_console_demo.exe scroll"
    wait_for "rc=" || exit 1
    screen | grep -qx "line 30" || fail "line 30 is not shown"
    screen | grep -qx "line 5" && fail "line 5 was not scrolled away"
    top=$(line 0)
    for n in $(seq 0 22); do
        expect_line "$n" "line $((${top#line } + n))"
    done
    ;;
control)
    start 80 "$run $programs/test_program_console_control.exe show"
    wait_for "config" || exit 1
    expect_line 0 "yellow on blue"
    expect_line 1 "plain"
    expect_line 2 "row 3"
    # Lines 4 to 7 scrolled up by one, the last of them blank on red.
    expect_line 3 "row 5"
    expect_line 4 "row 6"
    expect_line 5 "row 7"
    expect_line 6 ""
    expect_line 7 "row 8"
    expect_line 11 "$(printf '%29s' '')moved"
    expect_line 12 "cursor 12 35"
    expect_line 13 "config 1 3 25 80 0 0 32 1"
    colours_before 0 "yellow on blue" | grep -qx 93 || fail "the text is not yellow"
    screen -e | sed -n 7p | grep -q $'\e\[41m' || fail "the blanked line is not red"
    # A hidden cursor, and a wait for a key.
    [ "$(tmux -S "$socket" display-message -p -t 0 '#{cursor_flag}')" = 0 ] || fail "the cursor is not hidden"
    sleep 0.3
    screen | grep -q "rc=" && fail "the program did not wait for a key"
    type_text "k"
    wait_for "rc=0" || exit 1
    ;;
fatal)
    start 80 "$run $programs/test_program_console_demo.exe fatal"
    wait_for "Press Enter..." || exit 1
    expect_line 0 "before"
    expect_line 1 ""
    expect_line 2 "Fatal run-time error:"
    expect_line 3 "boom"
    expect_line 7 "Press Enter..."
    [ "$(cat "$work/ex.err")" = $'Fatal run-time error:\r\nboom\r' ] || fail "ex.err holds [$(cat -A "$work/ex.err")]"
    # With a keyboard the pause waits for Enter.
    sleep 0.5
    screen | grep -q "rc=" && fail "the report did not wait for Enter"
    press Enter
    wait_for "rc=1" || exit 1
    ;;
unshown)
    # No terminal and no console that a window could show: the benchmark's
    # report goes to the redirected standard output and nothing waits; a
    # fatal error still ends with 1 and writes ex.err.
    (cd "$work" && $run "$build/thrumble.exe" </dev/null >out.txt 2>err.txt)
    rc=$?
    [ $rc -eq 0 ] || fail "the benchmark ended with $rc: $(cat "$work/err.txt")"
    [ "$(head -n 1 "$work/out.txt")" = $'DRELK with 32 rounds\r' ] || fail "out.txt holds [$(cat -A "$work/out.txt")]"
    grep -q '^Any key to exit' "$work/out.txt" || fail "out.txt has no prompt"
    (cd "$work" && $run "$programs/test_program_console_demo.exe" fatal </dev/null >/dev/null 2>err.txt)
    rc=$?
    [ $rc -eq 1 ] || fail "the fatal error ended with $rc"
    [ "$(cat "$work/ex.err")" = $'Fatal run-time error:\r\nboom\r' ] || fail "ex.err holds [$(cat -A "$work/ex.err")]"
    [ -s "$work/err.txt" ] && fail "the report went to standard error as well: $(cat -A "$work/err.txt")"
    # Where the error file cannot be made (a folder of that name) or written
    # (a full device), the report goes to standard error, a file or a pipe.
    rm "$work/ex.err"
    mkdir "$work/ex.err"
    (cd "$work" && $run "$programs/test_program_console_demo.exe" fatal </dev/null >/dev/null 2>err.txt)
    rc=$?
    [ $rc -eq 1 ] || fail "the fatal error without ex.err ended with $rc"
    [ "$(cat "$work/err.txt")" = $'Fatal run-time error:\r\nboom\r' ] || fail "err.txt holds [$(cat -A "$work/err.txt")]"
    (cd "$work" && $run "$programs/test_program_lifecycle_demo.exe" renamed 'Z:\dev\full' boom </dev/null 2>&1 >/dev/null |
        cat >err.txt)
    [ "$(cat "$work/err.txt")" = $'Fatal run-time error:\r\nboom\r' ] || fail "the pipe got [$(cat -A "$work/err.txt")]"
    ;;
*)
    echo "terminal_test.sh: no case $case" >&2
    exit 2
    ;;
esac

[ $failures -eq 0 ] && echo "ok: $case" && exit 0
exit 1
