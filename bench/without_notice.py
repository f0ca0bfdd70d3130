#!/usr/bin/env python3
"""Passes every request on to a demo catalogue, except that its site
configuration comes back without the announcement.
usage: without_notice.py CATALOGUE_BASE  (prints its own base, then serves)"""
import http.server
import json
import sys
import urllib.error
import urllib.parse
import urllib.request

upstream = sys.argv[1].rstrip("/")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        try:
            with urllib.request.urlopen(upstream + self.path) as reply:
                status, body, kind = reply.status, reply.read(), reply.headers.get("Content-Type", "")
        except urllib.error.HTTPError as error:
            status, body, kind = error.code, error.read(), error.headers.get("Content-Type", "")
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        if query.get("ac") == ["config"] and status == 200:
            config = json.loads(body)
            config.get("data", {}).pop("app_notice", None)
            body = json.dumps(config, ensure_ascii=False).encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(f"http://127.0.0.1:{server.server_address[1]}", flush=True)
server.serve_forever()
