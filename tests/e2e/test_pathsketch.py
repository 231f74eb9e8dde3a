"""pathsketch, started by the host application from another working directory
with data.txt beside a copy of its executable."""

import os
import re
import subprocess
import sys
import unittest
import zlib

from harness import HostTestCase, read_bytes, read_pixels, wait_until

CAPTION = "Pathsketch Application"

# 1000 twips right of the centre of the 462 x 343 pixel client area, then a
# quarter turn counter-clockwise and 1000 twips up the screen.
RUN = b"100,1,9\r\n100,1,9\r\n"
CENTRE = (231, 171)
CORNER = (298, 171)
END = (298, 105)


# The map's menu, in order; the keyboard passes over the separator.
MAP_MENU = ["Save map as image...", "Copy map image", "Copy points", "Print...", "Magnification to fit"]


def is_ink(rgb):
    return sum(rgb) < 3 * 64


def pdf_contents(pdf):
    """The PDF's streams, inflated where they are compressed."""
    contents = b""
    for stream in re.findall(rb"stream\r?\n(.*?)endstream", pdf, re.S):
        try:
            contents += zlib.decompress(stream)
        except zlib.error:
            contents += stream
    return contents


class PathsketchTest(HostTestCase):
    def setUp(self):
        super().setUp()
        self.app_dir = self.path("app")
        self.exe = self.copy_executable("pathsketch", self.app_dir)
        self.cwd = self.path("elsewhere")
        os.makedirs(self.cwd)

    def start_pathsketch(self):
        program = self.start("pathsketch", cwd=self.cwd, executable=self.exe)
        return program, program.window(CAPTION)

    def pixels_of(self, window):
        return read_pixels(window.screenshot(self.path("window.png")))

    def visible_windows(self):
        return set(self.display.run(["xdotool", "search", "--onlyvisible", "--class", "pathsketch"],
                                    check=False).stdout.split())

    def choose(self, window, entry, open_keys=("Menu",), opened_by=None):
        """Opens the map's menu (from the keyboard, or by opened_by()) and picks the entry with the arrows."""
        before = self.visible_windows()
        if opened_by:
            opened_by()
        else:
            window.key(*open_keys)
        self.assertTrue(wait_until(lambda: self.visible_windows() - before, 5), "the map's menu did not open")
        self.display.run(["xdotool", "key", "--delay", "30", *["Down"] * (MAP_MENU.index(entry) + 1), "Return"])

    def clipboard(self, target):
        """What the clipboard's owner gives for the target, as bytes."""
        return subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=self.display.env(),
                              capture_output=True, timeout=10).stdout

    def test_enter_draws_the_path_where_the_geometry_puts_it(self):
        self.write("app/data.txt", RUN)
        program, window = self.start_pathsketch()
        self.assertEqual(window.client_size(), (462, 343))
        _, _, before = self.pixels_of(window)
        self.assertFalse(is_ink(before(264, 171)))

        window.key("Return")

        def drawn():
            _, _, pixel = self.pixels_of(window)
            return all(is_ink(pixel(x, y)) for x, y in (CENTRE, (264, 171), CORNER, (298, 138), END))
        self.assertTrue(wait_until(drawn, 5), "the path is not where the geometry puts it")
        _, _, pixel = self.pixels_of(window)
        for off_path in ((264, 140), (231, 105), (320, 171)):
            self.assertFalse(is_ink(pixel(*off_path)), off_path)
        self.keep_screenshot(window, "pathsketch-drawn.png")
        self.assertTrue(program.running())

    def test_escape_writes_end_beside_the_executable_only(self):
        self.write("app/data.txt", RUN)
        program, window = self.start_pathsketch()
        window.key("Return")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"end\r\n", folder=self.app_dir)
        self.assertIsNone(self.result(self.cwd))
        self.assertIsNone(self.result())

    def test_resized_window_keeps_the_path_and_redraws_centred(self):
        self.write("app/data.txt", RUN)
        program, window = self.start_pathsketch()
        window.key("Return")
        window.resize(600, 450)
        self.assertTrue(wait_until(lambda: window.client_size() == (600, 450), 5))

        def kept():
            _, _, pixel = self.pixels_of(window)
            return is_ink(pixel(264, 171)) and is_ink(pixel(298, 138))
        self.assertTrue(wait_until(kept, 5), "the path was lost when the window was resized")

        # 9000 x 6750 twips: the new centre is pixel (300, 225).
        window.key("Return")

        def redrawn():
            _, _, pixel = self.pixels_of(window)
            return is_ink(pixel(333, 225)) and is_ink(pixel(367, 192)) and not is_ink(pixel(264, 171))
        self.assertTrue(wait_until(redrawn, 5), "the redraw is not centred on the new client area")
        self.keep_screenshot(window, "pathsketch-redrawn.png")

    def test_missing_data_shows_the_message_and_ends_without_a_result(self):
        self.write("app/result.log", b"older result\r\n")
        program, window = self.start_pathsketch()
        window.key("Return")
        box = program.window("pathsketch")
        self.keep_screenshot(self.display, "pathsketch-not-found.png")
        box.key("Return")
        self.assertEnds(program)
        self.assertEqual(read_bytes(os.path.join(self.app_dir, "result.log")), b"older result\r\n")
        self.assertIsNone(self.result(self.cwd))

    def test_fifo_named_data_txt_is_not_found_and_never_hangs(self):
        os.mkfifo(os.path.join(self.app_dir, "data.txt"))
        program, window = self.start_pathsketch()
        window.key("Return")
        box = program.window("pathsketch")
        box.key("Return")
        self.assertEnds(program)
        self.assertIsNone(read_bytes(os.path.join(self.app_dir, "result.log")))

    def test_bad_field_is_reported_and_the_records_before_it_are_drawn(self):
        self.write("app/data.txt", b"10,1,9\n10,abc,9\n")
        program, window = self.start_pathsketch()
        window.key("Return")
        box = program.window("pathsketch")
        self.keep_screenshot(self.display, "pathsketch-bad-field.png")
        box.key("Return")
        self.assertTrue(program.running(), "a bad field must not end the program")
        window.key("Escape")
        self.assertEnds(program)
        self.assertEqual(read_bytes(os.path.join(self.app_dir, "result.log")), b"end\r\n")

    def test_menu_key_copies_the_points_which_outlive_quit_with_the_clipboard_manager(self):
        kept = self.path("kept-clipboard")
        manager = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "clipboard_manager.py"), kept],
                                   env=self.display.env(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   text=True)
        self.addCleanup(manager.stdout.close)
        self.addCleanup(manager.wait)
        self.addCleanup(manager.kill)
        self.assertEqual(manager.stdout.readline().strip(), "ready", "the clipboard manager did not start")
        self.write("app/data.txt", RUN)
        program, window = self.start_pathsketch()
        window.key("Return")
        self.choose(window, "Copy points")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"end\r\n", folder=self.app_dir)
        self.assertTrue(wait_until(lambda: read_bytes(kept) is not None, 5), "the manager was never asked")
        self.assertEqual(read_bytes(kept),
                         b"Point\tX (twips)\tY (twips)\n0\t3465\t2572\n1\t4465\t2572\n2\t4465\t1572\n")

    def test_right_button_copies_the_map_black_on_white(self):
        self.write("app/data.txt", RUN)
        program, window = self.start_pathsketch()
        window.key("Return")
        self.choose(window, "Copy map image", opened_by=lambda: window.click(100, 60, button=3))
        png = wait_until(lambda: self.clipboard("image/png"), 5)
        self.assertTrue(png and png.startswith(b"\x89PNG"))
        with open(self.path("copied.png"), "wb") as f:
            f.write(png)
        width, height, pixel = read_pixels(self.path("copied.png"))
        self.assertEqual((width, height), (462, 343))
        for on_path in (CENTRE, (264, 171), CORNER, (298, 138), END):
            self.assertTrue(is_ink(pixel(*on_path)), on_path)
        # White wherever the path is not: no window background, no controls.
        for off_path in ((264, 140), (231, 105), (10, 10), (20, 300), (400, 320)):
            self.assertEqual(pixel(*off_path), (255, 255, 255), off_path)

    def test_save_map_as_image_through_the_file_dialog(self):
        self.write("app/data.txt", RUN)
        program, window = self.start_pathsketch()
        window.key("Return")
        # The proposed name, in the working directory: a PNG at the screen's density.
        self.choose(window, "Save map as image...")
        dialog = program.window("Save map as image")
        self.keep_screenshot(self.display, "pathsketch-save-dialog.png")
        dialog.key("Return")
        png_path = os.path.join(self.cwd, "map.png")
        self.assertTrue(wait_until(lambda: os.path.exists(png_path), 10), "map.png was not saved")
        width, height, pixel = read_pixels(png_path)
        self.assertEqual((width, height), (462, 343))
        for on_path in (CENTRE, (264, 171), CORNER, (298, 138), END):
            self.assertTrue(is_ink(pixel(*on_path)), on_path)
        self.assertEqual(pixel(264, 140), (255, 255, 255))
        # Ctrl+S from the text box, a name typed with another type's suffix: an SVG drawing.
        window.key("ctrl+s")
        dialog = program.window("Save map as image")
        dialog.key("ctrl+a")
        dialog.type("route.svg")
        dialog.key("Return")
        svg_path = os.path.join(self.cwd, "route.svg")
        self.assertTrue(wait_until(lambda: (read_bytes(svg_path) or b"").rstrip().endswith(b"</svg>"), 10))
        svg = read_bytes(svg_path)
        self.assertIn(b'viewBox="0 0 462 343"', svg)
        self.assertIn(b"<polyline", svg)
        self.assertEqual(sorted(os.listdir(self.cwd)), ["map.png", "route.svg"])
        self.assertTrue(program.running())
        self.assertIsNone(self.result(self.app_dir))

    def test_shift_f10_and_print_to_a_pdf_file_in_the_print_dialog(self):
        self.write("app/data.txt", RUN)
        home = self.path("home")
        os.makedirs(home)
        program = self.start("pathsketch", cwd=self.cwd, executable=self.exe, env={"HOME": home})
        window = program.window(CAPTION)
        window.key("Return")
        self.choose(window, "Print...", open_keys=("shift+F10",))
        # Qt's own dialog, with no printer installed here: "Print to File (PDF)"
        # into the working directory under the document's name, as a save.
        dialog = program.window("Print")
        self.keep_screenshot(self.display, "pathsketch-print-dialog.png")
        dialog.key("Return")
        pdf_path = os.path.join(self.cwd, "Pathsketch map.pdf")
        self.assertTrue(wait_until(lambda: (read_bytes(pdf_path) or b"").rstrip().endswith(b"%%EOF"), 10),
                        "nothing was printed to the PDF file")
        pdf = read_bytes(pdf_path)
        self.assertEqual(len(re.findall(rb"/Type\s*/Page[^s]", pdf)), 1)
        width, height = (float(v) for v in re.search(rb"/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]", pdf).groups())
        self.assertGreater(width, height, "a landscape page")
        self.assertNotIn(b"/Subtype /Image", pdf)
        self.assertGreaterEqual(len(re.findall(rb"[-\d.]+ [-\d.]+ l\b", pdf_contents(pdf))), 2)
        self.assertTrue(program.running())
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"end\r\n", folder=self.app_dir)
        # The dialogs leave no settings behind, and nothing of the print lies beside it.
        self.assertEqual([os.path.relpath(os.path.join(folder, name), home)
                          for folder, _, names in os.walk(home) for name in names], [])
        self.assertEqual(sorted(os.listdir(self.cwd)), ["Pathsketch map.pdf"])

    def test_magnification_to_fit_draws_the_path_to_the_top_margin(self):
        self.write("app/data.txt", RUN)
        program, window = self.start_pathsketch()
        self.choose(window, "Magnification to fit")
        # Up by 100 m from row 171 (2572 twips) to the top margin, a twentieth of the height
        # (210 twips) below the top edge (-7 twips): m = 23.6, the path's end on row 14, in
        # column 388, and nothing above it.
        def fitted():
            _, _, pixel = self.pixels_of(window)
            return (is_ink(pixel(231, 171)) and is_ink(pixel(388, 171)) and is_ink(pixel(388, 14))
                    and not any(is_ink(pixel(388, y)) for y in range(0, 12)))
        self.assertTrue(wait_until(fitted, 5), "the fitted path does not end at the top margin")
        self.keep_screenshot(window, "pathsketch-fitted.png")
        self.assertTrue(program.running())
        self.assertIsNone(self.result(self.app_dir))


if __name__ == "__main__":
    unittest.main()
