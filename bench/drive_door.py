#!/usr/bin/env python3
"""Runs the built door for the throughput benchmarks, as a caller or a sysop would meet it.

  drive_door.py display DOOR BOARD   the caller on a socket pair presses Enter at the opening
                                     prompt and reads the menu file to its end marker; the
                                     start is Enter to the file's start marker, the stream the
                                     rest
  drive_door.py scan DOOR BOARD remote|local [KIND]
                                     the time from start to the opening prompt (seconds) and from
                                     the scan's first line to it (scan_seconds), the caller on a
                                     socket pair (remote) or the sysop's terminal a pty (local)
  drive_door.py menu DOOR BOARD ROUNDS
                                     Enter to the menu's end marker, then a key that runs no
                                     screen redraws the menu, ROUNDS times; the median and the
                                     extremes
  drive_door.py paste DOOR BOARD     a telnet client pastes 400 emoji and Enter at the opening
                                     prompt: Enter to the menu's end marker (run the door with
                                     VORN_TELNET=1 and VORN_CHARSET=utf8)
  drive_door.py slow DOOR BOARD RATE RECEIVED
                                     a caller whose line carries RATE bytes a second (0: as fast
                                     as it reads): the time from start to the whole opening
                                     prompt; the bytes received up to it go to the file RECEIVED

Prints one line of key=value figures. The door runs in BOARD/RA with RA and VORN_DIR set; with
KIND synchronet, mystic or enigma, in that sample host board's node directory with --board,
started from the drop file the sample writes there. The environment's VORN_ settings reach the door.
"""
import os
import pty
import socket
import statistics
import subprocess
import sys
import time

PROMPT = b"Press"          # the opening screen's prompt, as the caller and the sysop see it
WHOLE_PROMPT = b"to continue"  # its last words
SCAN_START = b"Please wait"  # the line the scan begins with
START_MARKER = b"VORN-BENCH-START"
END_MARKER = b"VORN-BENCH-END"
CHUNK = 1 << 16
NO_SCREEN_KEY = b"~"       # no screen of the sample board answers to it: the menu is redrawn
EMOJI = "\U0001F600".encode()


# Where vorn-sample --host puts each host's node directory and install directory.
HOST_BOARDS = {
    "synchronet": ("sbbs/node1", "sbbs"),
    "mystic": ("mystic/temp1", "mystic"),
    "enigma": ("enigma-bbs/drop/node1", "enigma-bbs"),
}


def start(door, board, stdin, stdout, kind="ra"):
    command = [os.path.abspath(door)]
    if kind in HOST_BOARDS:
        run_directory, install = HOST_BOARDS[kind]
        env = dict(os.environ, VORN_DIR=f"{board}/VORN")
        directory = f"{board}/{run_directory}"
        # A sample that starts the door through a DORINFO file names it.
        if os.path.exists(f"{directory}/DORINFO1.DEF"):
            env["DORINFO"] = "DORINFO1.DEF"
        command.append(f"--board={kind}:{board}/{install}")
    else:
        env = dict(os.environ, RA=f"{board}/RA", VORN_DIR=f"{board}/VORN")
        directory = f"{board}/RA"
    return subprocess.Popen(command, cwd=directory, env=env, stdin=stdin, stdout=stdout,
                            stderr=subprocess.DEVNULL, close_fds=True)


def read_until(read, marker, on_start=None, keep=None):
    """Reads until marker shows; returns the number of bytes read. on_start is called once when
    SCAN_START shows on the way; keep, when given, gets every piece read."""
    total = 0
    tail = b""
    while True:
        data = read()
        if not data:
            raise SystemExit(f"the door ended before {marker!r} arrived")
        if keep is not None:
            keep(data)
        total += len(data)
        seen = tail + data
        if on_start is not None and SCAN_START in seen:
            on_start()
            on_start = None
        if marker in seen:
            return total
        tail = seen[-max(len(marker), len(SCAN_START)):]


def read_marked(read, markers):
    """Reads until each marker in turn has shown; returns the time each arrived and the bytes
    read in all."""
    times = []
    total = 0
    seen = b""  # what was read and not yet searched past, at most a piece and a marker
    for marker in markers:
        while marker not in seen:
            seen = seen[-len(marker):]
            data = read()
            if not data:
                raise SystemExit(f"the door ended before {marker!r} arrived")
            total += len(data)
            seen += data
        times.append(time.perf_counter())
        seen = seen[seen.index(marker) + len(marker):]
    return times, total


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
    (started, ended), received = read_marked(lambda: ours.recv(CHUNK), [START_MARKER, END_MARKER])
    finish(process, ours.close)
    print(f"bytes={received} seconds={ended - began:.3f} start={started - began:.4f} "
          f"stream={ended - started:.3f}")


def menu(door, board, rounds):
    ours, theirs = socket.socketpair()
    process = start(door, board, theirs, theirs)
    theirs.close()
    read = lambda: ours.recv(CHUNK)
    read_until(read, PROMPT)
    key = b"\r"
    delays = []
    for _ in range(rounds):
        ours.sendall(key)
        began = time.perf_counter()
        read_until(read, END_MARKER)
        delays.append(time.perf_counter() - began)
        key = NO_SCREEN_KEY
        # Keys typed while the menu is shown are discarded when it ends: the next one comes
        # when the door waits for it, as a caller's would.
        time.sleep(0.2)
    finish(process, ours.close)
    delays.sort()
    print(f"rounds={rounds} median_ms={statistics.median(delays) * 1000:.2f} "
          f"least_ms={delays[0] * 1000:.2f} most_ms={delays[-1] * 1000:.2f}")


def paste(door, board):
    ours, theirs = socket.socketpair()
    process = start(door, board, theirs, theirs)
    theirs.close()
    read = lambda: ours.recv(CHUNK)
    read_until(read, PROMPT)
    ours.sendall(EMOJI * 400)
    ours.sendall(b"\r")
    began = time.perf_counter()
    read_until(read, END_MARKER)
    seconds = time.perf_counter() - began
    finish(process, ours.close)
    print(f"pasted={len(EMOJI) * 400} menu_ms={seconds * 1000:.1f}")


def slow(door, board, rate, received_path):
    ours, theirs = socket.socketpair()
    began = time.perf_counter()
    process = start(door, board, theirs, theirs)
    theirs.close()
    taken = 0

    def read():
        # As much as the line has carried since the start, at most a tenth of a second's worth
        # at a time, as a modem hands it on.
        nonlocal taken
        if rate == 0:
            data = ours.recv(CHUNK)
        else:
            while True:
                allowed = int((time.perf_counter() - began) * rate) - taken
                if allowed > 0:
                    break
                time.sleep(max(0.001, -allowed / rate))
            data = ours.recv(min(allowed, max(1, rate // 10)))
        taken += len(data)
        return data

    with open(received_path, "wb") as out:
        read_until(read, WHOLE_PROMPT, keep=out.write)
    seconds = time.perf_counter() - began
    finish(process, ours.close)
    print(f"seconds={seconds:.3f} bytes={taken}")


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
    elif len(sys.argv) == 5 and sys.argv[1] == "menu":
        menu(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif len(sys.argv) == 4 and sys.argv[1] == "paste":
        paste(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 6 and sys.argv[1] == "slow":
        slow(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5])
    elif (len(sys.argv) in (5, 6) and sys.argv[1] == "scan" and sys.argv[4] in ("remote", "local")
          and sys.argv[5:] in ([], ["ra"], *([kind] for kind in HOST_BOARDS))):
        scan(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5] if len(sys.argv) == 6 else "ra")
    else:
        raise SystemExit(__doc__)


main()
