"""result.log where its place fails, through the real executables: a full
disk, a folder that takes no new file, an append-only folder, a working
directory removed under the program. A failure is never passed off as
success, and nothing is left behind."""

import os
import subprocess
import unittest

from harness import HostTestCase, wait_until

# In a private mount namespace: a tiny tmpfs on disk/, holding the older
# result and filled to the last block, entered again so that the bare name
# result.log goes through the mount; once sample has ended, what it left is
# copied out to seen.log, where the test can read it.
FULL_DISK = ["unshare", "-m", "sh", "-c",
             'mount -t tmpfs -o size=16k tmpfs disk && cd disk && printf "older\\r\\n" > result.log'
             ' && { cat /dev/zero > filler 2>/dev/null; true; } && "$0"; cp result.log ../seen.log']
# Root without any capability, so that the folder's and the file's modes apply to it.
WITHOUT_PRIVILEGES = ["setpriv", "--bounding-set=-all", "--inh-caps=-all", "--"] if os.geteuid() == 0 else []


class ResultFaultsTest(HostTestCase):
    def windows_named(self, caption):
        return self.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$"],
                                check=False).stdout.split()

    def test_short_line_on_a_full_disk_is_reported_and_keeps_the_older_result(self):
        os.makedirs(self.path("disk"))
        program = self.start("sample", wrapper=FULL_DISK)
        program.window("Form1").click(160, 84)
        box = program.window("sample")
        self.keep_screenshot(self.display, "sample-full-disk.png")
        box.key("Return")
        self.assertEnds(program)
        with open(self.path("seen.log"), "rb") as f:
            self.assertEqual(f.read(), b"older\r\n")

    def test_folder_taking_no_new_file_gets_the_result_in_place(self):
        # The host made result.log before; the folder is then not writable by the user.
        self.write("result.log", b"an older and longer result\r\n")
        os.chmod(self.workdir, 0o555)
        try:
            program = self.start("tools", wrapper=WITHOUT_PRIVILEGES)
            program.window("Form1").click(134, 96)
            self.assertEnds(program)
            self.assertNotEqual(os.stat(self.workdir).st_mode & 0o222, 0o222)
        finally:
            os.chmod(self.workdir, 0o755)
        self.assertEqual(self.result(), b"2\r\n")
        self.assertEqual(os.listdir(self.workdir), ["result.log"])

    def test_append_only_folder_reports_and_leaves_nothing(self):
        self.write("result.log", b"older\r\n")
        if subprocess.run(["chattr", "+a", self.workdir], capture_output=True).returncode != 0:
            self.skipTest("needs chattr +a (root, a file system that takes it)")
        try:
            program = self.start("keyboard")
            window = program.window("Virtual Keyboard")
            for _ in range(3):
                window.key("Up")
                # The failure is told ("Operation not permitted", as the window tests read it).
                box = program.window("keyboard")
                box.key("Return")
                self.assertTrue(wait_until(lambda: not self.windows_named("keyboard"), 5))
            self.assertEqual(sorted(os.listdir(self.workdir)), ["result.log"])
        finally:
            subprocess.run(["chattr", "-a", self.workdir], check=True)
        self.assertEqual(self.result(), b"older\r\n")

    def test_removed_working_directory_is_named_with_the_systems_reason(self):
        gone = self.path("gone")
        os.makedirs(gone)
        program = self.start("keyboard", cwd=gone)
        window = program.window("Virtual Keyboard")
        os.rmdir(gone)
        window.key("Up")
        # "The result could not be written to <gone>/result.log: No such file or directory"
        box = program.window("keyboard")
        self.keep_screenshot(self.display, "keyboard-removed-folder.png")
        box.key("Return")
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
