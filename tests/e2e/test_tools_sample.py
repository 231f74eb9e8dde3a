"""tools and sample, driven as the host application drives them."""

import os
import time
import unittest

from harness import HostTestCase


def processes_on(display):
    """The processes whose environment names that X display."""
    found = set()
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if f"DISPLAY={display}".encode() in f.read().split(b"\0"):
                    found.add(int(entry))
        except (OSError, ValueError):
            continue
    return found

TOOLS_BUTTONS = [  # client-area centre of Command1(i), in pixels
    (b"1\r\n", (134, 56)),
    (b"2\r\n", (134, 96)),
    (b"3\r\n", (134, 136)),
]


class ToolsTest(HostTestCase):
    def test_each_button_writes_its_number_and_ends(self):
        for expected, (x, y) in TOOLS_BUTTONS:
            with self.subTest(result=expected):
                program = self.start("tools")
                window = program.window("Form1")
                self.assertEqual(window.client_size(), (269, 186))
                window.click(x, y)
                self.assertEnds(program)
                self.assertResult(expected)

    def test_focused_first_button_answers_space(self):
        program = self.start("tools")
        window = program.window("Form1")
        window.key("space")
        self.assertEnds(program)
        self.assertResult(b"1\r\n")

    def test_close_box_writes_nothing_and_keeps_an_older_result(self):
        self.write("result.log", b"older result\r\n")
        program = self.start("tools")
        window = program.window("Form1")
        self.keep_screenshot(window, "tools.png")
        window.close_box()
        self.assertEnds(program)
        self.assertEqual(self.result(), b"older result\r\n")


class SameCaptionTest(HostTestCase):
    def test_each_program_is_driven_through_its_own_form1(self):
        # tools and sample are both "Form1": with both on the screen, each
        # program's window is its own, whichever was started last.
        tools = self.start("tools")
        tools_window = tools.window("Form1")
        sample = self.start("sample")
        sample_window = sample.window("Form1")
        self.assertNotEqual(sample_window.id, tools_window.id)
        self.assertEqual(tools.window("Form1").id, tools_window.id)
        tools.window("Form1").click(134, 136)
        self.assertEnds(tools)
        self.assertResult(b"3\r\n")
        self.assertTrue(sample.running(), "sample ended with tools")


class SampleTest(HostTestCase):
    def test_button_writes_yes_and_ends(self):
        program = self.start("sample")
        window = program.window("Form1")
        self.assertEqual(window.client_size(), (282, 155))
        self.keep_screenshot(window, "sample.png")
        window.click(160, 84)
        self.assertEnds(program)
        self.assertResult(b"yes\r\n")

    def test_unwritable_folder_is_reported_and_nothing_passes_for_success(self):
        self.write("result.log", b"older\r\n")
        # A read-only bind mount of the working directory, seen by this program only; the cd
        # puts the program in the mounted folder, not in the writable one beneath it.
        readonly = ["unshare", "-m", "sh", "-c", 'mount --bind -o ro "$PWD" "$PWD" && cd "$PWD" && exec "$0"']
        program = self.start("sample", wrapper=readonly)
        program.window("Form1").click(160, 84)
        box = program.window("sample")
        self.keep_screenshot(self.display, "sample-unwritable.png")
        box.key("Return")
        self.assertEnds(program)
        self.assertEqual(self.result(), b"older\r\n")

    def test_nothing_of_it_runs_on_once_it_ended(self):
        # Nothing the program started (a session bus autolaunched for it, say)
        # stays on this display after it: the next test's display may get its number.
        program = self.start("sample")
        program.window("Form1").click(160, 84)
        self.assertEnds(program)
        time.sleep(0.5)
        self.assertEqual(processes_on(self.display.name) - {self.display.wm.pid}, set())

    def test_close_box_writes_nothing(self):
        program = self.start("sample")
        program.window("Form1").close_box()
        self.assertEnds(program)
        self.assertIsNone(self.result())


if __name__ == "__main__":
    unittest.main()
