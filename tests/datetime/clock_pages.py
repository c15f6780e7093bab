#!/usr/bin/env python3
"""World-clock pages for the clock synchronisation tests.

Usage: clock_pages.py PORTFILE
Listens on 127.0.0.1 on a free port, writes the port to PORTFILE and serves
until /quit is requested or nothing has been asked for 60 seconds.

Pages (query parameters):
  /est    the zone page: time on one line, date on another
          h, m, s: the time shown (time: a text shown instead); ind: the text after it ("PM", "AM", "pm");
          date: the date text ("Tuesday, March 5, 2024"); datefirst=1: the date line
          before the time line; tick=1: one second
          later on every request; pad: bytes of filler before the markers
  /city   the city page: time and date on one line, 24-hour time
          h, m, s, date, tick, pad as above; lines=N: N readings a second apart
  /missing  404
  /slowbody  headers at once, the body after `delay` seconds
  /slowhead  nothing for `delay` seconds
  /count?key=PATH  how many times PATH (with its query) was read
  /quit   stops the server
"""
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

counts = {}
lock = threading.Lock()
last_request = [time.time()]


def clock_text(h, m, s):
    return "%d:%02d:%02d" % (h, m, s)


def shifted(q, n):
    h, m, s = int(q.get("h", "2")), int(q.get("m", "5")), int(q.get("s", "9"))
    total = h * 3600 + m * 60 + s + n
    return total // 3600 % 24, total // 60 % 60, total % 60


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send_page(self, body, status=200):
        data = body.encode("latin-1")
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        last_request[0] = time.time()
        url = urlparse(self.path)
        q = {k: v[0] for k, v in parse_qs(url.query, keep_blank_values=True).items()}
        with lock:
            key = self.path
            n = counts.get(key, 0)
            counts[key] = n + 1
        tick = n if q.get("tick") == "1" else 0
        pad = "<!-- " + "x" * int(q.get("pad", "0")) + " -->\r\n" if q.get("pad") else ""
        date = q.get("date", "Tuesday, March 5, 2024")
        if url.path == "/est":
            h, m, s = shifted(q, tick)
            ind = q.get("ind", "PM")
            time_line = '<p>Current time</p><div id="twd">%s<span id="twd2">%s</span></div>\r\n' % (q.get("time", clock_text(h, m, s)), ind)
            date_line = '<span id="ctdat" title="Click for calendar">%s</span>\r\n' % date
            lines = date_line + time_line if q.get("datefirst") == "1" else time_line + date_line
            body = "<html><head><title>Eastern</title></head>\r\n<body>\r\n" + pad + lines + "</body></html>\r\n"
            self.send_page(body)
        elif url.path == "/city":
            lines = []
            for i in range(int(q.get("lines", "1"))):
                h, m, s = shifted(q, tick + i)
                lines.append('<tr><td><div id="twd">%s</div></td><td><span title="Click for calendar">%s</span>'
                             '</td></tr>' % (q.get("time", "%02d:%02d:%02d" % (h, m, s)), date))
            self.send_page("<html><body><table>\n" + pad + "\n".join(lines) + "\n</table></body></html>\n")
        elif url.path == "/missing":
            self.send_page("<html><body>Not here</body></html>", 404)
        elif url.path == "/slowbody":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.end_headers()
            self.wfile.flush()
            time.sleep(float(q.get("delay", "3")))
            self.wfile.write(b"<html></html>")
        elif url.path == "/slowhead":
            time.sleep(float(q.get("delay", "3")))
            self.send_page("<html></html>")
        elif url.path == "/count":
            with lock:
                self.send_page(str(counts.get(url.query[len("key="):], 0)))
        elif url.path == "/quit":
            self.send_page("bye")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
        else:
            self.send_page("?", 404)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True

    def watchdog():
        while time.time() - last_request[0] < 60:
            time.sleep(1)
        server.shutdown()

    threading.Thread(target=watchdog, daemon=True).start()
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
