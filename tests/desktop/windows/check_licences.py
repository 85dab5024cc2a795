#!/usr/bin/python3
"""Checks that the Windows zip carries a licence and a notice for everything
it ships: every DLL in it, and every library built into Qt's DLLs.

What ships is read from the build itself: the DLLs from the zip, the
libraries built into them from the DLLs' own bytes, and the Debian package
each runtime DLL comes from from the package database; Qt's version from the
Qt for Windows the zip was built against.

usage: check_licences.py ZIP QT_PREFIX
"""
import os
import re
import subprocess
import sys
import zipfile

zip_path, qt = sys.argv[1], sys.argv[2]
failures = []


def fail(message):
    failures.append(message)


archive = zipfile.ZipFile(zip_path)
root = archive.namelist()[0].split("/")[0]
files = {name[len(root) + 1:]: name for name in archive.namelist() if not name.endswith("/")}
notice_name = "licenses/NOTICE.txt"
if notice_name not in files:
    sys.exit(f"FAIL: the zip has no {notice_name}")
notice_bytes = archive.read(files[notice_name])
if b"\n" in notice_bytes.replace(b"\r\n", b""):
    fail("the notice's lines do not all end in CR LF")
notice = notice_bytes.decode("utf-8-sig")

# Every DLL by its file name, with its folder as the notice writes it.
dlls = [name for name in files if name.lower().endswith(".dll")]
if not dlls:
    fail("the zip holds no DLL at all")
for dll in dlls:
    if dll.replace("/", "\\") not in notice:
        fail(f"the notice does not name {dll}")

# The compiler's runtime DLLs: the Debian package each comes from, whose
# copyright file the zip must carry as it is, and whose source the notice names.
compiler = "x86_64-w64-mingw32-g++-posix"
for dll in dlls:
    if "/" in dll or dll.startswith("Qt6"):
        continue
    found = subprocess.run([compiler, f"-print-file-name={dll}"], capture_output=True, text=True).stdout.strip()
    if not os.path.isabs(found):
        found = f"/usr/x86_64-w64-mingw32/lib/{dll}"
    owner = subprocess.run(["dpkg", "-S", os.path.realpath(found)], capture_output=True, text=True).stdout
    package = owner.split(":")[0].strip() if owner else ""
    if not package:
        fail(f"no Debian package holds {dll} ({found})")
        continue
    source = subprocess.run(["dpkg-query", "-W", "-f=${source:Package}", package],
                            capture_output=True, text=True).stdout.strip()
    if source not in notice:
        fail(f"the notice does not name {source}, the source of {dll}")
    copyright = os.path.realpath(f"/usr/share/doc/{package}/copyright")
    shipped = [name for name in files if name.startswith("licenses/")
               and archive.read(files[name]) == open(copyright, "rb").read()]
    if not shipped:
        fail(f"the zip lacks {copyright}, the copyright of {package} ({dll})")

# Libraries built into the DLLs, found by what each leaves in them: a text of
# its own (an environment variable it reads, an error message, its copyright
# line, a source file's name) or, where the DLL keeps its symbols, its names.
markers = {
    "FreeType": [b"FREETYPE_PROPERTIES"],
    "HarfBuzz": [b"HB_OPTIONS"],
    "PCRE2": [b"PCRE2_USE_OFFSET_LIMIT"],
    "zlib": [b"Jean-loup Gailly"],
    "libpng": [b"libpng version"],
    "libjpeg": [b"Bogus marker length", b"Invalid JPEG file structure"],
    "md4c": [b"md4c.c"],
    "double-conversion": [b"double_conversion"],
    "libb2": [b"blake2b_"],
}
built_in = {}
for dll in dlls:
    data = archive.read(files[dll])
    for name, texts in markers.items():
        if any(text in data for text in texts):
            built_in.setdefault(name, []).append(dll)
if len(built_in) < 5:
    fail(f"too few libraries found in the DLLs ({sorted(built_in)})")
for name, where in sorted(built_in.items()):
    if name.lower() not in notice.lower():
        fail(f"the notice does not name {name}, built into {', '.join(where)}")

# Qt's own version and licence.
version_file = os.path.join(qt, "lib", "cmake", "Qt6Core", "Qt6CoreConfigVersionImpl.cmake")
version = re.search(r'set\(PACKAGE_VERSION "([^"]+)"', open(version_file).read()).group(1)
if f"Qt {version}" not in notice:
    fail(f"the notice does not give Qt's version {version}")

# Every licence file the notice points to is in the zip, and the licences the
# notice names are there in full.
for referred in set(re.findall(r"[A-Za-z0-9.-]+\.txt", notice)):
    if f"licenses/{referred}" not in files:
        fail(f"the notice refers to {referred}, which is not in the zip's licenses folder")
full_texts = {
    "licenses/LGPL-3.txt": "GNU LESSER GENERAL PUBLIC LICENSE",
    "licenses/GPL-3.txt": "GNU GENERAL PUBLIC LICENSE",
    "licenses/gcc.copyright.txt": "GCC RUNTIME LIBRARY EXCEPTION",
    "licenses/qt6-base.copyright.txt": "The FreeType Project LICENSE",
}
for name, text in full_texts.items():
    if name not in files or text.encode() not in archive.read(files[name]):
        fail(f"{name} does not hold the text of {text}")

for message in failures:
    print(f"FAIL: {message}")
if failures:
    sys.exit(1)
print(f"licences checked: {len(dlls)} DLLs, {len(built_in)} libraries built into Qt")
