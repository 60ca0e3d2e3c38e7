#!/usr/bin/env python3
"""scripts/check-layers.py on small trees: each case adds files to a tree that passes and
names the problem the script must report (or None when the tree must still pass)."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../scripts/check-layers.py")

TABLE = """\
1 src/base
2 src/addin/host
3 src/addin
5 src/table
hosts src/hosts/embedded src/base src/addin/host
8 apps
private src/hosts/embedded/io/xlsx src/hosts/embedded/io tests/hosts/embedded/io
"""

BASE = {
    "scripts/layers.txt": TABLE,
    "src/base/Text.h": "#pragma once\n",
    "src/base/CMakeLists.txt": "tf_library(tf_base src/base)\n",
    "src/addin/host/Range.h": '#include "base/Text.h"\n',
    "src/addin/host/CMakeLists.txt": "tf_library(tf_host src/addin/host DEPS tf_base)\n",
    "src/addin/Form.h": '#include "addin/host/Range.h"\n#include "base/Text.h"\n#include <vector>\n',
    "src/addin/CMakeLists.txt": "tf_library(tf_addin src/addin DEPS tf_host\n  tf_base)\n",
    "src/table/Schema.cpp": '#include "addin/Form.h"\n#include "base/Text.h"\n#include "Local.h"\n',
    "src/table/Local.h": "#pragma once\n",
    "src/table/CMakeLists.txt": "# the table\ntf_library(tf_table src/table DEPS tf_addin tf_base)\n",
    "src/hosts/embedded/Book.h": '#include "addin/host/Range.h"\n',
    "src/hosts/embedded/CMakeLists.txt": "tf_library(tf_embedded src/hosts/embedded DEPS tf_host)\n",
    "src/hosts/embedded/io/FileLayer.cpp": '#include "xlsx/Reader.h"\n#include "hosts/embedded/Book.h"\n',
    "src/hosts/embedded/io/xlsx/Reader.h": "#pragma once\n",
    "src/hosts/embedded/io/CMakeLists.txt": "tf_library(tf_io src/hosts/embedded/io PRIVATE_SUBFOLDERS xlsx DEPS tf_embedded)\n",
    "apps/tool/main.cpp": '#include "hosts/embedded/Book.h"\n#include "table/Local.h"\n',
    "tests/hosts/embedded/io/ReaderTest.cpp": '#include "hosts/embedded/io/xlsx/Reader.h"\n',
    "tests/table/SchemaTest.cpp": '#include "hosts/embedded/Book.h"\n',
}

CASES = [
    ("a clean tree passes", {}, None),
    ("a lower layer includes a higher one",
     {"src/addin/Bad.cpp": '#include "table/Local.h"\n'},
     'src/addin/Bad.cpp:1: includes "table/Local.h": src/table (layer 5) is not below src/addin (layer 3)'),
    ("an angle include counts too",
     {"src/base/Bad.cpp": "#include <addin/Form.h>\n"}, "src/base/Bad.cpp:1: includes \"addin/Form.h\""),
    ("the add-in includes a host",
     {"src/table/Bad.cpp": '#include "hosts/embedded/Book.h"\n'},
     'src/table/Bad.cpp:1: includes "hosts/embedded/Book.h": src/hosts/embedded (hosts) is not below src/table (layer 5)'),
    ("a host includes what its row does not list",
     {"src/hosts/embedded/Bad.cpp": '#include "addin/Form.h"\n'},
     'src/hosts/embedded/Bad.cpp:1: includes "addin/Form.h": src/addin (layer 3)'),
    ("a private subfolder seen from outside",
     {"tests/table/Peek.cpp": '#include "hosts/embedded/io/xlsx/Reader.h"\n'},
     'tests/table/Peek.cpp:1: includes "hosts/embedded/io/xlsx/Reader.h": src/hosts/embedded/io/xlsx is private'),
    ("a private subfolder seen from apps",
     {"apps/tool/Peek.cpp": '#include "hosts/embedded/io/xlsx/Reader.h"\n'}, "apps/tool/Peek.cpp:1"),
    ("a folder missing from the table",
     {"src/query/Q.cpp": '#include "base/Text.h"\n'}, "src/query/Q.cpp: its folder is not in scripts/layers.txt"),
    ("a library links a higher one",
     {"src/addin/CMakeLists.txt": "tf_library(tf_addin src/addin DEPS tf_host tf_base tf_table)\n"},
     "src/addin/CMakeLists.txt: tf_addin links tf_table: src/table (layer 5) is not below src/addin (layer 3)"),
    ("a library does not list what it includes",
     {"src/addin/CMakeLists.txt": "tf_library(tf_addin src/addin DEPS tf_base)\n"},
     "src/addin/CMakeLists.txt: tf_addin includes headers of tf_host but does not list it in DEPS"),
    ("a library lists what it never includes",
     {"src/table/CMakeLists.txt": "tf_library(tf_table src/table DEPS tf_addin tf_base tf_host)\n"},
     "src/table/CMakeLists.txt: tf_table lists tf_host in DEPS but includes none of its headers"),
    ("an unknown layer in the table",
     {"scripts/layers.txt": TABLE + "top src/commands\n"}, "scripts/layers.txt:8: unknown layer 'top'"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE, **files}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for what, files, expected in CASES:
            with self.subTest(what):
                r = run(files)
                if expected is None:
                    self.assertEqual(r.returncode, 0, r.stderr)
                else:
                    self.assertEqual(r.returncode, 1, f"passed: {r.stdout}")
                    self.assertIn(expected, r.stderr)


if __name__ == "__main__":
    unittest.main()
