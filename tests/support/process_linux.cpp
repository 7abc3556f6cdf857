// process_linux.cpp - fork, exec and collect; temporary folders by mkdtemp.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/process.h"

namespace test {

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input,
                          const std::string& cwd, bool no_input) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        setsid();
        if (no_input) {
            int null_fd = open("/dev/null", O_RDONLY);
            dup2(null_fd, 0);
        } else {
            dup2(in_pipe[0], 0);
        }
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The child must drop its own copy of the input's writing end, or its standard input would
        // never reach the end.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        // The directory changes before execv, so a relative argv[0] is looked up from cwd.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent's copies of the child's ends go first; while it held a writing end, the reads
    // below would never see the end of the output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Writing to a child that has closed its input then fails with -1 instead of ending the test
    // process.
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    if (no_input || input.empty()) {
        close(in_pipe[1]);
        in_pipe[1] = -1;
    }
    ProcessResult result;
    // Both outputs are watched together, so a child that fills one pipe is not held up by a parent
    // blocked on the other.
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_pipe[1], POLLOUT, 0}};
    int open_outputs = 2;
    while (open_outputs > 0) {
        int nfds = in_pipe[1] >= 0 ? 3 : 2;
        if (poll(fds, nfds, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips a negative descriptor, so the finished stream keeps its slot while
                // the other is read.
                fds[i].fd = -1;
                --open_outputs;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, size_t(n));
            }
        }
        if (nfds == 3 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // Without POLLOUT the reading end is gone; -1 takes the same path as a failed write
            // and closes the input.
            ssize_t n = (fds[2].revents & POLLOUT) ? write(in_pipe[1], input.data() + written, input.size() - written) : -1;
            if (n > 0) written += size_t(n);
            if (n <= 0 || written == input.size()) {
                close(in_pipe[1]);
                in_pipe[1] = -1;
            }
        }
    }
    // The child can close both outputs with input left over. If it still reads to the end of
    // input, waitpid would wait forever unless this end is closed.
    if (in_pipe[1] >= 0) close(in_pipe[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // For example, a child ended by signal 6 gives 134.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.console = result.err;
    return result;
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/thrumble-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable copy with a terminating null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = name.data();
}

}  // namespace test
