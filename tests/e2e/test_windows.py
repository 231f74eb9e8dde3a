"""The Windows programs, as a Windows user installs and the host starts them:
the zip unpacked into a fresh folder, each program run from there under wine
(a fresh WINEPREFIX, one Xvfb and window manager for the run), send's COM1 a
pseudo-terminal (test_send's, with its tower and silent peers) bound over
/dev/ttyS0 (wine's COM1) in a private mount namespace of this test process.

The zip is SUITE_WINDOWS_ZIP, or build-win/rcx-suite-*-win64.zip of this tree
(scripts/test-windows makes it); without it, or without wine, every case is
skipped and says why.
"""

import ctypes
import glob
import os
import shutil
import subprocess
import tempfile
import termios
import threading
import time
import unittest
import zipfile

from harness import PROGRAMS, ROOT, Display, Program, Window, coloured_pixels, read_bytes, read_pixels, wait_until
from test_send import PORT_ONE, PseudoTerminal, packet

WINE = os.environ.get("SUITE_WINE", "/usr/lib/wine/wine64")


def windows_zip():
    given = os.environ.get("SUITE_WINDOWS_ZIP")
    if given:
        return given if os.path.isfile(given) else None
    found = sorted(glob.glob(os.path.join(ROOT, "build-win", "rcx-suite-*-win64.zip")))
    return found[-1] if found else None


def private_mount_namespace():
    """Puts this process (and so wine and its server, started later) in a mount
    namespace of its own, where the cases bind a pty over /dev/ttyS0 and mount
    small or read-only folders. The reason it cannot, or None."""
    if os.geteuid() != 0:
        return "binding a pseudo-terminal over /dev/ttyS0 needs root"
    if threading.active_count() > 1:
        return "the mount namespace must be entered before any thread starts"
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(0x00020000) != 0:  # CLONE_NEWNS
        return f"unshare: {os.strerror(ctypes.get_errno())}"
    result = subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True, text=True)
    return f"mount --make-rprivate /: {result.stderr.strip()}" if result.returncode else None


def forget_parity(pty):
    """A pty keeps PARODD but drops PARENB, and wine refuses to set odd parity
    again over that remainder (ERROR_INVALID_PARAMETER): cleared after each
    packet, as a real port's driver never leaves it, so every send opens afresh."""
    attributes = termios.tcgetattr(pty.slave)
    attributes[0] &= ~termios.INPCK
    attributes[2] &= ~termios.PARODD
    termios.tcsetattr(pty.slave, termios.TCSANOW, attributes)


class Run:
    """What the cases share: the unpacked zip, the wine prefix, the display, the line."""
    skip_reason = None
    port_reason = None
    display = None
    temp = None
    install = None
    env = None
    boot_seconds = None


def setUpModule():
    archive = windows_zip()
    if not archive:
        Run.skip_reason = "no Windows zip (scripts/build-windows, then cpack in build-win/, makes it)"
    elif not os.access(WINE, os.X_OK):
        Run.skip_reason = f"no wine at {WINE} (Debian's wine64)"
    if Run.skip_reason:
        raise unittest.SkipTest(Run.skip_reason)
    Run.port_reason = private_mount_namespace()
    Run.temp = tempfile.TemporaryDirectory(prefix="e2e-windows-")
    Run.install = os.path.join(Run.temp.name, "host")
    with zipfile.ZipFile(archive) as z:
        z.extractall(Run.install)
    Run.display = Display().__enter__()
    prefix = os.path.join(Run.temp.name, "wineprefix")
    Run.env = {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
    started = time.monotonic()
    # Booted, with Windows' fonts in its Fonts folder, as a Windows user's machine has them.
    subprocess.run([os.path.join(ROOT, "cmake", "make-wine-prefix"), prefix], env=Run.display.env(Run.env),
                   capture_output=True, timeout=120, check=True)
    Run.boot_seconds = time.monotonic() - started


def tearDownModule():
    if Run.env:
        subprocess.run([os.path.join(os.path.dirname(WINE), "wineserver"), "-k"],
                       env=Run.display.env(Run.env), capture_output=True)
    if Run.display:
        Run.display.__exit__(None, None, None)
    if Run.temp:
        Run.temp.cleanup()


class WineTestCase(unittest.TestCase):
    """A case with a fresh working directory; programs run from the unpacked zip."""

    def setUp(self):
        self._work = tempfile.TemporaryDirectory(prefix="work-", dir=Run.temp.name)
        self.workdir = self._work.name
        self._programs = []
        for leftover in ("result.log", "data.txt"):
            path = os.path.join(Run.install, leftover)
            if os.path.exists(path):
                os.remove(path)

    def tearDown(self):
        for program in self._programs:
            program.stop()
        self._work.cleanup()

    def start(self, name, cwd=None):
        program = Program(Run.display, os.path.join(Run.install, name + ".exe"), cwd or self.workdir, Run.env,
                          wrapper=[WINE], own_windows=False)
        self._programs.append(program)
        return program

    def path(self, *parts):
        return os.path.join(self.workdir, *parts)

    def result(self, folder=None):
        return read_bytes(os.path.join(folder or self.workdir, "result.log"))

    def assertResult(self, expected, folder=None, timeout=10):
        wait_until(lambda: self.result(folder) == expected, timeout)
        self.assertEqual(self.result(folder), expected)

    def assertEnds(self, program, timeout=20):
        self.assertIsNotNone(program.wait_exit(timeout), "the program did not end")

    def keep_screenshot(self, window, name):
        """Saves a screenshot under SUITE_E2E_ARTIFACTS, or else beside the
        working directories, never in one: a case may check what its folder holds."""
        folder = os.environ.get("SUITE_E2E_ARTIFACTS") or os.path.join(Run.temp.name, "screenshots")
        os.makedirs(folder, exist_ok=True)
        return window.screenshot(os.path.join(folder, name))

    def visible(self, caption):
        """The visible windows of exactly that caption (xdotool's search ignores case)."""
        result = Run.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$"], check=False)
        windows = [Window(Run.display, wid) for wid in result.stdout.split()]
        return [window for window in windows if window.title() == caption]


class EveryProgramTest(WineTestCase):
    def test_each_starts_from_the_zip_and_ends_as_its_user_ends_it(self):
        for suite_program in PROGRAMS:
            with self.subTest(suite_program.name):
                folder = Run.install if suite_program.beside_executable else self.workdir
                if suite_program.sample:
                    shutil.copy(os.path.join(ROOT, suite_program.sample), folder)
                started = time.monotonic()
                program = self.start(suite_program.name)
                window = program.window(suite_program.caption, timeout=30)
                print(f"\n{suite_program.name}: window after {time.monotonic() - started:.2f} s under wine")
                self.assertEqual(window.client_size(), suite_program.client_size)
                if suite_program.first_keys:
                    window.key(*suite_program.first_keys)
                self.keep_screenshot(window, f"windows-{suite_program.name}.png")
                suite_program.end(window)
                self.assertEnds(program)
                self.assertResult(suite_program.result, folder=folder)


class ToolsAndSampleTest(WineTestCase):
    def test_each_tools_button_writes_its_number(self):
        for expected, (x, y) in [(b"1\r\n", (134, 56)), (b"2\r\n", (134, 96)), (b"3\r\n", (134, 136))]:
            with self.subTest(result=expected):
                program = self.start("tools")
                program.window("Form1", timeout=30).click(x, y)
                self.assertEnds(program)
                self.assertResult(expected)

    def test_close_box_leaves_an_older_result_byte_for_byte(self):
        with open(self.path("result.log"), "wb") as f:
            f.write(b"older result\r\n")
        program = self.start("sample")
        program.window("Form1", timeout=30).close_box()
        self.assertEnds(program)
        self.assertEqual(self.result(), b"older result\r\n")


class CloseBoxTest(WineTestCase):
    """Every program of programs.txt closed by its close box over an older
    result.log, and the keys that must leave a window open and write nothing."""
    OLDER = b"older result\r\n"
    CLOSE_BOX_RESULT = {"send": b"0\r\n"}  # the others write nothing

    def test_close_box_over_an_older_result(self):
        if Run.port_reason:  # send's COM1 is made /dev/null in this process's mount namespace
            self.skipTest(Run.port_reason)
        subprocess.run(["mount", "--bind", "/dev/null", PORT_ONE], check=True, capture_output=True)
        self.addCleanup(subprocess.run, ["umount", PORT_ONE], capture_output=True)
        for suite_program in PROGRAMS:
            with self.subTest(suite_program.name):
                folder = Run.install if suite_program.beside_executable else self.workdir
                if suite_program.sample:
                    shutil.copy(os.path.join(ROOT, suite_program.sample), folder)
                with open(os.path.join(folder, "result.log"), "wb") as f:
                    f.write(self.OLDER)
                program = self.start(suite_program.name)
                program.window(suite_program.caption, timeout=30).close_box()
                self.assertEnds(program)
                self.assertEqual(self.result(folder), self.CLOSE_BOX_RESULT.get(suite_program.name, self.OLDER))

    def test_escape_leaves_tools_and_sample_open_and_writes_nothing(self):
        for name in ("tools", "sample"):
            with self.subTest(name):
                with open(self.path("result.log"), "wb") as f:
                    f.write(self.OLDER)
                program = self.start(name)
                window = program.window("Form1", timeout=30)
                window.key("Escape")
                time.sleep(1)
                self.assertTrue(program.running(), "Esc ended it")
                self.assertEqual([w.id for w in self.visible("Form1")], [window.id])
                self.assertEqual(self.result(), self.OLDER)
                window.close_box()
                self.assertEnds(program)
                self.assertEqual(self.result(), self.OLDER)

    def test_pathsketch_never_reads_data_in_the_working_directory(self):
        shutil.copy(os.path.join(ROOT, "pathsketch", "examples", "data.txt"), self.workdir)
        with open(os.path.join(Run.install, "result.log"), "wb") as f:
            f.write(self.OLDER)
        program = self.start("pathsketch")
        program.window("Pathsketch Application", timeout=30).key("Return")
        box = wait_until(lambda: self.visible("pathsketch"), 10)
        self.assertTrue(box, "drawn from the working directory's data.txt")
        box[0].key("Return")
        self.assertEnds(program)
        self.assertEqual(self.result(Run.install), self.OLDER)
        self.assertEqual(os.listdir(self.workdir), ["data.txt"])


class ResultFaultTest(WineTestCase):
    """Where result.log cannot be replaced, the program says so and the older
    line stays byte for byte, with nothing left beside it."""

    def setUp(self):
        if Run.port_reason:  # the same private mount namespace holds the mounts below
            self.skipTest(Run.port_reason)
        super().setUp()
        self._mounts = []

    def tearDown(self):
        for point in reversed(self._mounts):
            subprocess.run(["umount", "-l", point], capture_output=True)
        super().tearDown()

    def mount(self, *args):
        subprocess.run(["mount", *args], check=True, capture_output=True)
        self._mounts.append(args[-1])

    def assertReportedAndKept(self, folder, screenshot):
        older = self.result(folder)
        before = sorted(os.listdir(folder))
        program = self.start("sample", cwd=folder)
        program.window("Form1", timeout=30).click(160, 84)
        box = wait_until(lambda: self.visible("sample"), 10)
        self.assertTrue(box, "no message that the result could not be written")
        self.keep_screenshot(Run.display, screenshot)
        box[0].key("Return")
        self.assertEnds(program)
        self.assertEqual(self.result(folder), older)
        self.assertEqual(sorted(os.listdir(folder)), before)

    def test_read_only_folder(self):
        folder = self.path("read-only")
        os.makedirs(folder)
        with open(os.path.join(folder, "result.log"), "wb") as f:
            f.write(b"older\r\n")
        self.mount("--bind", folder, folder)
        subprocess.run(["mount", "-o", "remount,bind,ro", folder], check=True, capture_output=True)
        self.assertReportedAndKept(folder, "windows-sample-read-only.png")

    def full_disk(self, older=None):
        folder = self.path("full")
        os.makedirs(folder)
        self.mount("-t", "tmpfs", "-o", "size=64k", "tmpfs", folder)
        if older is not None:
            with open(os.path.join(folder, "result.log"), "wb") as f:
                f.write(older)
        try:
            with open(os.path.join(folder, "filler"), "wb") as f:
                while True:
                    f.write(b"x" * 4096)
                    f.flush()
        except OSError:
            pass
        return folder

    def test_full_disk(self):
        self.assertReportedAndKept(self.full_disk(), "windows-sample-full-disk.png")

    def test_full_disk_still_takes_the_line_in_the_older_files_room(self):
        # An older result.log is rewritten in place, in the room it already has.
        folder = self.full_disk(b"an older, longer result\r\n")
        program = self.start("sample", cwd=folder)
        program.window("Form1", timeout=30).click(160, 84)
        self.assertEnds(program)
        self.assertEqual(self.result(folder), b"yes\r\n")
        self.assertEqual(sorted(os.listdir(folder)), ["filler", "result.log"])


class ScreenDpiTest(WineTestCase):
    """The layouts are in twips: at 120 dpi (Windows' 125 %) a window is a
    quarter larger in pixels than at 96."""

    def set_dpi(self, dpi):
        key = "HKCU\\Control Panel\\Desktop"
        subprocess.run([WINE, "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                       env=Run.display.env(Run.env), capture_output=True, check=True)
        # The setting counts for programs started once the server has let go of it.
        subprocess.run([os.path.join(os.path.dirname(WINE), "wineserver"), "-w"], env=Run.display.env(Run.env))

    def test_client_area_scales_with_the_screen(self):
        self.set_dpi(120)
        try:
            for name, caption, size in [("sample", "Form1", (353, 194)), ("send", "PC Send Messages", (349, 129))]:
                with self.subTest(name):
                    program = self.start(name)
                    window = program.window(caption, timeout=30)
                    self.assertEqual(window.client_size(), size)
                    self.keep_screenshot(window, f"windows-{name}-120dpi.png")
                    window.close_box()
                    self.assertEnds(program)
        finally:
            self.set_dpi(96)


class KeyboardTest(WineTestCase):
    def test_order_words_at_every_key_and_esc_ends(self):
        program = self.start("keyboard")
        window = program.window("Virtual Keyboard", timeout=30)
        for key, word in [("Up", b"up"), ("Down", b"down"), ("Left", b"left"), ("Right", b"right"),
                          ("period", b"stop"), ("x", b""), ("KP_Up", b"up")]:
            with self.subTest(key=key):
                window.key(key)
                self.assertResult(word + b"\r\n")
                self.assertTrue(program.running())
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"-1\r\n")


class PlotwellTest(WineTestCase):
    def test_chart_of_the_sample_datalog_and_quit(self):
        shutil.copy(os.path.join(ROOT, "plotwell", "examples", "datalog.dat"), self.workdir)
        program = self.start("plotwell")
        window = program.window("Plotwell", timeout=30)
        shot = self.path("chart.png")
        self.assertTrue(wait_until(lambda: coloured_pixels(window.screenshot(shot)) > 1000, 20, 0.3),
                        "the chart of the log did not appear")
        self.keep_screenshot(window, "windows-plotwell-chart.png")
        self.assertEqual(len(self.visible("plotwell")), 0, "a message box for a sound log")
        window.click(44, 324)  # Quit
        self.assertEnds(program)
        self.assertResult(b"PLOTWELL.exe ended normally\r\n")

    def test_upper_case_name_is_not_the_datalog(self):
        # Windows would open DATALOG.DAT by the name datalog.dat; the lookup
        # takes only the name listed exactly so, as on Linux.
        shutil.copy(os.path.join(ROOT, "plotwell", "examples", "datalog.dat"), self.path("DATALOG.DAT"))
        program = self.start("plotwell")
        window = program.window("Plotwell", timeout=30)
        box = wait_until(lambda: self.visible("plotwell"), 20)
        self.assertTrue(box, "DATALOG.DAT was taken for datalog.dat")
        self.keep_screenshot(Run.display, "windows-plotwell-upper-case-datalog.png")
        box[0].key("Return")
        self.assertTrue(wait_until(lambda: not self.visible("plotwell"), 10))
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"PLOTWELL.exe ended normally\r\n")


def attrib(flag, path):
    """Windows' attrib command on the file, under wine."""
    subprocess.run([WINE, "cmd", "/c", "attrib", flag, "Z:" + path.replace("/", "\\")],
                   env=Run.display.env(Run.env), capture_output=True, check=True)


class PathsketchTest(WineTestCase):
    def test_draws_from_data_beside_the_executable_and_writes_end_there(self):
        with open(os.path.join(Run.install, "data.txt"), "wb") as f:
            f.write(b"100,1,9\r\n100,1,9\r\n")
        program = self.start("pathsketch")
        window = program.window("Pathsketch Application", timeout=30)
        window.key("Return")

        def drawn():
            _, _, pixel = read_pixels(window.screenshot(self.path("path.png")))
            return all(sum(pixel(x, y)) < 3 * 64 for x, y in ((231, 171), (264, 171), (298, 171), (298, 105)))
        self.assertTrue(wait_until(drawn, 10, 0.2), "the path is not where the geometry puts it")
        self.keep_screenshot(window, "windows-pathsketch-drawn.png")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"end\r\n", folder=Run.install)
        self.assertIsNone(self.result())


    def test_hidden_or_system_data_is_not_found(self):
        data = os.path.join(Run.install, "data.txt")
        for flag in ("+h", "+s"):
            with self.subTest(attribute=flag):
                with open(data, "wb") as f:
                    f.write(b"100,1,9\r\n")
                attrib(flag, data)
                program = self.start("pathsketch")
                window = program.window("Pathsketch Application", timeout=30)
                window.key("Return")
                box = wait_until(lambda: self.visible("pathsketch"), 10)
                self.assertTrue(box, f"a data.txt with {flag} was drawn")
                self.keep_screenshot(Run.display, f"windows-pathsketch-data-{flag[1]}.png")
                box[0].key("Return")
                self.assertEnds(program)
                self.assertIsNone(self.result(Run.install))
                attrib(flag.replace("+", "-"), data)
                os.remove(data)

    def test_print_without_a_printer_says_so(self):
        # Wine's prefix has no printer, as a fresh Windows may have none.
        with open(os.path.join(Run.install, "data.txt"), "wb") as f:
            f.write(b"100,1,9\r\n")
        program = self.start("pathsketch")
        window = program.window("Pathsketch Application", timeout=30)
        window.key("Return")  # the drawing, which the print needs
        time.sleep(1)
        window.key("ctrl+p")
        box = wait_until(lambda: self.visible("pathsketch"), 10)
        self.assertTrue(box, "nothing said that no printer is installed")
        self.keep_screenshot(Run.display, "windows-pathsketch-no-printer.png")
        box[0].key("Return")
        self.assertTrue(wait_until(lambda: not self.visible("pathsketch"), 10))
        self.assertTrue(program.running())
        window.key("Escape")
        self.assertEnds(program)


class ZipTest(unittest.TestCase):
    def test_programs_carry_no_debugging_sections(self):
        for suite_program in PROGRAMS:
            with self.subTest(suite_program.name):
                sections = subprocess.run(["objdump", "-h", os.path.join(Run.install, suite_program.name + ".exe")],
                                          capture_output=True, text=True, check=True).stdout
                self.assertNotIn(".debug_", sections)


class SendTest(WineTestCase):
    def setUp(self):
        if Run.port_reason:
            self.skipTest(Run.port_reason)
        super().setUp()
        self.pty = PseudoTerminal()
        self.addCleanup(self.pty.close)
        subprocess.run(["mount", "--bind", self.pty.path, PORT_ONE], check=True, capture_output=True)
        self.addCleanup(subprocess.run, ["umount", PORT_ONE], capture_output=True)

    def read_packet(self):
        data = self.pty.read(9)
        forget_parity(self.pty)
        return data.hex(" ")

    def test_nine_bytes_on_com1_for_an_echoing_tower(self):
        self.pty.answer_as("tower")
        program = self.start("send")
        window = program.window("PC Send Messages", timeout=30)
        for keys, number in [(["4", "2"], 42), (["2", "5", "6"], 25), (["a", "7", "minus"], 7), ([], 0)]:
            with self.subTest(number=number):
                if keys:
                    window.key(*keys)
                window.key("Return")
                self.assertEqual(self.read_packet(), packet(number).hex(" "))
        time.sleep(0.5)
        self.assertEqual(self.visible("send"), [], "a message box for an echoed send")
        self.assertEqual(self.pty.pending(), b"")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"0\r\n")

    def test_silent_line_gets_the_bytes_and_a_warning(self):
        self.pty.answer_as("silent")
        program = self.start("send")
        window = program.window("PC Send Messages", timeout=30)
        window.key("9", "Return")
        self.assertEqual(self.read_packet(), packet(9).hex(" "))
        box = wait_until(lambda: self.visible("send"), 10)
        self.assertTrue(box, "no warning that no tower answered")
        self.keep_screenshot(Run.display, "windows-send-no-tower.png")
        box[0].key("Return")
        self.assertTrue(wait_until(lambda: not self.visible("send"), 10))
        window.close_box()
        self.assertEnds(program)
        self.assertResult(b"0\r\n")
        self.assertEqual(self.pty.pending(), b"")

    def test_keys_and_clicks_during_a_send_come_after_it_in_order(self):
        """Enters and the second click of a double-click made while a send waits
        for a slow echo each send the cleared entry after it: message 0."""
        self.pty.answer_as("slow")
        # The next send may open before this case reads the packet.
        self.pty.after_packet = lambda: forget_parity(self.pty)
        program = self.start("send")
        window = program.window("PC Send Messages", timeout=30)
        window.key("4", "2")
        window.key("Return", "Return", "Return", delay_ms=20)
        for number in (42, 0, 0):
            self.assertEqual(self.read_packet(), packet(number).hex(" "))
        window.key("7")
        window.double_click(180, 88)
        for number in (7, 0):
            self.assertEqual(self.read_packet(), packet(number).hex(" "))
        time.sleep(0.5)
        self.assertEqual(self.pty.pending(), b"")
        self.assertEqual(self.visible("send"), [], "a message box for an echoed send")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"0\r\n")


if __name__ == "__main__":
    unittest.main()
