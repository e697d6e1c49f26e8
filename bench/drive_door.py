#!/usr/bin/env python3
"""Runs the built door for the throughput benchmarks, as a caller or a sysop would meet it.

  drive_door.py display DOOR BOARD   the caller on a socket pair presses Enter at the opening
                                     prompt and reads the menu file to its end marker
  drive_door.py scan DOOR BOARD remote|local [KIND]
                                     the time from start to the opening prompt (seconds) and from
                                     the scan's first line to it (scan_seconds), the caller on a
                                     socket pair (remote) or the sysop's terminal a pty (local)

Prints one line of key=value figures. The door runs in BOARD/RA with RA and VORN_DIR set; with
KIND synchronet, in the sample Synchronet board's node directory with --board, started from the
DOOR32.SYS the sample writes there.
"""
import os
import pty
import socket
import subprocess
import sys
import time

PROMPT = b"Press"          # the opening screen's prompt, as the caller and the sysop see it
SCAN_START = b"Please wait"  # the line the scan begins with
END_MARKER = b"VORN-BENCH-END"
CHUNK = 1 << 16


def start(door, board, stdin, stdout, kind="ra"):
    command = [os.path.abspath(door)]
    if kind == "synchronet":
        env = dict(os.environ, VORN_DIR=f"{board}/VORN")
        directory = f"{board}/sbbs/node1"
        command.append(f"--board=synchronet:{board}/sbbs")
    else:
        env = dict(os.environ, RA=f"{board}/RA", VORN_DIR=f"{board}/VORN")
        directory = f"{board}/RA"
    return subprocess.Popen(command, cwd=directory, env=env, stdin=stdin, stdout=stdout,
                            stderr=subprocess.DEVNULL, close_fds=True)


def read_until(read, marker, on_start=None):
    """Reads until marker shows; returns the number of bytes read. on_start is called once when
    SCAN_START shows on the way."""
    total = 0
    tail = b""
    while True:
        data = read()
        if not data:
            raise SystemExit(f"the door ended before {marker!r} arrived")
        total += len(data)
        seen = tail + data
        if on_start is not None and SCAN_START in seen:
            on_start()
            on_start = None
        if marker in seen:
            return total
        tail = seen[-max(len(marker), len(SCAN_START)):]


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def finish(door_process, close):
    close()
    try:
        door_process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        door_process.kill()
        door_process.wait()


def display(door, board):
    ours, theirs = socket.socketpair()
    process = start(door, board, theirs, theirs)
    theirs.close()
    read_until(lambda: ours.recv(CHUNK), PROMPT)
    ours.sendall(b"\r")
    began = time.perf_counter()
    received = read_until(lambda: ours.recv(CHUNK), END_MARKER)
    seconds = time.perf_counter() - began
    finish(process, ours.close)
    print(f"bytes={received} seconds={seconds:.3f}")


def scan(door, board, mode, kind):
    if mode == "remote":
        ours, theirs = socket.socketpair()
        began = time.perf_counter()
        process = start(door, board, theirs, theirs, kind)
        theirs.close()
        read = lambda: ours.recv(CHUNK)
        close = ours.close
    else:
        master, slave = pty.openpty()
        os.set_inheritable(slave, True)
        began = time.perf_counter()
        process = start(door, board, slave, slave, kind)
        os.close(slave)

        def read():
            try:
                return os.read(master, CHUNK)
            except OSError:
                return b""
        close = lambda: os.close(master)
    scan_began = []
    read_until(read, PROMPT, lambda: scan_began.append(time.perf_counter()))
    ended = time.perf_counter()
    seconds = ended - began
    scan_seconds = ended - scan_began[0] if scan_began else seconds
    peak = peak_memory_kib(process.pid)
    finish(process, close)
    print(f"seconds={seconds:.3f} scan_seconds={scan_seconds:.3f} peak_kib={peak}")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "display":
        display(sys.argv[2], sys.argv[3])
    elif (len(sys.argv) in (5, 6) and sys.argv[1] == "scan" and sys.argv[4] in ("remote", "local")
          and sys.argv[5:] in ([], ["ra"], ["synchronet"])):
        scan(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5] if len(sys.argv) == 6 else "ra")
    else:
        raise SystemExit(__doc__)


main()
