"""The studio and one's own art on the player page, in a real headless browser, against the
native player on the same inputs: the DOS program and the GIF byte for byte, the preview's
pictures and a shared link's, an embedded player, and the messages for bad input.

Usage: studio_test.py PAGE_FOLDER FLUMOX96 chromium|firefox [unittest arguments]"""

import base64
import http.server
import json
import os
import random
import shutil
import struct
import sys
import threading
import time
import unittest
import zlib

from devtools import PageServer
import children
from page_test import MAIN_DISPLAY_PICTURE, BrowserTest, first_difference, read_png, rgb_of_rgba

PAGE_FOLDER = FLUMOX96 = None
KEY_AT = 3
# Pictures of the warm-up, the fade-in, the main display with the scroller, the fade-out
# and the credits rolling in (short credits roll in sooner).
PICTURES = [5, 50, 150, 240, 330]
PREVIEW = "document.getElementById('preview').contentWindow"


def sauce(title, author, group, date=b"19970314"):
    """An art file's SAUCE record for an 80x25 character screen, after its end-of-file byte."""
    field = lambda text, width: text.encode("cp437").ljust(width, b" ")
    return (b"\x1aSAUCE00" + field(title, 35) + field(author, 20) + field(group, 20) + date +
            struct.pack("<IBBHHHHBB", 0, 1, 1, 80, 25, 0, 0, 0, 0) + b"\0" * 22)


def ansi_art():
    rows = [b"\x1b[2J\x1b[1;33;44m" + b" ANSI fixture \xdb\xb1\xb0 " * 4]
    rows += [b"\x1b[%d;%dH\x1b[0;%dm\xdc\xdf Row %d" % (row, row * 2, 31 + row % 7, row)
             for row in range(3, 22)]
    return b"\r\n".join(rows) + b"\x1b[0m" + sauce("Ansi fixture", "Tester", "Studio")


def bin_art():
    return bytes(byte for cell in range(2000) for byte in (0xB0 + cell % 4, cell * 7 % 128))


def xbin_art():
    # iCE colours: attribute bit 7 is a bright background.
    header = b"XBIN\x1a" + struct.pack("<HHBB", 80, 25, 16, 0x08)
    return header + bytes(byte for cell in range(2000) for byte in (0x41 + cell % 26, cell % 256))


def studio_state(header, art=b""):
    """A loader's inputs as the studio puts them into an address: the texts as a JSON header,
    then the art, deflated, in URL-safe base64."""
    text = json.dumps(header).encode()
    whole = struct.pack("<I", len(text)) + text + art
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    deflated = packer.compress(whole) + packer.flush()
    return base64.urlsafe_b64encode(deflated).decode().rstrip("=")


def deflate_bomb(unpacked_size):
    """A studio address that unpacks to `unpacked_size` bytes, nearly all of them zeros."""
    header = json.dumps({"art": "bomb.bin"}).encode()
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    parts = [packer.compress(struct.pack("<I", len(header)) + header)]
    zeros = bytes(1 << 20)
    for _ in range(unpacked_size >> 20):
        parts.append(packer.compress(zeros))
    parts.append(packer.flush())
    return base64.urlsafe_b64encode(b"".join(parts)).decode().rstrip("=")


class MisbehavingSite:
    """A site on 127.0.0.1 that lets other sites read it, and answers /stalled.bin with its
    headers and then nothing, and /endless.bin with zeros until the reader goes (256 MiB at
    most); `sent` counts what it sent there."""

    def __init__(self):
        self.sent = 0
        self.closing = threading.Event()
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Type", "application/octet-stream")
                self.end_headers()
                self.wfile.flush()
                if self.path == "/stalled.bin":
                    site.closing.wait(60)
                    return
                chunk = bytes(1 << 16)
                try:
                    while site.sent < 256 << 20 and not site.closing.is_set():
                        self.wfile.write(chunk)
                        site.sent += len(chunk)
                except OSError:
                    pass

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        self.url = "http://127.0.0.1:%d/" % self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self.closing.set()
        self._server.shutdown()
        self._server.server_close()


class StudioTest(BrowserTest):
    def write(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as file:
            file.write(content)
        return path

    def native(self, *arguments):
        """Runs flumox96 in the test's folder, where the inputs lie under the names the
        studio gives them; returns its exit code and its standard error."""
        result = children.run([FLUMOX96, *arguments], cwd=self.folder, capture_output=True,
                              text=True)
        return result.returncode, result.stderr

    def open_studio(self, query=""):
        """Opens the studio and waits until its preview plays, where it has one (a studio
        opened with a problem has none): a page left while its preview is still fetching the
        player has that fetch broken off, which Firefox reports as a NetworkError of the
        page."""
        self.browser.navigate(self.server.url + "studio.html" + query)
        self.browser.wait_for("window.studio && studio.made > 0")
        self.browser.wait_for("!document.getElementById('preview') || (%s.flumox && "
                              "%s.flumox.pictures > 0)" % (PREVIEW, PREVIEW))

    def change(self, action):
        """Does something to the form and waits until the studio has made the loader again."""
        made = self.browser.evaluate("studio.made")
        action()
        self.browser.wait_for("studio.made > %d && !studio.busy" % made)

    def choose_art(self, name, content):
        path = self.write(name, content)
        self.change(lambda: self.browser.choose_files("#art", [path]))

    def set_field(self, field, text):
        """Puts the text into the field at once, as a paste does."""
        self.change(lambda: self.browser.evaluate(
            "(() => { const field = document.getElementById('%s'); field.value = %s;"
            " field.dispatchEvent(new Event('input')); })()" % (field, json.dumps(text))))

    def type_fields(self, fields):
        for field, text in fields.items():
            self.change(lambda: self.browser.type_into(field, text))

    def recorded(self, arguments):
        """The native recorder's pictures of the intro with those options."""
        frames = os.path.join(self.folder, "frames-%d" % len(os.listdir(self.folder)))
        children.run([FLUMOX96, "--record", frames + "/", "--key-at", str(KEY_AT), *arguments],
                     cwd=self.folder, check=True)
        count = len(os.listdir(frames))
        return {index: read_png(os.path.join(frames, "frame-%05d.png" % index))
                for index in PICTURES + [count - 1]}

    def assert_pictures(self, expected, player):
        self.browser.wait_for("%s.flumox && %s.flumox.exitCode !== null" % (player, player))
        self.assertEqual(self.browser.evaluate("%s.flumox.pictures" % player), max(expected) + 1)
        for index, pixels in expected.items():
            with self.subTest(picture=index):
                actual = rgb_of_rgba(self.browser.captured_picture(index, player))
                self.assertIsNone(first_difference(pixels, actual))

    def test_downloaded_program_equals_the_players(self):
        # Art, the fields typed, and the program's name.
        cases = [
            # A DOS name has up to eight characters.
            ("ourpacks.ans", ansi_art(), {"message": "Our own pack, out now \u2665",
                                          "message-row": "24"}, "OURPACKS.COM"),
            ("colourbars.bin", bin_art(), {"credits": "Art by us\nCode by them\n\nGreets to all",
                                           "title": "Bars", "author": "Somebody",
                                           "group": "Some Group"}, "COLOURBA.COM"),
            ("letters.xb", xbin_art(), {"message": "XBin", "title": "Letters \u00e9"},
             "LETTERS.COM"),
        ]
        for name, art, fields, program in cases:
            with self.subTest(art=name):
                self.open_studio()
                self.choose_art(name, art)
                self.type_fields(fields)
                self.assertEqual(self.browser.evaluate("JSON.stringify(studio.problems)"), "{}")
                self.browser.click_element("download-program")
                arguments = ["--make-com", "native.COM", "--art", name]
                for field, text in fields.items():
                    if field == "credits":
                        self.write("credits.txt", text.encode())
                        text = "credits.txt"
                    arguments += ["--" + field, text]
                code, said = self.native(*arguments)
                self.assertEqual(code, 0, said)
                # The native player's warnings, each without its name, are the studio's, the
                # art's under the art, the others under the message's row: as flumox96 says
                # them, or of the same facts in the studio's words.
                shown = self.browser.evaluate(
                    "['art', 'message-row'].map((field) => document.getElementById("
                    "`${field}-warning`).textContent).filter(Boolean).join('\\n')").splitlines()
                facts = json.loads(self.browser.evaluate("JSON.stringify(studio.warningFacts)"))
                native = [line[len("flumox96: "):] for line in said.splitlines()]
                self.assertEqual(len(shown), len(native), shown)
                for native_line, shown_line, known in zip(native, shown, facts):
                    if known:
                        self.assert_same_facts(known, native_line, shown_line)
                    else:
                        self.assertEqual(shown_line, native_line)
                with open(os.path.join(self.folder, "native.COM"), "rb") as file:
                    native = file.read()
                self.assert_downloaded(program, native)
        self.assertEqual(self.browser.errors, [])

    def assert_downloaded(self, name, expected):
        # A browser writes a download under another name first, or fills it in.
        downloaded = os.path.join(self.browser.downloads, name)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not (
                os.path.isfile(downloaded) and os.path.getsize(downloaded) == len(expected)):
            time.sleep(0.05)
        with open(downloaded, "rb") as file:
            self.assertEqual(file.read(), expected)

    def test_downloaded_gif_equals_the_recorders(self):
        credits = "GIF by\nthe studio"
        self.write("credits.txt", credits.encode())
        self.write("ourpack.ans", ansi_art())
        code, said = self.native("--record", "native.gif", "--art", "ourpack.ans",
                                 "--message", "Hello in a GIF", "--credits", "credits.txt")
        self.assertEqual(code, 0, said)
        with open(os.path.join(self.folder, "native.gif"), "rb") as file:
            native = file.read()
        self.open_studio()
        self.choose_art("ourpack.ans", ansi_art())
        self.type_fields({"message": "Hello in a GIF", "credits": credits})
        self.browser.click_element("download-gif")
        self.assert_downloaded("OURPACK.gif", native)
        self.browser.wait_for("studio.gifs === 1 && "
                              "!document.getElementById('download-gif').disabled")
        self.assertEqual(self.browser.errors, [])

    def test_preview_and_shared_link_show_the_recorders_pictures(self):
        credits = "Made in\nthe studio"
        self.write("credits.txt", credits.encode())
        self.write("ourpack.ans", ansi_art())
        # Every field differs from the others, so that none can come back from another's
        # place unnoticed.
        fields = {"message": "Hello from the studio", "credits": credits, "art-row": "2",
                  "message-row": "5", "title": "Shared", "author": "The author",
                  "group": "The group"}
        expected = self.recorded(["--art", "ourpack.ans", "--message", fields["message"],
                                  "--credits", "credits.txt", "--art-row", "2",
                                  "--message-row", "5"])
        # The last picture is the screen left behind.
        query = "?test&key-at=%d&capture=%s" % (KEY_AT, ",".join(map(str, expected)))
        self.open_studio(query)
        self.choose_art("ourpack.ans", ansi_art())
        self.type_fields(fields)
        self.assert_pictures(expected, PREVIEW)

        # The link holds the loader: the player page plays it, and a link to the studio
        # opens it ready to change.
        link = self.browser.evaluate("studio.link")
        studio_link = self.browser.evaluate("location.href")
        self.assertNotIn("127.0.0.1", link.split("#", 1)[1])
        self.browser.navigate(link.replace("#", query + "#", 1))
        self.assert_pictures(expected, "window")
        self.browser.navigate(studio_link)
        self.browser.wait_for("window.studio && studio.made > 0")
        for field, text in fields.items():
            self.assertEqual(self.browser.evaluate(
                "document.getElementById('%s').value" % field), text, field)
        self.assert_pictures(expected, PREVIEW)
        self.assertEqual(self.browser.errors, [])

    def test_archive_shows_its_own_art_by_embedding_or_by_address(self):
        capture = ",".join(str(index) for index in PICTURES)
        test_query = "test&key-at=%d&capture=%s" % (KEY_AT, capture)
        # An archive's site, which lets other sites read its files, with the player in a
        # folder of its own.
        site_folder = os.path.join(self.folder, "archive")
        os.mkdir(site_folder)
        os.symlink(PAGE_FOLDER, os.path.join(site_folder, "flumox"))
        shutil.copyfile(self.write("bars.bin", bin_art()), os.path.join(site_folder, "bars.bin"))
        shutil.copyfile(self.write("credits.txt", b"Embedded by\nthe archive"),
                        os.path.join(site_folder, "credits.txt"))
        # The art and the credits lie beside the embedding page, not the player.
        with open(os.path.join(site_folder, "pack.html"), "w") as page:
            page.write('<!DOCTYPE html><title>pack</title><link rel="icon" href="data:,"><p>Our pack</p><script'
                       ' src="flumox/embed.js" data-art="bars.bin" data-message="Embedded"'
                       ' data-credits="credits.txt" data-test data-key-at="%d"'
                       ' data-capture="%s"></script>' % (KEY_AT, capture))
        site = PageServer(site_folder, cors=True)
        try:
            expected = self.recorded(["--art", "bars.bin", "--message", "Embedded",
                                      "--credits", "credits.txt"])
            expected = {index: expected[index] for index in PICTURES}
            players = [
                (site.url + "pack.html", "document.querySelector('iframe').contentWindow"),
                # The player of another site, given the archive's art by its address.
                (self.server.url + "index.html?%s&art=%sbars.bin&message=Embedded"
                 "&credits=%scredits.txt" % (test_query, site.url, site.url), "window"),
            ]
            for url, player in players:
                with self.subTest(url):
                    self.browser.navigate(url)
                    self.browser.wait_for("document.readyState === 'complete'")
                    self.browser.wait_for("%s.flumox && %s.flumox.exitCode !== null"
                                          % (player, player))
                    for index, pixels in expected.items():
                        actual = rgb_of_rgba(self.browser.captured_picture(index, player))
                        self.assertIsNone(first_difference(pixels, actual), index)
        finally:
            site.close()
        self.assertEqual(self.browser.errors, [])

    def test_bad_inputs_show_the_players_messages_beside_their_fields(self):
        # What is done in the studio, the field whose message shows, and flumox96's options
        # on the same input. A problem of a file is said as flumox96 says it; one of a field
        # in the studio's own words, of the same facts.
        cases = [
            ("art of an unknown kind", ("art", "ourpack.doc", b"text"), "art",
             ["--art", "ourpack.doc"]),
            ("BIN art ending in half a cell", ("art", "broken.bin", bin_art()[:171]), "art",
             ["--art", "broken.bin"]),
            ("ANSI art with an escape that inserts lines", ("art", "lines.ans", b"ab\x1b[2L"),
             "art", ["--art", "lines.ans"]),
            ("XBin art without its header", ("art", "letters.xb", b"not XBin"), "art",
             ["--art", "letters.xb"]),
            ("art source of one row", ("art", "logo.txt", b"characters\nabc|\n"), "art",
             ["--art", "logo.txt"]),
            ("art too large", ("art", "huge.bin", bytes(5 << 20)), "art", ["--art", "huge.bin"]),
            ("message too long", ("message", "x" * 200), "message", ["--message", "x" * 200]),
            ("message out of code page 437", ("message", "\u4e2d"), "message",
             ["--message", "\u4e2d"]),
            ("credits of five lines", ("credits", "1\n2\n3\n4\n5"), "credits",
             ["--credits", "credits.txt"]),
            ("credits out of code page 437", ("credits", "Art by\nus \u20ac"), "credits",
             ["--credits", "credits.txt"]),
            ("credit line too long", ("credits", "c" * 81), "credits",
             ["--credits", "credits.txt"]),
            ("art row past the art", ("art-row", "30"), "art-row",
             ["--art", "art.bin", "--art-row", "30"]),
            ("title too long", ("title", "t" * 36), "title", ["--title", "t" * 36]),
            ("group too long", ("group", "g" * 21), "group", ["--group", "g" * 21]),
        ]
        for name, (field, *given), shown_at, arguments in cases:
            with self.subTest(name):
                self.open_studio()
                if field == "art":
                    self.choose_art(*given)
                elif field == "art-row":
                    self.choose_art("art.bin", bin_art())
                    self.set_field(field, given[0])
                else:
                    self.type_fields({field: given[0]})
                    if field == "credits":
                        self.write("credits.txt", given[0].encode())
                code, error = self.native("--make-com", "native.COM", *arguments)
                self.assertEqual(code, 2)
                self.assertTrue(error.startswith("flumox96: "))
                native = error[len("flumox96: "):].rstrip("\n")
                shown = self.browser.evaluate(
                    "document.getElementById('%s-problem').textContent" % shown_at)
                facts = self.browser.evaluate("JSON.stringify(studio.facts['%s'] || null)"
                                              % shown_at)
                if field == "art":
                    self.assertEqual(shown, native)
                else:
                    self.assert_same_facts(json.loads(facts), native, shown)
                self.assertTrue(self.browser.evaluate(
                    "document.getElementById('download-program').disabled"))
        self.assertEqual(self.browser.errors, [])

    def assert_same_facts(self, facts, native, shown):
        """The player's line and the studio's say the same facts, each in its own words:
        the studio names its fields, never an option or a file it made."""
        self.assertIsNotNone(facts, shown)
        if facts["line"]:
            self.assertIn(":%d" % facts["line"], native)
            self.assertIn("line %d" % facts["line"], shown)
        if facts["character"]:
            self.assertIn("character %d" % facts["character"], native)
            self.assertIn("character %d" % facts["character"], shown)
        for value in facts["values"].values():
            self.assertIn(value, native)
            self.assertIn(value, shown)
        self.assertNotIn("--", shown)
        self.assertNotIn("credits.txt", shown)

    def preview_point(self, id_in_preview="screen"):
        """The middle of an element of the preview, in the studio's coordinates."""
        return self.browser.evaluate(
            "(() => { const frame = document.getElementById('preview').getBoundingClientRect();"
            " const box = %s.document.getElementById('%s').getBoundingClientRect();"
            " return [frame.left + box.left + box.width / 2, frame.top + box.top + box.height / 2];"
            " })()" % (PREVIEW, id_in_preview))

    def test_phone_plays_the_preview_above_the_form_and_a_tap_ends_the_show(self):
        self.browser.set_window(390, 844)
        self.open_studio()
        self.browser.wait_for("%s.flumox && %s.flumox.pictures > 100" % (PREVIEW, PREVIEW))
        layout = self.browser.evaluate(
            "(() => { const box = (element) => { const b = element.getBoundingClientRect();"
            " return [b.left, b.top, b.right, b.bottom]; };"
            " return { preview: box(document.getElementById('preview')),"
            " form: box(document.getElementById('studio')),"
            " picture: box(%s.document.getElementById('screen')),"
            " width: document.documentElement.clientWidth,"
            " scrollWidth: document.documentElement.scrollWidth }; })()" % PREVIEW)
        left, top, right, bottom = layout["preview"]
        # The whole width less the margins, above the form, nothing wider than the phone.
        self.assertGreaterEqual(right - left, layout["width"] - 2 * 8 - 1, layout)
        self.assertLessEqual(bottom, layout["form"][1], layout)
        self.assertLessEqual(layout["scrollWidth"], layout["width"], layout)
        picture_left, picture_top, picture_right, picture_bottom = layout["picture"]
        self.assertGreaterEqual(picture_right - picture_left, right - left - 40, layout)
        self.assertLessEqual(picture_bottom, bottom - top, layout)
        self.browser.tap(*self.preview_point())
        self.assertEqual(self.browser.wait_for(
            "%s.flumox.exitCode !== null && String(%s.flumox.exitCode)" % (PREVIEW, PREVIEW)), "0")
        self.assertIn("CoDeD By", self.browser.evaluate("%s.flumox.screenText()" % PREVIEW))
        self.assertEqual(self.browser.errors, [])

    def test_tab_goes_through_the_preview_and_on_to_the_form(self):
        self.open_studio()
        self.browser.wait_for("%s.flumox && %s.flumox.pictures > 0" % (PREVIEW, PREVIEW))
        focus = ("[document.activeElement.id, document.activeElement.id === 'preview'"
                 " ? %s.document.activeElement.id : null]" % PREVIEW)
        visited = []
        for _ in range(5):
            self.browser.press_key("Tab", "Tab", 0x09)
            visited.append(tuple(self.browser.evaluate(focus)))
            if visited[-1][0] == "art":
                break
        self.assertEqual(visited, [("preview", "screen"), ("preview", "blend"),
                                   ("preview", "full-screen"), ("art", None)])
        # The preview took none of the keys as the show's.
        self.assertIsNone(self.browser.evaluate("%s.flumox.exitCode" % PREVIEW))
        self.assertEqual(self.browser.errors, [])

    def test_file_dropped_on_the_preview_becomes_the_art(self):
        path = self.write("bars.bin", bin_art())
        expected = self.recorded(["--art", "bars.bin"])
        query = "?test&key-at=%d&capture=%s" % (KEY_AT, ",".join(map(str, expected)))
        self.open_studio(query)
        self.browser.wait_for("%s.flumox && %s.flumox.pictures > 0" % (PREVIEW, PREVIEW))
        point = self.preview_point()
        # While the file is over the preview, the page shows that it lands in the Art field.
        self.browser.drag_files(*point, [path], drop=False)
        self.browser.wait_for("document.body.classList.contains('dragging')"
                              " && !document.getElementById('drop-here').hidden")
        self.change(lambda: self.browser.drag_files(*point, [path]))
        self.assertFalse(self.browser.evaluate("document.body.classList.contains('dragging')"))
        self.assertEqual(self.browser.evaluate(
            "[studio.art.name, document.getElementById('art-name').textContent,"
            " document.getElementById('art').files[0].name]"),
            ["bars.bin", "The art: bars.bin", "bars.bin"])
        self.assert_pictures(expected, PREVIEW)
        # The preview's heading and its picture's text alternative name the art now playing.
        heading, label = self.browser.evaluate(
            "[%s.document.getElementById('heading').textContent,"
            " %s.document.getElementById('screen').getAttribute('aria-label')]"
            % (PREVIEW, PREVIEW))
        self.assertEqual(heading, "bars.bin")
        self.assertIn("the art of bars.bin", label)
        self.assertEqual(self.browser.errors, [])

    def test_problem_is_the_description_of_its_field_and_said_as_it_comes(self):
        self.open_studio()
        # The field's description, as a screen reader takes it: the texts of the elements it
        # names; and whether it is marked wrong and its problem line is a live region.
        reading = ("(() => { const field = document.getElementById('%s');"
                   " const named = field.getAttribute('aria-describedby').split(' ')"
                   ".map((id) => document.getElementById(id));"
                   " return [named.map((line) => line.textContent).join(' ').trim(),"
                   " field.getAttribute('aria-invalid'),"
                   " named.some((line) => line.getAttribute('aria-live') === 'polite'"
                   " && line.textContent !== '')]; })()")
        for field, text in [("message", "\u4e2d"), ("credits", "1\n2\n3\n4\n5")]:
            with self.subTest(field):
                self.type_fields({field: text})
                problem = self.browser.evaluate(
                    "document.getElementById('%s-problem').textContent" % field)
                self.assertNotEqual(problem, "")
                self.assertEqual(self.browser.evaluate(reading % field), [problem, "true", True])
                self.change(lambda: self.browser.evaluate(
                    "(() => { const field = document.getElementById('%s'); field.value = '';"
                    " field.dispatchEvent(new Event('input')); })()" % field))
                self.assertEqual(self.browser.evaluate(reading % field), ["", None, False])
        self.assertEqual(self.browser.errors, [])

    def test_preview_plays_on_across_edits_or_goes_on_from_the_main_display(self):
        self.open_studio()
        self.browser.wait_for("%s.flumox && %s.flumox.pictures > %d"
                              % (PREVIEW, PREVIEW, MAIN_DISPLAY_PICTURE))
        # Every picture the preview shows from now on, as the number of the logo's light red
        # pixels in it.
        self.browser.evaluate(
            "(() => { const player = %s; const canvas = player.document.getElementById('screen');"
            " window.litCounts = []; const count = () => { const data = canvas.getContext('2d')"
            ".getImageData(0, 0, 720, 400).data; let lit = 0;"
            " for (let at = 0; at < data.length; at += 4) if (data[at] === 0xFB &&"
            " data[at + 1] === 0x51 && data[at + 2] === 0x51) ++lit; litCounts.push(lit);"
            " player.requestAnimationFrame(count); }; count(); })()" % PREVIEW)
        runs, pictures = self.browser.evaluate("[%s.flumox.runs, %s.flumox.pictures]"
                                               % (PREVIEW, PREVIEW))
        # The SAUCE title changes the program only: the preview plays on.
        self.type_fields({"title": "Same show"})
        self.browser.wait_for("%s.flumox.pictures > %d" % (PREVIEW, pictures + 10))
        self.assertEqual(self.browser.evaluate("%s.flumox.runs" % PREVIEW), runs)
        # A new message plays from the main display, the picture before staying until then.
        self.type_fields({"message": "Another message"})
        self.browser.wait_for("%s.flumox.runs > %d && %s.flumox.pictures > 0"
                              % (PREVIEW, runs, PREVIEW))
        first = self.browser.evaluate("%s.flumox.pictures" % PREVIEW)
        self.browser.wait_for("%s.flumox.pictures > %d" % (PREVIEW, first + 20))
        self.assertGreater(min(self.browser.evaluate("litCounts")), 5000)
        self.assertIsNone(self.browser.evaluate("%s.flumox.exitCode" % PREVIEW))
        self.assertEqual(self.browser.errors, [])

    def test_tall_arts_view_sets_the_first_row_by_keys_drag_and_wheel(self):
        # 60 rows, each of its own colours and number.
        art = b"\r\n".join(b"\x1b[0;%d;%dmRow %02d \xdb\xb1" % (31 + row % 7, 40 + row // 8 % 8, row)
                            for row in range(60)) + b"\x1b[0m\r\n"
        self.write("tall.ans", art)
        expected = self.recorded(["--art", "tall.ans", "--art-row", "3"])
        self.open_studio("?test&key-at=%d&capture=%s" % (KEY_AT, ",".join(map(str, expected))))
        self.choose_art("tall.ans", art)
        self.browser.wait_for("!document.getElementById('art-view').hidden")
        row = "[document.getElementById('art-row').value," \
              " document.getElementById('art-rows').getAttribute('aria-valuenow')]"
        self.browser.evaluate("document.getElementById('art-rows').focus()")
        for _ in range(3):
            self.change(lambda: self.browser.press_key("ArrowDown", "ArrowDown", 0x28))
        self.assertEqual(self.browser.evaluate(row), ["3", "3"])
        self.assert_pictures(expected, PREVIEW)

        view = self.browser.evaluate(
            "(() => { document.getElementById('art-view').scrollIntoView({ block: 'nearest' });"
            " const box = document.getElementById('art-picture').getBoundingClientRect();"
            " const frame = document.getElementById('art-rows').getBoundingClientRect();"
            " return [box.left + box.width / 2, frame.top + frame.height / 2, box.bottom]; })()")
        x, frame_middle, bottom = view
        # Dragged to the art's end, the frame stops at its last 25 rows.
        self.change(lambda: self.browser.drag((x, frame_middle), (x, bottom - 1)))
        self.assertEqual(self.browser.evaluate(row), ["35", "35"])
        # The wheel turned up over it moves it back up.
        self.change(lambda: self.browser.wheel(x, bottom - 10, -200))
        first_row = int(self.browser.evaluate(row)[0])
        self.assertLess(first_row, 35)
        self.assertGreaterEqual(first_row, 0)
        self.assertEqual(self.browser.errors, [])

    def test_player_page_tells_art_it_cannot_play(self):
        site_folder = os.path.join(self.folder, "closed")
        os.mkdir(site_folder)
        with open(os.path.join(site_folder, "bars.bin"), "wb") as file:
            file.write(bin_art())
        site = PageServer(site_folder)
        try:
            cases = [
                ("?art=missing.ans", "cannot read %smissing.ans (404)" % self.server.url),
                ("?art=%sbars.bin" % site.url,
                 "cannot read %sbars.bin (the site does not allow it, or cannot be reached)"
                 % site.url),
                ("#AAAA", "the address does not hold a loader (it is cut short or damaged)"),
            ]
            for query, message in cases:
                with self.subTest(query):
                    self.browser.navigate(self.server.url + "index.html" + query)
                    self.assertEqual(self.browser.wait_for("window.flumox && flumox.problem"),
                                     message)
                    self.assertTrue(self.browser.evaluate(
                        "!document.getElementById('problem').hidden"))
                    self.assertEqual(self.browser.evaluate("flumox.pictures"), 0)
        finally:
            site.close()

    def test_art_too_large_for_a_link_leaves_the_rest_working(self):
        # A screen of random cells as wide as SAUCE allows, as large as the readers take:
        # no browser holds its address.
        art = random.Random(35).randbytes(160 * 6553)
        self.open_studio()
        self.choose_art("noise.bin", art)
        self.assertIsNone(self.browser.evaluate("studio.link"))
        note = self.browser.evaluate("document.getElementById('sharing-note').textContent")
        self.assertIn("too long to share as a link", note)
        self.assertEqual(self.browser.evaluate(
            "[document.getElementById('embed').value, location.hash]"), ["", ""])
        self.type_fields({"message": "Noise"})
        self.assertEqual(self.browser.evaluate("JSON.stringify(studio.problems)"), "{}")
        self.browser.click_element("download-program")
        self.write("noise.bin", art)
        code, said = self.native("--make-com", "native.COM", "--art", "noise.bin",
                                 "--message", "Noise")
        self.assertEqual(code, 0, said)
        with open(os.path.join(self.folder, "native.COM"), "rb") as file:
            self.assert_downloaded("NOISE.COM", file.read())
        self.browser.wait_for("%s.flumox && %s.flumox.pictures > 0" % (PREVIEW, PREVIEW))
        self.assertIsNone(self.browser.evaluate("%s.flumox.problem" % PREVIEW))
        self.browser.click_element("download-gif")
        self.browser.wait_for("studio.gifs === 1")
        self.assertEqual(self.browser.errors, [])

    def test_art_named_as_the_program_makes_its_loader(self):
        # An XBin is known by its first bytes, whatever its name.
        self.open_studio()
        self.choose_art("FLUMOX.COM", xbin_art())
        self.type_fields({"message": "Named so"})
        self.assertEqual(self.browser.evaluate("JSON.stringify(studio.problems)"), "{}")
        self.browser.click_element("download-program")
        self.write("FLUMOX.COM", xbin_art())
        code, said = self.native("--make-com", "native.COM", "--art", "FLUMOX.COM",
                                 "--message", "Named so")
        self.assertEqual(code, 0, said)
        with open(os.path.join(self.folder, "native.COM"), "rb") as file:
            self.assert_downloaded("FLUMOX.COM", file.read())

    def test_missing_module_is_told_in_one_sentence_on_both_pages(self):
        page = os.path.join(self.folder, "page without its module")
        shutil.copytree(PAGE_FOLDER, page)
        os.remove(os.path.join(page, "flumox96_own_intro.wasm"))
        site = PageServer(page)
        try:
            self.browser.navigate(site.url + "studio.html")
            self.browser.wait_for("window.studio && studio.made > 0 && !studio.busy")
            said = self.browser.evaluate("document.getElementById('program-problem').textContent")
            self.assertIn("flumox96_own_intro.wasm", said)
            self.assertNotIn("Aborted", said)
            self.assertNotIn("\n", said)
            # Each change is tried again, and told again.
            self.change(lambda: self.browser.type_into("message", "Still here"))
            self.assertEqual(self.browser.evaluate(
                "document.getElementById('program-problem').textContent"), said)
            self.browser.navigate(site.url + "index.html?message=Hello")
            self.assertEqual(self.browser.wait_for("window.flumox && flumox.problem"), said)
        finally:
            site.close()

    def test_broken_link_is_told_and_kept_until_the_user_changes_something(self):
        whole = studio_state({"art": "bars.bin", "message": "Cut"}, bin_art())
        for fragment in ("!!!not*base64", whole[:len(whole) // 2]):
            with self.subTest(fragment=fragment[:20]):
                # A new fragment alone would not load the page again.
                self.browser.navigate("about:blank")
                self.open_studio("#" + fragment)
                self.browser.wait_for("!studio.busy")
                said = self.browser.evaluate(
                    "document.getElementById('address-problem').textContent")
                self.assertIn("cut short or damaged", said)
                self.assertEqual(self.browser.evaluate("location.hash"), "#" + fragment)
                self.change(lambda: self.browser.type_into("message", "Mended"))
                self.assertNotEqual(self.browser.evaluate("location.hash"), "#" + fragment)
                self.assertEqual(self.browser.evaluate(
                    "document.getElementById('address-problem').textContent"), "")
        self.assertEqual(self.browser.errors, [])

    def test_after_a_problem_link_snippet_and_preview_stay_the_last_good_loader(self):
        self.open_studio()
        self.choose_art("bars.bin", bin_art())
        self.type_fields({"message": "Good"})
        good = self.browser.evaluate("[studio.link, document.getElementById('embed').value]")
        self.set_field("message", "Good \u4e2d")
        self.assertIn("message", self.browser.evaluate("Object.keys(studio.problems)"))
        self.assertEqual(self.browser.evaluate(
            "[studio.link, document.getElementById('embed').value]"), good)
        self.assertIn("last loader made without a problem", self.browser.evaluate(
            "document.getElementById('sharing-note').textContent"))
        self.assertTrue(self.browser.evaluate(
            "document.getElementById('preview-box').classList.contains('stale')"))
        # A link that opens with a problem has no good loader to fall back on.
        link = self.browser.evaluate("location.href")
        self.browser.navigate("about:blank")
        self.open_studio("#" + studio_state({"message": "\u4e2d"}))
        self.assertIsNone(self.browser.evaluate("studio.link"))
        self.assertTrue(self.browser.evaluate(
            "document.getElementById('share-link').getAttribute('aria-disabled') === 'true'"))
        self.assertNotEqual(link, self.browser.evaluate("location.href"))
        self.assertEqual(self.browser.errors, [])

    def test_copy_buttons_put_the_link_and_the_snippet_on_the_clipboard(self):
        # Chromium lets a test grant the page the clipboard, and read it back.
        self.browser.call("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
            "origin": self.server.url.rstrip("/")})
        self.open_studio()
        self.choose_art("bars.bin", bin_art())
        for button, copied in (("copy-link", "studio.link"),
                               ("copy-embed", "document.getElementById('embed').value")):
            with self.subTest(button):
                self.browser.click_element(button)
                self.browser.wait_for("document.getElementById('copied').textContent")
                self.assertTrue(self.browser.evaluate(
                    "navigator.clipboard.readText().then((text) => text === %s)" % copied,
                    await_promise=True))
                self.browser.evaluate("document.getElementById('copied').textContent = ''")
        self.assertEqual(self.browser.errors, [])

    def test_unpacking_bomb_in_the_address_is_refused_at_once(self):
        # 128 MiB of zeros in an address of under 200 KB.
        bomb = deflate_bomb(128 << 20)
        self.assertLess(len(bomb), 200 << 10)
        for page, problem in (("index.html", "flumox.problem"),
                              ("studio.html",
                               "document.getElementById('address-problem').textContent")):
            with self.subTest(page):
                self.browser.navigate(self.server.url + page + "#" + bomb)
                said = self.browser.wait_for("(window.flumox || window.studio) && " + problem)
                self.assertIn("unpacks to more than any loader holds", said)
        # The studio goes on as if opened without a loader.
        self.browser.wait_for("studio.made > 0 && !studio.busy")
        self.change(lambda: self.browser.type_into("message", "After the bomb"))
        self.assertEqual(self.browser.evaluate("JSON.stringify(studio.problems)"), "{}")

    def test_art_from_a_server_that_stalls_or_never_ends_is_refused(self):
        site = MisbehavingSite()
        try:
            cases = [
                ("stalled.bin", "cannot read %sstalled.bin (it sent nothing for 10 seconds)"
                 % site.url),
                ("endless.bin", "endless.bin: too large (more than 1048576 bytes)"),
            ]
            for name, message in cases:
                with self.subTest(name):
                    self.browser.navigate(self.server.url + "index.html?art=" + site.url + name)
                    self.assertEqual(self.browser.wait_for("window.flumox && flumox.problem"),
                                     message)
                    self.assertEqual(self.browser.evaluate("flumox.pictures"), 0)
            # The page stopped the download: the server sent what the page read (4 MiB) and
            # what the browser's buffers took on their way, not all it would.
            self.assertLess(site.sent, 64 << 20)
        finally:
            site.close()

    def test_rows_are_refused_as_flumox96_refuses_them(self):
        # Each value in the message row and the art row, in the studio's fields, in the
        # player page's query and in a link's fragment, against flumox96's options on the
        # same art.
        values = ["0", "1", "2.5", "2o", "-3", "", "24", "25", "26", "65535", "70000",
                  "4294967297", "99999999999999999999"]
        self.write("bars.bin", bin_art())
        inputs = [("message-row", "messageRow", []), ("art-row", "artRow", ["--art", "bars.bin"]),
                  ("art-width", "artWidth", ["--art", "bars.bin"])]
        refused = {}
        for field, _, native_art in inputs:
            for value in values:
                code, said = self.native("--make-com", "native.COM", *native_art, "--" + field,
                                         value)
                self.assertIn(code, (0, 2), said)
                refused[field, value] = code == 2

        self.open_studio()
        self.choose_art("bars.bin", bin_art())
        for (field, value), native_refuses in refused.items():
            with self.subTest("studio", field=field, value=value):
                self.set_field(field, value)
                shown = self.browser.evaluate(
                    "document.getElementById('%s-problem').textContent" % field)
                # An empty field is the intro's own row, as the option not given.
                self.assertEqual(bool(shown), native_refuses and value != "", shown)
                if shown:
                    self.assertIn(value, shown)
                self.assertEqual(self.browser.evaluate(
                    "document.getElementById('download-program').disabled"), bool(shown))
            self.browser.evaluate("document.getElementById('%s').value = ''" % field)

        site = PageServer(self.folder, cors=True)
        try:
            for (field, value), native_refuses in refused.items():
                key, native_art = dict((name, rest) for name, *rest in inputs)[field]
                art = "art=%sbars.bin&" % site.url if native_art else ""
                addresses = [("query", "index.html?%s%s=%s" % (art, field, value))]
                try:
                    number = json.loads(value)
                    addresses.append(("fragment", "index.html#" + studio_state(
                        {"art": "bars.bin", key: number}, bin_art())))
                except ValueError:
                    pass
                for kind, address in addresses:
                    with self.subTest(kind, field=field, value=value):
                        self.browser.navigate("about:blank")
                        self.browser.navigate(self.server.url + address)
                        self.browser.wait_for(
                            "window.flumox && (flumox.problem || flumox.pictures > 0)")
                        problem = self.browser.evaluate("flumox.problem")
                        self.assertEqual(problem is not None, native_refuses, problem)
        finally:
            site.close()

        # flumox96 takes an art row and a width only with art.
        self.open_studio()
        for field, value in (("art-row", "0"), ("art-width", "80")):
            code, said = self.native("--make-com", "native.COM", "--" + field, value)
            self.assertEqual(code, 2, said)
            self.set_field(field, value)
            self.assertTrue(self.browser.evaluate(
                "document.getElementById('%s-problem').textContent" % field))
            self.set_field(field, "")
        self.assertEqual(self.browser.errors, [])

if __name__ == "__main__":
    PAGE_FOLDER, FLUMOX96, BrowserTest.browser_name = sys.argv[1:4]
    BrowserTest.page_folder = PAGE_FOLDER
    if not os.path.isfile(os.path.join(PAGE_FOLDER, "studio.html")):
        sys.exit("studio_test: no studio in %s" % PAGE_FOLDER)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
