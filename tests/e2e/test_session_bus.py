"""Started on X without a session bus (a terminal over ssh, a cron job), where
dbus-x11 is installed, every program starts no bus of its own: libdbus would
otherwise autolaunch a dbus-daemon that outlives the program and write
~/.dbus/session-bus/ in the home folder."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import PROGRAMS, ROOT, HostTestCase, wait_until

ADDRESS = "DBUS_SESSION_BUS_ADDRESS"


def processes_with(variable, value):
    """The ids of this user's processes whose environment holds variable=value."""
    wanted = f"{variable}={value}".encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if wanted in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:  # gone meanwhile, or another user's
            pass
    return found


def left_in(folder):
    return [os.path.relpath(os.path.join(top, name), folder)
            for top, dirs, files in os.walk(folder) for name in dirs + files]


class SessionBusTest(HostTestCase):
    def setUp(self):
        super().setUp()
        self.assertTrue(shutil.which("dbus-launch"), "dbus-x11 is not installed (scripts/packages.txt has it)")
        self._address = os.environ.pop(ADDRESS, None)
        self._homes = []

    def tearDown(self):
        for home in self._homes:
            self.end_processes_of(home)
            shutil.rmtree(home, ignore_errors=True)
        if self._address is not None:
            os.environ[ADDRESS] = self._address
        super().tearDown()

    @staticmethod
    def end_processes_of(home):
        """Ends what a case left running: a bus on this display would serve the next case's program."""
        for pid in processes_with("HOME", home):
            os.kill(pid, 15)
        wait_until(lambda: not processes_with("HOME", home), 5)

    def fresh_home(self):
        home = tempfile.mkdtemp(prefix="e2e-bus-home-")
        self._homes.append(home)
        return home

    def test_the_machine_autolaunches_a_bus_for_a_client_without_one(self):
        """What the programs are kept from: any libdbus client here starts a
        daemon for its display and writes the bus's address at home."""
        home = self.fresh_home()
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                        "org.freedesktop.DBus.Peer.Ping"], env=self.display.env({"HOME": home, ADDRESS: None}),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=False)
        self.assertTrue(wait_until(lambda: processes_with("HOME", home), 5), "no bus was autolaunched")
        self.assertIn(".dbus", os.listdir(home))

    def test_no_program_starts_a_bus_or_writes_at_home(self):
        for entry in PROGRAMS:
            with self.subTest(program=entry.name):
                home = self.fresh_home()
                work = tempfile.mkdtemp(dir=self.workdir)
                executable = None
                place = work
                if entry.beside_executable:
                    place = os.path.join(work, "app")
                    executable = self.copy_executable(entry.name, place)
                if entry.sample:
                    shutil.copy(os.path.join(ROOT, entry.sample), place)
                program = self.start(entry.name, cwd=work, executable=executable, env={"HOME": home, ADDRESS: None})
                window = program.window(entry.caption)
                if entry.first_keys:
                    window.key(*entry.first_keys)
                entry.end(window)
                self.assertEnds(program)
                self.assertResult(entry.result, folder=place)
                try:
                    self.assertEqual(left_in(home), [], "written into the home folder")
                    self.assertEqual(processes_with("HOME", home), [], "a process outlived the program")
                finally:
                    self.end_processes_of(home)


if __name__ == "__main__":
    unittest.main()
