#!/usr/bin/env python3
"""Runs scripts/check-layers over small made-up trees: the program folders'
one-way rule (cad/ and boreholes/ include app/, app/ includes neither but in
its program block), a file registered with links of its own, files in
sub-folders that are not registered themselves, and includes that are not
written from the root."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-layers")

# The link graph as the build writes it for the program folders.
LAYERS = """platform/rtl:
app: platform/rtl
app/main.cpp: app cad boreholes
boreholes: app
cad: app boreholes
"""


def check(files, layers=LAYERS):
    """Writes the files (path -> included paths, or the file's text) and the
    link graph, and answers the script's exit status and output."""
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(includes if isinstance(includes, str) else
                        "".join(f'#include "{inc}"\n' for inc in includes))
        graph = os.path.join(root, "layers.txt")
        with open(graph, "w", encoding="utf-8") as f:
            f.write(layers)
        run = subprocess.run([sys.executable, SCRIPT, graph, root], capture_output=True, text=True)
        return run.returncode, run.stdout


class CheckLayers(unittest.TestCase):
    def test_program_folders_include_one_way(self):
        cases = [
            # (files, offending lines the check must name; none: the rule holds)
            ({"cad/Plot.cpp": ["app/Main.h", "boreholes/Log.h"], "app/Main.h": [], "boreholes/Log.h": []}, []),
            ({"boreholes/Log.cpp": ["app/Main.h"], "app/Main.h": []}, []),
            ({"app/Main.h": ["cad/Plot.h"], "cad/Plot.h": []},
             ["app/Main.h:1: includes cad/Plot.h, but app does not link cad"]),
            ({"app/Window.cpp": ["platform/rtl/S.h", "boreholes/Log.h"], "platform/rtl/S.h": [], "boreholes/Log.h": []},
             ["app/Window.cpp:2: includes boreholes/Log.h, but app does not link boreholes"]),
            ({"boreholes/Log.cpp": ["cad/Plot.h"], "cad/Plot.h": []},
             ["boreholes/Log.cpp:1: includes cad/Plot.h, but boreholes does not link cad"]),
            # The program block makes every window: it alone in app/ sees them all.
            ({"app/main.cpp": ["cad/Plot.h", "boreholes/Log.h", "platform/rtl/S.h"], "cad/Plot.h": [],
              "boreholes/Log.h": [], "platform/rtl/S.h": []}, []),
        ]
        for files, offences in cases:
            with self.subTest(files=sorted(files)):
                status, out = check(files)
                lines = out.splitlines()
                self.assertEqual(lines[:-1], offences)
                self.assertEqual(status, 1 if offences else 0)

    def test_a_folder_given_single_headers_of_another_sees_only_those(self):
        # The main window includes the borehole objects; they see only the
        # interface it offers them and a leaf header, never the window.
        layers = ("platform/rtl:\napp: platform/rtl boreholes\n"
                  "boreholes: platform/rtl app/Host.h app/Leaf.h\n")
        headers = {"app/Host.h": [], "app/Leaf.h": [], "app/Main.h": [], "platform/rtl/S.h": []}
        cases = [
            ({"boreholes/Log.cpp": ["app/Host.h", "app/Leaf.h", "platform/rtl/S.h"]}, []),
            ({"boreholes/Log.cpp": ["app/Host.h", "app/Main.h"]},
             ["boreholes/Log.cpp:2: includes app/Main.h, but boreholes sees only app/Host.h app/Leaf.h of app"]),
            ({"app/Main.cpp": ["app/Main.h", "boreholes/Log.h"], "boreholes/Log.h": ["app/Host.h"]}, []),
        ]
        for files, offences in cases:
            with self.subTest(files=sorted(files)):
                status, out = check({**headers, **files}, layers)
                self.assertEqual(out.splitlines()[:-1], offences)
                self.assertEqual(status, 1 if offences else 0)

    def test_a_file_with_links_of_its_own_is_held_to_them(self):
        # Its folder links more than the file does: the file's own links rule.
        layers = "platform/rtl:\nui: platform/rtl\ntools: platform/rtl ui\ntools/gen.cpp: platform/rtl\n"
        status, out = check({"tools/gen.cpp": ["ui/Grid.h"], "tools/Other.cpp": ["ui/Grid.h"], "ui/Grid.h": []},
                            layers)
        self.assertEqual(out.splitlines(),
                         ["tools/gen.cpp:1: includes ui/Grid.h, but tools/gen.cpp does not link ui",
                          "1 include(s) across layers"])
        self.assertEqual(status, 1)

    def assertOffences(self, cases, layers):
        for files, offences in cases:
            with self.subTest(files=sorted(files)):
                status, out = check(files, layers)
                self.assertEqual(out.splitlines()[:-1], offences)
                self.assertEqual(status, 1 if offences else 0)

    def test_files_in_sub_folders_are_held_to_the_folder_above_them(self):
        # ui/bar/views is no folder of its own: it is part of ui/bar, and a
        # test sub-folder is part of its test folder.
        layers = ("platform/rtl:\nui/bar: platform/rtl\napp: ui/bar platform/rtl\n"
                  "tests/ui/bar: ui/bar tests/support\ntests/support:\n")
        self.assertOffences([
            ({"ui/bar/views/Flat.cpp": ["ui/bar/Bar.h", "platform/rtl/S.h"], "ui/bar/Bar.h": [],
              "platform/rtl/S.h": []}, []),
            ({"ui/bar/views/Flat.cpp": ["ui/bar/Bar.h", "app/Main.h"], "ui/bar/Bar.h": [], "app/Main.h": []},
             ["ui/bar/views/Flat.cpp:2: includes app/Main.h, but ui/bar does not link app"]),
            ({"ui/bar/views/deep/Round.h": ["app/Main.h"], "app/Main.h": []},
             ["ui/bar/views/deep/Round.h:1: includes app/Main.h, but ui/bar does not link app"]),
            ({"tests/ui/bar/views/Flat_test.cpp": ["ui/bar/Bar.h", "tests/support/T.h", "app/Main.h"],
              "ui/bar/Bar.h": [], "tests/support/T.h": [], "app/Main.h": []},
             ["tests/ui/bar/views/Flat_test.cpp:3: includes app/Main.h, but tests/ui/bar does not link app"]),
        ], layers)

    def test_includes_of_the_tree_are_written_from_the_root(self):
        layers = "platform/rtl:\nui/bar: platform/rtl\ntests/ui/bar: ui/bar tests/support\ntests/support:\n"
        self.assertOffences([
            # Beside the includer, or in a sub-folder of the includer's folder.
            ({"tests/ui/bar/Bar_test.cpp": ["Fixtures.h"], "tests/ui/bar/Fixtures.h": []},
             ["tests/ui/bar/Bar_test.cpp:1: includes Fixtures.h, which is not written from the root "
              "(tests/ui/bar/Fixtures.h)"]),
            ({"ui/bar/Bar.cpp": ["ui/bar/Bar.h", "views/Flat.h"], "ui/bar/Bar.h": [], "ui/bar/views/Flat.h": []},
             ["ui/bar/Bar.cpp:2: includes views/Flat.h, which is not written from the root "
              "(ui/bar/views/Flat.h)"]),
            ({"ui/bar/views/Flat.cpp": ["../Bar.h"], "ui/bar/Bar.h": []},
             ["ui/bar/views/Flat.cpp:1: includes ../Bar.h, which is not written from the root (ui/bar/Bar.h)"]),
            # Through another include path: the tree's file it names is given.
            ({"ui/bar/Bar.cpp": ["S.h"], "platform/rtl/S.h": []},
             ["ui/bar/Bar.cpp:1: includes S.h, which is not written from the root (platform/rtl/S.h)"]),
            # A header the tree does not hold (made by the build, or the system's) is not ours to check.
            ({"ui/bar/Bar.cpp": ["DatabaseKey.h", "ui/bar/Bar.h"], "ui/bar/Bar.h": []}, []),
        ], layers)

    def test_an_offence_is_named_at_the_line_of_its_include(self):
        # The header is named in a comment first; the include comes later.
        text = '// Flat.cpp draws what "app/Main.h" lays out.\n#include "ui/bar/Bar.h"\n#include "app/Main.h"\n'
        layers = "platform/rtl:\nui/bar: platform/rtl\napp: ui/bar\n"
        self.assertOffences([
            ({"ui/bar/Flat.cpp": text, "ui/bar/Bar.h": [], "app/Main.h": []},
             ["ui/bar/Flat.cpp:3: includes app/Main.h, but ui/bar does not link app"]),
        ], layers)


if __name__ == "__main__":
    unittest.main()
