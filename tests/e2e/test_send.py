"""send, driven as a user at the host's machine drives it, with a pseudo-terminal
standing in for serial port 1.

Each program runs in a private mount namespace in which the pseudo-terminal's
slave is bind-mounted over /dev/ttyS0, so the real program opens its fixed port
while the machine's own /dev/ttyS0 is never touched. If the bind fails the
program is not started at all.
"""

import os
import select
import shlex
import socket
import stat
import struct
import subprocess
import termios
import threading
import time
import tty
import unittest

from harness import HostTestCase, wait_until

PORT_ONE = "/dev/ttyS0"
CAPTION = "PC Send Messages"


def packet(number):
    """The nine bytes for a message number, worked out by hand from the frame rule."""
    m = number % 256
    c = (0xF7 + m) % 256
    return bytes([0x55, 0xFF, 0x00, 0xF7, 0x08, m, m ^ 0xFF, c, c ^ 0xFF])


class PseudoTerminal:
    """A pty pair; the test keeps the slave open too, so the line is never hung up.
    The slave is raw, as a serial port nobody has open: bytes sent to it wait in its
    input and are not echoed back by the terminal.

    answer_as(kind) puts a peer on the line that reads everything written to it:
    "tower" repeats every byte at once, as an infrared tower does; "silent" repeats
    nothing (no tower, or an adapter that does not echo); "changed" repeats each
    packet with its message byte changed, as disturbed light would; "slow" repeats
    every byte, but only 100 ms after it came, as a tower behind a slow adapter
    might. What the peer read is what read() returns."""

    PACKET = 9

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self._peer = None
        self._kind = None
        self._stop = threading.Event()
        self._arrived = threading.Condition()
        self._received = bytearray()
        # Called by the peer once a packet has come whole, before its echo.
        self.after_packet = None

    def answer_as(self, kind):
        """Puts a peer of that kind on the line; one already there stays (one kind per line)."""
        assert kind in ("tower", "silent", "changed", "slow")
        if self._peer:
            assert self._kind == kind
            return
        self._kind = kind
        self._peer = threading.Thread(target=self._answer, args=(kind,), daemon=True)
        self._peer.start()

    def _answer(self, kind):
        position = 0
        while not self._stop.is_set():
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if not ready:
                continue
            try:
                data = os.read(self.master, 1024)
            except OSError:
                return
            echo = bytearray()
            if kind == "slow":
                time.sleep(0.1)
            packets_ended = False
            for byte in data:
                if kind in ("tower", "slow"):
                    echo.append(byte)
                elif kind == "changed":
                    echo.append(byte ^ 0x01 if position == 5 else byte)
                position = (position + 1) % self.PACKET
                packets_ended = packets_ended or position == 0
            if packets_ended and self.after_packet:
                self.after_packet()
            if echo:
                os.write(self.master, bytes(echo))
            with self._arrived:
                self._received += data
                self._arrived.notify_all()

    def close(self):
        self._stop.set()
        if self._peer:
            self._peer.join()
        os.close(self.slave)
        os.close(self.master)

    def read(self, count, timeout=5.0):
        """Up to count bytes that arrive before the deadline."""
        if self._peer:
            with self._arrived:
                self._arrived.wait_for(lambda: len(self._received) >= count, timeout)
                data = bytes(self._received[:count])
                del self._received[:count]
                return data
        data = b""
        deadline = time.monotonic() + timeout
        while len(data) < count:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                break
            ready, _, _ = select.select([self.master], [], [], remaining)
            if ready:
                data += os.read(self.master, 1024)
        return data

    def pending(self, wait=0.5):
        return self.read(1 << 16, wait)

    def stop_taking(self):
        """Stops the line taking data, as a peer holding it off or an adapter that
        no longer sends leaves it: nothing written on the slave is taken from now
        on. The stop is the terminal's own (suspended output), so it holds through
        whatever the program opening the port does there, new settings or flushed
        queues."""
        termios.tcflow(self.slave, termios.TCOOFF)


# The serial lock folder (/var/lock, on Debian a link to /run/lock) is the
# system's, shared by every mount namespace: each program gets a private one,
# so sends of tests running side by side never see each other's locks.
PRIVATE_LOCKS = 'mount -t tmpfs tmpfs "$(readlink -f /var/lock)"'


def bound_over_port_one(source, lock_folder=None):
    """A wrapper that starts the program with source bind-mounted over port 1, and
    lock_folder (when given) over the serial lock folder."""
    locks = PRIVATE_LOCKS
    if lock_folder:
        locks = f'mount --bind {shlex.quote(lock_folder)} "$(readlink -f /var/lock)"'
    script = f"{locks} && mount --bind {shlex.quote(source)} {PORT_ONE} && exec \"$0\""
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", script]


def without_port_one(saved_dev, usb_adapter=None):
    """A wrapper that starts the program on a /dev that has no ttyS0: a fresh tmpfs
    with only the device nodes a desktop program needs bound back from the real one,
    and usb_adapter (a pty's path) as /dev/ttyUSB0 when given."""
    saved = shlex.quote(saved_dev)
    nodes = " ".join(["null", "zero", "full", "random", "urandom", "tty"])
    adapter = ""
    if usb_adapter:
        source = shlex.quote(os.path.join(saved_dev, os.path.relpath(usb_adapter, "/dev")))
        adapter = f"touch /dev/ttyUSB0 && mount --bind {source} /dev/ttyUSB0 && "
    script = (f"{PRIVATE_LOCKS} && mount --rbind /dev {saved} && mount -t tmpfs tmpfs /dev && "
              f"for n in {nodes}; do touch /dev/$n && mount --bind {saved}/$n /dev/$n || exit 1; done && "
              f"mkdir /dev/pts /dev/shm && mount --rbind {saved}/pts /dev/pts && "
              f"mount --rbind {saved}/shm /dev/shm && {adapter}test ! -e {PORT_ONE} && exec \"$0\"")
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", script]


class SendTestCase(HostTestCase):
    def setUp(self):
        super().setUp()
        self.pty = PseudoTerminal()
        self.addCleanup(self.pty.close)

    def start_on_pty(self, peer="tower", lock_folder=None):
        """Starts send on the pty with a peer of that kind (None: nothing reads the line)."""
        if peer:
            self.pty.answer_as(peer)
        program = self.start("send", wrapper=bound_over_port_one(self.pty.path, lock_folder))
        return program, program.window(CAPTION)

    def send(self, window, keys):
        """Types keys (xdotool names) into the entry and presses Enter."""
        if keys:
            window.key(*keys)
        window.key("Return")

    def message_box(self, program):
        return program.window("send", timeout=10)

    def visible_windows(self, program):
        result = self.display.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.proc.pid)],
                                  check=False)
        return len(result.stdout.split())

    def assertMessageBoxGone(self):
        self.assertTrue(wait_until(lambda: not self.display.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^send$"], check=False).stdout.strip(), 5))


class SendingTest(SendTestCase):
    def test_numbers_one_after_another_reach_the_line_whole(self):
        program, window = self.start_on_pty()
        self.assertEqual(window.client_size(), (279, 103))
        for number in ("0", "9", "255", "17", "200"):
            with self.subTest(number=number):
                window.type(number)
                window.key("Return")
                self.assertEqual(self.pty.read(9).hex(" "), packet(int(number)).hex(" "))
        self.keep_screenshot(window, "send-after-200.png")
        self.assertEqual(self.pty.pending(), b"")
        self.assertTrue(program.running())

    def test_empty_entry_sends_message_zero(self):
        _, window = self.start_on_pty()
        window.key("Return")
        self.assertEqual(self.pty.read(9), packet(0))

    def test_key_filter_on_real_keys(self):
        cases = [
            ("2, 5, 6 leaves 25", ["2", "5", "6"], 25),
            ("3, 0, 0 leaves 30", ["3", "0", "0"], 30),
            ("letters, minus, point, blank are swallowed", ["a", "minus", "4", "period", "space", "Z"], 4),
            ("Backspace works", ["1", "2", "BackSpace", "7"], 17),
            ("caret before the 1 of 12: 9 is judged on 912 and refused", ["1", "2", "Home", "9"], 12),
            ("caret between 1 and 2: 9 gives 192", ["1", "2", "Left", "9"], 192),
            ("all of 25 selected: 9 is judged on 259 and refused", ["2", "5", "shift+Home", "9"], 25),
            ("caret before the 2 of 26: 1 is judged on 261 and refused", ["2", "6", "Home", "1"], 26),
            ("all of 25 selected: 5 replaces it", ["2", "5", "shift+Home", "5"], 5),
            ("Ctrl+V does not paste", ["8", "ctrl+v"], 8),
        ]
        program, window = self.start_on_pty()
        for name, keys, number in cases:
            with self.subTest(name):
                self.send(window, keys)
                self.assertEqual(self.pty.read(9).hex(" "), packet(number).hex(" "))
        self.assertTrue(program.running())


class FailureTest(SendTestCase):
    def context_menu(self, program, window, accelerator):
        """Picks an entry of the text box's context menu by its accelerator key. The
        pointer moves a little each time: a right click where the last menu closed
        opens none."""
        self._menus = getattr(self, "_menus", 0) + 1
        window.click(200 + 10 * (self._menus % 2), 36, button=3)
        self.assertTrue(wait_until(lambda: self.visible_windows(program) > 1, 5), "no context menu appeared")
        self.display.run(["xdotool", "key", accelerator])
        self.assertTrue(wait_until(lambda: self.visible_windows(program) == 1, 5), "the menu stayed open")

    def test_pasted_text_is_judged_where_it_lands(self):
        program, window = self.start_on_pty()
        # Copy 99 through the context menu and paste it after itself: 9999 is refused.
        window.key("9", "9", "shift+Home")
        self.context_menu(program, window, "c")
        window.key("End")
        self.context_menu(program, window, "p")
        self.keep_screenshot(window, "send-paste-refused.png")
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(99).hex(" "))
        # Shift+Insert pastes the clipboard on the emptied entry; a second time it would make 9999.
        window.key("shift+Insert", "shift+Insert", "Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(99).hex(" "))
        # A middle click pastes the selected 25 beside itself: refused too.
        window.key("2", "5", "shift+Home")
        window.click(200, 36, button=2)
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(25).hex(" "))
        # A valid paste goes in: 7 pasted before the 5 of 5 gives 75.
        window.key("7", "shift+Home")
        self.context_menu(program, window, "c")
        window.key("Delete", "5", "Home")
        self.context_menu(program, window, "p")
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(75).hex(" "))
        self.assertEqual(self.pty.pending(), b"")
        self.assertEqual(self.visible_windows(program), 1)
        self.assertTrue(program.running())

    def assertSendIsRefused(self, program, window, keys, screenshot):
        """Types keys and Enter: a message box comes, Enter closes it, the program stays."""
        window.key(*keys, "Return")
        box = self.message_box(program)
        self.keep_screenshot(self.display, screenshot)
        box.key("Return")
        self.assertMessageBoxGone()
        self.assertTrue(program.running())

    def test_port_that_is_no_terminal_shows_the_reason(self):
        not_a_tty = self.write("not-a-tty", b"")
        program = self.start("send", wrapper=bound_over_port_one(not_a_tty))
        window = program.window(CAPTION)
        self.assertSendIsRefused(program, window, ["5"], "send-not-a-terminal.png")
        self.assertEqual(os.path.getsize(not_a_tty), 0)

    def test_missing_port_shows_the_reason_and_the_next_send_tries_again(self):
        saved = self.path("saved-dev")
        os.mkdir(saved)
        program = self.start("send", wrapper=without_port_one(saved))
        window = program.window(CAPTION)
        for attempt in range(2):
            with self.subTest(attempt=attempt):
                window.key("7", "Return")
                box = self.message_box(program)
                if attempt == 0:
                    self.keep_screenshot(self.display, "send-port-missing.png")
                box.key("Return")
                self.assertMessageBoxGone()
                self.assertTrue(program.running())
                window.key("Delete")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"0\r\n")

    def test_missing_port_with_a_usb_adapter_gives_the_command_that_makes_it_port_one(self):
        saved = self.path("saved-dev")
        os.mkdir(saved)
        self.pty.answer_as("tower")
        program = self.start("send", wrapper=without_port_one(saved, usb_adapter=self.pty.path))
        window = program.window(CAPTION)
        self.assertSendIsRefused(program, window, ["7"], "send-port-missing-usb-adapter.png")
        self.assertEqual(self.pty.pending(), b"", "something reached the adapter")
        # The command the message gives, run in the program's own /dev: the
        # number kept in the entry then goes out through the adapter.
        subprocess.run(["nsenter", "--mount", f"--target={program.proc.pid}", "sh", "-c",
                        f"touch {PORT_ONE} && mount --bind /dev/ttyUSB0 {PORT_ONE}"], check=True)
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(7).hex(" "))
        self.assertStaysOpen(program)
        self.assertEqual(self.visible_windows(program), 1, "a message box appeared")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"0\r\n")


class EchoTest(SendTestCase):
    """The tower repeats what it sends; send reads that echo back and tells what it found."""

    def test_echoing_tower_takes_the_message_without_a_word(self):
        program, window = self.start_on_pty("tower")
        window.type("42")
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(42).hex(" "))
        # The entry was cleared: a 5 typed now sends 5, not the refused 425.
        window.type("5")
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(5).hex(" "))
        self.assertStaysOpen(program)
        self.keep_screenshot(self.display, "send-tower-echoed.png")
        self.assertEqual(self.visible_windows(program), 1, "a message box appeared")
        self.assertEqual(self.pty.pending(), b"")

    def assertWarnsAndClearsTheEntry(self, peer, screenshot):
        self.write("result.log", b"an older, longer result\r\n")
        program, window = self.start_on_pty(peer)
        window.type("42")
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(42).hex(" "))
        box = self.message_box(program)
        self.keep_screenshot(self.display, screenshot)
        box.key("Return")
        self.assertMessageBoxGone()
        self.assertTrue(program.running())
        # The entry was cleared as after every send: the number typed again goes out again.
        window.type("42")
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(42).hex(" "))
        self.message_box(program).key("Return")
        self.assertMessageBoxGone()
        self.assertEqual(self.pty.pending(), b"")
        self.assertEqual(self.result(), b"an older, longer result\r\n")
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"0\r\n")

    def test_silent_line_warns_that_no_tower_answered(self):
        self.assertWarnsAndClearsTheEntry("silent", "send-no-tower.png")

    def test_changed_echo_warns_of_disturbed_light(self):
        self.assertWarnsAndClearsTheEntry("changed", "send-wrong-echo.png")

    def test_input_during_a_send_is_handled_after_it_in_order(self):
        """A second Enter or the second click of a double-click on "send", made while
        the first send waits for a slow echo, sends the cleared entry after it."""
        program, window = self.start_on_pty("slow")
        for how in ("two Enters", "double-click on send"):
            with self.subTest(how):
                window.type("42")
                if how == "two Enters":
                    window.key("Return", "Return", delay_ms=20)
                else:
                    window.double_click(180, 88)
                self.assertEqual(self.pty.read(9).hex(" "), packet(42).hex(" "))
                self.assertEqual(self.pty.read(9).hex(" "), packet(0).hex(" "))
                self.assertEqual(self.pty.pending(), b"")
        # Digits typed during a send land in the entry once it has ended; those
        # typed after a second Enter, once the send that Enter asked for has.
        window.key("1", "Return", "2", "5", delay_ms=20)
        self.assertEqual(self.pty.read(9).hex(" "), packet(1).hex(" "))
        self.assertStaysOpen(program)
        window.key("Return", "Return", "7", delay_ms=20)
        self.assertEqual(self.pty.read(9).hex(" "), packet(25).hex(" "))
        self.assertEqual(self.pty.read(9).hex(" "), packet(0).hex(" "))
        self.assertStaysOpen(program)
        window.key("Return")
        self.assertEqual(self.pty.read(9).hex(" "), packet(7).hex(" "))
        self.assertEqual(self.pty.pending(), b"")
        self.assertEqual(self.visible_windows(program), 1, "a message box appeared")


class LockTest(SendTestCase):
    """Whatever stands at port 1's lock file, send answers at once: it takes the
    port when no running program holds it, and otherwise refuses with a message
    (whose words the window's own tests read) and leaves the lock as it was."""

    ANSWER_WITHIN = 3.0

    def lock_cases(self, live, gone):
        """(name, what makes the lock at a path, whether the packet goes out)."""
        host = socket.gethostname()
        fifo = self.path("elsewhere", "fifo")
        os.makedirs(os.path.dirname(fifo), exist_ok=True)
        os.mkfifo(fifo)

        def content(data):
            def make(path):
                with open(path, "wb") as file:
                    file.write(data)
            return make
        forms = [
            ("ten-character text", lambda pid: f"{pid:10d}\n".encode()),
            ("binary", lambda pid: struct.pack("=i", pid)),
            ("PID name user", lambda pid: f"{pid:10d} minicom root\n".encode()),
            ("Qt's form", lambda pid: f"{pid}\nminicom\n{host}\n".encode()),
        ]
        cases = []
        for form, data in forms:
            cases.append((f"{form}, live", content(data(live)), False))
            cases.append((f"{form}, stale", content(data(gone)), True))
        cases += [
            ("PID 1, live", content(b"         1\n"), False),
            ("a FIFO", os.mkfifo, False),
            ("a link to a FIFO", lambda path: os.symlink(fifo, path), False),
            ("a link to /dev/zero", lambda path: os.symlink("/dev/zero", path), False),
            ("a folder", os.mkdir, False),
            ("a dangling link", lambda path: os.symlink(self.path("no-such-file"), path), True),
            ("empty", content(b""), False),
            ("hello", content(b"hello\n"), False),
            ("PID 0", content(b"         0\n"), False),
        ]
        return cases

    @staticmethod
    def snapshot(path):
        """What stands at path, for telling whether it was left as it was."""
        if not os.path.lexists(path):
            return None
        mode = os.lstat(path).st_mode
        if stat.S_ISLNK(mode):
            return ("link", os.readlink(path))
        if stat.S_ISREG(mode):
            with open(path, "rb") as file:
                return ("file", file.read())
        return ("kind", stat.S_IFMT(mode))

    def test_every_kind_of_lock_is_answered_at_once(self):
        holder = subprocess.Popen(["sleep", "60"])
        self.addCleanup(holder.wait)
        self.addCleanup(holder.kill)
        gone = int(subprocess.run(["sh", "-c", "echo $$"], capture_output=True, check=True).stdout)
        for number, (name, make, goes_out) in enumerate(self.lock_cases(holder.pid, gone)):
            with self.subTest(name):
                folder = self.path(f"locks-{number}")
                os.mkdir(folder)
                lock = os.path.join(folder, "LCK..ttyS0")
                make(lock)
                before = self.snapshot(lock)
                program, window = self.start_on_pty("tower", lock_folder=folder)
                try:
                    self.assertLockIsAnswered(program, window, lock, before, goes_out, name)
                finally:
                    program.stop()

    def assertLockIsAnswered(self, program, window, lock, before, goes_out, name):
        window.key("7", "Return")
        if goes_out:
            self.assertEqual(self.pty.read(9, self.ANSWER_WITHIN).hex(" "), packet(7).hex(" "))
            self.assertStaysOpen(program)
            self.assertEqual(self.visible_windows(program), 1, "a message box appeared")
            self.assertIsNone(self.snapshot(lock), "the stale lock was left")
        else:
            self.assertTrue(wait_until(lambda: self.visible_windows(program) > 1, self.ANSWER_WITHIN),
                            f"no message within {self.ANSWER_WITHIN} s")
            box = self.message_box(program)
            picture = "".join(c if c.isalnum() else "-" for c in name)
            self.keep_screenshot(self.display, f"send-lock-{picture}.png")
            box.key("Return")
            self.assertMessageBoxGone()
            self.assertEqual(self.pty.pending(), b"", "the packet went out on a locked port")
            self.assertEqual(self.snapshot(lock), before, "the lock was not left as it was")
        # The window answers: Esc closes it as ever.
        window.key("Escape")
        self.assertEnds(program)
        self.assertResult(b"0\r\n")


class StuckPortTest(SendTestCase):
    def test_esc_during_a_stuck_send_closes_the_window_after_it(self):
        self.write("result.log", b"an older, longer result\r\n")
        self.pty.stop_taking()
        program, window = self.start_on_pty(peer=None)
        window.key("5", "Return")
        time.sleep(0.5)  # the send is waiting on the port now; the window takes Esc meanwhile
        window.key("Escape")
        self.keep_screenshot(self.display, "send-stuck-port.png")
        self.assertEqual(self.result(), b"an older, longer result\r\n")
        self.assertTrue(program.running())
        box = self.message_box(program)
        self.keep_screenshot(self.display, "send-stuck-port-message.png")
        box.key("Return")
        self.assertEnds(program)
        self.assertResult(b"0\r\n")


class ClosingTest(SendTestCase):
    def test_every_way_of_closing_writes_zero(self):
        for how in ("Quit button", "Esc", "close box"):
            with self.subTest(how):
                self.write("result.log", b"an older, longer result\r\n")
                program, window = self.start_on_pty()
                if how == "Quit button":
                    window.click(40, 88)
                elif how == "Esc":
                    window.key("Escape")
                else:
                    window.close_box()
                self.assertEnds(program)
                self.assertResult(b"0\r\n")


if __name__ == "__main__":
    unittest.main()
