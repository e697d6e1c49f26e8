#!/usr/bin/env python3
"""Writes or checks CODE-MAP, one line per source file: its path and the first sentence of its
opening comment.

  scripts/code-map.py          rewrites CODE-MAP from the files git knows
  scripts/code-map.py --check  exits 1, naming each difference, when CODE-MAP is not what it
                               would write: a file missing from it, a line for a file that is
                               gone, a line that no longer matches its file's opening comment,
                               or a source file without an opening comment

The sources are the files under src/, tools/, tests/, bench/, fuzz/ and scripts/ that git
tracks or, being new and not ignored, would track (C++, shell and Python). The opening comment
is a C++ file's first run of // lines, a script's first run of # lines after the #! line, or a
Python file's docstring; its first paragraph ends at a blank comment line.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAP = ROOT / "CODE-MAP"
SOURCE_DIRS = ("src", "tools", "tests", "bench", "fuzz", "scripts")
HEADER = (
    "CODE-MAP: every source file and what it holds, from the first sentence of its\n"
    "opening comment. Written by scripts/code-map.py; run it again after adding,\n"
    "removing or renaming a file or changing its opening comment (a test checks).\n"
)


def source_files():
    listed = subprocess.run(
        ["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others",
         "--exclude-standard", "--", *SOURCE_DIRS],
        check=True, capture_output=True, text=True).stdout
    # A file deleted in the worktree but not yet in the index is gone already.
    return sorted(p for p in listed.split("\0") if p and (ROOT / p).is_file())


def comment_lines(text, path):
    lines = text.splitlines()
    if path.endswith(".py"):
        match = re.match(r'(?:#![^\n]*\n)?\s*"""(.*?)"""', text, re.S)
        return match.group(1).split("\n\n")[0].splitlines() if match else []
    marker = "//" if path.endswith((".cpp", ".h")) else "#"
    if marker == "#" and lines and lines[0].startswith("#!"):
        lines = lines[1:]
    taken = []
    for line in lines:
        if not line.startswith(marker):
            break
        body = line[len(marker):]
        if not body.strip():  # a blank comment line ends the first paragraph
            break
        taken.append(body)
    return taken


def summary(path):
    text = (ROOT / path).read_text(encoding="utf-8")
    words = " ".join(line.strip() for line in comment_lines(text, path)).split()
    joined = " ".join(words)
    # The first sentence: up to a full stop that ends a word before a space.
    match = re.match(r"(.*?[^.]\.)(?:\s|$)", joined)
    return match.group(1) if match else joined


def render():
    lines, bare = [], []
    for path in source_files():
        text = summary(path)
        if not text:
            bare.append(path)
        lines.append(f"{path}  {text}".rstrip())
    return HEADER + "\n" + "\n".join(lines) + "\n", bare


def check():
    wanted, bare = render()
    present = MAP.read_text(encoding="utf-8") if MAP.exists() else ""
    faults = [f"{path}: no opening comment" for path in bare]

    def entries(text):
        return {line.split("  ", 1)[0]: line for line in text.splitlines()[4:] if line}

    want, have = entries(wanted), entries(present)
    faults += [f"{p}: missing from CODE-MAP" for p in sorted(want.keys() - have.keys())]
    faults += [f"{p}: in CODE-MAP but gone" for p in sorted(have.keys() - want.keys())]
    faults += [f"{p}: CODE-MAP says\n    {have[p]}\n  the file says\n    {want[p]}"
               for p in sorted(want.keys() & have.keys()) if want[p] != have[p]]
    if not faults and present != wanted:
        faults.append("CODE-MAP: order or heading differs")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("Regenerate with scripts/code-map.py (and give each bare file an opening comment).",
              file=sys.stderr)
    return 1 if faults else 0


def main(argv):
    if argv[1:] == ["--check"]:
        return check()
    if argv[1:]:
        print(__doc__, file=sys.stderr)
        return 2
    text, bare = render()
    MAP.write_text(text, encoding="utf-8")
    for path in bare:
        print(f"{path}: no opening comment", file=sys.stderr)
    return 1 if bare else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
