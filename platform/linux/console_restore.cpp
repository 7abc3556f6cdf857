// console_restore.cpp - leaving the terminal as it was found, on every way
// out: the end of the console, the end of the process, a signal that ends
// it (Ctrl+C among them), and a suspension with Ctrl+Z, after which the
// console is put back and drawn again.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/build_switches.h"
#include "platform/linux/console_terminal.h"

namespace rt::platform::console {

void write_terminal(const char* bytes, size_t n) {
    while (n > 0) {
        ssize_t done = write(terminal.fd, bytes, n);
        if (done < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;  // the terminal is gone; nothing more can be shown
        }
        bytes += done;
        n -= size_t(done);
    }
}

namespace {

char* append(char* p, const char* text) {
    size_t n = std::strlen(text);
    std::memcpy(p, text, n);
    return p + n;
}

// The last terminal line that shows anything but blanks in the terminal's
// colours; -1 when all are blank.
int32_t last_used_line() {
    if (!terminal.shown_known) return terminal.lines - 1;
    for (int32_t y = terminal.lines - 1; y >= 0; --y) {
        const CharInfo* line = terminal.shown + y * terminal.columns;
        for (int32_t x = 0; x < terminal.columns; ++x)
            if ((line[x].character != ' ' && line[x].character != 0) || line[x].attributes != default_attribute)
                return y;
    }
    return -1;
}

}  // namespace

void restore_terminal(bool from_signal) {
    if (terminal.fd < 0) return;
    static char text[96];
    char* p = text;
    // A signal may have cut a control sequence short; CAN ends it.
    if (from_signal) *p++ = '\x18';
    p = append(p, "\x1b[0m\x1b[?25h\x1b[?7h");
    if (terminal.shown_shape != 0) p = append(p, "\x1b[0 q");
    // The terminal's own margins again, before the cursor is placed: setting
    // them moves it.
    p = append(p, "\x1b[r");
    // The shell's prompt goes on the line below the program's last line, so
    // it overwrites nothing; below the last line the terminal scrolls.
    int32_t line = last_used_line() + 1;
    p = append(p, "\x1b[");
    p = append_decimal(p, uint32_t(line < terminal.lines ? line + 1 : terminal.lines));
    p = append(p, ";1H");
    if (line >= terminal.lines) p = append(p, "\r\n");
    write_terminal(text, size_t(p - text));
    tcsetattr(terminal.fd, TCSADRAIN, &terminal.saved_mode);
    terminal.pen_known = false;
    terminal.margins_whole = false;
    terminal.shown_cursor = {-1, -1};
    terminal.shown_cursor_visible = true;
    terminal.shown_shape = 0;
}

void resume_terminal() {
    if (terminal.fd >= 0) tcsetattr(terminal.fd, TCSADRAIN, &terminal.raw_mode);
}

namespace {

// The signals whose default action ends the process, the faults last.
// Under the sanitizers the faults stay theirs, so that they report them.
constexpr int ending_signals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS,
};
constexpr int fault_signal_count = 7;
constexpr int handled_ending_signals =
    int(sizeof ending_signals / sizeof(int)) - (build::sanitize ? fault_signal_count : 0);
// Those, and SIGTSTP, SIGCONT and SIGWINCH, which have handlers of their own.
constexpr int handled_count = handled_ending_signals + 3;

// The actions that install_signal_handlers replaced, which
// remove_signal_handlers puts back. Not among what the console host's set-up
// makes afresh: it holds anything only while a terminal shows the console,
// and that set-up gives such a console up first, which empties it.
struct ReplacedActions {
    struct Previous {
        int number;               // the signal
        struct sigaction action;  // what it had before
    };
    Previous previous[handled_count];
    int count = 0;
};
ReplacedActions replaced;

void on_ending_signal(int number) {
    restore_terminal(true);
    // The action is the default again (SA_RESETHAND) and the signal is not
    // blocked (SA_NODEFER): raising it ends the process as it would have.
    raise(number);
}

void on_suspend(int) {
    int saved_errno = errno;
    restore_terminal(true);
    raise(SIGSTOP);
    // Continued: the next drawing puts raw mode back and draws everything.
    terminal.resumed = 1;
    errno = saved_errno;
}

void on_continue(int) { terminal.resumed = 1; }
void on_size_change(int) { terminal.size_changed = 1; }

void install(int number, void (*handler)(int), int flags) {
    struct sigaction old;
    if (sigaction(number, nullptr, &old) != 0) return;
    // An ignored signal stays ignored (nohup, a background job) and a
    // handler of someone else's stays theirs.
    if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    if (sigaction(number, &action, nullptr) == 0) replaced.previous[replaced.count++] = {number, old};
}

}  // namespace

void install_signal_handlers() {
    replaced.count = 0;
    for (int i = 0; i < handled_ending_signals; ++i)
        install(ending_signals[i], on_ending_signal, SA_RESETHAND | SA_NODEFER);
    install(SIGTSTP, on_suspend, SA_RESTART);
    install(SIGCONT, on_continue, SA_RESTART);
    install(SIGWINCH, on_size_change, SA_RESTART);
}

void remove_signal_handlers() {
    while (replaced.count > 0) {
        --replaced.count;
        sigaction(replaced.previous[replaced.count].number, &replaced.previous[replaced.count].action, nullptr);
    }
}

char* append_decimal(char* p, uint32_t n) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) *p++ = digits[--count];
    return p;
}

}  // namespace rt::platform::console
