#!/usr/bin/python3
"""The golden runs typed on a pseudo-terminal, their screens read by a second, independent
terminal emulator (pyte): after every reply the terminal must show what the transcript of the
same replies says the screen holds.

The expected screen comes from the program itself with its output redirected: the replies up
to that point, and the end of the input there. The transcript's last page, laid out on an 80x25
screen whose rows 1-24 scroll, is what the terminal must show, whatever sequences drew it.

Usage: pyte_replay.py PROGRAM DATA_FOLDER
Exits 77 (skipped) where pyte is not installed.
"""
import fcntl
import os
import re
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

try:
    import pyte
except ImportError:
    print("pyte is not installed (Debian's python3-pyte): skipped")
    sys.exit(77)

END_OF_INPUT = "\nInput past end of file in module NOCTURNE at address 0001:01A4\n"
# (golden run, TERM, terminal): every run where REP repeats anything, the typical one also
# where it repeats ASCII only (tmux), and where it is not sent at all (the Linux console, a
# VT220). The terminal answers the program's cursor position requests and repeats with REP
# ("repeating"), answers but has no REP, as pyte itself ("plain": what mosh's TERM=xterm is),
# or answers nothing ("silent"): the program sends REP only where the answer showed it works.
CASES = [
    ("typical", "xterm-256color", "repeating"),
    ("all_enter", "xterm-256color", "repeating"),
    ("malkavian", "xterm-256color", "repeating"),
    ("typical", "tmux-256color", "repeating"),
    ("typical", "linux", "repeating"),
    ("typical", "vt220", "repeating"),
    ("typical", "xterm-256color", "plain"),
    ("typical", "xterm-256color", "silent"),
]
# The probe's own REPs, which a terminal without REP ignores.
PROBE_REPEATS = 2
REP = re.compile(rb"\x1b\[[0-9]*b")
SETTLE_SECONDS = 5
# On a terminal the program's last line, on standard error once the terminal is given back,
# says where the sheet went.
SAVED = "nocturne: the sheet is saved in '"


class PlainScreen(pyte.Screen):
    """pyte as it is, but for the private modes' restore (CSI ? ... r), which draws nothing."""

    def set_margins(self, *args, private=False, **kwargs):
        if not private:
            super().set_margins(*args, **kwargs)


class RepeatingScreen(PlainScreen):
    """pyte has no REP (CSI n b): here it draws the last character drawn n times more."""

    last = None

    def draw(self, data):
        super().draw(data)
        if data:
            self.last = data[-1]

    def repeat(self, count=1, *_, **__):
        if self.last is not None:
            super().draw(self.last * max(count, 1))


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat")


def rows(screen):
    return [line.rstrip() for line in screen.display]


def expected_rows(program, replies, folder):
    """The screen after these replies, from the transcript of a run that ends there."""
    run = subprocess.run([program], input=replies.encode("utf-8"), capture_output=True,
                         cwd=folder, check=False)
    text = run.stdout.decode("utf-8")
    if text.endswith(END_OF_INPUT):
        text = text[: -len(END_OF_INPUT)]
    page = text[text.rfind("\f") + 1:]
    screen = pyte.Screen(80, 25)
    stream = pyte.Stream(screen)
    stream.feed("\x1b[1;24r\x1b[H" + page.replace("\n", "\r\n"))
    return rows(screen)


def matches(got, want, saved):
    """The screen is the transcript's; after the save, the transcript's moved up as far as the
    line that says where the sheet went, below it, takes it."""
    if got == want or not saved:
        return got == want
    lines = [number for number, row in enumerate(got) if row.startswith(SAVED + saved)]
    if len(lines) != 1 or any(got[lines[0] + 1:]):
        return False
    above = got[: lines[0]]
    shown = list(want)
    while shown and not shown[-1]:
        shown.pop()
    return len(above) >= len(shown) - 2 and shown[-len(above):] == above


def start(program, term, folder):
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(folder)
        os.environ["TERM"] = term
        os.environ.pop("NO_COLOR", None)
        os.execv(program, [program])
    return pid, master


def replay(program, data, run, term, kind):
    lines = open(os.path.join(data, run + ".replies"), encoding="utf-8").read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if kind == "repeating":
        screen = RepeatingScreen(80, 25)
        stream = Stream(screen)
    else:
        screen = PlainScreen(80, 25)
        stream = pyte.ByteStream(screen)
    repeats = 0
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as own:
        pid, master = start(program, term, own)
        if kind != "silent":
            screen.write_process_input = lambda text: os.write(master, text.encode("ascii"))
        ended = False
        try:
            for typed in range(len(lines) + 1):
                want = expected_rows(program, "".join(l + "\n" for l in lines[:typed]), folder)
                saved = os.path.join(own, "char1.txt") if typed == len(lines) else None
                deadline = time.monotonic() + SETTLE_SECONDS
                while not matches(rows(screen), want, saved) and not ended:
                    left = deadline - time.monotonic()
                    if left <= 0:
                        break
                    ready, _, _ = select.select([master], [], [], left)
                    if not ready:
                        continue
                    try:
                        chunk = os.read(master, 65536)
                    except OSError:  # the program has ended and the terminal hung up
                        chunk = b""
                    if not chunk:
                        ended = True
                    repeats += len(REP.findall(chunk))
                    stream.feed(chunk)
                got = rows(screen)
                if not matches(got, want, saved):
                    print(f"{run} on TERM={term}, {kind}: after {typed} replies the screen differs")
                    for number, (g, w) in enumerate(zip(got, want), 1):
                        mark = "  " if g == w else "!="
                        print(f"{number:2} {mark} shows {g!r}")
                        if g != w:
                            print(f"      wants {w!r}")
                    return False
                if typed < len(lines):
                    os.write(master, (lines[typed] + "\r").encode("utf-8"))
        finally:
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
            os.waitpid(pid, 0)
            os.close(master)
    repeating = kind == "repeating" and term.startswith(("xterm", "tmux"))
    if repeating != (repeats > PROBE_REPEATS):
        print(f"{run} on TERM={term}, {kind}: {repeats} REP sent")
        return False
    return True


def main():
    program, data = sys.argv[1], os.path.join(sys.argv[2], "full_runs")
    passed = failed = 0
    for run, term, kind in CASES:
        if replay(program, data, run, term, kind):
            passed += 1
        else:
            failed += 1
    print(f"pyte replay: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
