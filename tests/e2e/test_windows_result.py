"""result.log of the Windows programs as a Windows host meets it: a host that
polls the file while keyboard writes it, and another program (a virus
scanner, an indexer, the host) that holds it open while sample writes it.
The host and the holder are small Windows programs of the build
(tests/e2e/windows), run under wine beside the suite's own; the rest of the
world is test_windows's (the unpacked zip, the prefix, the display).
"""

import itertools
import os
import subprocess
import tempfile
import time
import unittest

from harness import ROOT, wait_until
from test_windows import WINE, Run, WineTestCase, setUpModule, tearDownModule  # noqa: F401 (the module's set-up)

# The lines each key writes, in order: a key with a character writes at its
# key-down (an empty word) and again at its key-press.
WRITES = {"Up": [b"up\r\n"], "Down": [b"down\r\n"], "Left": [b"left\r\n"], "Right": [b"right\r\n"],
          "period": [b"\r\n", b"stop\r\n"], "x": [b"\r\n", b"\r\n"]}
WORDS = {line for lines in WRITES.values() for line in lines}
ERROR_FILE_NOT_FOUND = 2


def helper(name):
    folder = os.environ.get("SUITE_WINDOWS_HELPERS") or os.path.join(ROOT, "build-win", "tests")
    path = os.path.join(folder, name + ".exe")
    return path if os.path.isfile(path) else None


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def read_report(path):
    """The poller's report: the runs of what it read, in order, and the number of reads."""
    runs, reads = [], 0
    with open(path) as f:
        for line in f:
            kind, *fields = line.split()
            if kind == "reads":
                reads = int(fields[0])
            elif kind == "content":
                runs.append((kind, int(fields[0]), b"" if fields[1] == "-" else bytes.fromhex(fields[1])))
            else:
                runs.append((kind, int(fields[0]), int(fields[1])))
    return runs, reads


def is_subsequence(seen, sent):
    remaining = iter(sent)
    return all(any(word == candidate for candidate in remaining) for word in seen)


class HostHelpersTestCase(WineTestCase):
    def setUp(self):
        super().setUp()
        self.control = tempfile.mkdtemp(prefix="control-", dir=Run.temp.name)
        self.helpers = []

    def tearDown(self):
        for process in self.helpers:
            if process.poll() is None:
                process.kill()
                process.wait(10)
        super().tearDown()

    def run_helper(self, name, *args):
        executable = helper(name)
        if not executable:
            self.skipTest(f"no {name}.exe (scripts/build-windows builds it into build-win/tests)")
        process = subprocess.Popen([WINE, executable, *args], env=Run.display.env(Run.env),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.helpers.append(process)
        return process


class PolledWhileKeyboardWritesTest(HostHelpersTestCase):
    """A thousand keys as fast as xdotool sends them while the host polls;
    "Right" comes only last, so its word tells that the burst was handled."""

    def poll_through_a_burst(self, interval_ms):
        older = b"-1\r\n"  # what the last run left, as the host finds it
        with open(self.path("result.log"), "wb") as f:
            f.write(older)
        stop, report = os.path.join(self.control, "stop"), os.path.join(self.control, "report.txt")
        poller = self.run_helper("result_log_poller", windows_path(self.path("result.log")), str(interval_ms),
                                 windows_path(stop), windows_path(report))
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard", timeout=30)
        burst = list(itertools.islice(itertools.cycle(["Up", "period", "Left", "x", "Down"]), 999)) + ["Right"]
        started = time.monotonic()
        window.activate()
        for first in range(0, len(burst), 100):
            Run.display.run(["xdotool", "key", "--delay", "0", *burst[first:first + 100]])
        handled = wait_until(lambda: self.result() == b"right\r\n", 30)
        seconds = time.monotonic() - started
        time.sleep(0.1 + interval_ms / 1000)  # one more poll sees the last word
        boxes = self.visible("keyboard")
        self.keep_screenshot(Run.display, f"windows-keyboard-polled-{interval_ms}ms.png")
        open(stop, "w").close()
        self.assertEqual(poller.wait(30), 0, "the poller did not end with its report")
        runs, reads = read_report(report)
        contents = [(count, content) for kind, count, content in runs if kind == "content"]
        failures = [(kind, count, code) for kind, count, code in runs if kind != "content"]
        print(f"\npolling every {interval_ms} ms: {len(burst)} keys in {seconds:.1f} s; {reads} reads, "
              f"{len(contents)} changes seen; failures (kind, in a row, error) {failures or 'none'}")
        self.assertEqual(boxes, [], "a message box while the host polled")
        self.assertTrue(handled, f"the last key's word did not arrive: {self.result()!r}")
        self.assertTrue(program.running())
        window.key("Escape")
        self.assertEnds(program)

        self.assertEqual(failures, [], "the host's open or read failed")
        # A line rewritten in place may show zero bytes after it for a moment,
        # where the file grows or the older line was longer: the line stays whole.
        seen = [content.rstrip(b"\0") for _, content in contents]
        padded = sum(count for count, content in contents if content.endswith(b"\0"))
        print(f"{padded} of the reads saw zero bytes after the line")
        self.assertEqual([content for content in seen if content not in WORDS and content != older], [],
                         "the host read something other than one whole order line")
        seen = [content for index, content in enumerate(seen) if index == 0 or content != seen[index - 1]]
        self.assertEqual(seen[0], older)
        written = [line for key in burst for line in WRITES[key]]
        self.assertTrue(is_subsequence(seen[1:], written), f"the words came out of order: {seen}")
        self.assertEqual(seen[-1], b"right\r\n")
        self.assertGreater(len(seen), 3, "the host saw too few of the writes")

    def test_host_polling_while_the_file_is_made_anew(self):
        """The first key in a folder makes result.log: the host that polls
        meanwhile finds no file, then the whole line, never a refused open."""
        stop, report = os.path.join(self.control, "stop"), os.path.join(self.control, "report.txt")
        poller = self.run_helper("result_log_poller", windows_path(self.path("result.log")), "0",
                                 windows_path(stop), windows_path(report))
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard", timeout=30)
        window.activate()
        for key in itertools.islice(itertools.cycle(["Up", "Down"]), 40):
            if os.path.exists(self.path("result.log")):
                os.remove(self.path("result.log"))
            Run.display.run(["xdotool", "key", key])
            self.assertResult(WRITES[key][0])
        open(stop, "w").close()
        self.assertEqual(poller.wait(30), 0, "the poller did not end with its report")
        self.assertEqual(self.visible("keyboard"), [], "a message box while the host polled")
        self.assertTrue(wait_until(lambda: os.listdir(self.workdir) == ["result.log"], 5),
                        f"a scratch file was left beside it: {os.listdir(self.workdir)}")
        window.key("Escape")
        self.assertEnds(program)

        runs, reads = read_report(report)
        refused = [run for run in runs if run[0] != "content" and run[2] != ERROR_FILE_NOT_FOUND]
        contents = {content for kind, _, content in runs if kind == "content"}
        print(f"\n40 files made while polling: {reads} reads, failures other than no file {refused or 'none'}")
        self.assertEqual(refused, [], "the host's open or read failed")
        self.assertEqual(contents, {b"up\r\n", b"down\r\n"}, "the host read something other than a whole line")

    def test_host_polling_without_pause(self):
        self.poll_through_a_burst(0)

    def test_host_polling_every_15_ms(self):
        self.poll_through_a_burst(15)


class HeldWhileSampleWritesTest(HostHelpersTestCase):
    def test_yes_is_written_while_another_program_holds_the_file(self):
        with open(self.path("result.log"), "wb") as f:
            f.write(b"older, longer result\r\n")
        ready = os.path.join(self.control, "ready")
        self.run_helper("result_log_holder", windows_path(self.path("result.log")), "15", windows_path(ready))
        self.assertTrue(wait_until(lambda: os.path.exists(ready) and os.path.getsize(ready) > 0, 30))
        with open(ready) as f:
            self.assertEqual(f.read(), "held\n")
        program = self.start("sample")
        program.window("Form1", timeout=30).click(160, 84)
        self.assertResult(b"yes\r\n", timeout=1)
        self.keep_screenshot(Run.display, "windows-sample-held.png")
        self.assertEnds(program)
        self.assertEqual(self.visible("sample"), [], "a message box while the file was held")
        self.assertEqual(sorted(os.listdir(self.workdir)), ["result.log"])


if __name__ == "__main__":
    unittest.main()
