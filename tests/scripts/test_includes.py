#!/usr/bin/python3
"""The include check: the tree as it stands passes, and each kind of fault,
planted in a small tree of its own, is reported."""

import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import check_includes  # noqa: E402

SOURCE = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path(__file__).parents[2]

# Headers the small tree holds, each with nothing in it.
HEADERS = ["core/textfile.h", "desktop/fonts.h", "desktop/linux/x11display.h",
           "desktop/windows/user32layer.h", "details/detailsfile.h", "entrylog/llist.h"]

# (file, what it includes, the words the report must hold; None: no report)
CASES = [
    ("src/details/a.cpp", "../desktop/fonts.h", "climbs out"),
    ("src/desktop/a.cpp", "details/detailsfile.h", "goes up a layer"),
    ("src/core/a.cpp", "desktop/fonts.h", "goes up a layer"),
    ("src/details/a.cpp", "entrylog/llist.h", "goes sideways"),
    ("src/app/a.cpp", "desktop/linux/x11display.h", "private to desktop"),
    ("src/desktop/linux/a.cpp", "desktop/windows/user32layer.h", "another platform"),
    ("tests/app/test_a.cpp", "desktop/linux/x11display.h", "outside its own tests"),
    ("src/details/a.cpp", "details/missing.h", "names no header"),
    ("src/details/a.cpp", "nosuch/thing.h", "no include root"),
    ("src/details/a.cpp", "core/textfile.h", None),
    ("src/details/a.cpp", "details/detailsfile.h", None),
    ("src/desktop/linux/a.cpp", "desktop/linux/x11display.h", None),
    ("src/desktop/a.cpp", "desktop/linux/x11display.h", None),
    ("tests/desktop/linux/test_a.cpp", "desktop/linux/x11display.h", None),
    ("tests/app/test_a.cpp", "fixtures/missing.h", "no include root"),
]


class IncludeCheck(unittest.TestCase):
    def test_tree_keeps_its_layers(self):
        self.assertEqual(check_includes.check(SOURCE), [])

    def test_each_planted_fault_is_reported(self):
        for file, included, words in CASES:
            with self.subTest(file=file, included=included), tempfile.TemporaryDirectory() as root:
                root = Path(root)
                (root / "src").mkdir()
                shutil.copy(SOURCE / "src" / "layers.txt", root / "src")
                (root / "tests").mkdir()
                (root / "bench").mkdir()
                for header in HEADERS:
                    (root / "src" / header).parent.mkdir(parents=True, exist_ok=True)
                    (root / "src" / header).write_text("#pragma once\n")
                (root / file).parent.mkdir(parents=True, exist_ok=True)
                (root / file).write_text(f'#include "{included}"\n\nint x;\n')
                faults = check_includes.check(root)
                if words is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(words, faults[0])
                    self.assertIn(file, faults[0])


if __name__ == "__main__":
    unittest.main()
