#!/usr/bin/python3
"""The code page 932 codec held against other tools: every single byte and
every lead byte before every byte, and random byte strings, against Python's
cp932 codec; every UTF-16 code unit and random texts against glibc's iconv.

    test_codepage932_oracle.py TOOL

Where the tools differ from the codec by design: Python reads 80, A0 and
FD-FF as characters (U+0080, U+F8F0-U+F8F3), which the codec, as
Microsoft's table, takes for no character (U+FFFD); Python reads a lead byte
and a trail byte whose code has no character as U+FFFD and the trail byte
afresh, where the codec makes both one U+FFFD; iconv writes a look-alike for
a few characters (U+00A5 as 5C, say), which the codec refuses, as the bytes
would read back as another character."""
import random
import subprocess
import sys

TOOL = sys.argv[1]
failures = []


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def is_trail(b):
    return 0x40 <= b <= 0xFC and b != 0x7F


def python_decode(data):
    out, i = [], 0
    while i < len(data):
        b = data[i]
        if is_lead(b) and i + 1 < len(data) and is_trail(data[i + 1]):
            try:
                out.append(data[i:i + 2].decode("cp932"))
            except UnicodeDecodeError:
                out.append("\ufffd")
            i += 2
            continue
        out.append("\ufffd" if b in (0x80, 0xA0, 0xFD, 0xFE, 0xFF) or is_lead(b) else bytes([b]).decode("cp932"))
        i += 1
    return "".join(out)


def iconv_encode(texts):
    """Each text's bytes, as iconv writes them and reads them back, or None."""
    data = "\n".join(texts).encode("utf-16-be")
    written = subprocess.run(["iconv", "-c", "-f", "UTF-16BE", "-t", "CP932"], input=data,
                             capture_output=True).stdout.split(b"\n")
    assert len(written) == len(texts)
    read = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-16BE"], input=b"\n".join(written),
                          capture_output=True, check=True).stdout.decode("utf-16-be").split("\n")
    return [w if r == t else None for t, w, r in zip(texts, written, read)]


def ask(requests):
    out = subprocess.run([TOOL], input="\n".join(requests) + "\n", capture_output=True, text=True,
                         check=True).stdout.split("\n")
    assert len(out) == len(requests) + 1, "the tool answers every request"
    return out[:-1]


def hex16(text):
    return text.encode("utf-16-be").hex()


def units(text):
    return "".join(f"{ord(c):04x}" for c in text)


random.seed(932)
interesting = [0x00, 0x0A, 0x1A, 0x1C, 0x40, 0x7F, 0x80, 0x81, 0x85, 0x87, 0x88, 0x9F, 0xA0, 0xA1, 0xDF, 0xE0,
               0xED, 0xF0, 0xFA, 0xFC, 0xFD, 0xFF]
samples = [bytes([b]) for b in range(256)]
samples += [bytes([lead, b]) for lead in range(256) if is_lead(lead) for b in range(256)]
samples += [bytes(random.choice((random.randrange(256), random.choice(interesting))) for _ in range(random.randint(1, 9)))
            for _ in range(5000)]
for data, got in zip(samples, ask(["D " + s.hex() for s in samples])):
    if got != units(python_decode(data)):
        failures.append(f"decode {data.hex()}: {got}, Python {units(python_decode(data))}")

# Every code unit alone (a line break is what separates iconv's lines), then
# texts of several, surrogates among them.
texts = [chr(c) for c in range(0x10000) if c != 0x0A and not 0xD800 <= c <= 0xDFFF]
pool = [lambda: chr(random.randint(0x20, 0x7E)), lambda: chr(random.randint(0x4E00, 0x9FFF)),
        lambda: chr(random.randint(0x3000, 0x33FF)), lambda: chr(random.randint(0xFF01, 0xFFEF)),
        lambda: chr(random.randint(0x80, 0x2FFF)), lambda: "\U0001F600"]
texts += ["".join(random.choice(pool)() for _ in range(random.randint(2, 6))) for _ in range(3000)]
expected = iconv_encode(texts)
encoded = ask(["E " + hex16(t) for t in texts])
first = ask(["F " + hex16(t) for t in texts])
# A code unit has bytes when, alone, it has them; a surrogate never has.
has_bytes = {t: want is not None for t, want in zip(texts, expected) if len(t) == 1}
for text, want, got, at in zip(texts, expected, encoded, first):
    want_hex = want.hex() if want is not None else "none"
    if got != want_hex:
        failures.append(f"encode {units(text)}: {got}, iconv {want_hex}")
    code_units = [chr(int(hex16(text)[i:i + 4], 16)) for i in range(0, len(hex16(text)), 4)]
    want_at = next((i for i, c in enumerate(code_units) if not has_bytes.get(c, False)), -1)
    if int(at) != want_at:
        failures.append(f"first without bytes in {units(text)}: {at}, iconv {want_at}")

for failure in failures[:40]:
    print("FAIL:", failure)
print(f"{len(samples)} byte strings, {len(texts)} texts, {len(failures)} failures")
sys.exit(1 if failures else 0)
