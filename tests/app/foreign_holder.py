#!/usr/bin/python3
"""Holds something in another user's name for the single-instance tests.

    foreign_holder.py socket PATH   listens on a local socket at PATH
    foreign_holder.py lock PATH     makes the file PATH (0644) and holds a lock on it

Prints "ready" once it holds the thing, then waits for a line on standard
input; for a socket it then prints "connected" if anyone connected to it,
else "none", and ends.
"""
import fcntl
import os
import select
import socket
import sys

kind, path = sys.argv[1], sys.argv[2]
if kind == "socket":
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(8)
    print("ready", flush=True)
    sys.stdin.readline()
    pending, _, _ = select.select([server], [], [], 0)
    print("connected" if pending else "none", flush=True)
else:
    fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o644)
    os.fchmod(fd, 0o644)
    os.write(fd, b"%d\n\n" % os.getpid())
    fcntl.flock(fd, fcntl.LOCK_EX)
    print("ready", flush=True)
    sys.stdin.readline()
