#!/usr/bin/python3
"""Writes src/core/codepage932table.cpp, the characters of code page 932's
two-byte codes, from ICU's windows-31j table as its uconv tool reads them,
and checks that the encoder's order of preference among codes that read as
the same character (codepage932.cpp) is the one ICU encodes with.

    /usr/bin/python3 scripts/make-codepage932-table.py
"""
import os
import subprocess

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))
# Where one character has several codes: JIS X 0208 first, then NEC's row 13,
# then IBM's extension, then NEC's copy of IBM's extension, then the rest.
PREFERENCE = (list(range(0x81, 0x85)) + list(range(0x88, 0xA0)) + list(range(0xE0, 0xEB)) + [0x87]
              + list(range(0xFA, 0xFD)) + [0xED, 0xEE])


def uconv(args, data):
    return subprocess.run(["uconv"] + args, input=data, capture_output=True, check=True).stdout


def main():
    codes = [bytes([lead, trail]) for lead in LEADS for trail in TRAILS]
    # One code a line, so that an unassigned one cannot shift the rest.
    decoded = uconv(["-f", "windows-31j", "-t", "UTF-16BE", "--from-callback", "substitute"],
                    b"\n".join(codes)).decode("utf-16-be").split("\n")
    assert len(decoded) == len(codes)
    table = []
    for code, text in zip(codes, decoded):
        table.append(ord(text) if len(text) == 1 and text not in ("\x1a", "\ufffd") else 0)

    # The encoder's choice, as codepage932.cpp makes it, against ICU's.
    chosen = {}
    order = PREFERENCE + [lead for lead in LEADS if lead not in PREFERENCE]
    for lead in order:
        for trail in TRAILS:
            c = table[LEADS.index(lead) * len(TRAILS) + TRAILS.index(trail)]
            if c and c not in chosen:
                chosen[c] = bytes([lead, trail])
    chars = sorted(chosen)
    encoded = uconv(["-f", "UTF-16BE", "-t", "windows-31j"],
                    "\n".join(chr(c) for c in chars).encode("utf-16-be")).split(b"\n")
    wrong = [hex(c) for c, e in zip(chars, encoded) if e != chosen[c]]
    if wrong:
        raise SystemExit(f"ICU encodes {len(wrong)} characters otherwise: {wrong[:10]}")

    rows = []
    for i, lead in enumerate(LEADS):
        rows.append(f"    // {lead:02X}40-{lead:02X}FC\n")
        values = table[i * len(TRAILS):(i + 1) * len(TRAILS)]
        for at in range(0, len(values), 12):
            rows.append("    " + " ".join(f"0x{c:04X}," for c in values[at:at + 12]) + "\n")
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    path = os.path.join(root, "src", "core", "codepage932table.cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Made by scripts/make-codepage932-table.py from ICU's windows-31j table.\n"
                '#include "core/codepage932table.h"\n\n'
                "namespace CodePage932 {\n\n"
                "// clang-format off\n"
                "const char16_t PairCharacters[LeadBytes * TrailBytes] = {\n" + "".join(rows) + "};\n"
                "// clang-format on\n\n"
                "}  // namespace CodePage932\n")
    subprocess.run(["clang-format", "-i", path], check=True)
    print(f"{path}: {sum(1 for c in table if c)} codes, {len(chosen)} characters")


main()
