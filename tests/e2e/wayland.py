"""A headless Wayland session for end-to-end cases: sway's headless backend
with every window floating at its own size, run as an ordinary user (sway
refuses root; as root the session and its programs run as nobody), keys
through wtype's virtual keyboard, windows found through sway's IPC and
screenshots through grim."""

import json
import os
import pwd
import shutil
import subprocess
import tempfile

from harness import wait_until

TOOLS = ("sway", "swaymsg", "wtype", "grim")
# Every window floats at the size it asks for, as on a desktop; no XWayland,
# so a program that fell back to X would find no display.
CONFIG = """output HEADLESS-1 resolution 1024x768
xwayland disable
for_window [app_id=".*"] floating enable
"""


def ordinary_user():
    """(uid, gid, command prefix that runs as that user): this one, or nobody for root."""
    if os.geteuid() != 0:
        return os.getuid(), os.getgid(), []
    user = pwd.getpwnam("nobody")
    return user.pw_uid, user.pw_gid, ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                                      "--clear-groups", "--"]


class WaylandSession:
    """sway on its headless backend, in a runtime folder of its own."""

    def __init__(self):
        self.uid, self.gid, self.as_user = ordinary_user()
        self.folder = None
        self.sway = None
        self.socket = None

    def own(self, path):
        """Gives a folder or file made here to the session's user."""
        os.chown(path, self.uid, self.gid)
        return path

    def make_folder(self, prefix):
        return self.own(tempfile.mkdtemp(prefix=prefix))

    def __enter__(self):
        missing = [tool for tool in TOOLS if not shutil.which(tool)]
        if missing:
            raise AssertionError(f"not installed: {', '.join(missing)} (scripts/packages.txt has them)")
        self.folder = self.make_folder("e2e-wayland-")
        os.chmod(self.folder, 0o700)
        config = os.path.join(self.folder, "config")
        with open(config, "w", encoding="utf-8") as f:
            f.write(CONFIG)
        self.own(config)
        self.log = open(os.path.join(self.folder, "sway.log"), "wb")
        self.sway = subprocess.Popen(
            self.as_user + ["sway", "-c", config], env=self.env({
                "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}),
            cwd=self.folder, stdout=self.log, stderr=subprocess.STDOUT)

        def ready():
            names = os.listdir(self.folder)
            sockets = [name for name in names if name.startswith("wayland-") and not name.endswith(".lock")]
            ipc = [name for name in names if name.startswith("sway-ipc.")]
            return (sockets[0], ipc[0]) if sockets and ipc else None
        found = wait_until(ready, 15)
        if not found:
            self.__exit__()
            raise AssertionError(f"sway did not start: {self.sway_log()}")
        self.socket, ipc = found
        self.ipc = os.path.join(self.folder, ipc)
        return self

    def __exit__(self, *exc):
        if self.sway and self.sway.poll() is None:
            self.sway.terminate()
            try:
                self.sway.wait(5)
            except subprocess.TimeoutExpired:
                self.sway.kill()
                self.sway.wait()
        if self.folder:
            self.log.close()
            shutil.rmtree(self.folder, ignore_errors=True)

    def sway_log(self):
        with open(os.path.join(self.folder, "sway.log"), "rb") as f:
            return f.read().decode(errors="replace")[-2000:]

    def env(self, extra=None):
        """The session user's environment: no X display, the session's runtime folder and home."""
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        env.update({"XDG_RUNTIME_DIR": self.folder, "HOME": self.folder})
        if "suppressions=" in env.get("LSAN_OPTIONS", ""):
            env["LSAN_OPTIONS"] = self.readable_suppressions(env["LSAN_OPTIONS"])
        if self.socket:
            env.update({"WAYLAND_DISPLAY": self.socket, "SWAYSOCK": self.ipc})
        env.update(extra or {})
        return env

    def readable_suppressions(self, options):
        """The leak checker's options with its suppressions file copied where the session's user
        reads it (the source tree may lie below a folder of root's)."""
        parts = options.split(":")
        for i, part in enumerate(parts):
            if part.startswith("suppressions="):
                copy = os.path.join(self.folder, "lsan.supp")
                if not os.path.exists(copy):
                    shutil.copy(part.split("=", 1)[1], copy)
                    self.own(copy)
                parts[i] = "suppressions=" + copy
        return ":".join(parts)

    def run(self, args):
        return subprocess.run(self.as_user + args, env=self.env(), check=True, capture_output=True, timeout=30)

    def start(self, executable, cwd, env=None):
        """A program of the suite on Qt's Wayland platform, as the session's user."""
        env = self.env({"QT_QPA_PLATFORM": "wayland", **(env or {})})
        # A sanitized build's leak stacks reach Qt's Wayland library only when unwound in full.
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        return subprocess.Popen(self.as_user + [executable], cwd=cwd, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def windows(self):
        """(title, pid, (width, height) of its client area, focused) of every window shown."""
        tree = json.loads(self.run(["swaymsg", "-t", "get_tree"]).stdout)
        found = []

        def walk(node):
            if node.get("pid") and node.get("visible"):
                rect = node["window_rect"]
                found.append((node.get("name"), node["pid"], (rect["width"], rect["height"]), node["focused"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(tree)
        return found

    def window(self, caption, pid, timeout=15):
        """The window of that program with exactly that caption, once it has the focus."""
        def find():
            return next((window for window in self.windows() if window[:2] == (caption, pid) and window[3]), None)
        window = wait_until(find, timeout, 0.1)
        if not window:
            raise AssertionError(f"no focused window {caption!r} of process {pid}; shown: {self.windows()}")
        return window

    def key(self, *keys):
        """Presses keys (XKB names: Return, Escape, Up, period, space) on the focused window. wtype
        makes a keyboard of its own each time: its keymap reaches the window before the first key,
        and the window, which sees a keyboard come and go, starts again from its first focus (keys
        that move the focus belong in one call)."""
        args = ["wtype", "-s", "150"]
        for key in keys:
            args += ["-k", key, "-s", "30"]
        self.run(args)

    def screenshot(self, path):
        """The whole output as a PNG, written by this process (the session's user may not write there)."""
        with open(path, "wb") as f:
            f.write(self.run(["grim", "-"]).stdout)
        return path
