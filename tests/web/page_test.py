"""The page in a real headless Chromium: its pictures against the native recorder's, the
keyboard, and its pace against the browser's clock.

Usage: page_test.py PAGE_FOLDER FLUMOX96 chromium|firefox [unittest arguments]"""

import os
import re
import sys
import time
import unittest

from devtools import Browser, PageServer
import children

PAGE_FOLDER = FLUMOX96 = None
WIDTH, HEIGHT = 720, 400

# The picture numbers at which each phase is on screen. With a key at 3 s the intro fades in
# until 1.15 s, shows the main display until the key, fades out from 3 s and shows the
# credits from about 4 s.
KEY_AT = 3
PICTURES = {"warm-up": 5, "fade-in": 50, "main display": 150, "fade-out": 240, "credits": 400}
# Enough of the intro has passed for the main display to be on screen.
MAIN_DISPLAY_PICTURE = 100


def read_png(path):
    """The RGB bytes of a PNG file, as ffmpeg decodes it."""
    return children.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                         "rgb24", "-"], check=True, capture_output=True).stdout


def rgb_of_rgba(rgba):
    rgb = bytearray(rgba)
    del rgb[3::4]
    return bytes(rgb)


# How opaque an element shows: its own opacity times its ancestors'.
SHOWN_OPACITY = ("(() => { let opacity = 1; for (let element = document.getElementById('%s');"
                 " element; element = element.parentElement)"
                 " opacity *= Number(getComputedStyle(element).opacity); return opacity; })()")


# The canvas as the page drew it: a hash of its pixels, and the number of pixels in the
# logo's light red (FB5151 at the main display's level).
CANVAS_READING = ("(() => { const data = document.getElementById('screen').getContext('2d')"
                  ".getImageData(0, 0, %d, %d).data; let hash = 0, lit = 0;"
                  " for (let at = 0; at < data.length; at += 4) {"
                  "   hash = (Math.imul(hash, 31) + (data[at] << 16 | data[at + 1] << 8"
                  " | data[at + 2])) | 0;"
                  "   if (data[at] === 0xFB && data[at + 1] === 0x51 && data[at + 2] === 0x51)"
                  " ++lit; }"
                  " return [hash, lit]; })()" % (WIDTH, HEIGHT))


def lit_pixels(rgb):
    """How many pixels of a picture show the logo's light red at its full level (FB5151)."""
    return sum(1 for at in range(0, len(rgb), 3) if rgb[at:at + 3] == b"\xfb\x51\x51")


def contrast_on_black(colour, opacity):
    """The contrast ratio of a CSS rgb() colour, shown at that opacity, to black."""
    channels = [float(value) / 255 * opacity for value in re.findall(r"[\d.]+", colour)[:3]]
    linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    luminance = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    return (luminance + 0.05) / 0.05


def first_difference(expected, actual):
    for at in range(0, len(expected), 3):
        if expected[at:at + 3] != actual[at:at + 3]:
            pixel = at // 3
            return "first difference at x=%d y=%d: %s, recorder %s" % (
                pixel % WIDTH, pixel // WIDTH, actual[at:at + 3].hex(), expected[at:at + 3].hex())
    return None


class BrowserTest(unittest.TestCase):
    """Each test has a folder of its own, a server of the page folder and a browser, Chromium
    or Firefox."""

    page_folder = None
    browser_name = "chromium"

    def setUp(self):
        self.folder = children.temporary_folder("flumox page test ")
        self.server = PageServer(self.page_folder)
        self.browser = self.new_browser()

    def new_browser(self, **options):
        if self.browser_name == "firefox":
            from bidi import Firefox
            return Firefox(folder=self.folder, **options)
        return Browser(folder=self.folder, **options)

    def use_browser(self, **options):
        """Goes on in a browser of its own with those options."""
        self.browser.close()
        self.browser = self.new_browser(**options)

    def tearDown(self):
        self.browser.close()
        self.server.close()
        children.remove_folder(self.folder)


class PageTest(BrowserTest):
    def open_page(self, query=""):
        self.browser.navigate(self.server.url + "index.html" + query)
        self.browser.wait_for("window.flumox && flumox.pictures > 0")

    def wait_for_end(self):
        return self.browser.wait_for("flumox.exitCode !== null && String(flumox.exitCode)")

    def test_pictures_equal_the_recorders_from_first_play_and_again(self):
        frames = os.path.join(self.folder, "frames")
        children.run([FLUMOX96, "--record", frames + "/", "--key-at", str(KEY_AT)], check=True)
        count = len(os.listdir(frames))
        pictures = dict(PICTURES, **{"screen left behind": count - 1})
        capture = ",".join(str(index) for index in pictures.values())
        self.open_page("?test&key-at=%d&capture=%s" % (KEY_AT, capture))

        expected = {}
        for index in pictures.values():
            expected[index] = read_png(os.path.join(frames, "frame-%05d.png" % index))
            self.assertEqual(len(expected[index]), WIDTH * HEIGHT * 3)

        for play in ("first play", "play again"):
            self.assertEqual(self.wait_for_end(), "0")
            self.assertEqual(self.browser.evaluate("flumox.pictures"), count, play)
            for stage, index in pictures.items():
                with self.subTest(play=play, stage=stage, picture=index):
                    actual = rgb_of_rgba(self.browser.captured_picture(index))
                    self.assertIsNone(first_difference(expected[index], actual))
            # The exit code is the run's: none while the intro plays again.
            self.assertIsNone(self.browser.evaluate(
                "flumox.captured = {}; document.getElementById('play-again').click();"
                " flumox.exitCode"))
        self.assertEqual(self.browser.errors, [])

    def test_refresh_pictures_equal_the_recorders_resampled_frames(self):
        # Given a refresh rate, the page's pictures are the resampler's for the refreshes of
        # a display of that rate, which are the recorder's frames at that rate.
        for rate in (60, 144):
            with self.subTest(rate=rate):
                frames = os.path.join(self.folder, "frames-%d" % rate)
                children.run([FLUMOX96, "--record", frames + "/", "--key-at", str(KEY_AT),
                              "--fps", str(rate)], check=True)
                count = len(os.listdir(frames))
                # The fade-in, the bars and the scroller, the fade-out, the credits.
                indices = [int(rate * seconds) for seconds in (0.8, 2.2, 2.3, 4.3, 5.5)]
                indices.append(count - 1)
                self.open_page("?test&key-at=%d&refresh=%d&capture=%s" % (
                    KEY_AT, rate, ",".join(map(str, indices))))
                self.assertEqual(self.wait_for_end(), "0")
                self.assertEqual(self.browser.evaluate("flumox.pictures"), count)
                for index in indices:
                    expected = read_png(os.path.join(frames, "frame-%05d.png" % index))
                    actual = rgb_of_rgba(self.browser.captured_picture(index))
                    self.assertIsNone(first_difference(expected, actual), "picture %d" % index)

    def test_times_and_rates_in_the_query_outside_the_players_rules_are_named_and_nothing_runs(
            self):
        times = ("key-at=abc", "key-at=nan", "key-at=inf", "key-at=1e12", "key-at=1e400",
                 "key-at=0x10", "key-at=", "break-at=-1")
        # A rate below the lowest would have the resampler hold the display frames of
        # 1/rate seconds at once.
        rates = ("refresh=0.01", "refresh=1e-20", "refresh=0", "refresh=1001", "refresh=x",
                 "refresh=")
        cases = [(query, " is not a time from 0 to 1000000000 seconds") for query in times] + \
            [(query, " is not a frame rate from 1 to 1000 a second") for query in rates]
        for query, says in cases:
            with self.subTest(query=query):
                self.browser.navigate(self.server.url + "index.html?test&" + query)
                self.assertEqual(self.browser.wait_for("window.flumox && flumox.problem"),
                                 query + says)
                self.assertFalse(self.browser.evaluate(
                    "document.getElementById('problem').hidden"))
                self.assertEqual(self.browser.evaluate("flumox.pictures"), 0)
        self.open_page("?test&key-at=0.5&break-at=1e9")
        self.assertEqual(self.wait_for_end(), "0")
        self.assertEqual(self.browser.errors, [])

    def test_modifiers_alone_leave_the_show_running(self):
        self.open_page()
        self.browser.wait_for("flumox.pictures > %d" % MAIN_DISPLAY_PICTURE)
        for code, key, key_code in [("ShiftLeft", "Shift", 0x10), ("ControlRight", "Control", 0x11),
                                    ("AltLeft", "Alt", 0x12)]:
            self.browser.press_key(code, key, key_code)
        pressed_at = self.browser.evaluate("flumox.pictures")
        # The wait is longer than the fade-out and the credits, so a key that the page took
        # would have ended the show by then.
        self.browser.wait_for("flumox.pictures > %d || flumox.exitCode !== null"
                              % (pressed_at + 260))
        self.assertIsNone(self.browser.evaluate("flumox.exitCode"))
        self.browser.press_key("Space", " ", 0x20)
        self.assertEqual(self.wait_for_end(), "0")
        self.assertEqual(self.browser.errors, [])

    def test_keys_reach_the_show_only_from_the_picture_and_a_tap_ends_it(self):
        self.open_page()
        self.browser.wait_for("flumox.pictures > %d" % MAIN_DISPLAY_PICTURE)
        # Tab goes on from the picture to the first control, and a key pressed there is the
        # control's, not the show's.
        self.browser.press_key("Tab", "Tab", 0x09)
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "blend")
        self.browser.press_key("KeyX", "x", 0x58)
        pressed_at = self.browser.evaluate("flumox.pictures")
        # Longer than the fade-out and the credits: neither key reached the show.
        self.browser.wait_for("flumox.pictures > %d || flumox.exitCode !== null"
                              % (pressed_at + 260))
        self.assertIsNone(self.browser.evaluate("flumox.exitCode"))
        self.browser.tap(*self.browser.evaluate(
            "(() => { const box = document.getElementById('screen').getBoundingClientRect();"
            " return [box.left + box.width / 2, box.top + box.height / 2]; })()"))
        self.assertEqual(self.wait_for_end(), "0")
        self.assertIn("CoDeD By", self.browser.evaluate("flumox.screenText()"))
        self.assertEqual(self.browser.errors, [])

    def test_reduced_motion_shows_the_main_displays_first_picture_until_play(self):
        frames = os.path.join(self.folder, "frames")
        children.run([FLUMOX96, "--record", frames + "/", "--key-at", str(KEY_AT)], check=True)
        recorded = lambda index: read_png(os.path.join(frames, "frame-%05d.png" % index))
        self.use_browser(reduced_motion=True)
        self.open_page()
        self.browser.wait_for("flumox.holding")
        index = self.browser.evaluate("flumox.pictures") - 1
        still = rgb_of_rgba(self.browser.shown_picture())
        self.assertIsNone(first_difference(recorded(index), still))
        # The first picture fully lit: ten before, the logo is still fading in.
        self.assertGreater(lit_pixels(still), 5000)
        self.assertEqual(lit_pixels(recorded(index - 10)), 0)
        time.sleep(1)
        self.assertEqual(rgb_of_rgba(self.browser.shown_picture()), still)
        self.assertEqual(self.browser.evaluate("[flumox.pictures, flumox.exitCode]"),
                         [index + 1, None])
        # Play goes on from there, as the intro does.
        self.browser.click_element("play")
        self.browser.wait_for("!flumox.holding && flumox.pictures > %d" % (index + 35))
        self.assertTrue(self.browser.evaluate("document.getElementById('play').hidden"))
        self.browser.press_key("Space", " ", 0x20)
        self.assertEqual(self.wait_for_end(), "0")
        self.assertEqual(self.browser.errors, [])

    def test_key_held_down_ends_the_show_before_its_release(self):
        self.open_page()
        self.browser.wait_for("flumox.pictures > %d" % MAIN_DISPLAY_PICTURE)
        self.browser.key_down("Space", " ", 0x20)
        # The fade-out, the credits and the closing wait take 3.45 s.
        self.assertEqual(self.wait_for_end(), "0")
        self.browser.key_up("Space", " ", 0x20)
        self.assertEqual(self.browser.errors, [])

    def test_canvas_shows_the_bars_and_the_scroller_move_as_it_plays(self):
        """The canvas itself, read while the page plays in real time: the pictures the model
        made must also have been drawn, blended or, without blending, each frame that
        changed."""
        for query in ("", "?blend=0"):
            with self.subTest(query=query):
                self.open_page(query)
                self.browser.wait_for("flumox.pictures > %d" % MAIN_DISPLAY_PICTURE)
                readings = []
                for _ in range(6):
                    readings.append(self.browser.evaluate(CANVAS_READING))
                    time.sleep(0.1)
                self.assertIsNone(self.browser.evaluate("flumox.exitCode"))
                # The logo's light red is on the canvas, and the bars move from one reading
                # to the next.
                for lit in (reading[1] for reading in readings):
                    self.assertGreater(lit, 5000)
                self.assertGreaterEqual(len(set(reading[0] for reading in readings)), 5,
                                        readings)
        self.assertEqual(self.browser.errors, [])

    def test_picture_and_controls_share_the_window_in_the_monitors_shape(self):
        self.open_page("?test&key-at=1")
        # The ending's words and button are there too.
        self.wait_for_end()
        controls = ["heading", "exit-code", "play-again", "blend", "full-screen"]
        layout = ("(() => { const box = (id) => { const b = document.getElementById(id)"
                  ".getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };"
                  " const colour = (id) => getComputedStyle(document.getElementById(id)).color;"
                  " return { screen: box('screen'), bar: box('bar'), window: [innerWidth,"
                  " innerHeight], controls: %s.map((id) => [id, box(id), colour(id), %s]) };"
                  " })()" % (controls, SHOWN_OPACITY.replace("'%s'", "id")))
        # Phones upright, a 720x540 frame, common windows, and one of the monitor's shape.
        for width, height in [(360, 640), (390, 844), (720, 540), (1000, 600), (600, 1000),
                              (1280, 800), (1440, 1080)]:
            with self.subTest(window=(width, height)):
                self.browser.set_window(width, height)
                self.browser.wait_for("innerWidth === %d && innerHeight === %d" % (width, height))
                # The page lays itself out anew once the window has told it its size.
                self.browser.evaluate("new Promise((resolve) => requestAnimationFrame(() =>"
                                      " requestAnimationFrame(resolve)))", await_promise=True)
                shown = self.browser.evaluate(layout)
                left, top, right, bottom = shown["screen"]
                self.assertAlmostEqual((right - left) * 3, (bottom - top) * 4, delta=4)
                # As large as the window allows above the bar, centred across.
                bar_height = shown["bar"][3] - shown["bar"][1]
                self.assertTrue(right - left == width or bottom - top + bar_height >= height - 1,
                                shown)
                self.assertAlmostEqual(left, width - right, delta=1)
                self.assertGreaterEqual(top, 0)
                for name, (c_left, c_top, c_right, c_bottom), colour, opacity in shown["controls"]:
                    # Inside the window, below the picture and readable on black.
                    self.assertTrue(0 <= c_left and c_right <= width and c_bottom <= height,
                                    (name, shown))
                    self.assertGreaterEqual(c_top, bottom, name)
                    self.assertGreaterEqual(contrast_on_black(colour, opacity), 4.5, name)
        self.assertEqual(self.browser.evaluate(
            "getComputedStyle(document.getElementById('screen')).imageRendering"), "pixelated")

    def test_picture_edges_lie_on_whole_device_pixels(self):
        # A screen of light grey spaces, which hides the bars above the scroller's row.
        with open(os.path.join(self.folder, "grey.bin"), "wb") as art:
            art.write(bytes([0x20, 0x70]) * 2000)
        art_server = PageServer(self.folder, cors=True)
        black = bytes(3)
        try:
            # Windows in which the picture's box would begin inside a device pixel.
            for width, height in [(1001, 600), (1203, 700), (777, 999)]:
                with self.subTest(window=(width, height)):
                    self.browser.set_window(width, height, 1.25)
                    self.open_page("?art=%sgrey.bin" % art_server.url)
                    self.browser.wait_for("flumox.pictures > %d" % MAIN_DISPLAY_PICTURE)
                    left, top, right = self.browser.evaluate(
                        "(() => { const box = document.getElementById('screen')"
                        ".getBoundingClientRect(); return [box.left, box.top, box.right]"
                        ".map((at) => Math.round(at * devicePixelRatio)); })()")
                    shot = os.path.join(self.folder, "shot.png")
                    png = self.browser.screenshot()
                    with open(shot, "wb") as file:
                        file.write(png)
                    pixels = read_png(shot)
                    device_width = int.from_bytes(png[16:20], "big")
                    pixel = lambda x, y: pixels[(y * device_width + x) * 3:][:3]
                    # The text rows above the scroller's, 16 of the picture's lines each.
                    for y in range(top, top + round(18 * 16 * (right - left) / WIDTH * 0.75)):
                        grey = pixel((left + right) // 2, y)
                        self.assertNotEqual(grey, black)
                        self.assertEqual((pixel(left, y), pixel(right - 1, y)), (grey, grey), y)
                        if left > 0:
                            self.assertEqual(pixel(left - 1, y), black, y)
        finally:
            art_server.close()
        self.assertEqual(self.browser.errors, [])

    def test_full_screen_by_double_click_and_by_button(self):
        self.open_page("?test&key-at=1")
        full_screen = "document.fullscreenElement === document.documentElement"
        self.browser.click_element("screen", count=2)
        self.browser.wait_for(full_screen, timeout=10)
        self.browser.click_element("screen", count=2)
        self.browser.wait_for("document.fullscreenElement === null", timeout=10)
        self.browser.click_element("full-screen")
        self.browser.wait_for(full_screen, timeout=10)
        self.assertEqual(self.browser.errors, [])

    def test_keys_end_the_show(self):
        # Key: KeyboardEvent code and key, Windows key code, modifiers; then the exit code
        # and what the screen must show.
        cases = [
            ("Space", " ", 0x20, 0, "0", "CoDeD By"),
            ("NumpadEnter", "Enter", 0x0D, 0, "0", "CoDeD By"),
            ("Pause", "Pause", 0x13, 2, "255", "^C"),
            ("KeyC", "c", 0x43, 2, "255", "^C"),
        ]
        for code, key, key_code, modifiers, exit_code, shown in cases:
            with self.subTest(key=code, modifiers=modifiers):
                self.open_page()
                self.browser.wait_for("flumox.pictures > %d" % MAIN_DISPLAY_PICTURE)
                self.assertEqual(self.browser.evaluate("flumox.exitCode"), None)
                self.browser.press_key(code, key, key_code, modifiers)
                self.assertEqual(self.wait_for_end(), exit_code)
                self.assertIn(shown, self.browser.evaluate("flumox.screenText()"))
                self.assertTrue(self.browser.evaluate(
                    "!document.getElementById('ending').hidden"))
        self.assertEqual(self.browser.errors, [])

    def test_hidden_page_runs_no_frames_and_resumes_where_it_was(self):
        self.open_page()
        self.browser.wait_for("flumox.pictures > 20")
        # Another tab in front hides the page.
        self.browser.open_tab_in_front()
        self.browser.wait_for("document.visibilityState === 'hidden'")
        hidden_at = self.browser.evaluate("flumox.pictures")
        time.sleep(2)
        # The frame under way when the page was hidden may still finish.
        self.assertLessEqual(self.browser.evaluate("flumox.pictures"), hidden_at + 1)

        self.browser.bring_to_front()
        self.browser.wait_for("document.visibilityState === 'visible'")
        shown_at = self.browser.evaluate("[flumox.pictures, performance.now()]")
        self.browser.wait_for("flumox.pictures > %d" % (shown_at[0] + 35))
        pictures, now = self.browser.evaluate("[flumox.pictures, performance.now()]")
        # Once shown again, the page runs at the display's pace and does not race through
        # the time it was hidden.
        self.assertLess((pictures - shown_at[0]) / ((now - shown_at[1]) / 1000), 80)
        self.assertEqual(self.browser.evaluate("flumox.exitCode"), None)
        self.assertEqual(self.browser.errors, [])

    def test_pace_is_the_displays(self):
        self.open_page()
        self.browser.wait_for("flumox.pictures > 10")
        sample = "[flumox.pictures, performance.now()]"
        first_pictures, first_time = self.browser.evaluate(sample)
        time.sleep(5)
        last_pictures, last_time = self.browser.evaluate(sample)
        seconds = (last_time - first_time) / 1000
        pictures = last_pictures - first_pictures
        print("%.2f frames/s over %.2f s" % (pictures / seconds, seconds))
        # A page held up for a moment on a busy machine catches up with the display's time
        # afterwards, so a few frames either way are allowed; a page paced by the browser's
        # 60 Hz, or losing frames, is tens of frames behind in five seconds.
        self.assertAlmostEqual(pictures, 70.086 * seconds, delta=8)
        self.assertEqual(self.browser.errors, [])


if __name__ == "__main__":
    PAGE_FOLDER, FLUMOX96, BrowserTest.browser_name = sys.argv[1:4]
    BrowserTest.page_folder = PAGE_FOLDER
    if not os.path.isfile(os.path.join(PAGE_FOLDER, "index.html")):
        sys.exit("page_test: no page in %s" % PAGE_FOLDER)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
