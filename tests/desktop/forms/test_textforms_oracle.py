#!/usr/bin/python3
"""The forms of a text held against ICU's transliterators (uconv -x, from
icu-devtools) and Python's unicodedata, over every kana code page 932 holds,
every printable ASCII character and the rows of a realistic talvex.dat.

    test_textforms_oracle.py TOOL TALVEX_DAT

TOOL reads texts one a line and writes each one's forms as a JSON object.
Where an oracle gives a character code page 932 cannot hold, the form keeps
what can be stored: the spacing voiced mark for ICU's combining one, the
full-size kana for a small one, else the character as it was."""
import json
import re
import subprocess
import sys
import unicodedata

TOOL, DATA = sys.argv[1], sys.argv[2]
failures = []


def storable(text):
    try:
        return text.encode("cp932").decode("cp932") == text
    except UnicodeError:
        return False


def uconv(rule, texts):
    # In the kana forms the long vowel mark stays as it is; ICU's
    # Katakana-Hiragana writes it out as a vowel after a half-width letter,
    # so it is shown a private-use stand-in instead.
    kana = "Hiragana" in rule and "Halfwidth" not in rule
    if kana:
        texts = [re.sub("[ーｰ]", "\ue000", t) for t in texts]
    out = subprocess.run(["uconv", "-f", "utf-8", "-t", "utf-8", "-x", rule], input="\n".join(texts) + "\n",
                         capture_output=True, text=True, check=True).stdout
    if kana:
        out = out.replace("\ue000", "ー")
    lines = out.split("\n")[:-1]
    assert len(lines) == len(texts), rule
    return [line.replace("\u3099", "\u309b").replace("\u309a", "\u309c") for line in lines]


def forms_of(texts):
    out = subprocess.run([TOOL], input="\n".join(texts) + "\n", capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines()]


def check(what, text, form, got, expected):
    if got != expected:
        failures.append(f"{what} {text!r} {form}: {got!r}, expected {expected!r}")
    elif got is not None and not storable(got):
        failures.append(f"{what} {text!r} {form}: {got!r} cannot be stored")


def kept_if_unstorable(result, original):
    return result if storable(result) else original


# ICU's rules for each width and kana form. 半角 leaves kana alone: only the
# full-width ASCII forms and the ideographic space are made half-width.
ICU = {
    "full": "Halfwidth-Fullwidth",
    "half": r"[\uFF01-\uFF5E\u3000] Fullwidth-Halfwidth",
    "halfkana": "::Hiragana-Katakana; ::Fullwidth-Halfwidth;",
    "hiragana": "Katakana-Hiragana",
    "katakana": "Hiragana-Katakana",
}


# --- Single characters ------------------------------------------------------

kana = [chr(c) for c in list(range(0x3041, 0x30FF)) + list(range(0xFF61, 0xFFA0))
        if unicodedata.category(chr(c)) != "Cn" and storable(chr(c))]
ascii_chars = [chr(c) for c in range(0x20, 0x7F)]
singles = kana + ascii_chars
results = forms_of(singles)
by_icu = {form: uconv(rule, singles) for form, rule in ICU.items()}


def name_form(ch, form):
    """The same form from unicodedata's names and decompositions alone."""
    name = unicodedata.name(ch)
    if form == "full":
        if ch == " ":
            return "\u3000"
        if 0x21 <= ord(ch) <= 0x7E:
            return unicodedata.lookup("FULLWIDTH " + name)
        if name.startswith("HALFWIDTH "):
            name = name.replace("HALFWIDTH ", "").replace("KATAKANA VOICED", "KATAKANA-HIRAGANA VOICED")
            return unicodedata.lookup(name.replace("KATAKANA SEMI-VOICED", "KATAKANA-HIRAGANA SEMI-VOICED"))
        return ch
    if form == "half":
        return ch  # neither ASCII nor kana change width here
    full = name_form(ch, "full") if name.startswith("HALFWIDTH ") else ch
    if form in ("hiragana", "katakana"):
        wanted, other = ("HIRAGANA", "KATAKANA") if form == "hiragana" else ("KATAKANA", "HIRAGANA")
        full_name = unicodedata.name(full)
        if not full_name.startswith(other + " "):
            return full
        for candidate in (full_name.replace(other, wanted, 1), full_name.replace(other, wanted, 1).replace("SMALL ", "")):
            try:
                swapped = unicodedata.lookup(candidate)
            except KeyError:
                continue
            if storable(swapped):
                return swapped
        return full
    if form == "halfkana":
        if name.startswith("HALFWIDTH "):
            return ch
        katakana = name_form(full, "katakana")
        if katakana.isascii() or katakana in "\u309b\u309c":  # the spacing voiced marks stay
            return katakana
        out = ""
        for part in unicodedata.normalize("NFD", katakana):
            part_name = {"\u3099": "KATAKANA VOICED SOUND MARK",
                         "\u309a": "KATAKANA SEMI-VOICED SOUND MARK"}.get(part) or unicodedata.name(part)
            try:
                out += unicodedata.lookup("HALFWIDTH " + part_name)
            except KeyError:
                return katakana  # no half-width form: ヵ, ヰ, ヽ, ...
        return out
    raise ValueError(form)


for i, ch in enumerate(singles):
    got = results[i]
    for form in ICU:
        icu = kept_if_unstorable(by_icu[form][i], ch)
        check("ICU", ch, form, got[form], icu)
        check("unicodedata", ch, form, got[form], name_form(ch, form))
    digit = ch.isdigit()
    check("digits", ch, "digits", got["digits"], ch if digit else None)
    for part in range(4):
        check("parts", ch, f"part{part}", got[f"part{part}"], None)


# --- The rows of a realistic talvex.dat ----------------------------------------

with open(DATA, "rb") as f:
    rows = f.read().decode("cp932").split("\r\n")[:19]
results = forms_of(rows)
by_icu = {form: uconv(rule, rows) for form, rule in ICU.items()}

SEPARATORS = "-－ 　()（）"
POSTAL = re.compile(r"〒?[ 　]*(\d{3})[-－]?(\d{4})")


def written_number(text):
    number = re.sub(r"^〒[ 　]*", "", text)
    return any(c.isdigit() for c in number) and all(c.isdigit() or c in SEPARATORS for c in number)


def parts(text):
    postal = POSTAL.fullmatch(text)
    if postal:
        return list(postal.groups())
    if not written_number(text) or text.startswith("〒"):
        return []
    groups = re.findall(r"\d+", text)
    return groups if len(groups) >= 2 else []


for i, row in enumerate(rows):
    got = results[i]
    for form in ICU:
        check("ICU", row, form, got[form], kept_if_unstorable(by_icu[form][i], row))
    digits = "".join(c for c in row if unicodedata.category(c) == "Nd")
    check("digits", row, "digits", got["digits"], digits if written_number(row) else None)
    row_parts = parts(row)
    for part in range(4):
        check("parts", row, f"part{part}", got[f"part{part}"], row_parts[part] if part < len(row_parts) else None)

# The fixture has rows of every kind the forms treat differently.
kinds = [sum(1 for r in results if r[key] not in (None, r["text"])) for key in ("full", "half", "halfkana", "hiragana", "katakana", "digits", "part2")]
if 0 in kinds:
    failures.append(f"the fixture lacks a row some form changes: {kinds}")

for failure in failures:
    print(failure)
print(f"{len(singles)} characters and {len(rows)} rows, {len(failures)} failures")
sys.exit(1 if failures else 0)
