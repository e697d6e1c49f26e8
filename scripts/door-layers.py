#!/usr/bin/env python3
"""Prints the door kit's include graph at folder level, or checks that no include runs back up.

  scripts/door-layers.py          prints each folder of src/door that includes another folder,
                                  with the number of includes, floor by floor
  scripts/door-layers.py --check  exits 1, naming each include, when a file of src/door includes
                                  a folder that is not below its own (platform/ is below all),
                                  or a file of src/platform includes src/door

The floors, top to bottom: sysop/ and session/ (neither includes the other), terminal/ (with
door.h, the Door context over the terminal's state records), records/ (the leaf records the kit
shares). A folder uses only the floors below it.
"""
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
FLOORS = (("door/sysop", "door/session"), ("door/terminal",), ("door/records",), ("platform",))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    """The folder a path under src/ belongs to: door/<folder>, or the top folder outside door/."""
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] == "door":
        return "/".join(parts[:2]) if len(parts) > 2 else "door"
    return parts[0]


def floor_of(folder):
    for level, folders in enumerate(FLOORS):
        if folder in folders:
            return level
    return None


def includes():
    """Each include between folders of the door kit and the platform: (from, to, file, header)."""
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = path.relative_to(SRC).as_posix()
        if floor_of(folder_of(source)) is None and folder_of(source) != "door":
            continue
        for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if not (SRC / header).is_file():
                continue  # a library's or a system header
            if folder_of(header) != folder_of(source):
                yield folder_of(source), folder_of(header), source, header


def upward(source_folder, header_folder):
    mine, theirs = floor_of(source_folder), floor_of(header_folder)
    return mine is None or theirs is None or theirs <= mine


def main(argv):
    found = list(includes())
    if argv[1:] == ["--check"]:
        wrong = [(s, h) for a, b, s, h in found if upward(a, b)]
        for source, header in wrong:
            print(f"{source} includes {header}, which is not on a floor below its own")
        return 1 if wrong else 0
    if argv[1:]:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    counts = collections.Counter((a, b) for a, b, _, _ in found)
    for (source_folder, header_folder), count in sorted(
            counts.items(), key=lambda edge: (floor_of(edge[0][0]) or 0, edge[0])):
        mark = "  UP" if upward(source_folder, header_folder) else ""
        print(f"{source_folder:14} -> {header_folder:14} {count:3}{mark}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
