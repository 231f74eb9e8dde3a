"""keyboard, watched by the host application while it runs."""

import collections
import itertools
import os
import threading
import unittest

from harness import HostTestCase, RESULT

# Root without any capability, so that the folder's and the file's modes apply to it.
WITHOUT_PRIVILEGES = ["setpriv", "--bounding-set=-all", "--inh-caps=-all", "--"] if os.geteuid() == 0 else []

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
                # One read, as a host reads its line: several reads of a file
                # rewritten in place between them could join parts of two lines.
                fd = os.open(self.path, os.O_RDONLY)
                try:
                    self.seen[os.read(fd, 4096)] += 1
                finally:
                    os.close(fd)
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

    def key_burst_under_a_reader(self, program, whole):
        """A thousand keys, in chunks of a hundred, without delay, while a reader
        polls result.log; "Right" only comes last so its arrival tells that the
        whole burst was handled. Fails on anything the reader saw that whole() refuses."""
        window = program.window("Virtual Keyboard")
        window.key("Up")
        self.assertResult(b"up\r\n")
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

        torn = {content: count for content, count in reader.seen.items() if not whole(content)}
        self.assertEqual(torn, {}, "the reader saw something other than one whole order line")
        self.assertGreater(sum(reader.seen.values()), 100, "the reader hardly ran")
        self.assertGreaterEqual(len(reader.seen), 3, f"the reader saw too few of the writes: {reader.seen}")
        self.assertTrue(program.running())

        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"-1\r\n")

    def test_reader_sees_whole_lines_through_a_burst_of_keys(self):
        self.key_burst_under_a_reader(self.start("keyboard"), lambda content: content in WORDS)

    def test_reader_sees_whole_first_lines_in_a_folder_taking_no_new_file(self):
        # The host made result.log before; the folder is then not writable by the
        # user, so every key's line is written over the older one in place. The
        # reader sees the old line, the new one, or the new one followed by the
        # rest of the old (or zero bytes where the file grew): its first line is whole.
        inode = os.stat(self.write(RESULT, b"stop\r\n")).st_ino
        os.chmod(self.workdir, 0o555)
        try:
            program = self.start("keyboard", wrapper=WITHOUT_PRIVILEGES)
            self.key_burst_under_a_reader(
                program, lambda content: content is not None and content[:content.find(b"\r\n") + 2] in WORDS)
        finally:
            os.chmod(self.workdir, 0o755)
        self.assertEqual(os.listdir(self.workdir), [RESULT])
        self.assertEqual(os.stat(self.path(RESULT)).st_ino, inode, "the file was replaced, not rewritten")

if __name__ == "__main__":
    unittest.main()
