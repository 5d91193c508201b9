#!/usr/bin/env python3
"""Runs scripts/check-layers over small made-up trees: the program folders'
one-way rule (cad/ and boreholes/ include app/, app/ includes neither but in
its program block) and a file registered with links of its own."""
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
    """Writes the files (path -> included paths) and the link graph, and
    answers the script's exit status and output."""
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write("".join(f'#include "{inc}"\n' for inc in includes))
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

    def test_a_file_with_links_of_its_own_is_held_to_them(self):
        # Its folder links more than the file does: the file's own links rule.
        layers = "platform/rtl:\nui: platform/rtl\ntools: platform/rtl ui\ntools/gen.cpp: platform/rtl\n"
        status, out = check({"tools/gen.cpp": ["ui/Grid.h"], "tools/Other.cpp": ["ui/Grid.h"], "ui/Grid.h": []},
                            layers)
        self.assertEqual(out.splitlines(),
                         ["tools/gen.cpp:1: includes ui/Grid.h, but tools/gen.cpp does not link ui",
                          "1 include(s) across layers"])
        self.assertEqual(status, 1)


if __name__ == "__main__":
    unittest.main()
