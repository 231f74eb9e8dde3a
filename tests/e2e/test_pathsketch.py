"""pathsketch, started by the host application from another working directory
with data.txt beside a copy of its executable."""

import os
import unittest

from harness import HostTestCase, read_bytes, read_pixels, wait_until

CAPTION = "Pathsketch Application"

# 1000 twips right of the centre of the 462 x 343 pixel client area, then a
# quarter turn counter-clockwise and 1000 twips up the screen.
RUN = b"100,1,9\r\n100,1,9\r\n"
CENTRE = (231, 171)
CORNER = (298, 171)
END = (298, 105)


def is_ink(rgb):
    return sum(rgb) < 3 * 64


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


if __name__ == "__main__":
    unittest.main()
