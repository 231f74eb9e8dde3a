"""Every program on a Wayland desktop (GNOME's and KDE's default session), on
Qt's own Wayland platform under a headless sway: each window shows at its
size, takes its keys and writes its line; keyboard's words arrive in order."""

import os
import shutil
import unittest

from harness import ARTIFACTS, BIN_DIR, PROGRAMS, RESULT, ROOT, read_bytes, wait_until
from wayland import WaylandSession

# How each is ended from the keyboard alone (wtype has no pointer): tools'
# and sample's default buttons take Space.
KEYS = {
    "plotwell": (["Escape"], b"PLOTWELL.exe ended normally\r\n"),
    "pathsketch": (["Return", "Escape"], b"end\r\n"),
    "send": (["Escape"], b"0\r\n"),
    "keyboard": (["Escape"], b"-1\r\n"),
    "tools": (["space"], b"1\r\n"),
    "sample": (["space"], b"yes\r\n"),
}
KEYBOARD_WORDS = [("Up", b"up\r\n"), ("Left", b"left\r\n"), ("period", b"stop\r\n"), ("Down", b"down\r\n"),
                  ("Right", b"right\r\n"), ("x", b"\r\n")]


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.session = WaylandSession().__enter__()
        self.addCleanup(self.session.__exit__)
        self.programs = []
        self.addCleanup(self.stop_programs)

    def stop_programs(self):
        while self.programs:
            program = self.programs.pop()
            if program.poll() is None:
                program.kill()
            program.wait()
            program.stdout.close()

    def start(self, entry):
        work = self.session.make_folder(f"e2e-wayland-{entry.name}-")
        self.addCleanup(shutil.rmtree, work, True)
        app = os.path.join(work, "app")
        os.makedirs(app)
        self.session.own(app)
        executable = self.session.own(shutil.copy2(os.path.join(BIN_DIR, entry.name), app))
        place = app if entry.beside_executable else work
        if entry.sample:
            self.session.own(shutil.copy(os.path.join(ROOT, entry.sample), place))
        program = self.session.start(executable, cwd=work)
        self.programs.append(program)
        return program, place

    def keep_screenshot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.session.screenshot(os.path.join(ARTIFACTS, name))

    def assertResult(self, place, expected):
        path = os.path.join(place, RESULT)
        wait_until(lambda: read_bytes(path) == expected, 5)
        self.assertEqual(read_bytes(path), expected)

    def assertEnds(self, program):
        self.assertTrue(wait_until(lambda: program.poll() is not None, 10), "the program did not end")
        output = program.stdout.read().decode(errors="replace")
        self.assertEqual(program.returncode, 0, output)

    def test_every_window_shows_at_its_size_and_writes_its_line(self):
        for entry in PROGRAMS:
            with self.subTest(program=entry.name):
                keys, result = KEYS[entry.name]
                program, place = self.start(entry)
                try:
                    size = self.session.window(entry.caption, program.pid)[2]
                    self.keep_screenshot(f"wayland-{entry.name}.png")
                    self.assertEqual(size, entry.client_size)
                    self.session.key(*keys)
                    self.assertEnds(program)
                    self.assertResult(place, result)
                finally:
                    self.stop_programs()

    def test_keyboard_words_arrive_in_order(self):
        entry = next(entry for entry in PROGRAMS if entry.name == "keyboard")
        program, place = self.start(entry)
        self.session.window(entry.caption, program.pid)
        for key, word in KEYBOARD_WORDS:
            with self.subTest(key=key):
                self.session.key(key)
                self.assertResult(place, word)
        self.keep_screenshot("wayland-keyboard-words.png")
        self.session.key("Escape")
        self.assertEnds(program)
        self.assertResult(place, b"-1\r\n")


if __name__ == "__main__":
    unittest.main()
