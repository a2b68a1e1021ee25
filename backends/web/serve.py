#!/usr/bin/env python3
"""Serves the built page from a folder on this machine's loopback, with the caching a return
visit needs: a file whose name carries the hash of its contents (zarnik_web.0123456789abcdef.wasm)
never changes and is kept by the browser for a year without asking again; every other file (the
page itself, which names those) is asked for again on each visit and answered "304 Not Modified"
while it is the same (Last-Modified and If-Modified-Since).

Usage: serve.py PORT SITE_DIR   (PORT 0: a free port, named on the first line printed)
"""
import functools
import http.server
import re
import sys

HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
    }

    def end_headers(self):
        path = self.path.split("?", 1)[0]
        if HASHED.search(path):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    if len(sys.argv) != 3:
        print("usage: serve.py PORT SITE_DIR", file=sys.stderr)
        return 2
    port, site = int(sys.argv[1]), sys.argv[2]
    handler = functools.partial(PageHandler, directory=site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        # Port 0 takes a free one: the line below says which.
        print(f"serving {site} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
