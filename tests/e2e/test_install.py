"""The archive as a user installs it: made by cpack from this build, unpacked by
an ordinary user into a folder of their own, and every program started from
there as the host application starts it, as that user."""

import os
import platform
import pwd
import shutil
import subprocess
import tarfile
import tempfile
import unittest

from harness import PROGRAMS, RESULT, ROOT, HostTestCase, read_bytes

BUILD = os.environ.get("SUITE_BUILD_DIR", os.path.join(ROOT, "build"))
VERSION = os.environ.get("SUITE_VERSION", "")
NAME = f"rcx-suite-{VERSION}-Linux-{platform.machine()}"
# What the archive carries of docs/: the user guides and the host contract.
USER_GUIDES = ("chart.md", "map.md", "send.md", "host-contract.md", "windows.md")


def ordinary_user():
    """(uid, gid, wrapper that runs a command as that user), or a reason why none can be had."""
    if os.getuid() != 0:
        return os.getuid(), os.getgid(), []
    if not shutil.which("setpriv"):
        return "needs setpriv to run the programs as an ordinary user"
    try:
        user = pwd.getpwnam("nobody")
    except KeyError:
        return "needs the user nobody to run the programs as an ordinary user"
    return user.pw_uid, user.pw_gid, ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                                      "--clear-groups", "--"]


USER = ordinary_user()


def section_names(path):
    out = subprocess.run(["readelf", "-SW", path], check=True, capture_output=True, text=True).stdout
    return {word for line in out.splitlines() if "]" in line for word in line.split("]", 1)[1].split()[:1]}


@unittest.skipIf(isinstance(USER, str), USER if isinstance(USER, str) else "")
@unittest.skipUnless(VERSION, "needs SUITE_VERSION (set by ctest)")
class InstalledArchiveTest(HostTestCase):
    @classmethod
    def setUpClass(cls):
        cls._dist = tempfile.TemporaryDirectory(prefix="e2e-dist-")
        os.chmod(cls._dist.name, 0o755)  # the user unpacks it from here
        made = subprocess.run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "TGZ",
                               "-B", cls._dist.name], capture_output=True, text=True, timeout=300)
        if made.returncode != 0:
            raise AssertionError(f"cpack failed:\n{made.stdout}\n{made.stderr}")
        cls.archive = os.path.join(cls._dist.name, NAME + ".tar.gz")

    @classmethod
    def tearDownClass(cls):
        cls._dist.cleanup()

    def setUp(self):
        super().setUp()
        self.uid, self.gid, self.as_user = USER
        os.chmod(self.workdir, 0o755)
        # The user's own home and runtime folder, as a login gives them.
        self.home = self.user_folder("home")
        self.runtime = self.user_folder("runtime", 0o700)
        self.user_env = {"HOME": self.home, "XDG_RUNTIME_DIR": self.runtime}
        self.folder = self.user_folder("programs")
        self.run_as_user(["tar", "-xzf", self.archive, "-C", self.folder])
        self.top = os.path.join(self.folder, NAME)
        self.bin = os.path.join(self.top, "bin")

    def tearDown(self):
        os.chmod(self.bin, 0o755)  # a case may have taken the user's right to write there
        super().tearDown()

    def user_folder(self, relative, mode=0o755):
        path = self.path(relative)
        os.makedirs(path, mode)
        os.chown(path, self.uid, self.gid)
        return path

    def run_as_user(self, args, **kwargs):
        env = dict(os.environ, **self.user_env)
        return subprocess.run(self.as_user + args, env=env, check=True, capture_output=True, text=True,
                              timeout=30, **kwargs)

    def copy_as_user(self, source, folder):
        # Copied here and handed to the user, as the user's own copy: the tree
        # may lie where the user may not read it (root's home folder).
        copy = shutil.copy(os.path.join(ROOT, source), folder)
        os.chown(copy, self.uid, self.gid)

    def start_as_user(self, entry, cwd):
        return self.start(entry.name, cwd=cwd, executable=os.path.join(self.bin, entry.name), env=self.user_env,
                          wrapper=self.as_user)

    def test_archive_holds_the_programs_stripped_and_what_goes_beside_them(self):
        with tarfile.open(self.archive) as archive:
            members = {member.name for member in archive.getmembers() if member.isfile()}
        expected = {f"{NAME}/bin/{entry.name}" for entry in PROGRAMS}
        expected |= {f"{NAME}/{name}" for name in ("README.md", "INSTALL.txt", "examples/datalog.dat",
                                                   "examples/data.txt")}
        expected |= {f"{NAME}/docs/{name}" for name in USER_GUIDES}
        expected |= {f"{NAME}/docs/screenshots/{name}" for name in os.listdir(os.path.join(ROOT, "docs", "screenshots"))}
        self.assertEqual(members, expected)
        for entry in PROGRAMS:
            with self.subTest(program=entry.name):
                sections = section_names(os.path.join(self.bin, entry.name))
                self.assertNotIn(".symtab", sections)
                self.assertNotIn(".debug_info", sections)
                done = self.run_as_user([os.path.join(self.bin, entry.name), "--version"], cwd=self.home)
                self.assertEqual(done.stdout, f"{entry.name} {VERSION}\n")
        for sample in ("plotwell/examples/datalog.dat", "pathsketch/examples/data.txt"):
            self.assertEqual(read_bytes(os.path.join(self.top, "examples", os.path.basename(sample))),
                             read_bytes(os.path.join(ROOT, sample)))
        with open(os.path.join(self.top, "INSTALL.txt"), encoding="utf-8") as f:
            self.assertEqual(f.readline(), f"RCX suite {VERSION}\n")
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            self.assertTrue(f"rcx-suite-{VERSION}-Linux-" in f.read(), "the README names this version's archive")

    def test_every_program_reports_where_its_result_belongs(self):
        for entry in PROGRAMS:
            with self.subTest(program=entry.name):
                # The host's working directory, with the program's input where it reads it.
                cwd = self.user_folder(f"host-{entry.name}")
                beside = os.path.join(self.bin, entry.name) if entry.beside_executable else None
                if entry.sample:
                    self.copy_as_user(entry.sample, self.bin if beside else cwd)
                program = self.start_as_user(entry, cwd)
                window = program.window(entry.caption)
                if entry.first_keys:
                    window.key(*entry.first_keys)
                self.keep_screenshot(window, f"installed-{entry.name}.png")
                entry.end(window)
                self.assertEnds(program)
                place = self.bin if beside else cwd
                self.assertResult(entry.result, place)
                self.assertEqual(os.stat(os.path.join(place, RESULT)).st_uid, self.uid, "written by the user")
                other = cwd if beside else self.bin
                self.assertIsNone(self.result(other), "result.log where the contract does not put it")
                if beside:
                    os.remove(os.path.join(place, RESULT))

    def test_a_folder_the_user_cannot_write_keeps_the_older_result(self):
        # As unpacked by another user (root, under /opt, say): the folder and
        # an older result.log in it are the user's to read, not to write.
        pathsketch = next(entry for entry in PROGRAMS if entry.name == "pathsketch")
        self.copy_as_user(pathsketch.sample, self.bin)
        with open(os.path.join(self.bin, RESULT), "wb") as f:
            f.write(b"older\r\n")
        os.chmod(os.path.join(self.bin, RESULT), 0o444)
        os.chmod(self.bin, 0o555)
        cwd = self.user_folder("host")
        program = self.start_as_user(pathsketch, cwd)
        pathsketch.end(program.window(pathsketch.caption))
        box = program.window("pathsketch")
        self.keep_screenshot(self.display, "installed-unwritable.png")
        box.key("Return")
        self.assertEnds(program)
        self.assertEqual(read_bytes(os.path.join(self.bin, RESULT)), b"older\r\n")
        self.assertIsNone(self.result(cwd))


class InstallTextsTest(unittest.TestCase):
    """The hand-written texts that list the programs name every one of programs.txt
    (INSTALL.txt and the zip's install text are made from it by the build)."""

    COUNTS = {5: "Five", 6: "Six", 7: "Seven", 8: "Eight", 9: "Nine", 10: "Ten"}

    def section(self, path, start, end):
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            text = f.read()
        self.assertIn(start, text, f"{path} has no {start!r}")
        part = text[text.index(start):]
        return part[:part.find(end, len(start))] if end in part[len(start):] else part

    def test_readme_and_windows_guide_name_every_program(self):
        readme_table = self.section("README.md", "| program |", "\n\n")
        readme_install = self.section("README.md", "## Install", "\n## ")
        zip_list = self.section("docs/windows.md", "The zip holds", "\n\n")
        for entry in PROGRAMS:
            with self.subTest(program=entry.name):
                self.assertIn(f"| `{entry.name}` |", readme_table, "a row in the README's table")
                self.assertIn(f"`{entry.name}`", readme_install, "in the README's install list")
                self.assertIn(f"`{entry.name}.exe`", zip_list, "in the Windows guide's list of the zip")
        intro = self.section("README.md", "# RCX suite\n\n", "\n\n")
        self.assertIn(f"{self.COUNTS[len(PROGRAMS)]} small desktop programs", intro, "the README's count")


if __name__ == "__main__":
    unittest.main()
