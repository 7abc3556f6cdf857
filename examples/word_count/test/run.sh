#!/usr/bin/env bash
# The word counter's tests: headless, on a file and on standard input, its
# counts and order against the same count made by the shell's tools, a
# missing file, a text without words; in a tmux terminal, the counts on the
# screen and the terminal as it was found. The first build sorts with the C
# library's qsort through call-backs (the test sees it look qsort up); the
# second, which has no native calls, sorts in translated code.
#
#   test/run.sh path/to/word_count [--second-build]
set -uo pipefail
counter=$(realpath "$1")
second_build=${2:-}
work=$(mktemp -d)
socket=$work/tmux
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

# The fixture: 30000 words of a small vocabulary in mixed case with
# punctuation, a line of several thousand characters, and a last line
# without a line feed.
text=$work/text.txt
awk 'BEGIN {
    split("the The THE of and a to in is It was he for on are as with his they at be this from", v, " ")
    srand(7)
    for (i = 1; i <= 30000; i++) {
        w = v[int(rand() * rand() * 24) + 1]
        if (rand() < 0.1) w = w "ly"
        printf "%s%s", w, (i % 12 == 0 ? ".\n" : (rand() < 0.2 ? ", " : " "))
    }
    for (i = 0; i < 900; i++) printf "long%s ", (i % 3 == 0 ? "er" : "")
    printf "\n... and the END"
}' >"$text"
expected=$(LC_ALL=C tr -cs 'A-Za-z' '\n' <"$text" | tr A-Z a-z | grep -v '^$' | LC_ALL=C sort | uniq -c |
           LC_ALL=C sort -k1,1nr -k2,2)

# --- Headless.
out=$(setsid -w "$counter" "$text" </dev/null 2>"$work/err")
rc=$?
[ $rc -eq 0 ] || fail "headless run ended with $rc: $(cat "$work/err")"
[ "$out" = "$expected" ] || fail "counts differ: $(diff <(echo "$expected") <(echo "$out") | head -5)"
[ -s "$work/err" ] && fail "something on standard error: $(head -c 300 "$work/err")"
pass "counting a file"

out=$(setsid -w "$counter" <"$text" 2>/dev/null)
[ "$out" = "$expected" ] || fail "counts of standard input differ"
pass "counting standard input"

out=$(printf '1, 2, 3 ... !\n\n' | setsid -w "$counter" 2>&1)
rc=$?
[ $rc -eq 0 ] && [ -z "$out" ] || fail "a text without words: rc $rc, '$out'"
pass "a text without words"

out=$(cd "$work" && setsid -w "$counter" no-such-file </dev/null 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "a missing file ended with $rc"
printf '%s\n' "$out" | grep -q "word_count: cannot open no-such-file" || fail "missing file message: $out"
pass "a missing file"

lookups=$(LD_DEBUG=symbols setsid -w "$counter" "$text" </dev/null 2>&1 >/dev/null | grep -c 'symbol=qsort;')
if [ "$second_build" = --second-build ]; then
    [ "$lookups" -eq 0 ] || fail "the second build looked qsort up"
    pass "sorting in translated code (second build)"
else
    [ "$lookups" -gt 0 ] || fail "qsort was not looked up: the counts were not sorted by the C library"
    pass "sorting with qsort and call-backs"
fi

# --- In a terminal: the console opens on it, shows the counts and leaves
# the terminal as it was found.
if command -v tmux >/dev/null 2>&1; then
    printf 'b a\nB b c\n' >"$work/small.txt"
    tmux -S "$socket" new-session -d -s t -x 80 -y 25 -c "$work" \
        "stty -g > mode.before; '$counter' small.txt; echo rc=\$?; stty -g > mode.after; exec sleep 600"
    for i in $(seq 1 200); do
        tmux -S "$socket" capture-pane -p -t t | grep -q "rc=" && break
        sleep 0.05
    done
    shown=$(tmux -S "$socket" capture-pane -p -t t)
    printf '%s\n' "$shown" | grep -q "^      3 b$" || fail "terminal: no '3 b': $shown"
    printf '%s\n' "$shown" | grep -q "^      1 a$" || fail "terminal: no '1 a': $shown"
    printf '%s\n' "$shown" | grep -q "^rc=0$" || fail "terminal: $shown"
    cmp -s "$work/mode.before" "$work/mode.after" || fail "terminal mode not restored"
    pass "counts on a terminal"
fi

if [ $failures -gt 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all word count tests passed"
