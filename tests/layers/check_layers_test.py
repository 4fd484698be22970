#!/usr/bin/env python3
"""scripts/check-layers on small trees: what passes, and what fails with which line."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

TABLE = """# x
<!-- layers -->
| layer | folders | what |
|---|---|---|
| 1 | `core` | plumbing |
| 2 | `backend`, `notes/data` | rows |
| 3 | `notes`, `tasks` | pages |
<!-- /layers -->
"""


def run_on(files, readme=TABLE):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "README.md"), "w") as f:
            f.write(readme)
        for path, text in files.items():
            full = os.path.join(root, "src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


BASE = {
    "core/Clock.h": "#pragma once\n",
    "backend/Client.h": '#include "core/Clock.h"\n',
    "notes/data/Note.h": '#include "backend/Client.h"\n',
    "notes/NotesPage.cpp": '#include "notes/data/Note.h"\n#include <QString>\n',
    "tasks/TasksPage.cpp": '#include "notes/NotesPage.h"\n',
    "notes/NotesPage.h": "#pragma once\n",
}


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_points_down_passes_and_prints_the_graph(self):
        code, out = run_on(BASE)
        self.assertEqual(code, 0, out)
        self.assertIn("notes -> notes/data: 1", out)
        self.assertIn("tasks -> notes: 1", out)  # same layer is allowed

    def test_failures_name_the_offending_line(self):
        cases = [
            ("upward include",
             {"backend/Sync.cpp": '#include "core/Clock.h"\n\n#include "notes/NotesPage.h"\n'},
             ["upward include (backend, layer 2 -> notes, layer 3)",
              'src/backend/Sync.cpp:3: #include "notes/NotesPage.h"']),
            ("sub-folder reaching into its parent",
             {"notes/data/Row.cpp": '#include "notes/NotesPage.h"\n'},
             ["notes/data, layer 2 -> notes, layer 3", "src/notes/data/Row.cpp:1"]),
            ("cycle inside one layer",
             {"notes/NotesPage.cpp": '#include "tasks/Tasks.h"\n', "tasks/Tasks.h": "#pragma once\n"},
             ["cycle between folders: notes -> tasks -> notes",
              'src/notes/NotesPage.cpp:1: #include "tasks/Tasks.h"',
              'src/tasks/TasksPage.cpp:1: #include "notes/NotesPage.h"']),
            ("moc include counts",
             {"core/Late.h": 'Q_MOC_INCLUDE("backend/Client.h")\n'},
             ["core, layer 1 -> backend, layer 2", "src/core/Late.h:1"]),
            ("unlisted folder",
             {"extras/Thing.cpp": '#include "core/Clock.h"\n'},
             ["folder src/extras is not in README.md's layers table"]),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run_on({**BASE, **extra})
                self.assertEqual(code, 1, out)
                for text in expected:
                    self.assertIn(text, out)

    def test_includes_of_files_outside_the_tree_are_ignored(self):
        code, out = run_on({**BASE, "core/Io.cpp": '#include "sqlite3.h"\n#include "gtest/gtest.h"\n'})
        self.assertEqual(code, 0, out)

    def test_a_readme_without_the_table_fails(self):
        code, out = run_on(BASE, readme="# nothing here\n")
        self.assertNotEqual(code, 0)
        self.assertIn("no <!-- layers --> table", out)


if __name__ == "__main__":
    unittest.main()
