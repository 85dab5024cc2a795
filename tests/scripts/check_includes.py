#!/usr/bin/python3
"""Reads every quoted #include of src/, tests/ and bench/ and reports the ones
that break the layering written in src/layers.txt: a path that climbs out of
the one include root (src/, or a test's own folder), a header of a layer above
or beside, a library's own subfolder (desktop/linux, core/windows, ...)
reached from outside that library or that folder's tests, one platform's
folder reached from another's.

Usage: check_includes.py SOURCE_DIR  (exit status 1 when something is reported)
"""

import re
import sys
from pathlib import Path

PLATFORMS = {"linux", "windows"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".cpp", ".c", ".mm"}


def read_layers(path):
    """Each library folder's layer number, 0 at the bottom."""
    layers = {}
    lines = [line.split("#")[0].split() for line in path.read_text().splitlines()]
    for number, folders in enumerate(line for line in lines if line):
        for folder in folders:
            layers[folder] = number
    return layers


def platform_of(parts):
    """The platform folder a path goes through, if any."""
    return next((part for part in parts if part in PLATFORMS), None)


def faults_of(root, relative, text, layers):
    """What is wrong with the includes of one file, as messages."""
    faults = []
    area = relative.parts[0]  # src, tests or bench
    own_library = relative.parts[1] if area == "src" and len(relative.parts) > 2 else None
    own_platform = platform_of(relative.parts[1:-1])
    for name in INCLUDE.findall(text):
        where = f"{relative}: \"{name}\""
        parts = Path(name).parts
        if ".." in parts or name.startswith("/"):
            faults.append(f"{where} climbs out of the include root")
            continue
        if len(parts) == 1:
            if not (root / relative.parent / name).exists() and not name.endswith(".moc"):
                faults.append(f"{where} names no file beside it")
            continue
        library = parts[0]
        if library in layers:
            if not (root / "src" / name).is_file():
                faults.append(f"{where} names no header of src/")
                continue
        elif area != "src" and ((root / area / name).is_file() or (root / relative.parent / name).is_file()):
            continue  # the tests' and benchmarks' own helpers, "support/name.h", "fixtures/name.h"
        else:
            faults.append(f"{where} is reached through no include root")
            continue
        private = parts[1] if len(parts) > 2 else None
        platform = platform_of(parts[1:-1])
        if platform and own_platform and platform != own_platform:
            faults.append(f"{where} reaches into another platform's folder")
        elif private and area == "src" and own_library != library:
            faults.append(f"{where} reaches into a folder private to {library}")
        elif private and area != "src" and private not in relative.parts[1:-1]:
            faults.append(f"{where} reaches into a private folder from outside its own tests")
        if own_library is None or own_library == library:
            continue
        if own_library not in layers:
            faults.append(f"{relative} lives in a folder src/layers.txt does not place")
        elif layers[library] > layers[own_library]:
            faults.append(f"{where} goes up a layer")
        elif layers[library] == layers[own_library]:
            faults.append(f"{where} goes sideways")
    return faults


def check(root):
    root = Path(root)
    layers = read_layers(root / "src" / "layers.txt")
    faults = []
    for area in ("src", "tests", "bench"):
        for path in sorted((root / area).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                relative = path.relative_to(root)
                faults += faults_of(root, relative, path.read_text(errors="replace"), layers)
    return faults


def main():
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
