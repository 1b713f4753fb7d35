"""Headless Chromium driven over the DevTools protocol, through a pipe, and a local server for
the page folder: what the browser tests and the benchmarks share."""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
import children  # noqa: E402
import page_server  # noqa: E402
from page_actions import PageActions  # noqa: E402



class DevToolsError(Exception):
    pass


class PageServer:
    """Serves a folder on 127.0.0.1 at a free port, in a thread, while it lives, as
    scripts/serve-web does; with `cors` it lets pages of other sites read its files."""

    def __init__(self, folder, cors=False):
        self._server = page_server.make_server(
            folder, handler=CorsHandler if cors else page_server.PageHandler)
        self.url = page_server.url_of(self._server)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._server.shutdown()
        self._server.server_close()


class CorsHandler(page_server.PageHandler):
    def end_headers(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()


class Browser(PageActions):
    """One headless Chromium with a fresh profile in a temporary folder (made in `folder`,
    by default under TMPDIR), attached to its first page, asking pages for less motion with
    `reduced_motion`. Console errors and uncaught
    exceptions of the page are collected in `errors`; downloads go into the folder
    `downloads`."""

    def __init__(self, width=1280, height=720, folder=None, reduced_motion=False):
        self._folder = tempfile.mkdtemp(prefix="flumox-chromium-", dir=folder)
        command_read, self._command_write = os.pipe()
        self._reply_read, reply_write = os.pipe()

        def child_pipes():
            # Chromium reads commands on descriptor 3 and writes replies on 4.
            os.dup2(command_read, 3)
            os.dup2(reply_write, 4)

        arguments = [
            shutil.which("chromium") or "chromium",
            "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--remote-debugging-pipe", "--user-data-dir=" + os.path.join(self._folder, "profile"),
            "about:blank",
        ]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        # The browser and the processes it starts end with the test, and the temporary files
        # it makes go into its own folder, with the profile, and are removed with it, even
        # when the browser is killed.
        self.process = children.start(arguments, preexec_fn=child_pipes, close_fds=False,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL,
                                      env=dict(os.environ, TMPDIR=self._folder))
        os.close(command_read)
        os.close(reply_write)

        self._next_id = 0
        self._replies = {}
        self._replied = threading.Condition()
        self.errors = []
        self._reader = threading.Thread(target=self._read_replies, daemon=True)
        self._reader.start()

        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(target for target in targets if target["type"] == "page")
        self._session = self.call("Target.attachToTarget",
                                  {"targetId": page["targetId"], "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable", session=True)
        self.set_window(width, height)
        if reduced_motion:
            self.call("Emulation.setEmulatedMedia", {"features": [
                {"name": "prefers-reduced-motion", "value": "reduce"}]}, session=True)
        self.downloads = os.path.join(self._folder, "downloads")
        os.mkdir(self.downloads)
        self.call("Browser.setDownloadBehavior",
                  {"behavior": "allow", "downloadPath": self.downloads})

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except (DevToolsError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        children.stop(self.process)
        os.close(self._command_write)
        shutil.rmtree(self._folder, ignore_errors=True)

    def call(self, method, params=None, session=False, timeout=60):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self._session
        os.write(self._command_write, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._replied:
            while self._next_id not in self._replies:
                if not self._replied.wait(deadline - time.monotonic()) or \
                        self.process.poll() is not None:
                    if self._next_id in self._replies:
                        break
                    raise DevToolsError("%s: no reply from the browser" % method)
            reply = self._replies.pop(self._next_id)
        if "error" in reply:
            raise DevToolsError("%s: %s" % (method, reply["error"].get("message")))
        return reply["result"]

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise}, session=True)
        if "exceptionDetails" in result:
            raise DevToolsError("%s: %s" % (expression, result["exceptionDetails"]["text"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60):
        """Waits until the expression is true on the page; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError("timed out waiting for " + expression)
            time.sleep(0.02)

    def navigate(self, url):
        self.call("Page.navigate", {"url": url}, session=True)

    def press_key(self, code, key, key_code, modifiers=0):
        """Presses and releases a key as the keyboard would: code as KeyboardEvent.code."""
        self.key_down(code, key, key_code, modifiers)
        self.key_up(code, key, key_code, modifiers)

    def key_down(self, code, key, key_code, modifiers=0, kind="rawKeyDown"):
        self.call("Input.dispatchKeyEvent",
                  {"type": kind, "code": code, "key": key, "windowsVirtualKeyCode": key_code,
                   "modifiers": modifiers}, session=True)

    def key_up(self, code, key, key_code, modifiers=0):
        self.key_down(code, key, key_code, modifiers, kind="keyUp")

    def click(self, x, y, count=1):
        """Clicks the left mouse button at a point of the page `count` times, as a user would."""
        for clicks in range(1, count + 1):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent",
                          {"type": kind, "x": x, "y": y, "button": "left", "clickCount": clicks},
                          session=True)

    def drag(self, start, end):
        """Presses the left mouse button at one point of the page, moves to another in a few
        steps and lets go there."""
        self.call("Input.dispatchMouseEvent", {"type": "mousePressed", "x": start[0], "y": start[1],
                                               "button": "left", "clickCount": 1}, session=True)
        for step in range(1, 5):
            self.call("Input.dispatchMouseEvent", {
                "type": "mouseMoved", "button": "left", "buttons": 1,
                "x": start[0] + (end[0] - start[0]) * step / 4,
                "y": start[1] + (end[1] - start[1]) * step / 4}, session=True)
        self.call("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": end[0], "y": end[1],
                                               "button": "left", "clickCount": 1}, session=True)

    def wheel(self, x, y, delta_y):
        """Turns the mouse wheel over a point of the page: a positive delta scrolls down."""
        self.call("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": x, "y": y,
                                               "deltaX": 0, "deltaY": delta_y}, session=True)

    def tap(self, x, y):
        """Touches a point of the page with one finger and lifts it, as on a touch screen."""
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points},
                      session=True)

    def drag_files(self, x, y, paths, drop=True):
        """Drags files from outside the browser over a point of the page and, with `drop`,
        drops them there; without, leaves them over it."""
        data = {"items": [], "files": paths, "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver") + (("drop",) if drop else ()):
            self.call("Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data},
                      session=True)

    def choose_files(self, selector, paths):
        """Gives a file input files, as a user choosing them in the file dialog would."""
        document = self.call("DOM.getDocument", session=True)
        node = self.call("DOM.querySelector", {"nodeId": document["root"]["nodeId"],
                                               "selector": selector}, session=True)
        self.call("DOM.setFileInputFiles", {"files": paths, "nodeId": node["nodeId"]},
                  session=True)

    def type_into(self, element_id, text):
        """Clicks into a text field and types the text, one line at a time."""
        self.click_element(element_id)
        for number, line in enumerate(text.split("\n")):
            if number > 0:
                for kind in ("rawKeyDown", "char", "keyUp"):
                    self.call("Input.dispatchKeyEvent",
                              {"type": kind, "code": "Enter", "key": "Enter", "text": "\r",
                               "windowsVirtualKeyCode": 0x0D}, session=True)
            if line:
                self.call("Input.insertText", {"text": line}, session=True)

    def set_window(self, width, height, ratio=1):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": ratio,
                   "mobile": False}, session=True)

    def screenshot(self):
        """The page as it shows now, PNG in device pixels."""
        return base64.b64decode(self.call("Page.captureScreenshot", session=True)["data"])

    def open_tab_in_front(self):
        self.call("Target.createTarget", {"url": "about:blank"})

    def bring_to_front(self):
        self.call("Page.bringToFront", session=True)

    def _read_replies(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._reply_read, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *messages, pending = pending.split(b"\0")
            for text in messages:
                self._dispatch(json.loads(text))
        os.close(self._reply_read)
        with self._replied:
            self._replied.notify_all()

    def _dispatch(self, message):
        if "id" in message:
            with self._replied:
                self._replies[message["id"]] = message
                self._replied.notify_all()
            return
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            self.errors.append(" ".join(str(arg.get("value", arg.get("description")))
                                        for arg in params.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append(details.get("exception", {}).get("description", details["text"]))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append(params["entry"]["text"] + " " + params["entry"].get("url", ""))
