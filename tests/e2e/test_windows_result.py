"""result.log of the Windows programs as a Windows host meets it: a host that
polls the file while keyboard writes it, reading it as C, VB and .NET hosts
do; another program (a virus scanner, an indexer, the host) that holds it
open while sample or keyboard writes it; keyboard ended with kill -9 (as a
host's TerminateProcess) in the middle of a burst.
The host and the holder are small Windows programs of the build
(tests/e2e/windows), run under wine beside the suite's own; the rest of the
world is test_windows's (the unpacked zip, the prefix, the display).
"""

import itertools
import os
import random
import signal
import subprocess
import tempfile
import threading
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
ERROR_SHARING_VIOLATION = 32
BURST_KEYS = ["Up", "period", "Left", "x", "Down"]


def burst_of(count):
    """count keys; "Right" comes only last, so its word tells that the burst was handled."""
    return list(itertools.islice(itertools.cycle(BURST_KEYS), count - 1)) + ["Right"]


def split_read(content):
    """A whole-file read as (first line with its CR LF, the rest)."""
    end = content.find(b"\n") + 1
    return (content[:end], content[end:]) if end else (content, b"")


def older_tail(rest, lines):
    """Whether rest, blanks aside, is the end of one of the lines (what a read
    may rarely catch of the older line while the new one goes over it)."""
    rest = rest.rstrip(b" ")
    return any(line.endswith(rest) and line != rest for line in lines)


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

    def start_poller(self, interval_ms, style="whole"):
        """The host's poller on result.log; its stop file and report."""
        stop = os.path.join(self.control, f"stop-{style}")
        report = os.path.join(self.control, f"report-{style}.txt")
        poller = self.run_helper("result_log_poller", windows_path(self.path("result.log")), str(interval_ms),
                                 windows_path(stop), windows_path(report), style)
        return poller, stop, report

    def stop_poller(self, poller, stop, report):
        open(stop, "w").close()
        self.assertEqual(poller.wait(30), 0, "the poller did not end with its report")
        return read_report(report)

    def hold(self, milliseconds, sharing):
        """Another program's hold on result.log, open once this returns."""
        ready = os.path.join(self.control, f"ready-{len(self.helpers)}")
        self.run_helper("result_log_holder", windows_path(self.path("result.log")), str(milliseconds),
                        windows_path(ready), sharing)
        self.assertTrue(wait_until(lambda: os.path.exists(ready) and os.path.getsize(ready) > 0, 30))
        with open(ready) as f:
            self.assertEqual(f.read(), "held\n")

    def run_helper(self, name, *args):
        executable = helper(name)
        if not executable:
            self.skipTest(f"no {name}.exe (scripts/build-windows builds it into build-win/tests)")
        process = subprocess.Popen([WINE, executable, *args], env=Run.display.env(Run.env),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.helpers.append(process)
        return process


class PolledWhileKeyboardWritesTest(HostHelpersTestCase):
    """Bursts of keys as fast as xdotool sends them while the host polls."""

    def type_burst(self, burst, older=b"-1\r\n", style="whole", interval_ms=0):
        """Types the burst into keyboard while the host polls in that style;
        what the poller saw (its runs and reads) and the burst's seconds."""
        with open(self.path("result.log"), "wb") as f:
            f.write(older)  # what the last run left, as the host finds it
        poller, stop, report = self.start_poller(interval_ms, style)
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard", timeout=30)
        started = time.monotonic()
        window.activate()
        for first in range(0, len(burst), 100):
            Run.display.run(["xdotool", "key", "--delay", "0", *burst[first:first + 100]])
        handled = wait_until(lambda: self.result() == b"right\r\n", 30)
        seconds = time.monotonic() - started
        time.sleep(0.1 + interval_ms / 1000)  # one more poll sees the last word
        boxes = self.visible("keyboard")
        self.keep_screenshot(Run.display, f"windows-keyboard-polled-{style}-{interval_ms}ms.png")
        runs, reads = self.stop_poller(poller, stop, report)
        self.assertEqual(boxes, [], "a message box while the host polled")
        self.assertTrue(handled, f"the last key's word did not arrive: {self.result()!r}")
        self.assertTrue(program.running())
        window.key("Escape")
        self.assertEnds(program)
        self.assertEqual(self.result(), b"-1\r\n")
        return runs, reads, seconds

    def assertInOrder(self, seen, burst, older, view=lambda line: line):
        seen = [content for index, content in enumerate(seen) if index == 0 or content != seen[index - 1]]
        self.assertEqual(seen[0], view(older))
        written = [view(line) for key in burst for line in WRITES[key]]
        self.assertTrue(is_subsequence(seen[1:], written), f"the words came out of order: {seen}")
        self.assertEqual(seen[-1], view(b"right\r\n"))
        self.assertGreater(len(seen), 3, "the host saw too few of the writes")

    def poll_through_a_burst(self, interval_ms):
        older, burst = b"-1\r\n", burst_of(1000)
        runs, reads, seconds = self.type_burst(burst, older, interval_ms=interval_ms)
        contents = [(count, content) for kind, count, content in runs if kind == "content"]
        failures = [(kind, count, code) for kind, count, code in runs if kind != "content"]
        print(f"\npolling every {interval_ms} ms: {len(burst)} keys in {seconds:.1f} s; {reads} reads, "
              f"{len(contents)} changes seen; failures (kind, in a row, error) {failures or 'none'}")
        self.assertEqual(failures, [], "the host's open or read failed")
        self.assertWholeReads(contents, older)
        self.assertInOrder([split_read(content)[0] for _, content in contents], burst, older)

    def assertWholeReads(self, contents, older):
        """Every whole-file read: one whole order line, then at most blanks (a
        line rewritten in place is padded so for a moment) or, rarely, the
        end of an older line. Under wine a read that meets the cut may show
        zero bytes where those blanks stood (Linux zeroes the end it cuts off
        while a read that took the longer size copies it): rarely, never as
        the writer's own padding."""
        lines = WORDS | {older}
        reads = sum(count for count, _ in contents)
        rests = [(count, content, split_read(content)[1]) for count, content in contents]
        padded = sum(count for count, _, rest in rests if rest and rest.strip(b" \0") == b"")
        zeros = sum(count for count, content, _ in rests if b"\0" in content)
        tails = [content for _, content, rest in rests if rest.strip(b" \0")]
        print(f"{padded} of the reads saw blanks after the line, {zeros} of them zero bytes; "
              f"older lines' tails: {tails or 'none'}")
        self.assertEqual([content for content in contents if split_read(content[1])[0] not in lines], [],
                         "the host read something other than one whole order line first")
        self.assertEqual([content for content in tails if not older_tail(split_read(content)[1], lines)], [],
                         "after the line, something other than blanks or an older line's end")
        self.assertLessEqual(zeros, reads / 1000, "zero bytes after the line in more than one read in 1000")

    def test_reading_styles_report_what_they_saw(self):
        """Whole file (C's fopen), first line (fgets, VB's Line Input) and
        trimmed (.NET's File.ReadAllText and Trim(), which shares no writing),
        each polling without pause through a burst: each style sees whole
        order lines only, and the trimmed one its opens refused at most while
        keyboard writes, never for long."""
        older, burst = b"-1\r\n", burst_of(300)
        for style in ("whole", "first-line", "trimmed"):
            with self.subTest(style=style):
                runs, reads, seconds = self.type_burst(burst, older, style)
                contents = [(count, content) for kind, count, content in runs if kind == "content"]
                failures = [(kind, count, code) for kind, count, code in runs if kind != "content"]
                refused = sum(count for _, count, _ in failures)
                print(f"\n{style}: {len(burst)} keys in {seconds:.1f} s; {reads} reads, {refused} refused "
                      f"({100 * refused / max(reads, 1):.2f} %), longest refusal in a row "
                      f"{max((count for _, count, _ in failures), default=0)}; seen "
                      f"{sorted({content for _, content in contents})}")
                if style == "whole":
                    self.assertEqual(failures, [], "the host's open or read failed")
                    self.assertWholeReads(contents, older)
                    self.assertInOrder([split_read(content)[0] for _, content in contents], burst, older)
                elif style == "first-line":
                    self.assertEqual(failures, [], "the host's open or read failed")
                    self.assertEqual({content for _, content in contents} - WORDS - {older}, set())
                    self.assertInOrder([content for _, content in contents], burst, older)
                else:
                    self.assertEqual({code for kind, _, code in failures if kind != "open-failed"
                                      or code != ERROR_SHARING_VIOLATION}, set(),
                                     "a failure other than a sharing violation while keyboard writes")
                    self.assertEqual({content for _, content in contents} - {line.strip() for line in WORDS}
                                     - {older.strip()}, set(), "a trimmed read that is no order word")
                    self.assertInOrder([content for _, content in contents], burst, older, bytes.strip)

    def test_dotnet_host_at_typing_speed(self):
        """A host that shares no writing (.NET) polling without pause while
        keys come at typing speed, 100 ms apart: keyboard's write handle is
        open so briefly that under 1 % of the host's opens are refused."""
        older, burst = b"-1\r\n", burst_of(40)
        with open(self.path("result.log"), "wb") as f:
            f.write(older)
        poller, stop, report = self.start_poller(0, "trimmed")
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard", timeout=30)
        window.key(*burst, delay_ms=100)
        self.assertResult(b"right\r\n", timeout=5)
        runs, reads = self.stop_poller(poller, stop, report)
        refused = sum(count for kind, count, _ in runs if kind != "content")
        print(f"\n.NET host at typing speed: {reads} reads, {refused} refused ({100 * refused / reads:.2f} %)")
        self.assertEqual(self.visible("keyboard"), [], "a message box while the host polled")
        self.assertLess(refused / reads, 0.01)
        window.key("Escape")
        self.assertEnds(program)

    def test_host_polling_while_the_file_is_made_anew(self):
        """The first key in a folder makes result.log: the host that polls
        meanwhile finds no file, then the whole line. As the name appears, the
        handle of the scratch file that made it (which the system deletes
        when it closes, so that a killed program leaves none) is still open
        for a moment: an open in that moment is refused, once, not more."""
        poller, stop, report = self.start_poller(0)
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard", timeout=30)
        window.activate()
        for key in itertools.islice(itertools.cycle(["Up", "Down"]), 40):
            if os.path.exists(self.path("result.log")):
                os.remove(self.path("result.log"))
            Run.display.run(["xdotool", "key", key])
            self.assertResult(WRITES[key][0])
        runs, reads = self.stop_poller(poller, stop, report)
        self.assertEqual(self.visible("keyboard"), [], "a message box while the host polled")
        self.assertTrue(wait_until(lambda: os.listdir(self.workdir) == ["result.log"], 5),
                        f"a scratch file was left beside it: {os.listdir(self.workdir)}")
        window.key("Escape")
        self.assertEnds(program)

        refused = [run for run in runs if run[0] != "content" and run[2] != ERROR_FILE_NOT_FOUND]
        contents = {content for kind, _, content in runs if kind == "content"}
        print(f"\n40 files made while polling: {reads} reads, failures other than no file {refused or 'none'}")
        self.assertEqual([run for run in refused if run[:1] + run[2:] != ("open-failed", ERROR_SHARING_VIOLATION)],
                         [], "the host's open or read failed other than by a sharing violation")
        self.assertLessEqual(max((count for _, count, _ in refused), default=0), 3, "opens refused for long")
        self.assertLessEqual(sum(count for _, count, _ in refused), 2 * 40, "opens refused more than twice a file")
        self.assertEqual(contents, {b"up\r\n", b"down\r\n"}, "the host read something other than a whole line")

    def test_host_polling_without_pause(self):
        self.poll_through_a_burst(0)

    def test_host_polling_every_15_ms(self):
        self.poll_through_a_burst(15)


class HeldWhileProgramsWriteTest(HostHelpersTestCase):
    def test_yes_is_written_while_another_program_holds_the_file(self):
        with open(self.path("result.log"), "wb") as f:
            f.write(b"older, longer result\r\n")
        self.hold(15000, "read-write")
        program = self.start("sample")
        program.window("Form1", timeout=30).click(160, 84)
        self.assertResult(b"yes\r\n", timeout=1)
        self.assertEnds(program)
        self.assertEqual(self.visible("sample"), [], "a message box while the file was held")
        self.assertEqual(sorted(os.listdir(self.workdir)), ["result.log"])
        self.keep_screenshot(Run.display, "windows-sample-held.png")

    def test_keys_while_a_reader_that_shares_no_writing_holds_the_file(self):
        """A .NET host holds result.log for 300 ms, refusing every writer:
        keyboard waits it out with no message, its window going on, and the
        last key's word lands once the hold ends."""
        with open(self.path("result.log"), "wb") as f:
            f.write(b"stop\r\n")
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard", timeout=30)
        window.activate()
        self.hold(300, "read")
        held = time.monotonic()
        window.key("Up", "Left", "Right", delay_ms=20)
        typed = time.monotonic() - held
        self.keep_screenshot(Run.display, "windows-keyboard-held.png")
        self.assertResult(b"right\r\n", timeout=3)
        landed = time.monotonic() - held
        print(f"\nheld 300 ms: three keys typed in {typed:.2f} s, the last word in {landed:.2f} s")
        self.assertEqual(self.visible("keyboard"), [], "a message box while the file was held")
        self.assertTrue(program.running())
        window.key("Escape")
        self.assertEnds(program)
        self.assertEqual(self.result(), b"-1\r\n")
        self.assertEqual(sorted(os.listdir(self.workdir)), ["result.log"])


class KilledDuringBurstTest(HostHelpersTestCase):
    """keyboard ended with kill -9 (as a host's TerminateProcess does) at a
    random moment of a burst: nothing is left beside result.log, and what is
    left is one whole order line, at most followed by blanks every trim removes."""

    KILLS = 20

    def kill_during_a_burst(self, delete_each_word):
        deleting = threading.Event()

        def host_takes_each_word():
            while deleting.is_set():
                try:
                    os.remove(self.path("result.log"))
                except FileNotFoundError:
                    pass
                time.sleep(0.001)

        left = []
        for run in range(self.KILLS):
            with open(self.path("result.log"), "wb") as f:
                f.write(b"older, longer result\r\n")
            program = self.start("keyboard")
            window = program.window("Virtual Keyboard", timeout=30)
            window.activate()
            if delete_each_word:
                deleting.set()
                host = threading.Thread(target=host_takes_each_word)
                host.start()
            typist = subprocess.Popen(["xdotool", "key", "--delay", "0", *burst_of(400)],
                                      env=Run.display.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(random.uniform(0.3, 1.2))
            os.kill(program.proc.pid, signal.SIGKILL)
            program.proc.wait(10)
            typist.kill()
            typist.wait(10)
            if delete_each_word:
                deleting.clear()
                host.join()
            # The wine server closes the killed program's handles.
            wait_until(lambda: os.listdir(self.workdir) in ([], ["result.log"]), 5)
            names = sorted(os.listdir(self.workdir))
            content = self.result() if "result.log" in names else None
            left.append((names, content))
            for name in names:
                os.remove(self.path(name))
        print(f"\n{self.KILLS} kills, {'the host deleting each word' if delete_each_word else 'the file there'}: "
              f"{sorted({content for _, content in left if content is not None})}")
        self.assertEqual([names for names, _ in left if names not in ([], ["result.log"])], [],
                         "files left beside result.log")
        lines = WORDS | {b"older, longer result\r\n"}
        self.assertEqual([content for _, content in left if content is not None
                          and (split_read(content)[0] not in lines or split_read(content)[1].strip(b" "))], [],
                         "a kill left something other than one whole line and blanks")
        if not delete_each_word:
            self.assertEqual([names for names, _ in left if names != ["result.log"]], [], "result.log went")

    def test_kill_with_the_file_there(self):
        self.kill_during_a_burst(delete_each_word=False)

    def test_kill_while_the_host_deletes_each_word(self):
        self.kill_during_a_burst(delete_each_word=True)


if __name__ == "__main__":
    unittest.main()
