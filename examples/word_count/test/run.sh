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

    # More counts than the window has lines (46): a page of 24 and the
    # prompt; Enter shows one more line, Space the next page, here the rest,
    # after which the program ends; q at a prompt ends it there.
    pager=0
    start_pager() {
        tmux -S "$socket" kill-server 2>/dev/null
        pager=$((pager + 1))
        socket=$work/tmux-pager-$pager
        tmux -S "$socket" new-session -d -s t -x 80 -y 25 -c "$work" \
            "stty -g > mode.before; '$counter' text.txt; echo rc=\$?; stty -g > mode.after; exec sleep 600"
    }
    shown_after() {  # waits until the screen shows text, then prints it
        local i
        for i in $(seq 1 200); do
            tmux -S "$socket" capture-pane -p -t t | grep -qF -- "$1" && break
            sleep 0.05
        done
        tmux -S "$socket" capture-pane -p -t t
    }
    total=$(printf '%s\n' "$expected" | wc -l)
    start_pager
    shown=$(shown_after "-- more")
    [ "$(printf '%s\n' "$shown" | head -24)" = "$(printf '%s\n' "$expected" | head -24)" ] ||
        fail "pager: the first page: $shown"
    printf '%s\n' "$shown" | sed -n 25p | grep -q "^-- more: Space for a page" || fail "pager: no prompt: $shown"
    tmux -S "$socket" send-keys -t t Enter
    line25=$(printf '%s\n' "$expected" | sed -n 25p)
    shown=$(shown_after "$line25")
    [ "$(printf '%s\n' "$shown" | sed -n 24p)" = "$line25" ] || fail "pager: Enter did not show line 25: $shown"
    tmux -S "$socket" send-keys -t t Space
    shown=$(shown_after "rc=")
    [ "$(printf '%s\n' "$shown" | grep -v '^$' | tail -2 | head -1)" = "$(printf '%s\n' "$expected" | tail -1)" ] ||
        fail "pager: Space did not show the rest ($total lines): $shown"
    printf '%s\n' "$shown" | grep -q "^rc=0$" || fail "pager: the end: $shown"
    printf '%s\n' "$shown" | grep -q -- "-- more" && fail "pager: the prompt was left on the screen: $shown"
    cmp -s "$work/mode.before" "$work/mode.after" || fail "pager: terminal mode not restored"

    start_pager
    shown_after "-- more" >/dev/null
    tmux -S "$socket" send-keys -t t q
    shown=$(shown_after "rc=")
    printf '%s\n' "$shown" | grep -q "^rc=0$" || fail "pager: q did not end the program: $shown"
    printf '%s\n' "$shown" | grep -qF -- "$line25" && fail "pager: a line after q: $shown"
    printf '%s\n' "$shown" | grep -q -- "-- more" && fail "pager: the prompt was left on the screen after q: $shown"
    pass "paging through the counts with keys"
fi

if [ $failures -gt 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all word count tests passed"
