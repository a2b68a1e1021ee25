#!/usr/bin/env python3
"""Serves scripts/online-sample over HTTPS on 127.0.0.1, answering as the maker's server does:
the version document, the seven news documents and the award claim.

A certificate for 127.0.0.1 is made at start in a temporary folder (its key never leaves it and
the folder goes when the server stops). The server writes game-settings.json into the data
directory it is given, so the game asks this server, and prints how to start the game:

    scripts/serve-online.py --data-dir /tmp/zarnik-online
    ZARNIK_CA_FILE=<printed path> build/app/zarnik --data-dir /tmp/zarnik-online --scene ...

The award claim answers by user name, so every reply of the game's table can be tried:
"tester" -> Success!, "nobody" -> Username does not exist!, "locked" -> Account is pass locked!,
"banned" -> Banned!, "wrong" -> Password is incorrect!:5, "lastTry" -> Password is incorrect!:7,
"oldgame" -> Error 404: Page Not Found!, "crash" -> an HTTP 500; anything else -> Success!.
The password is never printed.
"""

import argparse
import http.server
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "online-sample")
# The news picture is one of the game's own ad pictures.
PICTURE = os.path.join(HERE, "..", "assets", "textures", "ads", "net_2_a.png")
CLAIM_PATH = "/vanta/claim-brisko-awards.php"
NEWS = [("newsHighlight", "news/highlight.txt"), ("newsText", "news/news.txt"),
        ("newsLinkTitle", "news/link-title.txt"), ("newsLink", "news/link.txt"),
        ("newsUpdateDate", "news/update-date.txt"), ("newsLatestVersion", "news/latest-version.txt"),
        ("newsPicture", "news/picture.png")]
REPLIES = {"tester": "Success!", "nobody": "Username does not exist!", "locked": "Account is pass locked!",
           "banned": "Banned!", "wrong": "Password is incorrect!:5", "lastTry": "Password is incorrect!:7",
           "oldgame": "Error 404: Page Not Found!"}


class Handler(http.server.BaseHTTPRequestHandler):
    def send_body(self, status, body, kind="text/plain; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = urllib.parse.urlparse(self.path).path.lstrip("/")
        full = os.path.realpath(PICTURE if path == "news/picture.png" else os.path.join(SAMPLE, path))
        if (path != "news/picture.png" and not full.startswith(SAMPLE + os.sep)) or not os.path.isfile(full):
            self.send_body(404, b"not here")
            return
        with open(full, "rb") as f:
            body = f.read()
        self.send_body(200, body, "image/png" if full.endswith(".png") else "text/plain; charset=utf-8")

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length", "0")), 64 * 1024)
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8", "replace"))
        if urllib.parse.urlparse(self.path).path != CLAIM_PATH:
            self.send_body(404, b"not here")
            return
        user = form.get("username", [""])[0]
        fields = ", ".join(form.keys())
        print(f"claim by {user!r} with the fields {fields} (awards {form.get('awards', [''])[0]!r})", flush=True)
        if user == "crash":
            self.send_body(500, b"broken")
            return
        self.send_body(200, REPLIES.get(user, "Success!").encode())

    def log_message(self, fmt, *args):
        # The request line only: never a form body.
        sys.stderr.write("serve-online: " + (fmt % args) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8443)
    parser.add_argument("--data-dir", required=True, help="the game's data directory (gets game-settings.json)")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="zarnik-serve-")
    try:
        cert, key = os.path.join(work, "server.pem"), os.path.join(work, "server.key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                        "-nodes", "-days", "2", "-subj", "/CN=Zarnik local server",
                        "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        os.chmod(key, 0o600)
        base = f"https://127.0.0.1:{args.port}"
        settings = {"awardServer": base, "siteAddress": base, "versionDocument": base + "/version.txt"}
        settings.update({name: base + "/" + path for name, path in NEWS})
        os.makedirs(args.data_dir, exist_ok=True)
        with open(os.path.join(args.data_dir, "game-settings.json"), "w") as f:
            json.dump({"settings": settings}, f, indent=2)

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        print(f"serve-online: {SAMPLE} on {base}", flush=True)
        print(f"serve-online: start the game with ZARNIK_CA_FILE={cert} --data-dir {args.data_dir}", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
