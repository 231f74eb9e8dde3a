"""Plays the host application: starts the suite's real executables under a
private X server with a window manager, drives them with xdotool and wmctrl,
and reads what they leave in result.log.

Every test gets its own display (Xvfb picks a free one) and its own fresh
working directory, so cases may run in parallel.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from typing import NamedTuple

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BIN_DIR = os.environ.get("SUITE_BIN_DIR", os.path.join(ROOT, "build", "bin"))
ARTIFACTS = os.environ.get("SUITE_E2E_ARTIFACTS")  # screenshots land here when set

RESULT = "result.log"


class SuiteProgram(NamedTuple):
    """One line of programs.txt: a program as the host application starts and ends it."""
    name: str
    caption: str
    sample: str  # the sample input's path in the source tree, or ""
    folder: str  # "working directory" or "beside the executable"
    first_keys: list  # xdotool key names pressed before a screenshot
    ended_by: str  # "key NAME" or "click X Y"
    result: bytes  # what result.log holds once it has been ended so
    client_size: tuple  # (width, height) of its window's client area
    what: str  # a few words for its user, as the install texts say them

    @property
    def beside_executable(self):
        return self.folder == "beside the executable"

    def end(self, window):
        """Ends the program as its user does."""
        how, *args = self.ended_by.split()
        if how == "key":
            window.key(*args)
        else:
            window.click(*(int(value) for value in args))


def read_programs(path=os.path.join(ROOT, "programs.txt")):
    programs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, caption, sample, folder, keys, ended_by, result, size, what = (
                field.strip() for field in line.split("|"))
            programs.append(SuiteProgram(name, caption, "" if sample == "-" else sample, folder,
                                         [] if keys == "-" else keys.split(), ended_by, result.encode() + b"\r\n",
                                         tuple(int(value) for value in size.split("x")), what))
    return programs


PROGRAMS = read_programs()


def wait_until(predicate, timeout=10.0, interval=0.02):
    """Polls predicate until it returns something truthy; returns that or None."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def read_bytes(path):
    """The file's bytes, or None when it does not exist."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def read_pixels(path):
    """(width, height, pixel(x, y) -> (r, g, b) in 0..255) of any image ImageMagick reads."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    width, height = (int(v) for v in size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout

    def pixel(x, y):
        i = 3 * (y * width + x)
        return raw[i], raw[i + 1], raw[i + 2]
    return width, height, pixel


def coloured_pixels(path):
    """How many pixels of an image are clearly coloured (not black, white or grey):
    the chart's lines and the like, never its text or frame."""
    width, height, pixel = read_pixels(path)
    return sum(1 for y in range(height) for x in range(width) if max(pixel(x, y)) - min(pixel(x, y)) > 60)


class Display:
    """An Xvfb server with openbox on it, for one test."""

    def __init__(self, width=1024, height=768):
        self.width, self.height = width, height
        self.xvfb = None
        self.wm = None
        self.name = None

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The window manager owns the screen once it answers wmctrl.
        if not wait_until(lambda: self.run(["wmctrl", "-m"], check=False).returncode == 0, 10):
            raise RuntimeError("openbox did not start")
        return self

    def __exit__(self, *exc):
        for proc in (self.wm, self.xvfb):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()

    def env(self, extra=None):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env["DISPLAY"] = self.name
        # No session bus: without one, every Qt program on a fresh display would
        # have libdbus autolaunch a bus for it (dbus-launch, which grabs the X
        # server, a daemon that outlives the program, a file in ~/.dbus named
        # after the display's number, which the next test's display reuses), and
        # the accessibility bridge would wait on that bus, and on the
        # accessibility bus it activates, before the window shows: shared state
        # between tests that run at once, and a window late by a D-Bus timeout
        # on a busy machine. The programs work without a bus, as on Windows.
        env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.setdefault("XDG_RUNTIME_DIR", tempfile.gettempdir())
        # A value of None in extra takes the variable away.
        for name, value in (extra or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def run(self, args, check=True):
        return subprocess.run(args, env=self.env(), check=check, capture_output=True, text=True, timeout=30)

    def screenshot(self, path):
        """The whole screen as a PNG."""
        self.run(["import", "-window", "root", path])
        return path


class Window:
    """A top-level window found by its caption."""

    def __init__(self, display, wid):
        self.display = display
        self.id = wid

    def geometry(self):
        """(x, y, width, height) of the client area, in screen pixels."""
        out = self.display.run(["xdotool", "getwindowgeometry", "--shell", self.id]).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def title(self):
        return self.display.run(["xdotool", "getwindowname", self.id]).stdout.rstrip("\n")

    def client_size(self):
        return self.geometry()[2:]

    def activate(self):
        self.display.run(["xdotool", "windowactivate", "--sync", self.id], check=False)
        self.display.run(["xdotool", "windowfocus", "--sync", self.id], check=False)

    def key(self, *keys, delay_ms=30):
        """Presses keys (xdotool names: Return, Escape, Up, period, x) on the focused window."""
        self.activate()
        self.display.run(["xdotool", "key", "--delay", str(delay_ms), *keys])

    def type(self, text, delay_ms=30):
        self.activate()
        self.display.run(["xdotool", "type", "--delay", str(delay_ms), "--", text])

    def click(self, x, y, button=1, repeat=1):
        """Clicks at client-area pixel (x, y)."""
        self.activate()
        self.display.run(["xdotool", "mousemove", "--window", self.id, str(x), str(y),
                          "click", "--repeat", str(repeat), "--delay", "80", str(button)])

    def double_click(self, x, y):
        self.click(x, y, repeat=2)

    def close_box(self):
        """Closes the window as its close box does, through the window manager."""
        self.display.run(["wmctrl", "-i", "-c", self.id])

    def resize(self, width, height):
        self.display.run(["xdotool", "windowsize", "--sync", self.id, str(width), str(height)], check=False)

    def screenshot(self, path):
        self.display.run(["import", "-window", self.id, path])
        return path


class Program:
    """One real executable of the suite, started as the host application does."""

    def __init__(self, display, executable, cwd, env=None, wrapper=None, own_windows=True):
        self.display = display
        # Only windows of this process count as its own (a wrapper execs the
        # program in its place); wine's programs run in processes of its own.
        self.own_windows = own_windows
        args = list(wrapper or []) + [executable]
        self._output = None
        self.proc = subprocess.Popen(args, cwd=cwd, env=display.env(env),
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def owns(self, window):
        """Whether the window belongs to this process or one it started (a
        wrapper that waits for the program, as FULL_DISK's shell does)."""
        result = self.display.run(["xdotool", "getwindowpid", window.id], check=False)
        pid = int(result.stdout) if result.stdout.strip().isdigit() else 0
        while pid > 1:
            if pid == self.proc.pid:
                return True
            try:
                with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
                    pid = int(f.read().rsplit(")", 1)[1].split()[1])  # the parent's
            except (OSError, ValueError, IndexError):
                return False
        return False

    def window(self, caption, timeout=15):
        """Waits for the visible window of this program with exactly this
        caption. xdotool's search ignores case, so a message box captioned with
        the program's name ("plotwell") matches "Plotwell" too: only the exact
        title counts. tools and sample share their caption: a window of
        another program, never this one's, is left alone."""
        seen = []

        def find():
            result = self.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$"],
                                      check=False)
            windows = [Window(self.display, wid) for wid in result.stdout.split()]
            if self.own_windows:
                windows = [window for window in windows if self.owns(window)]
            seen[:] = [window.title() for window in windows]
            exact = [window for window in windows if window.title() == caption]
            return exact[-1] if exact else None
        window = wait_until(find, timeout, 0.05)
        if window:
            return window
        if seen:
            raise AssertionError(f"window caption is {seen[-1]!r}, not {caption!r}")
        raise AssertionError(f"no window {caption!r} appeared; output: {self.output()}")

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=10):
        """The exit code, or None if the process is still running after timeout."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        """What the program printed; complete once it has ended."""
        if self.running():
            return "(still running)"
        if self._output is None:
            self._output = self.proc.stdout.read().decode(errors="replace") if self.proc.stdout else ""
        return self._output

    def sanitizer_report(self):
        """The first line of an AddressSanitizer, LeakSanitizer or UBSan report, if any."""
        for line in self.output().splitlines():
            if "ERROR: AddressSanitizer" in line or "ERROR: LeakSanitizer" in line or "runtime error:" in line:
                return line
        return None

    def stop(self):
        if self.running():
            self.proc.send_signal(signal.SIGTERM)
            if self.wait_exit(5) is None:
                self.proc.kill()
                self.proc.wait()
        self.output()
        if self.proc.stdout:
            self.proc.stdout.close()


class HostTestCase(unittest.TestCase):
    """A test case with its own display and working directory.

    self.workdir is a fresh empty folder; self.start(name) starts build/bin/name
    there (or in cwd=...); programs still running at the end are stopped.
    """

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="e2e-")
        self._screenshots = tempfile.TemporaryDirectory(prefix="e2e-screenshots-")
        self.workdir = self._tmp.name
        self.display = Display()
        self.display.__enter__()
        self._programs = []

    def tearDown(self):
        for program in self._programs:
            program.stop()
        self.display.__exit__(None, None, None)
        self._tmp.cleanup()
        self._screenshots.cleanup()
        # A sanitized build's report fails the case that produced it.
        for program in self._programs:
            report = program.sanitizer_report()
            if report:
                self.fail(f"sanitizer report: {report}\n{program.output()[-4000:]}")

    def executable(self, name):
        return os.path.abspath(os.path.join(BIN_DIR, name))

    def start(self, name, cwd=None, executable=None, env=None, wrapper=None):
        program = Program(self.display, executable or self.executable(name), cwd or self.workdir, env, wrapper)
        self._programs.append(program)
        return program

    def path(self, *parts):
        return os.path.join(self.workdir, *parts)

    def write(self, relative, data):
        path = self.path(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())
        return path

    def result(self, folder=None):
        return read_bytes(os.path.join(folder or self.workdir, RESULT))

    def assertResult(self, expected, folder=None, timeout=5):
        """Waits until result.log holds exactly the expected bytes."""
        wait_until(lambda: self.result(folder) == expected, timeout)
        self.assertEqual(self.result(folder), expected)

    def assertEnds(self, program, timeout=10):
        self.assertIsNotNone(program.wait_exit(timeout), "the program did not end")

    def assertStaysOpen(self, program, seconds=0.5):
        time.sleep(seconds)
        self.assertTrue(program.running(), "the program ended")

    def keep_screenshot(self, window_or_display, name):
        """Saves a screenshot under SUITE_E2E_ARTIFACTS (or else a folder of the
        case's own, never its working directory, whose files a case may check)
        and returns its path."""
        folder = ARTIFACTS or self._screenshots.name
        os.makedirs(folder, exist_ok=True)
        return window_or_display.screenshot(os.path.join(folder, name))

    def copy_executable(self, name, folder):
        """A copy of build/bin/name in folder, for programs that work beside their executable."""
        os.makedirs(folder, exist_ok=True)
        target = os.path.join(folder, name)
        shutil.copy2(self.executable(name), target)
        return target
