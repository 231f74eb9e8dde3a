"""Started without XDG_RUNTIME_DIR, as from a plain terminal or a service,
every program leaves nothing in the temporary folder: Qt's start-up would
otherwise make /tmp/runtime-<user> there and leave it."""

import os
import tempfile
import unittest

from harness import HostTestCase
from test_plotwell import CAPTION as PLOTWELL, example_log

CASES = [
    ("plotwell", PLOTWELL, ["Escape"], b"PLOTWELL.exe ended normally\r\n"),
    ("keyboard", "Virtual Keyboard", ["Up", "Escape"], b"-1\r\n"),
    ("send", "PC Send Messages", ["Escape"], b"0\r\n"),
    ("tools", "Form1", ["space"], b"1\r\n"),
    ("sample", "Form1", ["space"], b"yes\r\n"),
]


class RuntimeFolderTest(HostTestCase):
    def test_no_runtime_folder_is_left_in_the_temporary_folder(self):
        for name, caption, keys, result in CASES:
            with self.subTest(program=name), tempfile.TemporaryDirectory(prefix="e2e-tmp-") as temporary:
                work = tempfile.mkdtemp(dir=self.workdir)
                with open(os.path.join(work, "datalog.dat"), "wb") as f:
                    f.write(example_log() if isinstance(example_log(), bytes) else example_log().encode())
                # An empty value is no runtime folder for Qt, as if none were set.
                program = self.start(name, cwd=work, env={"XDG_RUNTIME_DIR": "", "TMPDIR": temporary})
                program.window(caption).key(*keys)
                self.assertEnds(program)
                self.assertResult(result, folder=work)
                os.remove(os.path.join(work, "datalog.dat"))
                self.assertEqual(sorted(os.listdir(work)), ["result.log"])
                self.assertEqual(os.listdir(temporary), [], "left in the temporary folder")


if __name__ == "__main__":
    unittest.main()
