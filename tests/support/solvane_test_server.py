#!/usr/bin/env python3
"""The project's own HTTPS server for tests and local development, on 127.0.0.1 only.

Serves a folder of fixtures by URL path (the query is ignored) on four listeners:
  good       HTTPS with a certificate the test CA signed for IP 127.0.0.1
  other      HTTPS with a certificate from another CA
  wronghost  HTTPS with a test-CA certificate for another host name
  plain      HTTP
and prints their ports as one JSON line on standard output. It stops when standard input
closes, so it never outlives the test that started it.

Special paths (the rest of the path is then served as usual):
  /__status/<code>/...     answers <code> with the body "status <code>"
  /__delay/<seconds>/...   waits, then serves the rest
  /__redirect/<n>/...      n redirects in a row, then the rest
  /__to_plain/...          redirects to the plain listener's same path
  /__echo                  answers method, cookie, body and user agent as text
  /__endless               a body without a length that never ends (until the client leaves)
  /__drip/<seconds>        one byte a second for <seconds>, without a length
  /cloud/php/...           the cloud-save stand-in (below)
A folder answers 200 with a small HTML page. Every request is appended to the log file as a JSON
line: method, path, cookie, body length.

The cloud-save stand-in keeps accounts in memory, keyed by the account id (the save's user uuid,
which the game makes equal to the player's cloud id before uploading):
  POST /cloud/php/check.php     cookie "<account>.txt": the master's cloud uuid, or nothing
  POST /cloud/php/cloud.php     cookie "<cloud uuid>_<account>_overwrite|normal", body = the zip:
                                "_overwrite" makes the sender master; "_normal" from anyone but the
                                master is refused (403); an empty body is refused (406); else "0300"
  POST /cloud/php/download.php  body = account (36 characters) + optional backup zip: the account
                                followed by its zip, or 404
  POST /cloud/__seed/<account>/<master uuid>   stores the body as the account's zip (tests)

Serving: `solvane_test_server.py root=DIR log=FILE cert=PEM key=PEM other_cert=PEM other_key=PEM
wronghost_cert=PEM wronghost_key=PEM` (tests/support/TestServer.cpp makes the certificates).
Also: `solvane_test_server.py zip OUT NAME=FILE ...` writes a zip archive with Python's zipfile.
"""

import http.server
import json
import os
import ssl
import sys
import threading
import time
import zipfile
from urllib.parse import urlsplit


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def _log(self, body_length):
        entry = {"method": self.command, "path": self.path, "listener": self.server.name,
                 "cookie": self.headers.get("Cookie", ""), "body": body_length}
        with self.server.log_lock:
            with open(self.server.log_path, "a") as log:
                log.write(json.dumps(entry) + "\n")

    def _answer(self, code, body, extra=None):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        for key, value in (extra or {}).items():
            self.send_header(key, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _stream(self, path):
        self.send_response(200)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        if path == "/__endless":
            block = b"x" * 65536
            while True:
                self.wfile.write(block)
        for _ in range(int(path.split("/")[2])):
            self.wfile.write(b"x")
            self.wfile.flush()
            time.sleep(1)

    def _serve(self, path, body):
        if path.startswith("/__status/"):
            code = int(path.split("/")[2])
            return self._answer(code, b"status %d" % code)
        if path.startswith("/__delay/"):
            parts = path.split("/", 3)
            time.sleep(float(parts[2]))
            return self._serve("/" + (parts[3] if len(parts) > 3 else ""), body)
        if path.startswith("/__redirect/"):
            parts = path.split("/", 3)
            left = int(parts[2])
            rest = "/" + (parts[3] if len(parts) > 3 else "")
            if left <= 0:
                return self._serve(rest, body)
            return self._answer(302, b"", {"Location": "/__redirect/%d%s" % (left - 1, rest)})
        if path.startswith("/__to_plain/"):
            rest = path[len("/__to_plain"):]
            return self._answer(302, b"", {"Location": "http://127.0.0.1:%d%s" % (self.server.plain_port, rest)})
        if path == "/__endless" or path.startswith("/__drip/"):
            return self._stream(path)
        if path.startswith("/cloud/"):
            return self._cloud(path, body)
        if path == "/__echo":
            text = "method=%s\ncookie=%s\nagent=%s\nbody=%s" % (
                self.command, self.headers.get("Cookie", ""), self.headers.get("User-Agent", ""),
                body.decode("latin-1"))
            return self._answer(200, text.encode("latin-1"))
        local = os.path.normpath(os.path.join(self.server.root, path.lstrip("/")))
        if not (local + os.sep).startswith(self.server.root + os.sep) and local != self.server.root:
            return self._answer(403, b"forbidden")
        if os.path.isdir(local):
            return self._answer(200, b"<html><body>solvane test server</body></html>")
        if os.path.isfile(local):
            with open(local, "rb") as f:
                return self._answer(200, f.read())
        return self._answer(404, b"<html><body>Not Found</body></html>")

    def _cloud(self, path, body):
        cookie = self.headers.get("Cookie", "")
        accounts = self.server.cloud
        with self.server.cloud_lock:
            if path.startswith("/cloud/__seed/"):
                parts = path.split("/")
                if len(parts) != 5:
                    return self._answer(400, b"bad seed")
                accounts[parts[3]] = {"master": parts[4], "zip": body, "backups": 0}
                return self._answer(200, b"seeded")
            if path == "/cloud/php/check.php":
                account = cookie[:-4] if cookie.endswith(".txt") else cookie
                entry = accounts.get(account)
                return self._answer(200, entry["master"].encode() if entry else b"")
            if path == "/cloud/php/cloud.php":
                parts = cookie.split("_")
                if len(parts) != 3 or parts[2] not in ("overwrite", "normal"):
                    return self._answer(406, b"bad cookie")
                sender, account, mode = parts
                if not body:
                    return self._answer(406, b"empty")
                entry = accounts.get(account)
                if mode == "normal" and (entry is None or entry["master"] != sender):
                    return self._answer(403, b"not master")
                backups = entry["backups"] if entry else 0
                accounts[account] = {"master": sender, "zip": body, "backups": backups}
                return self._answer(200, b"0300")
            if path == "/cloud/php/download.php":
                account = body[:36].decode("latin-1")
                entry = accounts.get(account)
                if entry is None:
                    return self._answer(404, b"no such account")
                if len(body) > 36:
                    entry["backups"] += 1
                return self._answer(200, account.encode("latin-1") + entry["zip"])
        return self._answer(404, b"<html><body>Not Found</body></html>")

    def _handle(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        self._log(len(body))
        try:
            self._serve(urlsplit(self.path).path, body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass

    do_GET = _handle
    do_POST = _handle
    do_HEAD = _handle


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_server(name, context, common):
    server = Server(("127.0.0.1", 0), Handler)
    server.name = name
    for key, value in common.items():
        setattr(server, key, value)
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def tls(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def serve(args):
    options = dict(arg.split("=", 1) for arg in args)
    common = {"root": os.path.realpath(options["root"]), "log_path": options["log"],
              "log_lock": threading.Lock(), "plain_port": 0, "cloud": {}, "cloud_lock": threading.Lock()}
    servers = {
        "good": make_server("good", tls(options["cert"], options["key"]), common),
        "other": make_server("other", tls(options["other_cert"], options["other_key"]), common),
        "wronghost": make_server("wronghost", tls(options["wronghost_cert"], options["wronghost_key"]), common),
        "plain": make_server("plain", None, common),
    }
    plain_port = servers["plain"].server_address[1]
    for server in servers.values():
        server.plain_port = plain_port
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({name: s.server_address[1] for name, s in servers.items()}), flush=True)
    sys.stdin.read()


def make_zip(out, entries):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for entry in entries:
            name, source = entry.split("=", 1)
            if name.endswith("/"):
                archive.writestr(zipfile.ZipInfo(name), b"")
            else:
                with open(source, "rb") as f:
                    archive.writestr(name, f.read())


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "zip":
        make_zip(sys.argv[2], sys.argv[3:])
    else:
        serve(sys.argv[1:])
