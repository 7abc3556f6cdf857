// A console whose terminal goes away while the program waits for keys: on
// a pseudo-terminal of the test's own, the demo loops on read_key(true)
// with SIGHUP ignored (nohup) or not, and the terminal hangs up, or stays
// but cannot be read by the program any more. The program must end, with
// the exit code of a hang-up, never spin on key reads that return at once,
// and leave a terminal that is still there in its own mode.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console_host.h"
#include "support/process.h"

namespace {

// The demo's "wait" mode on a new pseudo-terminal. In the foreground it is
// the session's leader with the terminal as its own; in the background a
// process of another group of that session, which may neither read nor be
// stopped for reading.
class PseudoTerminalRun {
public:
    PseudoTerminalRun(bool ignore_hangup, bool background) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        std::string slave = ptsname(master_);
        winsize size = {25, 80, 0, 0};
        ioctl(master_, TIOCSWINSZ, &size);
        std::string program = test::test_program("console_demo");
        int job_pipe[2];
        if (pipe2(job_pipe, O_CLOEXEC) != 0) return;
        child_ = fork();
        if (child_ != 0) {
            close(job_pipe[1]);
            // The background job's number, so that it can be stopped too.
            if (child_ > 0 && background && read(job_pipe[0], &job_, sizeof job_) != sizeof job_) job_ = -1;
            close(job_pipe[0]);
            return;
        }
        setsid();
        int fd = open(slave.c_str(), O_RDWR);  // the session's controlling terminal
        if (fd < 0) _exit(126);
        dup2(fd, 0), dup2(fd, 1), dup2(fd, 2);
        if (fd > 2) close(fd);
        signal(SIGHUP, ignore_hangup ? SIG_IGN : SIG_DFL);
        if (background) {
            signal(SIGTTIN, SIG_IGN);
            signal(SIGTTOU, SIG_IGN);
            pid_t job = fork();
            if (job != 0) {
                if (write(job_pipe[1], &job, sizeof job) != sizeof job) _exit(125);
                int status = 0;
                waitpid(job, &status, 0);
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            }
            setpgid(0, 0);
        }
        execl(program.c_str(), program.c_str(), "wait", static_cast<char*>(nullptr));
        _exit(127);
    }

    ~PseudoTerminalRun() {
        if (child_ > 0 && !ended_) {
            if (job_ > 0) kill(job_, SIGKILL);
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    bool started() const { return master_ >= 0 && child_ > 0; }
    int master() const { return master_; }

    // Reads what the program shows until text is among it (up to ten seconds).
    bool wait_for(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) read_some(100);
        return output_.find(text) != std::string::npos;
    }

    void hang_up() {
        close(master_);
        master_ = -1;
    }

    // How the program ended, "still running" when it had not within ten
    // seconds; what it wrote is read meanwhile while the terminal is there.
    std::string ending() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                ended_ = true;
                while (master_ >= 0 && read_some(0)) {
                }
                if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
                return "exit " + std::to_string(WEXITSTATUS(status));
            }
            if (master_ >= 0) {
                read_some(50);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return "still running";
    }

    const std::string& output() const { return output_; }

private:
    bool read_some(int timeout_ms) {
        pollfd ready = {master_, POLLIN, 0};
        if (poll(&ready, 1, timeout_ms) <= 0 || !(ready.revents & POLLIN)) return false;
        char bytes[4096];
        ssize_t n = read(master_, bytes, sizeof bytes);
        if (n <= 0) return false;
        output_.append(bytes, size_t(n));
        return true;
    }

    int master_ = -1;
    pid_t child_ = -1;
    pid_t job_ = -1;  // the demo, when it runs in the background under child_
    bool ended_ = false;
    std::string output_;
};

TEST(TerminalGone, AHangUpEndsTheProgramWaitingForKeys) {
    const std::string hangup_exit = "exit " + std::to_string(rt::platform::terminal_gone_exit_code);
    struct Case {
        bool ignore_hangup;
        std::string ending;
    } cases[] = {
        {true, hangup_exit},                                 // nohup: the key reads find the terminal gone
        {false, "signal " + std::to_string(SIGHUP)},         // the signal's own end, the terminal restored first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignore_hangup ? "SIGHUP ignored" : "SIGHUP as it comes");
        PseudoTerminalRun run(c.ignore_hangup, false);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.wait_for("waiting")) << testing::PrintToString(run.output());
        run.hang_up();
        EXPECT_EQ(run.ending(), c.ending);
    }
}

TEST(TerminalGone, ATerminalThatCannotBeReadEndsTheProgramAndGetsItsModeBack) {
    PseudoTerminalRun run(true, true);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for("waiting")) << testing::PrintToString(run.output());
    termios raw{};
    ASSERT_EQ(tcgetattr(run.master(), &raw), 0);
    EXPECT_FALSE(raw.c_lflag & ICANON);
    // A key: the program, a background job, cannot read it.
    ASSERT_EQ(write(run.master(), "k", 1), 1);
    EXPECT_EQ(run.ending(), "exit " + std::to_string(rt::platform::terminal_gone_exit_code));
    termios after{};
    ASSERT_EQ(tcgetattr(run.master(), &after), 0);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
    // Its own colours, a visible cursor and line wrap again.
    std::string shown = run.output().substr(run.output().find("waiting"));
    EXPECT_NE(shown.find("\x1b[0m\x1b[?25h\x1b[?7h"), std::string::npos) << testing::PrintToString(shown);
}

}  // namespace
