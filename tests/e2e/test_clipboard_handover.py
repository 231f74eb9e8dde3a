"""What plotwell copied outlives it: on Quit a program that owns the clipboard
hands it to the desktop's clipboard manager, waiting for it a moment at most;
one that owns nothing ends at once, as ever. result.log is written as always."""

import os
import struct
import subprocess
import sys
import time
import unittest

from harness import HostTestCase, read_bytes, wait_until
from test_plotwell import CAPTION, PLOT_MIDDLE, RESULT, full_log

LOG = b"1,2,7\r\n9,0,30\r\n1,2,-8\r\n"
# "Copy data" of that log: the chart's rows as tab-separated text.
COPIED = b"Record\tTim2\tSen1\n1\t7\t0\n2\t7\t30\n3\t-8\t30\n"
MANAGER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_manager.py")
# Qt waits five seconds for a clipboard manager that never answers; the
# program waits under a third of a second. The bound leaves room for a busy machine.
QUICK_END = 1.5


def png_size(data):
    """Width and height of a whole PNG: its signature, its header, its end chunk; None otherwise."""
    if not data.startswith(b"\x89PNG\r\n\x1a\n") or data[12:16] != b"IHDR" or not data.endswith(b"IEND\xaeB`\x82"):
        return None
    return struct.unpack(">II", data[16:24])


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

    def test_a_large_chart_picture_is_handed_over_whole_as_its_png_first(self):
        """Maximised, on the full log: the copy's PNG is made at the copy, first of
        the formats, so a manager that takes every format in turn has it whole."""
        self.start_manager("--every-target")
        self.write("datalog.dat", full_log())
        program = self.start("plotwell")
        window = program.window(CAPTION)
        self.assertTrue(wait_until(program.running, 2))
        self.display.run(["wmctrl", "-i", "-r", window.id, "-b", "add,maximized_vert,maximized_horz"])
        self.assertTrue(wait_until(lambda: window.client_size()[0] > 1000, 5), "the window was not maximised")
        time.sleep(0.5)  # the chart laid out again at its new size
        window.click(*PLOT_MIDDLE, button=3)
        window.key("Down", "Down", "Return")  # "Copy chart image"
        time.sleep(1)  # the picture made and the clipboard owned
        took = self.quit_and_time(program, window)
        print(f"\nquit with a maximised chart's picture on the clipboard: {took:.3f} s")
        self.assertLess(took, QUICK_END)
        self.assertTrue(wait_until(lambda: read_bytes(self.kept) is not None, 5), "the manager was never asked")
        kept = read_bytes(self.kept).decode().split()
        self.assertTrue(kept and kept[0] == "image/png", f"kept in this order: {kept}")
        size = png_size(read_bytes(self.kept + ".image_png") or b"")
        self.assertIsNotNone(size, "the PNG was cut")
        self.assertGreater(size[0], 1000)
        self.assertGreater(size[1], 700)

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
