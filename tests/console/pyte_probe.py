"""pyte_probe.py - the console demo on a second terminal emulator.

Runs tests/programs/console_demo on a pseudo-terminal of 80 by 25 whose
bytes go to pyte (Debian's python3-pyte), a VT100-class emulator that has
no CSI S or CSI T, and compares what pyte shows with what the demo's
console holds: for "random SEED" and "regions" the model the demo writes
to model.txt before it waits for a key, for "scroll" the thirty lines it
writes. Prints what differs; the exit status is 0 when nothing does.

Usage: pyte_probe.py DEMO DIRECTORY MODE [ARGUMENT]
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

import pyte

COLUMNS, LINES = 80, 25


def main():
    demo, directory, arguments = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    screen = pyte.Screen(COLUMNS, LINES)
    stream = pyte.ByteStream(screen)
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
        try:
            os.chdir(directory)
            os.execv(demo, [demo] + arguments)
        finally:
            os._exit(127)

    def read_for(seconds, until=lambda: False):
        """Feeds pyte what comes within seconds, or until until() holds and
        nothing more comes for a moment. False when the program ended."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.1)
            if not ready:
                if until():
                    return True
                continue
            try:
                data = os.read(master, 65536)
            except OSError:
                return False
            if not data:
                return False
            stream.feed(data)
        return True

    model_file = os.path.join(directory, "model.txt")
    if arguments[0] == "scroll":
        read_for(10)
        expected = ["line %d" % i for i in range(7, 31)] + [""]
        shown = [line.rstrip() for line in screen.display]
    else:
        # What the console shows while the demo waits for its key.
        read_for(10, lambda: os.path.exists(model_file))
        with open(model_file, encoding="latin-1") as f:
            window = f.readline().split()
            model = f.read().split("\n")
        left, top, right, bottom = (int(n) for n in window[1:5])
        expected = [model[y][left:right + 1].rstrip() for y in range(top, bottom + 1)]
        shown = [line.rstrip() for line in screen.display]
        os.write(master, b"k")
        read_for(10)
    _, status = os.waitpid(pid, 0)
    failed = False
    for y, (want, got) in enumerate(zip(expected, shown)):
        if want != got:
            print("line %d: pyte shows %r, the console holds %r" % (y + 1, got, want))
            failed = True
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        print("the demo ended with status %d" % status)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
