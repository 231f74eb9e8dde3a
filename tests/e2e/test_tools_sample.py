"""tools and sample, driven as the host application drives them."""

import unittest

from harness import HostTestCase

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

    def test_close_box_writes_nothing(self):
        program = self.start("sample")
        program.window("Form1").close_box()
        self.assertEnds(program)
        self.assertIsNone(self.result())


if __name__ == "__main__":
    unittest.main()
