#!/usr/bin/env python3
"""Prints how often each landmark of fuzz/landmarks ran, from `llvm-cov show -show-branches=count`
output. A landmark is a line NAME, FILE, TEXT [, COLUMN:SIDE], separated by tabs: the first line of FILE holding TEXT, and
either its count or, with COLUMN:SIDE, the count of that side (True or False) of the condition
starting in that column, summed over every instantiation. Exits 1 when a landmark was never
reached or is not found.

Usage: fuzz/landmarks.py LANDMARKS SHOW-OUTPUT"""

import re
import sys


def number(text):
    text = text.strip()
    scale = {"k": 1e3, "M": 1e6, "G": 1e9}.get(text[-1:], 1)
    return float(text.rstrip("kMG") or 0) * scale


def read_show(path):
    """{file: [(line number, count text, source, [(column, true, false)])]}"""
    files, current, last = {}, None, None
    source_line = re.compile(r"^ {0,4}(\d+)\|\s*([0-9.kMGE]*)\|(.*)$")
    branch = re.compile(r"^\s*\|\s*Branch \((\d+):(\d+)\): \[True: ([0-9.kMG]+), False: ([0-9.kMG]+)\]")
    for raw in open(path, encoding="utf-8", errors="replace"):
        raw = raw.rstrip("\n")
        if raw.startswith("/") and raw.endswith(":"):
            name = raw[:-1]
            current = files.setdefault(name[name.rfind("/src/") + 1:] if "/src/" in name
                                       else name[name.rfind("/fuzz/") + 1:], [])
            continue
        if current is None:
            continue
        m = source_line.match(raw)
        if m:
            last = (int(m.group(1)), m.group(2), m.group(3), [])
            current.append(last)
            continue
        b = branch.match(raw)
        if b and last is not None and int(b.group(1)) == last[0]:
            last[3].append((int(b.group(2)), number(b.group(3)), number(b.group(4))))
    return files


def main():
    files = read_show(sys.argv[2])
    missing = 0
    for raw in open(sys.argv[1], encoding="utf-8"):
        raw = raw.rstrip("\n")
        if not raw or raw.startswith("#"):
            continue
        fields = raw.split("\t")
        name, file, text = fields[0], fields[1], fields[2]
        where = next((entry for entry in files.get(file, []) if text in entry[2]), None)
        if where is None:
            shown = "not found"
            missing += 1
        elif len(fields) > 3:
            column, side = fields[3].split(":")
            total = sum(t if side == "True" else f for c, t, f in where[3] if c == int(column))
            shown = "%d (%s, line %d)" % (total, fields[3], where[0])
            missing += total == 0
        else:
            shown = "%s (line %d)" % (where[1] or "-", where[0])
            missing += number(where[1] or "0") == 0
        print("  %-62s %s" % (name, shown))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
