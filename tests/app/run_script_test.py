#!/usr/bin/env python3
"""scripts/run on the local backend, with its setup, build and programs stood in for.

It announces each of its five steps with a "==>" line, and a data folder it cannot make ends
with words that name what is in the way, not a raw "mkdir:" line. The app is never told where
its own backend is; the demo's is handed over with the certificate the app pins it to."""
import base64
import os
import shutil
import ssl
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PLACEHOLDER = "https://backend.corvel.invalid"


def write(path, text, executable=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    if executable:
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class RunScript(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.repo = os.path.join(self.work, "repo")
        os.makedirs(os.path.join(self.repo, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "run"), os.path.join(self.repo, "scripts", "run"))
        write(os.path.join(self.repo, "scripts", "setup"), "#!/bin/sh\nexit 0\n", True)
        # The build's cache names no backend: scripts/run goes to the local backend.
        write(os.path.join(self.repo, "build", "CMakeCache.txt"),
              "CORVEL_BACKEND_URL:STRING=%s\nCORVEL_PLACEHOLDER_BACKEND_URL:INTERNAL=%s\n" % (PLACEHOLDER, PLACEHOLDER))
        write(os.path.join(self.repo, "build", "src", "corvelfocus-backend"),
              "#!/bin/sh\ncase \"$*\" in *--first-account*) echo 'account me@corvel.local password pw-123';; esac\nexit 0\n",
              True)
        self.app_mark = os.path.join(self.work, "app-started")
        write(os.path.join(self.repo, "build", "src", "CorvelFocus"), "#!/bin/sh\ntouch '%s'\n" % self.app_mark, True)
        write(os.path.join(self.repo, "build", "src", "corvelfocus-widgets"), "#!/bin/sh\nexit 0\n", True)
        bin_dir = os.path.join(self.work, "bin")
        write(os.path.join(bin_dir, "cmake"), "#!/bin/sh\nexit 0\n", True)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("CORVEL_")}
        self.env["PATH"] = bin_dir + os.pathsep + self.env.get("PATH", "")
        self.env["HOME"] = self.work

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def run_script(self, data_home):
        env = dict(self.env, XDG_DATA_HOME=data_home)
        return subprocess.run(["bash", os.path.join(self.repo, "scripts", "run")], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=60)

    @staticmethod
    def steps(output):
        return [line[4:] for line in output.splitlines() if line.startswith("==> ")]

    def test_announces_each_of_its_five_steps(self):
        data_home = os.path.join(self.work, "data")
        run = self.run_script(data_home)
        self.assertEqual(run.returncode, 0, run.stdout)
        steps = self.steps(run.stdout)
        self.assertEqual(len(steps), 5, run.stdout)
        self.assertIn("local backend's data", steps[3])
        self.assertTrue(steps[4].startswith("Starting CorvelFocus"), steps)
        self.assertIn("pw-123", run.stdout)
        self.assertTrue(os.path.exists(self.app_mark))
        folder = os.path.join(data_home, "CorvelFocus", "local-backend")
        self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(folder, "backend.log")).st_mode), 0o600)

    def test_a_data_folder_it_cannot_make_is_said_in_words(self):
        # A file where the data folder's parent should be.
        blocker = os.path.join(self.work, "data")
        write(blocker, "not a folder\n")
        run = self.run_script(blocker)
        self.assertNotEqual(run.returncode, 0, run.stdout)
        self.assertNotIn("mkdir:", run.stdout)
        self.assertNotIn("Not a directory", run.stdout)
        self.assertIn(blocker + " is a file, not a folder.", run.stdout)
        self.assertIn("run scripts/run again", run.stdout)
        self.assertEqual(len(self.steps(run.stdout)), 4, run.stdout)
        self.assertFalse(os.path.exists(self.app_mark))

    def test_the_app_is_handed_its_backend_only_as_it_pins_it(self):
        # The app's environment and the certificate file it was named, as it saw them.
        seen = os.path.join(self.work, "seen")
        write(os.path.join(self.repo, "build", "src", "CorvelFocus"),
              "#!/bin/sh\nenv > '%s.env'\n[ -z \"$CORVEL_BACKEND_CERTIFICATE\" ] || cp \"$CORVEL_BACKEND_CERTIFICATE\" '%s.pem'\n"
              % (seen, seen), True)
        # A certificate's length that leaves the last PEM line short.
        der = bytes(range(256)) * 3 + b"tail"
        write(os.path.join(self.repo, "build", "src", "corvelfocus-backend"),
              "#!/bin/sh\ncase \"$*\" in\n"
              "  *--seed*) echo 'certificate %s'; echo 'listening on https://127.0.0.1:43117 with anonymous key demo-key';"
              " exec sleep 60;;\n"
              "  *--first-account*) echo 'account me@corvel.local password pw-123';;\n"
              "esac\nexit 0\n" % base64.b64encode(der).decode(), True)
        cases = [
            # The app starts its own backend and pins what that prints: nothing names one for it.
            ("own data", [], {}),
            # The demo's backend is the script's: its address, key and certificate go to the app.
            ("demo", ["--demo"], {"CORVEL_BACKEND_URL": "https://127.0.0.1:43117", "CORVEL_BACKEND_ANON_KEY": "demo-key"}),
        ]
        for name, arguments, expected in cases:
            with self.subTest(name):
                for suffix in (".env", ".pem"):
                    if os.path.exists(seen + suffix):
                        os.remove(seen + suffix)
                env = dict(self.env, XDG_DATA_HOME=os.path.join(self.work, "data"))
                run = subprocess.run(["bash", os.path.join(self.repo, "scripts", "run")] + arguments, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
                self.assertEqual(run.returncode, 0, run.stdout)
                with open(seen + ".env") as f:
                    app_env = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
                self.assertNotIn("CORVEL_LOCAL_BACKEND_PORT", app_env)
                for key in ("CORVEL_BACKEND_URL", "CORVEL_BACKEND_ANON_KEY"):
                    self.assertEqual(app_env.get(key), expected.get(key), key)
                if not expected:
                    self.assertNotIn("CORVEL_BACKEND_CERTIFICATE", app_env)
                    continue
                with open(seen + ".pem") as f:
                    self.assertEqual(f.read(), ssl.DER_cert_to_PEM_cert(der))


if __name__ == "__main__":
    unittest.main()
