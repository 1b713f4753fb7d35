"""The studio and one's own art on the player page, in a real headless browser, against the
native player on the same inputs: the DOS program and the GIF byte for byte, the preview's
pictures and a shared link's, an embedded player, and the messages for bad input.

Usage: studio_test.py PAGE_FOLDER FLUMOX96 chromium|firefox [unittest arguments]"""

import os
import shutil
import struct
import subprocess
import sys
import time
import unittest

from devtools import PageServer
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


class StudioTest(BrowserTest):
    def write(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as file:
            file.write(content)
        return path

    def native(self, *arguments):
        """Runs flumox96 in the test's folder, where the inputs lie under the names the
        studio gives them; returns its exit code and its standard error."""
        result = subprocess.run([FLUMOX96, *arguments], cwd=self.folder, capture_output=True,
                                text=True)
        return result.returncode, result.stderr

    def open_studio(self, query=""):
        self.browser.navigate(self.server.url + "studio.html" + query)
        self.browser.wait_for("window.studio && studio.made > 0")

    def change(self, action):
        """Does something to the form and waits until the studio has made the loader again."""
        made = self.browser.evaluate("studio.made")
        action()
        self.browser.wait_for("studio.made > %d && !studio.busy" % made)

    def choose_art(self, name, content):
        path = self.write(name, content)
        self.change(lambda: self.browser.choose_files("#art", [path]))

    def type_fields(self, fields):
        for field, text in fields.items():
            self.change(lambda: self.browser.type_into(field, text))

    def recorded(self, arguments):
        """The native recorder's pictures of the intro with those options."""
        frames = os.path.join(self.folder, "frames-%d" % len(os.listdir(self.folder)))
        subprocess.run([FLUMOX96, "--record", frames + "/", "--key-at", str(KEY_AT), *arguments],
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
                # art's under the art, the others under the message's row.
                self.assertEqual(self.browser.evaluate(
                    "['art', 'message-row'].map((field) => document.getElementById("
                    "`${field}-warning`).textContent).filter(Boolean).join('\\n')"),
                    "\n".join(line[len("flumox96: "):] for line in said.splitlines()))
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
        # on the same input.
        cases = [
            ("art of an unknown kind", ("art", "ourpack.doc", b"text"), "art",
             ["--art", "ourpack.doc"]),
            ("BIN art ending in half a cell", ("art", "broken.bin", bin_art()[:171]), "art",
             ["--art", "broken.bin"]),
            ("ANSI art with an escape that inserts lines", ("art", "lines.ans", b"ab\x1b[2L"),
             "art", ["--art", "lines.ans"]),
            ("art width past the widest", ("art-width", "70000"), "art-width",
             ["--art", "art.bin", "--art-width", "70000"]),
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
            ("title too long", ("title", "t" * 36), "title", ["--title", "t" * 36]),
            ("group too long", ("group", "g" * 21), "group", ["--group", "g" * 21]),
        ]
        for name, (field, *given), shown_at, arguments in cases:
            with self.subTest(name):
                self.open_studio()
                if field == "art":
                    self.choose_art(*given)
                elif field == "art-width":
                    self.choose_art("art.bin", bin_art())
                    self.type_fields({field: given[0]})
                else:
                    self.type_fields({field: given[0]})
                    if field == "credits":
                        self.write("credits.txt", given[0].encode())
                code, error = self.native("--make-com", "native.COM", *arguments)
                self.assertEqual(code, 2)
                self.assertTrue(error.startswith("flumox96: "))
                self.assertEqual(self.browser.evaluate(
                    "document.getElementById('%s-problem').textContent" % shown_at),
                    error[len("flumox96: "):].rstrip("\n"))
                self.assertTrue(self.browser.evaluate(
                    "document.getElementById('download-program').disabled"))
        self.assertEqual(self.browser.errors, [])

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


if __name__ == "__main__":
    PAGE_FOLDER, FLUMOX96, BrowserTest.browser_name = sys.argv[1:4]
    BrowserTest.page_folder = PAGE_FOLDER
    if not os.path.isfile(os.path.join(PAGE_FOLDER, "studio.html")):
        sys.exit("studio_test: no studio in %s" % PAGE_FOLDER)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
