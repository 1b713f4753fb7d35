"""What the tests do on a page the same way in every browser, on top of each driver's own
`evaluate`, `click` and `close`."""

import base64


class PageActions:
    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def click_element(self, element_id, count=1):
        # A user scrolls to what is below the window first.
        box = self.evaluate("(() => { const element = document.getElementById('%s');"
                            " element.scrollIntoView({ block: 'nearest' });"
                            " const box = element.getBoundingClientRect(); return [box.x +"
                            " box.width / 2, box.y + box.height / 2]; })()" % element_id)
        self.click(*box, count=count)

    def captured_picture(self, index, player="window"):
        """The RGBA bytes of a picture the page captured from its canvas in its test mode;
        `player` is the player page's window, this page's or that of a frame in it."""
        encoded = self.evaluate(
            "(() => { const bytes = %s.flumox.captured[%d]; let text = '';"
            " for (let at = 0; at < bytes.length; at += 0x8000)"
            "   text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));"
            " return btoa(text); })()" % (player, index))
        return base64.b64decode(encoded)

    def shown_picture(self, player="window"):
        """The RGBA bytes of the picture on the player page's canvas now; `player` as for
        captured_picture."""
        encoded = self.evaluate(
            "(() => { const bytes = %s.document.getElementById('screen').getContext('2d')"
            ".getImageData(0, 0, 720, 400).data; let text = '';"
            " for (let at = 0; at < bytes.length; at += 0x8000)"
            "   text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));"
            " return btoa(text); })()" % player)
        return base64.b64decode(encoded)
