"""The command line, as a person types it in a terminal: --help and --version
are answered without a display; any other argument changes nothing."""

import os
import re
import subprocess
import tempfile
import unittest

from harness import BIN_DIR, PROGRAMS, HostTestCase

# A word each program's usage text must name.
USAGE_WORDS = {"plotwell": "datalog.dat", "pathsketch": "data.txt", "send": "serial port 1",
               "keyboard": "order word", "tools": "maintenance", "sample": "yes"}


def without_display():
    """The environment of a terminal with no display at all: Qt could not start a window in it."""
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    return env


class AnswersWithoutADisplayTest(unittest.TestCase):
    def run_program(self, name, argument):
        with tempfile.TemporaryDirectory(prefix="e2e-cli-") as cwd:
            done = subprocess.run([os.path.join(BIN_DIR, name), argument], cwd=cwd, env=without_display(),
                                  capture_output=True, text=True, timeout=30)
            left = os.listdir(cwd)
        return done, left

    def test_help_says_what_the_program_does_and_where_it_reads_and_writes(self):
        self.assertEqual(set(USAGE_WORDS), {program.name for program in PROGRAMS}, "a word for each program")
        for name, word in USAGE_WORDS.items():
            with self.subTest(program=name):
                done, left = self.run_program(name, "--help")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "")
                lines = done.stdout.splitlines()
                self.assertEqual(lines[0], f"Usage: {name} [--help | --version]")
                self.assertIn("result.log", done.stdout)
                self.assertIn(word, done.stdout)
                self.assertLessEqual(len(lines), 8, "one short text")
                self.assertEqual(left, [], "nothing is written")

    def test_version_is_one_line(self):
        for name in (program.name for program in PROGRAMS):
            with self.subTest(program=name):
                done, left = self.run_program(name, "--version")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "")
                self.assertRegex(done.stdout, re.compile(rf"\A{name} \d+\.\d+(\.\d+)?\n\Z"))
                self.assertEqual(left, [])


class OtherArgumentsChangeNothingTest(HostTestCase):
    # The executable after its arguments, as the shell passes them.
    UNKNOWN = ["sh", "-c", 'exec "$0" --frobnicate extra']

    def setUp(self):
        super().setUp()
        # plotwell's message on a missing log would be a second window of its caption.
        self.write("datalog.dat", b"0,0,5\r\n0,0,7\r\n")

    def test_each_window_starts_as_without_arguments(self):
        for suite_program in PROGRAMS:
            with self.subTest(program=suite_program.name):
                program = self.start(suite_program.name, wrapper=self.UNKNOWN)
                window = program.window(suite_program.caption)
                self.assertEqual(window.client_size(), suite_program.client_size)
                self.assertTrue(program.running())
                program.stop()

    def test_an_unknown_argument_still_reports_to_the_host(self):
        program = self.start("plotwell", wrapper=self.UNKNOWN)
        window = program.window("Plotwell")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"PLOTWELL.exe ended normally\r\n")


if __name__ == "__main__":
    unittest.main()
