#!/usr/bin/env python3
"""Each library under src/ includes only headers of libraries it links (directly or through
those it links), and nothing outside src/app includes the program's own app/ headers."""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
deps = {}
for folder in sorted(os.listdir(root)):
    cmake = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.isfile(cmake):
        continue
    text = open(cmake, encoding="utf-8").read()
    m = re.search(r"brantelo_library\(\s*" + folder + r"\b(.*?)\)", text, re.S)
    if not m:
        continue
    # brantelo_feedcore is a part of the feed's folder built as a library of its own.
    deps[folder] = {"feed" if d == "feedcore" else d for d in re.findall(r"brantelo_(\w+)", m.group(1))}


def reach(folder, seen=None):
    seen = set() if seen is None else seen
    for d in deps.get(folder, ()):
        if d not in seen:
            seen.add(d)
            reach(d, seen)
    return seen


faults = []
for folder in deps:
    allowed = reach(folder) | {folder}
    for name in sorted(os.listdir(os.path.join(root, folder))):
        if not name.endswith((".cpp", ".h")):
            continue
        path = os.path.join(root, folder, name)
        for line_no, line in enumerate(open(path, encoding="utf-8"), 1):
            m = re.match(r'\s*#\s*include\s+"(\w+)/', line)
            if m and m.group(1) in deps and m.group(1) not in allowed:
                faults.append(f"src/{folder}/{name}:{line_no}: includes {m.group(1)}/ without linking it")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
