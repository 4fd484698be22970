#!/usr/bin/env python3
"""--help and --version of the three programs print and end with status 0 before anything starts.

Each runs with no display (Qt's X11 platform asked for, so a program that made its application
object would fail to start) and in a home and runtime folder of its own, which stay empty: no
data folder, no settings, no socket of a running copy to hand the option to as a link.
Usage: info_options_test.py APP WIDGETS BACKEND VERSION"""
import os
import subprocess
import sys
import tempfile
import unittest

APP, WIDGETS, BACKEND, VERSION = sys.argv[1:5]
del sys.argv[1:5]


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)


class InfoOptions(unittest.TestCase):
    def run_program(self, program, *arguments):
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            environment = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime,
                           "QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8"}
            done = subprocess.run([program, *arguments], env=environment, capture_output=True, text=True,
                                  timeout=60)
            return done, files_under(home) + files_under(runtime)

    def test_each_option_prints_and_ends(self):
        version = VERSION
        cases = [
            (APP, ["--help"], "Usage: corvelfocus [link...]"),
            (APP, ["-h"], "Usage: corvelfocus [link...]"),
            (APP, ["--version"], "corvelfocus " + version + "\n"),
            (APP, ["-v"], "corvelfocus " + version + "\n"),
            # With a link beside it the option still wins: nothing is handed over or opened.
            (APP, ["corvelfocus://plan", "--help"], "corvelfocus://add"),
            (APP, ["--version", "corvelfocus://plan"], "corvelfocus " + version + "\n"),
            (WIDGETS, ["--help"], "Usage: corvelfocus-widgets"),
            (WIDGETS, ["-h"], "Usage: corvelfocus-widgets"),
            (WIDGETS, ["--version"], "corvelfocus-widgets " + version + "\n"),
            (BACKEND, ["--help"], "--database <conninfo>"),
            (BACKEND, ["--version"], "corvelfocus-backend " + version + "\n"),
            (BACKEND, ["-v"], "corvelfocus-backend " + version + "\n"),
        ]
        for program, arguments, expected in cases:
            with self.subTest(program=os.path.basename(program), arguments=arguments):
                done, left = self.run_program(program, *arguments)
                self.assertEqual(done.returncode, 0, done.stderr)
                if expected.endswith("\n"):
                    self.assertEqual(done.stdout, expected)
                else:
                    self.assertIn(expected, done.stdout)
                self.assertEqual(left, [])

    def test_help_names_both_options(self):
        for program in (APP, WIDGETS, BACKEND):
            with self.subTest(program=os.path.basename(program)):
                done, _ = self.run_program(program, "--help")
                self.assertIn("--help", done.stdout)
                self.assertIn("--version", done.stdout)

    def test_without_an_option_a_program_needs_the_display(self):
        # The environment above does stop a program that makes its application object: the same
        # start without an option fails for want of a display, so the cases above prove the
        # options were answered first.
        done, _ = self.run_program(WIDGETS)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("xcb", done.stderr)


if __name__ == "__main__":
    unittest.main()
