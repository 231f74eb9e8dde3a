"""What plotwell copied outlives it: on Quit a program that owns the clipboard
hands it to the desktop's clipboard manager, waiting for it a moment at most;
one that owns nothing ends at once, as ever. result.log is written as always."""

import os
import subprocess
import sys
import time
import unittest

from harness import HostTestCase, read_bytes, wait_until
from test_plotwell import CAPTION, RESULT

LOG = b"1,2,7\r\n9,0,30\r\n1,2,-8\r\n"
# "Copy data" of that log: the chart's rows as tab-separated text.
COPIED = b"Record\tTim2\tSen1\n1\t7\t0\n2\t7\t30\n3\t-8\t30\n"
MANAGER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_manager.py")
# Qt waits five seconds for a clipboard manager that never answers; the
# program waits a fifth of a second. The bound leaves room for a busy machine.
QUICK_END = 1.5


class ClipboardHandoverTest(HostTestCase):
    def start_manager(self, *args):
        self.kept = self.path("kept-clipboard")
        manager = subprocess.Popen([sys.executable, MANAGER, self.kept, *args], env=self.display.env(),
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.addCleanup(manager.stdout.close)
        self.addCleanup(manager.wait)
        self.addCleanup(manager.kill)
        self.assertEqual(manager.stdout.readline().strip(), "ready", "the clipboard manager did not start")
        return manager

    def start_plotwell(self):
        self.write("datalog.dat", LOG)
        program = self.start("plotwell")
        window = program.window(CAPTION)
        self.assertTrue(wait_until(program.running, 2))
        return program, window

    def quit_and_time(self, program, window):
        started = time.monotonic()
        window.key("Escape")
        self.assertEnds(program)
        self.assertEqual(program.wait_exit(), 0)
        self.assertResult(RESULT)
        return time.monotonic() - started

    def copy_data(self, window):
        window.key("Tab", "ctrl+c")  # from Quit to the chart, then Copy data

    def test_copied_data_is_kept_by_the_manager_after_quit(self):
        self.start_manager()
        program, window = self.start_plotwell()
        self.copy_data(window)
        self.quit_and_time(program, window)
        self.assertTrue(wait_until(lambda: read_bytes(self.kept) is not None, 5), "the manager was never asked")
        self.assertEqual(read_bytes(self.kept), COPIED)

    def test_a_manager_that_never_answers_holds_quit_up_a_moment_only(self):
        self.start_manager("--silent")
        program, window = self.start_plotwell()
        self.copy_data(window)
        self.assertLess(self.quit_and_time(program, window), QUICK_END)

    def test_without_a_copy_quit_ends_at_once_and_asks_the_manager_nothing(self):
        self.start_manager("--silent")
        program, window = self.start_plotwell()
        self.assertLess(self.quit_and_time(program, window), QUICK_END)
        self.assertIsNone(read_bytes(self.kept))

    def test_without_a_manager_a_copy_still_ends_at_once(self):
        program, window = self.start_plotwell()
        self.copy_data(window)
        self.assertLess(self.quit_and_time(program, window), QUICK_END)


if __name__ == "__main__":
    unittest.main()
