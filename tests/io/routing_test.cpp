// Where the text of file numbers 0, 1 and 2 goes, as whole processes: file
// number 1 on the console while standard output is the terminal and on its
// stream when redirected, file number 2 always on the console (headless:
// standard error), lines of file number 0 typed on the terminal or read from
// a redirected standard input, and nothing written lost at the end.
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>

#include "console/tmux_terminal.h"
#include "platform/build_switches.h"
#include "platform/write_errors.h"
#include "support/process.h"

namespace {

using test::TmuxTerminal;

test::ProcessResult probe(const std::vector<std::string>& arguments, const std::string& cwd = "",
                          const std::string& input = "") {
    std::vector<std::string> argv = {test::test_program("io_probe")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::run_process(argv, input, cwd, input.empty());
}

TEST(Routing, RedirectedOutputGetsFileOneAndTheConsoleFileTwo) {
    test::ProcessResult run = probe({"write"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // A 0 inside a sequence ends its piece: "a" of "a\0b".
    EXPECT_EQ(run.out, test::text_mode("out one\n42 two\n{1,2.5}\na\n"));
    EXPECT_EQ(run.console, "err one\nerr 7\nx\n");
}

TEST(Routing, CharacterFormsGoToStreamsButNotToStandardError) {
    test::ProcessResult run = probe({"print"});
    EXPECT_EQ(run.out, test::text_mode("{65'A',300}"));
    EXPECT_EQ(run.console, "{65,300}\n");
}

TEST(Routing, TheDeviceConIsTheConsole) {
    test::TempDir dir;
    test::ProcessResult run = probe({"con"}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.console, "via con\n");
    EXPECT_FALSE(test::file_exists(dir.file("con")) || test::file_exists(dir.file("CON")));
}

TEST(Routing, LinesOfARedirectedStandardInput) {
    std::string long_line(6000, 'L');
    test::ProcessResult run = probe({"echo"}, "", "one\n\n" + long_line + "\nlast");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, test::text_mode("[one\n][\n][" + long_line + "\n][last]"));
    // Without any input the first line is already the end.
    EXPECT_EQ(probe({"echo"}).out, "");
}

TEST(Routing, NothingWrittenIsLostAtAnExitOrAFatalError) {
    test::TempDir dir;
    test::ProcessResult run = probe({"files", dir.file("f"), "exit"}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(test::read_file(dir.file("f")), std::string(5000, 'f'));
    EXPECT_EQ(run.out, std::string(10000, 'o'));

    run = probe({"files", dir.file("g"), "fatal"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(test::read_file(dir.file("g")), std::string(5000, 'f'));
    // The first value went out; the blank before the missing one did not.
    EXPECT_EQ(run.out, test::text_mode(std::string(10000, 'o') + "|1"));
    EXPECT_NE(run.console.find("Fatal run-time error:\nnot enough values to print in printf()\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\nnot enough values to print in printf()\n"));
}

// The reason of a failed write in the system's words: on Windows the
// system's message for its own error code, which the C run time's errno
// often misnames, one line without its full stop; the C library's text where
// there is no code; cut to the room given.
std::string reason(rt::platform::WriteError error, size_t room = 256) {
    char text[256];
    rt::platform::describe_write_error(error, text, room);
    return text;
}

TEST(WriteErrors, TheSystemNamesTheReason) {
    EXPECT_EQ(reason({ENOSPC, 0}), std::strerror(ENOSPC));
    EXPECT_EQ(reason({0, 0}), "");
    EXPECT_EQ(reason({ENOSPC, 0}, 5), std::string(std::strerror(ENOSPC)).substr(0, 4));
    EXPECT_EQ(reason({ENOSPC, 0}, 1), "");
#ifdef _WIN32
    for (DWORD code : {DWORD(ERROR_DISK_FULL), DWORD(ERROR_NO_DATA), DWORD(ERROR_ACCESS_DENIED)}) {
        // errno as the C run time set it for a closed pipe.
        std::string text = reason({EINVAL, code});
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_NE(text, std::strerror(EINVAL)) << code;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << code << ": " << text;
        EXPECT_NE(text.back(), '.') << code << ": " << text;
        EXPECT_EQ(reason({EINVAL, code}, 6), text.substr(0, 5)) << code;
    }
    // A code the system has no message for leaves errno's text.
    EXPECT_EQ(reason({ENOSPC, 0x2000FFFFu}), std::strerror(ENOSPC));
#endif
}

// A write that the C library reports as failed ends the program with the
// file number and the reason, wherever the failure shows: at the write, at
// the flush service, at a seek (which writes pending output first), at the
// close, or at exit_program's final flush. Nothing after it runs. Linux's
// /dev/full refuses every write as a full drive does; Wine shows it as
// Z:\dev\full, and the reason is the system's ERROR_DISK_FULL.
TEST(Routing, AFailedWriteOfAFileIsAFatalError) {
#ifdef _WIN32
    const std::string full = reason({0, ERROR_DISK_FULL});
#else
    const std::string full = "No space left on device";
#endif
    const std::string message = "can't write to file number 3 (" + full + ")";
    for (const char* where : {"write", "atoms", "flush", "seek", "close", "exit"}) {
        test::TempDir dir;
        test::ProcessResult run = probe({"lost", where}, dir.path());
        EXPECT_EQ(run.exit_code, 1) << where << ": " << run.err;
        EXPECT_NE(run.console.find("Fatal run-time error:\n" + message + "\n"), std::string::npos)
            << where << ": " << run.console;
        EXPECT_EQ(run.console.find("carried on") != std::string::npos, std::string(where) == "exit") << where;
        EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\n" + message + "\n"))
            << where;
    }
}

// Standard output redirected to a full device: the text of file number 1
// is lost whether it fills the buffer (10000 characters) or waits in it
// until the console's text flushes it ("write") or the program ends.
TEST(Routing, AFailedWriteOfStandardOutputIsAFatalError) {
    if (rt::build::windows) GTEST_SKIP() << "the redirection is made by a POSIX shell";
    for (const char* what : {"files", "write"}) {
        test::TempDir dir;
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full",
                                         test::test_program("io_probe"), what};
        if (std::string(what) == "files") argv.insert(argv.end(), {dir.file("f"), "exit"});
        test::ProcessResult run = test::run_process(argv, "", dir.path(), true);
        EXPECT_EQ(run.exit_code, 1) << what << ": " << run.err;
        EXPECT_EQ(test::read_file(dir.file("ex.err")),
                  "Fatal run-time error:\ncan't write to file number 1 (No space left on device)\n")
            << what << ": " << run.err;
    }
}

#ifndef _WIN32
// Runs "io_probe write" with standard output a pipe whose reader has gone,
// with SIGPIPE at its default action or ignored. Returns the exit status
// (128 + the signal that ended it); standard error goes to the file "err".
int into_closed_pipe(const test::TempDir& dir, bool ignore_sigpipe) {
    int p[2];
    if (pipe(p) != 0) return -1;
    close(p[0]);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        dup2(p[1], 1);
        int err = open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(err, 2);
        dup2(in, 0);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        std::string program = test::test_program("io_probe");
        execl(program.c_str(), program.c_str(), "write", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(p[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A reader that went away ends the program as it ends any filter: SIGPIPE,
// no report. Where the signal is ignored, the failed write is reported.
#else
// Runs "io_probe write" in dir with standard output a pipe whose reader has
// gone. Returns the exit code.
DWORD into_closed_pipe(const test::TempDir& dir) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end, write_end;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return 126;
    CloseHandle(read_end);
    HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                            nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = write_end;
    startup.hStdError = write_end;
    std::string command = "\"" + test::test_program("io_probe") + "\" write";
    PROCESS_INFORMATION process;
    DWORD code = 127;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.path().c_str(), &startup,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(write_end);
    CloseHandle(in);
    return code;
}
#endif

// Windows has no signal for it: the write fails, and the report names the
// system's reason (a closed pipe, which the C run time calls "Invalid
// argument").
TEST(Routing, StandardOutputToAClosedPipe) {
#ifdef _WIN32
    test::TempDir dir;
    EXPECT_EQ(into_closed_pipe(dir), 1u);
    std::string report = test::read_file(dir.file("ex.err"));
    std::string start = test::text_mode("Fatal run-time error:\ncan't write to file number 1 (");
    ASSERT_EQ(report.substr(0, start.size()), start) << report;
    std::string reason_given = report.substr(start.size(), report.find(')', start.size()) - start.size());
    bool a_pipe_reason = false;
    for (DWORD code : {DWORD(ERROR_NO_DATA), DWORD(ERROR_BROKEN_PIPE), DWORD(ERROR_PIPE_NOT_CONNECTED)})
        a_pipe_reason = a_pipe_reason || reason_given == reason({0, code});
    EXPECT_TRUE(a_pipe_reason) << report;
#else
    test::TempDir dir;
    EXPECT_EQ(into_closed_pipe(dir, false), 128 + SIGPIPE) << test::read_file(dir.file("err"));
    EXPECT_FALSE(test::file_exists(dir.file("ex.err")));

    EXPECT_EQ(into_closed_pipe(dir, true), 1);
    EXPECT_EQ(test::read_file(dir.file("ex.err")), "Fatal run-time error:\ncan't write to file number 1 (Broken pipe)\n")
        << test::read_file(dir.file("err"));
#endif
}

#define REQUIRE_TMUX()                                                                     \
    if (TmuxTerminal::program().empty()) GTEST_SKIP() << test::TmuxTerminal::unavailable()

TEST(TerminalRouting, FileOneIsDrawnAndFileZeroReadsATypedLine) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(test::test_program("io_probe") + " terminal line.txt; echo rc=$?; exec sleep 600", 80,
                          10, dir.path());
    ASSERT_TRUE(terminal.wait_for("drawn 7")) << testing::PrintToString(terminal.screen());
    terminal.type("hello");
    terminal.press({"Enter"});
    ASSERT_TRUE(terminal.wait_for("rc=0")) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen();
    shown.resize(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"drawn 7", "hello", "rc=0"}));  // the echo of the line
    // The line as read_line gave it: the Enter key's carriage return dropped.
    EXPECT_EQ(test::read_file(dir.file("line.txt")), "{104,101,108,108,111,10}");
}

TEST(TerminalRouting, ARedirectedFileOneLeavesTheScreenToFileTwo) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(test::test_program("io_probe") + " write > out.txt; echo rc=$?; exec sleep 600", 80, 10,
                          dir.path());
    ASSERT_TRUE(terminal.wait_for("rc=0")) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen();
    shown.resize(4);
    EXPECT_EQ(shown, (std::vector<std::string>{"err one", "err 7", "x", "rc=0"}));
    EXPECT_EQ(test::read_file(dir.file("out.txt")), "out one\n42 two\n{1,2.5}\na\n");
}

}  // namespace
