"""keyboard, watched by the host application while it runs."""

import collections
import itertools
import os
import threading
import unittest

from harness import HostTestCase, RESULT

WORDS = {b"up\r\n", b"down\r\n", b"left\r\n", b"right\r\n", b"stop\r\n", b"\r\n"}


class ResultReader(threading.Thread):
    """Reads result.log over and over, as fast as it can, counting what it saw."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        self.seen = collections.Counter()
        self._done = threading.Event()

    def run(self):
        while not self._done.is_set():
            try:
                with open(self.path, "rb") as f:
                    self.seen[f.read()] += 1
            except FileNotFoundError:
                self.seen[None] += 1

    def stop(self):
        self._done.set()
        self.join(10)


class KeyboardTest(HostTestCase):
    def test_each_key_leaves_its_word_and_esc_ends(self):
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard")
        self.assertEqual(window.client_size(), (242, 151))
        for key, expected in [("Up", b"up\r\n"), ("period", b"stop\r\n"), ("x", b"\r\n")]:
            with self.subTest(key=key):
                window.key(key)
                self.assertResult(expected)
                self.assertTrue(program.running())
        self.keep_screenshot(window, "keyboard.png")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"-1\r\n")

    def test_close_box_leaves_the_last_word(self):
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard")
        window.key("Down")
        self.assertResult(b"down\r\n")
        window.close_box()
        self.assertEnds(program)
        self.assertEqual(self.result(), b"down\r\n")

    def test_reader_sees_whole_lines_through_a_burst_of_keys(self):
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard")
        window.key("Up")
        self.assertResult(b"up\r\n")

        # A thousand keys, in chunks of a hundred, without delay; "Right" only
        # comes last so its arrival tells that the whole burst was handled.
        burst = list(itertools.islice(itertools.cycle(["Up", "period", "Left", "x", "Down", "Return"]), 999))
        burst.append("Right")
        reader = ResultReader(os.path.join(self.workdir, RESULT))
        reader.start()
        try:
            window.activate()
            for start in range(0, len(burst), 100):
                self.display.run(["xdotool", "key", "--delay", "0", *burst[start:start + 100]])
            self.assertResult(b"right\r\n", timeout=30)
        finally:
            reader.stop()

        torn = {content: count for content, count in reader.seen.items() if content not in WORDS}
        self.assertEqual(torn, {}, "the reader saw something other than one whole order line")
        self.assertGreater(sum(reader.seen.values()), 100, "the reader hardly ran")
        self.assertGreaterEqual(len(reader.seen), 3, f"the reader saw too few of the writes: {reader.seen}")
        self.assertTrue(program.running())

        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"-1\r\n")


if __name__ == "__main__":
    unittest.main()
