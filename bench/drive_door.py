#!/usr/bin/env python3
"""Runs the built door for the throughput benchmarks, as a caller or a sysop would meet it.

  drive_door.py display DOOR BOARD   the caller on a socket pair presses Enter at the opening
                                     prompt and reads the menu file to its end marker
  drive_door.py scan DOOR BOARD remote|local
                                     the time from start to the opening prompt, the caller on a
                                     socket pair (remote) or the sysop's terminal a pty (local)

Prints one line of key=value figures. The door runs in BOARD/RA with RA and VORN_DIR set.
"""
import os
import pty
import socket
import subprocess
import sys
import time

PROMPT = b"Press"          # the opening screen's prompt, as the caller and the sysop see it
END_MARKER = b"VORN-BENCH-END"
CHUNK = 1 << 16


def start(door, board, stdin, stdout):
    env = dict(os.environ, RA=f"{board}/RA", VORN_DIR=f"{board}/VORN")
    return subprocess.Popen([os.path.abspath(door)], cwd=f"{board}/RA", env=env, stdin=stdin, stdout=stdout,
                            stderr=subprocess.DEVNULL, close_fds=True)


def read_until(read, marker):
    """Reads until marker shows; returns the number of bytes read."""
    total = 0
    tail = b""
    while True:
        data = read()
        if not data:
            raise SystemExit(f"the door ended before {marker!r} arrived")
        total += len(data)
        seen = tail + data
        if marker in seen:
            return total
        tail = seen[-len(marker):]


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


def scan(door, board, mode):
    if mode == "remote":
        ours, theirs = socket.socketpair()
        began = time.perf_counter()
        process = start(door, board, theirs, theirs)
        theirs.close()
        read = lambda: ours.recv(CHUNK)
        close = ours.close
    else:
        master, slave = pty.openpty()
        os.set_inheritable(slave, True)
        began = time.perf_counter()
        process = start(door, board, slave, slave)
        os.close(slave)

        def read():
            try:
                return os.read(master, CHUNK)
            except OSError:
                return b""
        close = lambda: os.close(master)
    read_until(read, PROMPT)
    seconds = time.perf_counter() - began
    peak = peak_memory_kib(process.pid)
    finish(process, close)
    print(f"seconds={seconds:.3f} peak_kib={peak}")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "display":
        display(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 5 and sys.argv[1] == "scan" and sys.argv[4] in ("remote", "local"):
        scan(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        raise SystemExit(__doc__)


main()
