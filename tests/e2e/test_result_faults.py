"""result.log on a full disk, through the real sample executable: its short
line must fail with a message, never pass for success, and leave the older file
byte for byte."""

import os
import unittest

from harness import HostTestCase

# In a private mount namespace: a tiny tmpfs on disk/, holding the older
# result and filled to the last block, entered again so that the bare name
# result.log goes through the mount; once sample has ended, what it left is
# copied out to seen.log, where the test can read it.
FULL_DISK = ["unshare", "-m", "sh", "-c",
             'mount -t tmpfs -o size=16k tmpfs disk && cd disk && printf "older\\r\\n" > result.log'
             ' && { cat /dev/zero > filler 2>/dev/null; true; } && "$0"; cp result.log ../seen.log']


class FullDiskTest(HostTestCase):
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


if __name__ == "__main__":
    unittest.main()
