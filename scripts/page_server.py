"""The page's folder served over HTTP on 127.0.0.1, as scripts/serve-web and the browser tests
serve it: the files as they are, nothing else.

Usage: page_server.py FOLDER [REQUEST_SECONDS]

Every request is answered, even a malformed one: a path holding a NUL, which no file can
have, gets 400 rather than a dropped connection. A client has a bounded time to send its
whole request, so that requests sent by halves hold no thread for long. A burst of clients
at once waits in a long queue of connections, each taken by a thread of its own, rather
than being dropped as the standard library's queue of 5 would."""

import functools
import http.server
import socket
import sys
import threading
import urllib.parse

# Seconds from a connection to the end of its request's headers.
REQUEST_SECONDS = 10


class PageHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, request_seconds, **keywords):
        self._request_seconds = request_seconds
        super().__init__(*args, **keywords)

    def setup(self):
        super().setup()
        self._given_up = False
        self._deadline = threading.Timer(self._request_seconds, self._give_up)
        self._deadline.daemon = True
        self._deadline.start()

    def _give_up(self):
        # The handler's thread, waiting for the rest of the request, sees the end of it, and
        # answers nothing on a connection that is gone.
        self._given_up = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def parse_request(self):
        parsed = super().parse_request()
        self._deadline.cancel()
        if self._given_up:
            self.close_connection = True
            return False
        return parsed

    def finish(self):
        self._deadline.cancel()
        super().finish()

    def send_head(self):
        if "\0" in urllib.parse.unquote(self.path):
            self.send_error(400, "The path holds a NUL")
            return None
        return super().send_head()

    def log_message(self, *args):
        pass


class PageServer(http.server.ThreadingHTTPServer):
    # Connections made but not yet taken: enough for a burst of a thousand clients at once.
    # The kernel caps it at net.core.somaxconn (4096 on current kernels).
    request_queue_size = 1024


def make_server(folder, request_seconds=REQUEST_SECONDS, handler=PageHandler):
    """A server of the folder at a free port of 127.0.0.1, one thread a request; `handler` is
    PageHandler or a class made from it."""
    handler = functools.partial(handler, directory=folder, request_seconds=request_seconds)
    return PageServer(("127.0.0.1", 0), handler)


def url_of(server):
    return "http://127.0.0.1:%d/" % server.server_address[1]


if __name__ == "__main__":
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else REQUEST_SECONDS
    with make_server(sys.argv[1], seconds) as server:
        print("The intro plays at %s (Ctrl-C stops the server)" % url_of(server), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
