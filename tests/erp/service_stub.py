#!/usr/bin/env python3
"""A stand-in for the ERP service on 127.0.0.1 for the tests: HTTPS with the
certificate that the test made for this run, answering every request from a
table of routes and recording what it was sent.

  service_stub.py --cert server.pem --key server.key --routes routes.json
                  --record requests.jsonl --port-file port [--fixtures DIR]

routes.json, read again for every request, so that a test may change it
between requests:

  {"routes": [{"method": "POST", "path": "/realms/r/protocol/openid-connect/token",
               "status": 200, "headers": {"X-Trace": "1"},
               "body": "...", "bodyFile": "token.json", "delay": 0.0}]}

The first route of the request's method and path (query included) answers;
none answers 404. A "{n}" in a body becomes the count of the requests of
that method and path so far, from 1, so that each creation gets its own
number. Each request is appended to the record file as one JSON
line: method, path, headers and body. The port it listens on is written to
the port file once it listens.
"""

import argparse
import json
import os
import socketserver
import select
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer


class Stub:
    def __init__(self, args):
        self.routes = args.routes
        self.record = args.record
        self.fixtures = args.fixtures
        self.lock = threading.Lock()
        self.counts = {}

    def route(self, method, path):
        try:
            with open(self.routes, encoding="utf-8") as f:
                table = json.load(f)
        except (OSError, ValueError):
            table = {"routes": []}
        for r in table.get("routes", []):
            if r.get("method", "GET") == method and r.get("path") == path:
                return r
        return None

    def body_of(self, route):
        if "bodyFile" in route:
            with open(os.path.join(self.fixtures, route["bodyFile"]), "rb") as f:
                return f.read()
        return route.get("body", "").encode("utf-8")

    def note(self, method, path, headers, body):
        line = json.dumps({"method": method, "path": path, "headers": headers,
                           "body": body.decode("utf-8", "replace")})
        with self.lock, open(self.record, "a", encoding="utf-8") as f:
            f.write(line + "\n")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def answer(self):
        stub = self.server.stub
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        stub.note(self.command, self.path, dict(self.headers.items()), body)
        route = stub.route(self.command, self.path)
        if route is None:
            route = {"status": 404, "body": "no route"}
        payload = stub.body_of(route)
        with stub.lock:
            n = stub.counts.get((self.command, self.path), 0) + 1
            stub.counts[(self.command, self.path)] = n
        payload = payload.replace(b"{n}", str(n).encode("ascii"))
        if route.get("delay"):
            # A relative wait: time.sleep waits for a point on the monotonic
            # clock, which a run on a moved clock (tools/other-day.sh) shifts.
            select.select([], [], [], float(route["delay"]))
        try:
            self.send_response(int(route.get("status", 200)))
            for name, value in route.get("headers", {}).items():
                self.send_header(name, value)
            if "Content-Type" not in route.get("headers", {}):
                self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            self.wfile.write(payload)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            # The client gave up waiting (a time-out test).
            self.close_connection = True

    do_GET = answer
    do_POST = answer
    do_PUT = answer
    do_DELETE = answer


class Server(socketserver.ThreadingMixIn, HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, context, stub):
        self.context = context
        self.stub = stub
        super().__init__(address, Handler)

    def get_request(self):
        sock, address = self.socket.accept()
        # The handshake runs in the request's own thread: a client that
        # refuses the certificate stops only itself.
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

    def finish_request(self, request, client_address):
        try:
            request.do_handshake()
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--fixtures", default=".")
    args = parser.parse_args()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = Server(("127.0.0.1", 0), context, Stub(args))
    temp = args.port_file + ".tmp"
    with open(temp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(temp, args.port_file)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
