"""Every program, used as a person uses it, leaves nothing in the home folder:
the suite keeps no settings, so after a run only result.log and the files the
user chose to save are new."""

import os
import tempfile
import unittest

from harness import HostTestCase, read_bytes, wait_until
from test_plotwell import CAPTION as PLOTWELL, RESULT as PLOTWELL_RESULT, example_log

# The places Qt and the desktop would write to, were they told; without them
# everything of the user's goes below HOME.
USER_FOLDERS = ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME")
# A point in plotwell's plot, left of its middle, where the chart menu opens inside the window.
IN_THE_PLOT = (120, 90)


class HomeUntouchedTest(HostTestCase):
    def setUp(self):
        super().setUp()
        self._home = tempfile.TemporaryDirectory(prefix="e2e-home-")
        self.home = self._home.name
        self._saved = {name: os.environ.pop(name) for name in USER_FOLDERS if name in os.environ}

    def tearDown(self):
        os.environ.update(self._saved)
        super().tearDown()
        self._home.cleanup()

    def start_at_home(self, name, **kwargs):
        return self.start(name, env={"HOME": self.home}, **kwargs)

    def assertHomeEmpty(self):
        left = [os.path.relpath(os.path.join(folder, name), self.home)
                for folder, dirs, files in os.walk(self.home) for name in dirs + files]
        self.assertEqual(left, [], "written into the home folder")

    def assertFolderHolds(self, folder, names):
        self.assertEqual(sorted(os.listdir(folder)), sorted(names))

    def choose_from_chart_menu(self, window, downs, dialog_caption):
        """Opens the chart menu, picks the entry that many rows down, waits for its save dialog."""
        window.click(*IN_THE_PLOT, button=3)
        window.key(*(["Down"] * downs), "Return")
        return self.program.window(dialog_caption)

    def test_plotwell_saving_an_image_and_the_data(self):
        self.write("datalog.dat", example_log())
        self.program = self.start_at_home("plotwell")
        window = self.program.window(PLOTWELL)
        self.assertTrue(wait_until(lambda: self.program.running(), 2))

        dialog = self.choose_from_chart_menu(window, 1, "Save chart as image")
        self.keep_screenshot(self.display, "home-untouched-image-dialog.png")
        dialog.key("ctrl+a")
        dialog.type("chart")  # no suffix: the first file type, PNG, gives it
        dialog.key("Return")
        self.assertTrue(wait_until(lambda: (read_bytes(self.path("chart.png")) or b"").startswith(b"\x89PNG")),
                        "no PNG was saved")

        dialog = self.choose_from_chart_menu(window, 4, "Save data as CSV")
        dialog.key("ctrl+a")
        dialog.type("data")
        dialog.key("Return")
        self.assertTrue(wait_until(lambda: (read_bytes(self.path("data.csv")) or b"").startswith(b"Record,")),
                        "no CSV was saved")

        window.key("Escape")
        self.assertEnds(self.program)
        self.assertResult(PLOTWELL_RESULT)
        self.assertFolderHolds(self.workdir, ["datalog.dat", "chart.png", "data.csv", "result.log"])
        self.assertHomeEmpty()

    def test_every_other_program_run_to_its_end(self):
        cases = [
            ("keyboard", "Virtual Keyboard", ["Up", "Escape"], b"-1\r\n"),
            ("send", "PC Send Messages", ["Escape"], b"0\r\n"),
            ("tools", "Form1", ["space"], b"1\r\n"),
            ("sample", "Form1", ["space"], b"yes\r\n"),
        ]
        for name, caption, keys, result in cases:
            with self.subTest(program=name):
                work = tempfile.mkdtemp(dir=self.workdir)
                program = self.start_at_home(name, cwd=work)
                program.window(caption).key(*keys)
                self.assertEnds(program)
                self.assertResult(result, folder=work)
                self.assertFolderHolds(work, ["result.log"])
                self.assertHomeEmpty()

    def test_pathsketch_drawn_and_ended(self):
        app = self.path("app")
        executable = self.copy_executable("pathsketch", app)
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "pathsketch", "examples", "data.txt"),
                  "rb") as f:
            self.write("app/data.txt", f.read())
        program = self.start_at_home("pathsketch", cwd=self.workdir, executable=executable)
        program.window("Pathsketch Application").key("Return", "Escape")
        self.assertEnds(program)
        self.assertResult(b"end\r\n", folder=app)
        self.assertFolderHolds(app, ["pathsketch", "data.txt", "result.log"])
        self.assertHomeEmpty()


if __name__ == "__main__":
    unittest.main()
