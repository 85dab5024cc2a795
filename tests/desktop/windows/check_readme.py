#!/usr/bin/python3
"""Checks the Windows zip's readme for its users: はじめにお読みください.txt at
the top of the folder, Japanese text that every Notepad reads (UTF-8 with a
byte order mark), CR LF line ends, and the facts a user needs: what the
program does, where the data lives, how to back it up and to update it.

usage: check_readme.py ZIP
"""
import sys
import zipfile

archive = zipfile.ZipFile(sys.argv[1])
name = "はじめにお読みください.txt"
entries = [entry for entry in archive.infolist() if entry.filename.split("/")[1:] == [name]]
if not entries:
    sys.exit(f"FAIL: the zip has no {name} at the top of its folder: {archive.namelist()}")
entry = entries[0]
failures = []
if not entry.flag_bits & 0x800:
    failures.append("the file's name is not marked as UTF-8 in the zip")
data = archive.read(entry)
if not data.startswith(b"\xef\xbb\xbf"):
    failures.append("no UTF-8 byte order mark")
if b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b""):
    failures.append("a line that does not end in CR LF")
text = data.decode("utf-8-sig")
for fact in ["パレット", "ドラッグ", "ホットコーナー",           # what it does
             "talvex.dat", "talvex.db", r"%APPDATA%\talvex\talvex",  # where the data lives
             "バックアップ", "終了", "更新", "アンインストール", "残ります"]:
    if fact not in text:
        failures.append(f"it does not say {fact}")
for message in failures:
    print(f"FAIL: {message}")
if failures:
    sys.exit(1)
print(f"{name} checked: {len(text.splitlines())} lines")
