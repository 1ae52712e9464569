#!/usr/bin/env python3
"""Black-box fuzzing of the built program (the sanitizer build, preferably) on random reply files.

Each run feeds a reply file made from the golden runs' replies, mutated (lines replaced, cut,
repeated or dropped, random bytes and TABs put in, the input cut off anywhere) or plain random
bytes, and checks the contract of a run:
  - it ends (no hang) with status 0 or 1, and writes nothing on standard error;
  - the transcript is valid UTF-8 with no control character but LF and FF (C1 included);
  - status 1 comes with the fatal report as the last line, or with the silent end at a key wait;
  - every file it leaves is a whole sheet (40 lines, each ended by CR LF), and a sheet that was
    there before is either still there byte for byte or replaced by a whole one.
A run that breaks it is kept in the findings folder (its replies, transcript and standard error).

The program runs in a folder of its own, which is also its HOME, and no reply it gets can name a
path outside it (no leading "/", no ".."); run as root, it runs as "nobody" where there is one.

  fuzz/blackbox.py --program build-sanitize/nocturne --runs 300 --seed 1
"""

import argparse
import os
import pwd
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "..", "tests", "data", "full_runs")
REPORT = re.compile(rb"\n[^\n]* in module NOCTURNE at address [0-9A-F]{4}:[0-9A-F]{4}\n\Z")
KEY_WAIT = b"PRESS ANY KEY TO CONTINUE"
OLDER = b"an older sheet\r\n"
NAMES = [b"", b"char1", b"lucien", b"a b", b"n\xc3\xa4me", b"\t", b"x" * 300, b"sub/x"]
FOLDERS = [b"", b"sub/", b"missing/", b"C:\\temp\\", b"ro/", b"full/", b"sub"]


def golden_replies():
    runs = []
    for name in sorted(os.listdir(GOLDEN)):
        if name.endswith(".replies"):
            with open(os.path.join(GOLDEN, name), "rb") as f:
                runs.append(f.read().split(b"\n"))
    return runs


def random_bytes(rng, n):
    pool = [b"\t", b"\r", b"\x1b[A", b"\x00", b"\xff", b"\xc3\xa4", b"\xe2\x95\x94", b"\x7f",
            b"0", b"9", b"-1", b"1E30", b"&H7FFF", b",", b'"', b" ", b"Y", b"N", b"\xc2\x9b"]
    out = b""
    while len(out) < n:
        out += rng.choice(pool) if rng.random() < 0.5 else bytes([rng.randrange(256)])
    return out


def mutate(rng, lines):
    lines = list(lines)
    for _ in range(rng.choice([0, 1, 1, 2, 3, 5, 8])):
        if not lines:
            break
        i = rng.randrange(len(lines))
        kind = rng.randrange(7)
        if kind == 0:
            lines[i] = random_bytes(rng, rng.randrange(0, 12))
        elif kind == 1:
            del lines[i]
        elif kind == 2:
            lines.insert(i, lines[i])
        elif kind == 3:
            lines[i] = lines[i] + b"\t" * rng.randrange(1, 40) + lines[i]
        elif kind == 4:
            lines[i] = str(rng.choice([0, 1, 5, 11, 99, -3, 1e10, 2.5])).encode()
        elif kind == 5:
            lines[i] = rng.choice(FOLDERS + NAMES)
        else:
            lines[i] = lines[i] * rng.randrange(2, 300)
    sep = rng.choice([b"\n", b"\r\n", b"\r"])
    data = sep.join(lines)
    if rng.random() < 0.4:  # the input ends anywhere: in a reply, at a key wait
        data = data[: rng.randrange(len(data) + 1)]
    return data


def confined(line):
    """The reply can name no path outside the program's folder, once its controls are dropped."""
    kept = bytes(b for b in line if b >= 0x20 and b != 0x7F)
    if b".." in kept:
        line = line.replace(b".", b"_")
    if kept.startswith(b"/"):
        line = b"x" + line
    return line


def replies(rng, runs):
    if rng.random() < 0.1:
        data = random_bytes(rng, rng.randrange(1, 2000))
    else:
        data = mutate(rng, rng.choice(runs))
    # A lone CR ends a reply too.
    return b"".join(confined(piece) for piece in re.split(rb"(\r\n|\r|\n)", data))


def is_sheet(data):
    lines = data.split(b"\r\n")
    return len(lines) == 41 and lines[-1] == b"" and all(b"\n" not in l and b"\r" not in l
                                                         for l in lines)


def sheets_in(folder):
    count = 0
    for base, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(base, name)
            if not os.path.islink(path) and os.path.getsize(path) >= 3200:
                count += 1
    return count


def problems(status, out, err, folder, older):
    found = []
    if status not in (0, 1):
        found.append("status %s" % status)
    if err:
        found.append("standard error: %r" % err[:300])
    try:
        text = out.decode("utf-8")
        bad = [c for c in text if (ord(c) < 32 and c not in "\n\f") or 0x7F <= ord(c) < 0xA0]
        if bad:
            found.append("control characters %r" % bad[:5])
    except UnicodeDecodeError as e:
        found.append("not UTF-8: %s" % e)
    if status == 1 and not REPORT.search(out):
        tail = out.rsplit(b"\n", 3)[-3:]
        if not any(KEY_WAIT in line for line in tail):
            found.append("status 1 without the report or a key wait: %r" % out[-200:])
    for base, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(base, name)
            if os.path.islink(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            if not is_sheet(data) and not (path in older and data == OLDER):
                found.append("%s is no whole sheet (%d bytes)" % (path, len(data)))
    return found


def prepare(folder, rng, as_nobody):
    """Some runs meet older sheets, a folder they may not write, a device that is full; the
    older files, which must stay as they are unless a whole sheet replaces them."""
    os.makedirs(os.path.join(folder, "sub"))
    older = set()
    if rng.random() < 0.3:
        for name in ("char1.txt", "older.txt", os.path.join("sub", "char1.txt")):
            older.add(os.path.join(folder, name))
            with open(os.path.join(folder, name), "wb") as f:
                f.write(OLDER)
    os.makedirs(os.path.join(folder, "ro"))
    if as_nobody:
        nobody = pwd.getpwnam("nobody")
        for base, dirs, files in os.walk(folder):
            for name in dirs + files:
                os.chown(os.path.join(base, name), nobody.pw_uid, nobody.pw_gid)
        os.chown(folder, nobody.pw_uid, nobody.pw_gid)
        os.chown(os.path.join(folder, "ro"), 0, 0)
    os.chmod(os.path.join(folder, "ro"), 0o555)
    # /dev/full behind a name: the write fails as on a full disk.
    if os.path.exists("/dev/full") and rng.random() < 0.2:
        os.makedirs(os.path.join(folder, "full"))
        os.symlink("/dev/full", os.path.join(folder, "full", "char1.txt"))
    return older


def has_nobody():
    try:
        pwd.getpwnam("nobody")
        return True
    except KeyError:
        return False


def run_one(program, data, folder, timeout, as_nobody):
    env = {"HOME": folder, "PATH": "/usr/bin:/bin", "LC_ALL": "C",
           "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0", "UBSAN_OPTIONS": "halt_on_error=1"}

    def drop():
        if as_nobody:
            nobody = pwd.getpwnam("nobody")
            os.setgid(nobody.pw_gid)
            os.setuid(nobody.pw_uid)

    try:
        p = subprocess.run([program], input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           cwd=folder, env=env, timeout=timeout, preexec_fn=drop)
        status = p.returncode if p.returncode >= 0 else "signal %d" % -p.returncode
        return status, p.stdout, p.stderr
    except subprocess.TimeoutExpired as e:
        return "hang", e.stdout or b"", e.stderr or b""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--findings", default="blackbox-findings")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    runs = golden_replies()
    program = os.path.abspath(args.program)
    as_nobody = os.geteuid() == 0 and has_nobody()
    counts = {0: 0, 1: 0}
    failures = saved = 0
    for n in range(args.runs):
        data = replies(rng, runs)
        folder = tempfile.mkdtemp(prefix="nocturne-blackbox-")
        os.chmod(folder, 0o755)
        try:
            older = prepare(folder, rng, as_nobody)
            status, out, err = run_one(program, data, folder, args.timeout, as_nobody)
            found = problems(status, out, err, folder, older)
            saved += sheets_in(folder) > 0
        finally:
            os.chmod(os.path.join(folder, "ro"), 0o755)
            shutil.rmtree(folder, ignore_errors=True)
        if status in counts:
            counts[status] += 1
        if found:
            failures += 1
            keep = os.path.join(args.findings, "run-%d-%d" % (seed, n))
            os.makedirs(keep, exist_ok=True)
            for name, content in (("replies", data), ("transcript", out), ("stderr", err)):
                with open(os.path.join(keep, name), "wb") as f:
                    f.write(content)
            print("run %d: %s (kept in %s)" % (n, "; ".join(found), keep))
    print("blackbox: %d runs (seed %d), %d with status 0, %d with status 1, %d left a sheet, "
          "%d broke the contract" % (args.runs, seed, counts[0], counts[1], saved, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
