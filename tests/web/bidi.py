"""Headless Firefox ESR driven over WebDriver BiDi, with the methods of devtools.Browser that
the browser tests use, so that one test runs in either browser."""

import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

from devtools import DevToolsError
import children
from page_actions import PageActions

# What a fresh profile would otherwise do on its own: ask, update, report, fetch.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.start_downloads_in_tmp_dir": False,
    "browser.download.alwaysOpenPanel": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "app.shield.optoutstudies.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "extensions.update.enabled": False,
    "full-screen-api.allow-trusted-requests-only": False,
    "full-screen-api.transition-duration.enter": "0 0",
    "full-screen-api.transition-duration.leave": "0 0",
}

# KeyboardEvent.code to the key WebDriver's actions press for it.
KEYS = {
    "Space": " ", "Tab": "\ue004", "Enter": "\ue006", "ArrowUp": "\ue013",
    "ArrowDown": "\ue015", "NumpadEnter": "\ue007", "Pause": "\ue00b",
    "ShiftLeft": "\ue008", "ControlLeft": "\ue009", "ControlRight": "\ue051",
    "AltLeft": "\ue00a",
}
# The modifier bits of the DevTools protocol (Alt 1, Ctrl 2, Meta 4, Shift 8) as keys.
MODIFIERS = [(1, "\ue00a"), (2, "\ue009"), (4, "\ue03d"), (8, "\ue008")]


class Firefox(PageActions):
    """One headless Firefox with a fresh profile in a temporary folder (made in `folder`),
    attached to its first tab, asking pages for less motion with `reduced_motion`. Errors the page logs are collected in `errors`; downloads go
    into the folder `downloads`."""

    def __init__(self, width=1280, height=720, folder=None, reduced_motion=False):
        self._folder = tempfile.mkdtemp(prefix="flumox-firefox-", dir=folder)
        profile = os.path.join(self._folder, "profile")
        self.downloads = os.path.join(self._folder, "downloads")
        os.makedirs(profile)
        os.makedirs(self.downloads)
        preferences = dict(PREFERENCES, **{"browser.download.dir": self.downloads})
        if reduced_motion:
            preferences["ui.prefersReducedMotion"] = 1
        with open(os.path.join(profile, "user.js"), "w") as file:
            for name, value in preferences.items():
                file.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        # The browser and the processes it starts end with the test, and the temporary files
        # it makes go into its own folder, with the profile, and are removed with it, even
        # when the browser is killed.
        self.process = children.start(
            [shutil.which("firefox-esr") or "firefox-esr", "--headless", "--no-remote",
             "--remote-debugging-port=0", "--profile", profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=dict(os.environ, TMPDIR=self._folder))
        address = None
        for line in self.process.stderr:
            found = re.search(rb"WebDriver BiDi listening on (ws://\S+)", line)
            if found:
                address = found.group(1).decode()
                break
        if address is None:
            raise DevToolsError("Firefox did not open its WebDriver BiDi port")
        # The browser's own chatter on standard error is not read any further.
        threading.Thread(target=self._drain, daemon=True).start()
        # Firefox refuses a connection that names a web page as its origin.
        self._socket = websocket.create_connection(address + "/session", suppress_origin=True)

        self._next_id = 0
        self._replies = {}
        self._replied = threading.Condition()
        self.errors = []
        self._reader = threading.Thread(target=self._read_replies, daemon=True)
        self._reader.start()

        self.call("session.new", {"capabilities": {}})
        self.call("session.subscribe", {"events": ["log.entryAdded"]})
        self._context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.set_window(width, height)

    def close(self):
        try:
            self.call("browser.close", timeout=10)
        except (DevToolsError, OSError, websocket.WebSocketException):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        children.stop(self.process)
        self._socket.close()
        shutil.rmtree(self._folder, ignore_errors=True)

    def call(self, method, params=None, timeout=60):
        with self._replied:
            self._next_id += 1
            number = self._next_id
        self._socket.send(json.dumps({"id": number, "method": method, "params": params or {}}))
        deadline = time.monotonic() + timeout
        with self._replied:
            while number not in self._replies:
                if not self._replied.wait(deadline - time.monotonic()) or \
                        self.process.poll() is not None:
                    if number in self._replies:
                        break
                    raise DevToolsError("%s: no reply from the browser" % method)
            reply = self._replies.pop(number)
        if reply.get("type") == "error":
            raise DevToolsError("%s: %s: %s" % (method, reply["error"], reply.get("message")))
        return reply["result"]

    def evaluate(self, expression, await_promise=False):
        result = self.call("script.evaluate", {
            "expression": expression, "target": {"context": self._context},
            "awaitPromise": await_promise, "resultOwnership": "none"})
        if result["type"] == "exception":
            raise DevToolsError("%s: %s" % (expression, result["exceptionDetails"]["text"]))
        return value_of(result["result"])

    def wait_for(self, expression, timeout=60):
        """Waits until the expression is true on the page; returns its value. A page still
        loading cannot be asked yet, so failures count as false until the time is up."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except DevToolsError:
                value = None
                if time.monotonic() > deadline:
                    raise
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError("timed out waiting for " + expression)
            time.sleep(0.02)

    def navigate(self, url):
        self.call("browsingContext.navigate",
                  {"context": self._context, "url": url, "wait": "none"})

    def set_window(self, width, height, ratio=1):
        self.call("browsingContext.setViewport", {
            "context": self._context, "viewport": {"width": width, "height": height},
            "devicePixelRatio": ratio})

    def screenshot(self):
        """The page as it shows now, PNG in device pixels."""
        return base64.b64decode(self.call("browsingContext.captureScreenshot",
                                          {"context": self._context})["data"])

    def open_tab_in_front(self):
        self.call("browsingContext.create", {"type": "tab"})

    def bring_to_front(self):
        self.call("browsingContext.activate", {"context": self._context})

    def press_key(self, code, key, key_code, modifiers=0):
        """Presses and releases a key, with modifiers held: code as KeyboardEvent.code."""
        del key_code
        pressed = KEYS.get(code) or key
        held = [value for bit, value in MODIFIERS if modifiers & bit]
        actions = [{"type": "keyDown", "value": value} for value in held]
        actions += [{"type": "keyDown", "value": pressed}, {"type": "keyUp", "value": pressed}]
        actions += [{"type": "keyUp", "value": value} for value in reversed(held)]
        self._keys(actions)

    def key_down(self, code, key, key_code):
        del key_code
        self._keys([{"type": "keyDown", "value": KEYS.get(code) or key}])

    def key_up(self, code, key, key_code):
        del key_code
        self._keys([{"type": "keyUp", "value": KEYS.get(code) or key}])

    def _keys(self, actions):
        self.call("input.performActions", {"context": self._context, "actions": [
            {"type": "key", "id": "keyboard", "actions": actions}]})

    def click(self, x, y, count=1):
        """Clicks the left mouse button at a point of the page `count` times, as a user would."""
        actions = [{"type": "pointerMove", "x": round(x), "y": round(y)}]
        for _ in range(count):
            actions += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self.call("input.performActions", {"context": self._context, "actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": actions}]})

    def drag(self, start, end):
        """Presses the left mouse button at one point of the page, moves to another in a few
        steps and lets go there."""
        self.call("input.performActions", {"context": self._context, "actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": [{"type": "pointerMove", "x": round(start[0]), "y": round(start[1])},
                         {"type": "pointerDown", "button": 0},
                         {"type": "pointerMove", "x": round(end[0]), "y": round(end[1]),
                          "duration": 100},
                         {"type": "pointerUp", "button": 0}]}]})

    def wheel(self, x, y, delta_y):
        """Turns the mouse wheel over a point of the page: a positive delta scrolls down."""
        self.call("input.performActions", {"context": self._context, "actions": [
            {"type": "wheel", "id": "wheel", "actions": [
                {"type": "scroll", "x": round(x), "y": round(y), "deltaX": 0,
                 "deltaY": round(delta_y)}]}]})

    def tap(self, x, y):
        """Touches a point of the page with one finger and lifts it, as on a touch screen."""
        self.call("input.performActions", {"context": self._context, "actions": [
            {"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
             "actions": [{"type": "pointerMove", "x": round(x), "y": round(y)},
                         {"type": "pointerDown", "button": 0},
                         {"type": "pointerUp", "button": 0}]}]})

    def drag_files(self, x, y, paths, drop=True):
        """Drags files from outside the browser over a point of the page and, with `drop`,
        drops them there; without, leaves them over it. WebDriver BiDi cannot drag files in,
        so the element under the point (in a frame of the page's own site too) gets the
        events such a drag fires, with the files in their DataTransfer."""
        files = []
        for path in paths:
            with open(path, "rb") as file:
                files.append([os.path.basename(path), base64.b64encode(file.read()).decode()])
        self.evaluate("""((x, y, files, drop) => {
          let view = window;
          let target = document.elementFromPoint(x, y);
          while (target instanceof view.HTMLIFrameElement) {
            const box = target.getBoundingClientRect();
            x -= box.left;
            y -= box.top;
            view = target.contentWindow;
            target = view.document.elementFromPoint(x, y);
          }
          const transfer = new view.DataTransfer();
          for (const [name, data] of files) {
            transfer.items.add(new view.File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))],
                                             name));
          }
          for (const type of ['dragenter', 'dragover', ...(drop ? ['drop'] : [])]) {
            target.dispatchEvent(new view.DragEvent(type, { bubbles: true, cancelable: true,
              dataTransfer: transfer, clientX: x, clientY: y }));
          }
        })(%s)""" % json.dumps([x, y, files, drop])[1:-1])

    def choose_files(self, selector, paths):
        """Gives a file input files, as a user choosing them in the file dialog would."""
        found = self.call("browsingContext.locateNodes", {
            "context": self._context, "locator": {"type": "css", "value": selector}})
        self.call("input.setFiles", {"context": self._context, "element": {
            "sharedId": found["nodes"][0]["sharedId"]}, "files": paths})

    def type_into(self, element_id, text):
        """Clicks into a text field and types the text."""
        self.click_element(element_id)
        actions = []
        for character in text:
            pressed = "\ue006" if character == "\n" else character
            actions += [{"type": "keyDown", "value": pressed}, {"type": "keyUp", "value": pressed}]
        self._keys(actions)

    def _drain(self):
        for _ in self.process.stderr:
            pass

    def _read_replies(self):
        while True:
            try:
                message = json.loads(self._socket.recv())
            except (websocket.WebSocketException, OSError, ValueError):
                break
            if "id" in message:
                with self._replied:
                    self._replies[message["id"]] = message
                    self._replied.notify_all()
            elif message.get("method") == "log.entryAdded":
                entry = message["params"]
                if entry.get("level") == "error":
                    self.errors.append(entry.get("text") or str(entry.get("args")))
        with self._replied:
            self._replied.notify_all()


def value_of(remote):
    """A BiDi RemoteValue as a Python value."""
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind in ("array", "set"):
        return [value_of(item) for item in remote.get("value", [])]
    if kind == "object":
        return {value_of(key) if isinstance(key, dict) else key: value_of(item)
                for key, item in remote.get("value", [])}
    if kind == "number" and isinstance(remote["value"], str):
        return float(remote["value"])  # NaN, -0, Infinity
    return remote.get("value")
