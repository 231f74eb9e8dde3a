"""plotwell, the datalog chart, driven as the host application drives it."""

import os
import re
import subprocess
import time
import unittest

from harness import HostTestCase, Window, coloured_pixels, read_bytes, wait_until

CAPTION = "Plotwell"
CLIENT_SIZE = (421, 341)
RESULT = b"PLOTWELL.exe ended normally\r\n"
QUIT_BUTTON = (44, 324)  # client-area centre of Command1, in pixels
# A point on the record axis' labels, under the middle of the plot, for the log below.
RECORD_AXIS = (185, 255)
# Inside the plot: the two ends of a box across its middle, and the middle itself.
PLOT_BOX = ((100, 100), (170, 180))
PLOT_MIDDLE = (130, 140)
# The initial chart's mark of C15, the one series that holds 35, on the first record.
C15_MARK = (53, 138)
# Left of the plot, inside the chart but beyond the plot's own columns.
PLOT_LEFT = 60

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

    def plot_pixels(self, window, name):
        """How many pixels right of the first record are coloured: the initial chart's
        marks stand on the first record, the example log's lines cover the plot."""
        shot = window.screenshot(self.path(name))
        cropped = self.path("cropped-" + name)
        subprocess.run(["convert", shot, "-crop", f"+{PLOT_LEFT}+0", "+repage", cropped], check=True)
        return coloured_pixels(cropped)

    def still_picture(self, window, name):
        """The window's pixels with the mouse away from it, so no crosshair or tool tip is drawn."""
        self.display.run(["xdotool", "mousemove", "1000", "700"])
        time.sleep(0.3)
        return read_bytes(window.screenshot(self.path(name)))

    def wait_for_chart(self, window, name):
        """Waits until the loaded log's lines are on screen; the initial chart has
        next to no coloured pixels in the plot, the example log's lines some two thousand."""
        drawn = wait_until(lambda: self.plot_pixels(window, name) > 1000, 10, 0.2)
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

    def test_print_to_a_pdf_file_in_the_dialog_gives_a_legible_page_in_the_working_directory(self):
        self.write("datalog.dat", example_log())
        home = self.path("home")
        os.makedirs(home)
        program = self.start("plotwell", env={"HOME": home})
        window = self.main_window()
        self.wait_for_chart(window, "plotwell-before-print.png")
        # Ctrl+P in the window just opened, the focus on Quit: the key acts from anywhere on it.
        window.key("ctrl+p")
        # Qt's own dialog, with no printer installed here: "Print to File (PDF)".
        dialog = program.window("Print")
        self.keep_screenshot(self.display, "plotwell-print-dialog.png")
        dialog.key("Return")
        pdf_path = self.path("Datalog elements.pdf")
        self.assertTrue(wait_until(lambda: (read_bytes(pdf_path) or b"").rstrip().endswith(b"%%EOF"), 10),
                        "nothing was printed to the PDF file")
        text = subprocess.run(["pdftotext", "-bbox", pdf_path, "-"], check=True, capture_output=True,
                              text=True).stdout
        page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', text)
        width, height = float(page.group(1)), float(page.group(2))
        self.assertGreater(width, height, "a landscape page")
        words = {m.group(5): (float(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4)))
                 for m in re.finditer(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" '
                                      r'yMax="([-\d.]+)">([^<]*)</word>', text)}
        for word in ("Datalog", "elements", "Moment", "Value", "Var3", "Watch"):
            self.assertIn(word, words)
        for x_min, y_min, x_max, y_max in words.values():
            self.assertTrue(0 <= x_min < x_max <= width and 0 <= y_min < y_max <= height, "a word off the page")
        # The page laid out for itself: the title at its 12 points (its box, ascent and descent, about
        # 14 pt tall), the plot between the value axis and the legend over 70% of the width.
        title_height = words["Datalog"][3] - words["Datalog"][1]
        self.assertTrue(12 <= title_height <= 17, f"the title stands {title_height} pt tall")
        self.assertGreater(words["Var3"][0] - words["Value"][2], 0.7 * width, "the plot is narrow")
        # Nothing beside it (the test's own screenshots aside), nothing in the
        # home folder that Qt's dialog proposed before.
        self.assertEqual(sorted(name for name in os.listdir(self.workdir) if not name.endswith(".png")),
                         ["Datalog elements.pdf", "datalog.dat", "home"])
        self.assertEqual(os.listdir(home), [])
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

    def test_initial_chart_shows_its_marks_and_a_double_click_asks_about_one(self):
        program = self.start("plotwell")  # no datalog.dat: the initial chart stays
        window = self.main_window()
        self.dialog(window).key("Return")
        self.assertNoDialog(window)
        # Forty marks on the first record, in the series' colours.
        shot = self.keep_screenshot(window, "plotwell-initial-marks.png")
        self.assertGreater(coloured_pixels(shot), 400)
        window.double_click(*C15_MARK)
        question = self.dialog(window)
        self.keep_screenshot(self.display, "plotwell-initial-question.png")
        question.key("Escape")
        self.assertNoDialog(window)
        window.click(*QUIT_BUTTON)
        self.assertEnds(program)
        self.assertResult(RESULT)

    def test_box_zoom_then_backspace_and_home(self):
        self.write("datalog.dat", example_log())
        program = self.start("plotwell")
        window = self.main_window()
        self.wait_for_chart(window, "plotwell-before-box.png")
        window.click(*PLOT_MIDDLE)  # the chart takes the focus; a click alone changes no view
        whole = self.still_picture(window, "whole.png")
        (x1, y1), (x2, y2) = PLOT_BOX
        window.activate()
        self.display.run(["xdotool", "mousemove", "--window", window.id, str(x1), str(y1), "keydown", "shift",
                          "mousedown", "1", "mousemove", "--window", window.id, str((x1 + x2) // 2), str(y2),
                          "sleep", "0.1", "mousemove", "--window", window.id, str(x2), str(y2), "sleep", "0.1",
                          "mouseup", "1", "keyup", "shift"])
        zoomed = self.still_picture(window, "zoomed.png")
        self.keep_screenshot(window, "plotwell-box-zoomed.png")
        self.assertNotEqual(zoomed, whole, "the box did not zoom")
        # Backspace goes back to the whole log; Home after a zoom by key too.
        window.key("BackSpace")
        self.assertTrue(wait_until(lambda: self.still_picture(window, "back.png") == whole, 5),
                        "Backspace did not go back to the whole log")
        window.key("plus", "plus", "Right")
        self.assertNotEqual(self.still_picture(window, "keyed.png"), whole)
        window.key("Home")
        self.assertTrue(wait_until(lambda: self.still_picture(window, "home.png") == whole, 5),
                        "Home did not show the whole log")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(RESULT)

    def test_series_menu_asks_with_the_series_highlighted(self):
        self.write("datalog.dat", example_log())
        program = self.start("plotwell")
        window = self.main_window()
        self.wait_for_chart(window, "plotwell-before-series-menu.png")
        window.click(*PLOT_MIDDLE)
        before = self.still_picture(window, "before.png")
        # The chart menu from the keyboard: Series (above the last entry, the reload), then its
        # last entry, the move.
        window.key("shift+F10")
        time.sleep(0.4)
        self.keep_screenshot(self.display, "plotwell-chart-menu.png")
        window.key("Up", "Up", "Right", "Up", "Right")
        time.sleep(0.3)
        self.keep_screenshot(self.display, "plotwell-series-menu.png")
        window.key("Return")
        question = self.dialog(window)
        asked = self.keep_screenshot(self.display, "plotwell-series-question.png")
        self.assertNotEqual(read_bytes(window.screenshot(self.path("asked.png"))), before,
                            "the series asked about is not highlighted")
        self.assertGreater(coloured_pixels(asked), 100)
        question.key("Escape")  # No: nothing moves, and the chart is drawn as before
        self.assertNoDialog(window)
        self.assertTrue(wait_until(lambda: self.still_picture(window, "after.png") == before, 5),
                        "the chart is not drawn as before the question")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(RESULT)


if __name__ == "__main__":
    unittest.main()
