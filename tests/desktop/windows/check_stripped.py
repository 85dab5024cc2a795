#!/usr/bin/python3
"""Every program and DLL in the Windows zip is stripped: no debugging
section (as mingw-w64's objdump lists the sections) and no symbol table (as
the COFF header counts it), which only a debugger or a linker reads.

usage: check_stripped.py ZIP"""
import os
import struct
import subprocess
import sys
import tempfile
import zipfile


def symbol_count(data):
    """NumberOfSymbols of the COFF header, found through the PE signature."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", "not a PE image"
    return struct.unpack_from("<I", data, pe + 4 + 12)[0]


def debug_sections(path):
    listing = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", path], check=True,
                             capture_output=True, text=True).stdout
    return [fields[1] for fields in (line.split() for line in listing.splitlines())
            if len(fields) > 1 and fields[0].isdigit() and fields[1].startswith(".debug")]


def main(zip_path):
    failures = []
    checked = 0
    with zipfile.ZipFile(zip_path) as z, tempfile.TemporaryDirectory() as work:
        for name in z.namelist():
            if not name.lower().endswith((".dll", ".exe")):
                continue
            path = z.extract(name, work)
            with open(path, "rb") as f:
                symbols = symbol_count(f.read())
            sections = debug_sections(path)
            if symbols or sections:
                failures.append("%s: %d symbols, sections %s (%d bytes)"
                                % (name, symbols, " ".join(sections) or "-", os.path.getsize(path)))
            checked += 1
    if not checked:
        failures.append("no program or DLL in the zip")
    for failure in failures:
        print("not stripped:", failure)
    if not failures:
        print("stripped: %d programs and DLLs in %s" % (checked, os.path.basename(zip_path)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
