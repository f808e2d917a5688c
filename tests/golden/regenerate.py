#!/usr/bin/env python3
"""Rewrites the golden expectations from the kolvat executable of a build.

Run on purpose only, when a change of the output is intended; the tests
never run it. It writes expected/NAME.out for every case of cases.tsv that
the build can run, updates the status and stderr columns of cases.tsv, and
prints every file and column that changed, so that the change is reviewed
in its diff.

A build with kolvat (Unix) regenerates every case but the win: ones. A
build with kolvat.exe (the Windows cross build, run under Wine; regenerate
from the Unix build first) writes the win: cases, and fails on a shared
case whose Windows output, once its line ends are LF, differs from
NAME.out: every platform prints the same bytes. Each run happens in a
fresh temporary directory.
"""

import concurrent.futures
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
CASES = os.path.join(HERE, "cases.tsv")
EXPECTED = os.path.join(HERE, "expected")
COLUMNS = ["name", "soil", "args", "input", "status", "stderr"]

KILL_HINT = b"To continue from background, execute 'kill -15 "
PROMPT = b"PAUSE prompt> "
END_OF_INPUT = b"\x04"
TERMINAL_ANSWERS = {"tty:cont": b"cont\n", "tty:stop": b"stop\n", "tty:eof": END_OF_INPUT}
UNIX_KINDS = {"null", "sigterm"} | set(TERMINAL_ANSWERS)
WINDOWS_KINDS = {"null", "win:line", "win:null"}
TIME_LIMIT = 60.0


def count_kill_hints(out):
    count, at = 0, out.find(KILL_HINT)
    while at >= 0:
        end = at + len(KILL_HINT)
        while end < len(out) and out[end:end + 1].isdigit():
            end += 1
        if out[end:end + 2] == b"'\n":
            count += 1
        at = out.find(KILL_HINT, at + len(KILL_HINT))
    return count


def with_pid_placeholder(out):
    result, start = b"", 0
    at = out.find(KILL_HINT)
    while at >= 0:
        digits = at + len(KILL_HINT)
        end = digits
        while end < len(out) and out[end:end + 1].isdigit():
            end += 1
        result += out[start:digits] + (b"PID" if end > digits else b"")
        start = end
        at = out.find(KILL_HINT, start)
    return result + out[start:]


def line_mode_terminal():
    master, slave = os.openpty()
    mode = termios.tcgetattr(slave)
    mode[3] |= termios.ICANON
    mode[3] &= ~(termios.ECHO | termios.ECHONL)
    mode[6][termios.VEOF] = END_OF_INPUT
    termios.tcsetattr(slave, termios.TCSANOW, mode)
    return master, slave


def run_unix(exe, args, kind, workdir, scratch):
    """Runs kolvat as the golden test does; answers pauses as it does."""
    master = None
    if kind in TERMINAL_ANSWERS:
        master, stdin = line_mode_terminal()
    elif kind == "sigterm":
        path = os.path.join(scratch, "stdin.txt")
        with open(path, "wb") as f:
            f.write(b"stop\n")  # an answer that would end the run, were it read
        stdin = os.open(path, os.O_RDONLY)
    else:
        stdin = os.open(os.devnull, os.O_RDONLY)
    # Signal 15 reaches the child at its default disposition, as this
    # script leaves it.
    proc = subprocess.Popen([exe] + args, cwd=workdir, stdin=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    os.close(stdin)
    out, err, answered = b"", b"", 0
    streams = {proc.stdout.fileno(): "out", proc.stderr.fileno(): "err"}
    deadline = time.monotonic() + TIME_LIMIT
    trouble = None
    while streams and trouble is None:
        left = deadline - time.monotonic()
        if left <= 0:
            trouble = "did not end within the time limit"
            break
        ready, _, _ = select.select(list(streams), [], [], left)
        for fd in ready:
            data = os.read(fd, 4096)
            if not data:
                del streams[fd]
            elif streams[fd] == "out":
                out += data
            else:
                err += data
        if master is not None:
            for _ in range(out.count(PROMPT) - answered):
                os.write(master, TERMINAL_ANSWERS[kind])
                answered += 1
        else:
            hints = count_kill_hints(out)
            if hints > answered and kind != "sigterm":
                trouble = "paused, and input '%s' has no answer" % kind
            for _ in range(hints - answered):
                proc.send_signal(signal.SIGTERM)
                answered += 1
    if trouble:
        proc.kill()
    status = proc.wait()
    if master is not None:
        os.close(master)
    proc.stdout.close()
    proc.stderr.close()
    if status < 0 and not trouble:
        trouble = "ended by signal %d" % -status
    return status, with_pid_placeholder(out), err, trouble


def run_windows(exe, args, kind, workdir, scratch):
    """Runs kolvat.exe under Wine; line ends are stored as LF."""
    build = os.path.dirname(exe)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(WINEPREFIX=os.path.join(build, "wineprefix"), WINEARCH="win32",
               WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    path = os.devnull
    if kind == "win:line":
        path = os.path.join(scratch, "stdin.txt")
        with open(path, "wb") as f:
            f.write(b"\r\n")
    with open(path, "rb") as stdin:
        proc = subprocess.run(["wine", exe] + args, cwd=workdir, stdin=stdin,
                              capture_output=True, env=env, timeout=TIME_LIMIT * 4)
    out = proc.stdout.replace(b"\r\n", b"\n")
    return proc.returncode, out, proc.stderr, None


def stderr_class(err):
    if not err:
        return "-"
    first = err.decode("utf-8", "replace").splitlines()[0]
    close = first.find(")")
    return first[:close + 1] if close >= 0 else first


def place_soil(soil, workdir):
    if soil == "-":
        return
    source = os.path.join(SOURCE_DIR, soil)
    target = os.path.join(workdir, "kolvat.iso")
    if os.path.isdir(source):
        os.mkdir(target)
    else:
        shutil.copyfile(source, target)


def run_case(runner, exe, fields):
    """Runs one case in a fresh directory: (status, out, err, trouble)."""
    _, soil, args, kind = fields[:4]
    scratch = tempfile.mkdtemp(prefix="kolvat-golden-regenerate-")
    try:
        workdir = os.path.join(scratch, "run")
        os.mkdir(workdir)
        place_soil(soil, workdir)
        return runner(exe, [] if args == "-" else args.split(), kind, workdir, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def read_or_none(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def write_expected(path, out, changes):
    old = read_or_none(path)
    if old != out:
        with open(path, "wb") as f:
            f.write(out)
        changes.append(("new: " if old is None else "changed: ") + os.path.relpath(path, SOURCE_DIR))


def record_windows_output(name, kind, out, changes, failures):
    """The Windows expectations: NAME.out for the win: cases; a case shared
    with Unix must print the Unix bytes."""
    if kind.startswith("win:"):
        write_expected(os.path.join(EXPECTED, name + ".out"), out, changes)
    elif out != read_or_none(os.path.join(EXPECTED, name + ".out")):
        failures.append("%s: the Windows output differs from the Unix one" % name)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: regenerate.sh BUILD_DIR")
    build = os.path.abspath(sys.argv[1])
    exe = os.path.join(build, "kolvat")
    windows = os.path.exists(exe + ".exe")
    if windows:
        exe += ".exe"
    elif not os.path.exists(exe):
        sys.exit("no kolvat executable in " + build)
    runner, kinds = (run_windows, WINDOWS_KINDS) if windows else (run_unix, UNIX_KINDS)

    with open(CASES, encoding="utf-8") as f:
        lines = f.read().splitlines()
    os.makedirs(EXPECTED, exist_ok=True)
    selected, header_seen = [], False
    for number, line in enumerate(lines):
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != len(COLUMNS):
            sys.exit("cases.tsv:%d: expected %d tab-separated columns" % (number + 1, len(COLUMNS)))
        if not header_seen:
            header_seen = True
        elif fields[3] in kinds:
            selected.append((number, fields))

    # Wine starts slowly; the runs are independent, so they overlap there.
    with concurrent.futures.ThreadPoolExecutor(max_workers=8 if windows else 1) as pool:
        results = list(pool.map(lambda item: run_case(runner, exe, item[1]), selected))

    changes, failures = [], []
    for (number, fields), (status, out, err, trouble) in zip(selected, results):
        name, kind = fields[0], fields[3]
        if trouble:
            failures.append("%s: %s" % (name, trouble))
            continue
        if windows:
            record_windows_output(name, kind, out, changes, failures)
        else:
            write_expected(os.path.join(EXPECTED, name + ".out"), out, changes)
        new_fields = fields[:4] + [str(status), stderr_class(err)]
        for column, old_value, new_value in zip(COLUMNS[4:], fields[4:], new_fields[4:]):
            if old_value == new_value:
                continue
            if windows and not kind.startswith("win:"):
                # The columns of a shared case follow the Unix build.
                failures.append("%s: %s is %s on Windows, %s in cases.tsv" %
                                (name, column, new_value, old_value))
            else:
                changes.append("cases.tsv: %s %s: %s -> %s" % (name, column, old_value, new_value))
                lines[number] = "\t".join(new_fields)
    with open(CASES, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    for change in changes:
        print(change)
    if not changes:
        print("no expected output changed")
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
