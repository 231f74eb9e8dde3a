"""Every program of programs.txt closed by its close box over an older
result.log, and the keys that must leave a window open and write nothing."""

import os
import unittest

from harness import PROGRAMS, HostTestCase
from test_send import bound_over_port_one

OLDER = b"older result\r\n"
# What the close box leaves in result.log: send answers "0", the others write nothing.
CLOSE_BOX_RESULT = {"send": b"0\r\n"}


class CloseBoxTest(HostTestCase):
    def start_program(self, entry, folder):
        """Starts the program with its sample input and its result in folder
        (beside it, or its working directory); send on a port 1 that is
        /dev/null, so that no real port is ever opened."""
        executable = self.copy_executable(entry.name, folder) if entry.beside_executable else None
        if entry.sample:
            self.copy_sample(entry, folder)
        wrapper = bound_over_port_one("/dev/null") if entry.name == "send" else None
        cwd = self.workdir if entry.beside_executable else folder
        return self.start(entry.name, cwd=cwd, executable=executable, wrapper=wrapper)

    def copy_sample(self, entry, folder):
        with open(os.path.join(os.path.dirname(__file__), "..", "..", entry.sample), "rb") as f:
            data = f.read()
        with open(os.path.join(folder, os.path.basename(entry.sample)), "wb") as f:
            f.write(data)

    def test_close_box_over_an_older_result(self):
        for entry in PROGRAMS:
            with self.subTest(program=entry.name):
                folder = os.path.dirname(self.write(os.path.join(entry.name, "result.log"), OLDER))
                program = self.start_program(entry, folder)
                program.window(entry.caption).close_box()
                self.assertEnds(program)
                self.assertEqual(self.result(folder), CLOSE_BOX_RESULT.get(entry.name, OLDER))

    def test_escape_leaves_the_window_open_and_writes_nothing(self):
        for name in ("tools", "sample"):
            with self.subTest(program=name):
                entry = next(entry for entry in PROGRAMS if entry.name == name)
                self.write("result.log", OLDER)
                program = self.start(name)
                window = program.window(entry.caption)
                window.key("Escape")
                self.assertStaysOpen(program)
                self.assertEqual(program.window(entry.caption).id, window.id)
                self.assertEqual(self.result(), OLDER)
                window.close_box()
                self.assertEnds(program)
                self.assertEqual(self.result(), OLDER)

    def test_pathsketch_never_reads_data_in_the_working_directory(self):
        # data.txt only where the host starts it: pathsketch reads beside
        # itself, finds nothing there, says so and ends, its older result kept.
        entry = next(entry for entry in PROGRAMS if entry.name == "pathsketch")
        cwd = self.path("host")
        os.makedirs(cwd)
        self.copy_sample(entry, cwd)
        beside = os.path.dirname(self.write("bin/result.log", OLDER))
        program = self.start("pathsketch", cwd=cwd, executable=self.copy_executable("pathsketch", beside))
        program.window(entry.caption).key("Return")
        box = program.window("pathsketch")
        self.keep_screenshot(self.display, "pathsketch-data-only-in-working-directory.png")
        box.key("Return")
        self.assertEnds(program)
        self.assertEqual(self.result(beside), OLDER)
        self.assertEqual(os.listdir(cwd), ["data.txt"])


if __name__ == "__main__":
    unittest.main()
