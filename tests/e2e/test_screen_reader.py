"""What a screen reader reads of the real programs, through AT-SPI on a
private session bus of the test's own: keyboard's window says what every key
does, plotwell's chart says what it shows and how its menu gives the values."""

import json
import os
import subprocess
import time
import unittest

from harness import HostTestCase, wait_until

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")
# pyatspi is Debian's, bound to the system's own python3.
SYSTEM_PYTHON = "/usr/bin/python3"


class ScreenReaderTest(HostTestCase):
    def setUp(self):
        super().setUp()
        # A session bus of this test's alone, as dbus-run-session makes one:
        # the accessibility bus and its registry start on it when first asked.
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, text=True)
        self.address = self.bus.stdout.readline().strip()
        self.assertTrue(self.address, "dbus-daemon gave no address")
        # A program publishes its tree as soon as it is up, whether or not a
        # screen reader has announced itself yet.
        self.env = {"DBUS_SESSION_BUS_ADDRESS": self.address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def tearDown(self):
        super().tearDown()
        self.bus.terminate()
        self.bus.wait(5)

    def tree(self, name):
        """The program's accessible elements, once its window is in the tree."""
        def read():
            result = subprocess.run([SYSTEM_PYTHON, TREE, name], capture_output=True, text=True, timeout=30,
                                    env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address))
            elements = [json.loads(line) for line in result.stdout.splitlines()]
            return elements if any(e["depth"] == 1 for e in elements) else None
        elements = wait_until(read, 20, 0.5)
        self.assertIsNotNone(elements, f"{name} never appeared on the accessibility bus")
        return elements

    def test_keyboard_window_says_what_every_key_does(self):
        program = self.start("keyboard", env=self.env)
        program.window("Virtual Keyboard")
        # The window, the application's one child.
        windows = [e for e in self.tree("keyboard") if e["depth"] == 1]
        self.assertEqual([w["name"] for w in windows], ["Virtual Keyboard"])
        description = windows[0]["description"]
        for told in ("Up arrow sends up", "Down arrow down", "Left arrow left", "Right arrow right",
                     "point (.) stop", "any other key sends no order", "Esc ends the control"):
            self.assertIn(told, description)

    def test_plotwell_chart_says_what_it_shows(self):
        self.write("datalog.dat", b"0,1,5\r\n9,0,30\r\n0,1,7\r\n")
        program = self.start("plotwell", env=self.env)
        window = program.window("Plotwell")

        def chart():
            charts = [e for e in self.tree("plotwell") if e["name"] == "Datalog elements"]
            return charts[0] if charts and charts[0]["description"].startswith("Chart of 3 records") else None
        found = wait_until(chart, 20, 0.5)
        self.assertIsNotNone(found, "the chart's description never told the log's records")
        self.assertTrue(found["description"].startswith("Chart of 3 records. Series shown: Var1, Sen1. "),
                        found["description"])
        self.assertIn('Shift+F10 (the menu key) opens the chart menu, where "Copy data"', found["description"])
        self.assertIn('"Save data as CSV..."', found["description"])
        window.key("Escape")
        self.assertEnds(program)


if __name__ == "__main__":
    unittest.main()
