"""The page's server from the outside: what it answers to requests, well-formed or not, and
how long a request sent by halves may hold it.

Usage: page_server_test.py PAGE_SERVER [unittest arguments]"""

import os
import socket
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
import children  # noqa: E402

PAGE_SERVER = None
# The server waits this long for a whole request.
REQUEST_SECONDS = 1


class PageServerTest(unittest.TestCase):
    def setUp(self):
        self.folder = children.temporary_folder("flumox-page-server-test-")
        with open(os.path.join(self.folder, "index.html"), "w") as page:
            page.write("<!DOCTYPE html>")
        self.server = children.start(
            [sys.executable, "-B", PAGE_SERVER, self.folder, str(REQUEST_SECONDS)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.server.stdout.readline()
        self.port = int(line.split("http://127.0.0.1:")[1].split("/")[0])

    def tearDown(self):
        children.stop(self.server)
        self.server.stdout.close()
        self.server.stderr.close()
        children.remove_folder(self.folder)

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=30)

    def test_every_request_gets_an_answer_and_nothing_goes_to_standard_error(self):
        cases = [
            (b"GET /index.html HTTP/1.0", b"HTTP/1.0 200 "),
            (b"GET /missing.html HTTP/1.0", b"HTTP/1.0 404 "),
            (b"GET /%00 HTTP/1.0", b"HTTP/1.0 400 "),
            (b"GET /index.html%00.js HTTP/1.0", b"HTTP/1.0 400 "),
            (b"GET /\x00 HTTP/1.0", b"HTTP/1.0 400 "),
            (b"HEAD /%00 HTTP/1.0", b"HTTP/1.0 400 "),
        ]
        for request, status in cases:
            with self.subTest(request=request), self.connect() as connection:
                connection.sendall(request + b"\r\n\r\n")
                self.assertTrue(connection.makefile("rb").readline().startswith(status))
        self.server.terminate()
        self.assertEqual(self.server.stderr.read(), "")

    def test_a_request_sent_by_halves_is_given_up_on_and_others_are_answered(self):
        halves = []
        for part in (b"", b"GET /index.html", b"GET /index.html HTTP/1.0\r\nHost: x"):
            connection = self.connect()
            connection.sendall(part)
            halves.append(connection)
        started = time.monotonic()
        for connection in halves:
            with connection:
                self.assertEqual(connection.recv(100), b"")
        # Once the second the server was given has passed: well before the ten seconds of a
        # server given no time, and the client's own time-out, which a server that waits
        # would reach.
        self.assertLess(time.monotonic() - started, REQUEST_SECONDS + 4)
        with self.connect() as connection:
            connection.sendall(b"GET /index.html HTTP/1.0\r\n\r\n")
            self.assertTrue(connection.makefile("rb").readline().startswith(b"HTTP/1.0 200 "))
        self.server.terminate()
        self.assertEqual(self.server.stderr.read(), "")

    def test_a_burst_of_clients_at_once_is_answered_in_full(self):
        # A page and its tests open many connections at once. Each is to be answered within
        # its client's time-out, not dropped from a short queue of connections not yet taken;
        # the clients are released together and each waits at most 10 s.
        clients = 500
        released = threading.Barrier(clients)
        answers = [b""] * clients

        def client(index):
            try:
                released.wait(timeout=30)
                with socket.create_connection(("127.0.0.1", self.port), timeout=10) as connection:
                    connection.sendall(b"GET /index.html HTTP/1.0\r\n\r\n")
                    answers[index] = connection.makefile("rb").readline()
            except (OSError, threading.BrokenBarrierError) as error:
                answers[index] = repr(error).encode()

        threads = [threading.Thread(target=client, args=(index,)) for index in range(clients)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(60)
        unanswered = [answer for answer in answers if not answer.startswith(b"HTTP/1.0 200 ")]
        self.assertEqual(len(unanswered), 0, unanswered[:3])
        self.server.terminate()
        self.assertEqual(self.server.stderr.read(), "")


if __name__ == "__main__":
    PAGE_SERVER = sys.argv.pop(1)
    unittest.main()
