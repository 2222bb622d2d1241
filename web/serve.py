#!/usr/bin/env python3
"""Serves the built page for a phone or a browser test: serve.py DIR [PORT] [BIND].

Like `python3 -m http.server`, but it sends the .br or .gz file `make web`
wrote beside each original when the browser accepts it (with the original's
type and a Content-Encoding), the types a page's wasm and manifest need, and
no-cache, because the files keep their names from one version to the next
(the service worker keeps the page's own copy).
"""
import email.utils
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".js": "text/javascript", ".data": "application/octet-stream", ".svg": "image/svg+xml"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            accepted = self.headers.get("Accept-Encoding", "")
            for coding, suffix in (("br", ".br"), ("gzip", ".gz")):
                packed = path + suffix
                if coding in accepted and os.path.isfile(packed) and \
                        os.path.getmtime(packed) >= os.path.getmtime(path):
                    return self.send_file(packed, path, coding)
        return super().send_head()

    def send_file(self, file, original, coding):
        # The original's time, so a browser's check (If-Modified-Since) gets
        # a 304, as http.server answers for the files it sends itself.
        modified = int(os.path.getmtime(original))
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if email.utils.parsedate_to_datetime(since).timestamp() >= modified:
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        f = open(file, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(original))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(modified))
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        if os.environ.get("TOLVANE_SERVE_LOG"):
            super().log_message(*args)


def main():
    if len(sys.argv) < 2:
        print("usage: serve.py DIR [PORT] [BIND]", file=sys.stderr)
        return 2
    root = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    bind = sys.argv[3] if len(sys.argv) > 3 else ""
    handler = lambda *a, **k: Handler(*a, directory=root, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer((bind, port), handler)
    print(f"serving {root} on http://{bind or '0.0.0.0'}:{port}/ (compressed where the browser accepts it)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
