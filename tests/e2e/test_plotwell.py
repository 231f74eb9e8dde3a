"""plotwell, the datalog chart, driven as the host application drives it."""

import os
import subprocess
import unittest

from harness import HostTestCase, Window, coloured_pixels, wait_until

CAPTION = "Plotwell"
CLIENT_SIZE = (421, 341)
RESULT = b"PLOTWELL.exe ended normally\r\n"
QUIT_BUTTON = (44, 324)  # client-area centre of Command1, in pixels
# A point on the record axis' labels, under the middle of the plot, for the log below.
RECORD_AXIS = (185, 255)

EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "plotwell", "examples", "datalog.dat")


def example_log():
    with open(EXAMPLE, "rb") as f:
        return f.read()


def full_log():
    """2000 records cycling through all 40 sources."""
    lines = []
    for record in range(2000):
        slot = record % 40
        if slot < 32:
            source = f"0,{slot}"
        elif slot < 36:
            source = f"1,{slot - 32}"
        elif slot < 39:
            source = f"9,{slot - 36}"
        else:
            source = "14,0"
        lines.append(f"{source},{(record * 37 + slot * 101) % 1000 - 200}")
    return ("\r\n".join(lines) + "\r\n").encode()


class PlotwellTest(HostTestCase):
    def windows(self):
        """The chart window and its dialogs (captioned with the program's name)."""
        result = self.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^({CAPTION}|plotwell)$"],
                                  check=False)
        return [Window(self.display, wid) for wid in result.stdout.split()]

    def main_window(self):
        found = wait_until(lambda: [w for w in self.windows() if w.client_size() == CLIENT_SIZE], 15, 0.05)
        self.assertTrue(found, "the chart window did not appear")
        return found[0]

    def dialog(self, main, timeout=10):
        """The one other window of the caption (message box or prompt), once it is up."""
        found = wait_until(lambda: [w for w in self.windows() if w.id != main.id], timeout, 0.05)
        self.assertTrue(found, "no dialog appeared")
        return found[0]

    def assertNoDialog(self, main, timeout=5):
        self.assertTrue(wait_until(lambda: [w.id for w in self.windows()] == [main.id], timeout),
                        "a dialog is still open")

    def wait_for_chart(self, window, name):
        """Waits until the loaded log's lines are on screen; the initial chart has
        next to no coloured pixels, the example log's lines some two thousand."""
        shot = self.path(name)
        drawn = wait_until(lambda: coloured_pixels(window.screenshot(shot)) > 1000, 10, 0.2)
        self.assertTrue(drawn, "the chart of the log did not appear")
        return self.keep_screenshot(window, name)

    def record_axis_pixels(self, window):
        """The raw pixels of the strip under the plot where the record labels stand."""
        shot = window.screenshot(self.path("axis.png"))
        x, y = RECORD_AXIS
        return subprocess.run(["convert", shot, "-crop", f"300x14+{x - 150}+{y - 7}", "-depth", "8", "rgb:-"],
                              check=True, capture_output=True).stdout

    def test_chart_is_shown_and_esc_writes_the_result(self):
        self.write("datalog.dat", example_log())
        program = self.start("plotwell")
        window = self.main_window()
        self.wait_for_chart(window, "plotwell-chart.png")
        self.assertEqual([w.id for w in self.windows()], [window.id], "no message box for a sound log")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(RESULT)

    def test_missing_file_shows_the_message_first_then_quit_still_writes(self):
        self.write("DATALOG.DAT", example_log())  # differently cased: missing
        program = self.start("plotwell")
        window = self.main_window()
        box = self.dialog(window)
        self.keep_screenshot(self.display, "plotwell-missing.png")
        box.key("Return")
        self.assertNoDialog(window)
        self.assertTrue(program.running())
        self.assertIsNone(self.result())
        window.click(*QUIT_BUTTON)
        self.assertEnds(program)
        self.assertResult(RESULT)

    def test_double_click_on_the_record_axis_prompts_for_the_graduation(self):
        self.write("datalog.dat", example_log())
        program = self.start("plotwell")
        window = self.main_window()
        self.wait_for_chart(window, "plotwell-before-graduation.png")
        labels_before = self.record_axis_pixels(window)
        window.double_click(*RECORD_AXIS)
        prompt = self.dialog(window)
        self.keep_screenshot(self.display, "plotwell-prompt.png")
        prompt.type("5")
        prompt.key("Return")
        self.assertNoDialog(window)
        # A label every fifth record: the strip of record labels is drawn anew.
        self.assertTrue(wait_until(lambda: self.record_axis_pixels(window) != labels_before, 5),
                        "the record axis did not change")
        self.keep_screenshot(window, "plotwell-graduation-5.png")
        window.key("Return")
        self.assertEnds(program)
        self.assertResult(RESULT)

    def test_full_log_and_close_box_writes_nothing(self):
        self.write("datalog.dat", full_log())
        self.write("result.log", b"older result\r\n")
        program = self.start("plotwell")
        window = self.main_window()
        self.wait_for_chart(window, "plotwell-full-log.png")
        self.assertEqual([w.id for w in self.windows()], [window.id], "no message box for 2000 records")
        window.close_box()
        self.assertEnds(program)
        self.assertEqual(self.result(), b"older result\r\n")

    def test_huge_file_is_cut_short_with_a_message_and_quit_still_writes(self):
        # 100 MB of records: the window must answer at once, keep 2000 and say so.
        with open(self.path("datalog.dat"), "wb") as f:
            block = b"0,1,2\n" * 100000
            for _ in range(100 * 1024 * 1024 // len(block)):
                f.write(block)
        program = self.start("plotwell")
        window = self.main_window()
        box = self.dialog(window)
        self.keep_screenshot(self.display, "plotwell-huge.png")
        box.key("Return")
        self.assertNoDialog(window)
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(RESULT)

    def test_directory_named_datalog_dat_counts_as_missing(self):
        os.mkdir(self.path("datalog.dat"))
        program = self.start("plotwell")
        window = self.main_window()
        box = self.dialog(window)
        box.key("Return")
        self.assertNoDialog(window)
        window.click(*QUIT_BUTTON)
        self.assertEnds(program)
        self.assertResult(RESULT)


if __name__ == "__main__":
    unittest.main()
