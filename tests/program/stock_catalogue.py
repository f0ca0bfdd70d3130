#!/usr/bin/env python3
"""A loopback catalogue answering as a plain deployment does, with the habits
the player has to cope with: media served whole (no ranges) and only a little
faster than it plays, links whose query holds a "|", and a site configuration
that answers late.

    stock_catalogue.py MEDIA_DIR LOG_FILE

Prints "Stock catalogue listening on http://127.0.0.1:PORT" once it listens.
Title 7 has one source of three episodes: two of the clip MEDIA_DIR/clip.mp4
and one of MEDIA_DIR/tail.mp4, an MP4 whose index comes last, which a stream
served whole cannot play.
"""
import http.server
import json
import os
import sys
import threading
import time
import urllib.parse

MEDIA_DIR, LOG_FILE = sys.argv[1], sys.argv[2]
CONFIG_DELAY = 1.5
log_lock = threading.Lock()


def title(base):
    episodes = "#".join(
        ["第%d集$%s/media/clip.mp4?sig=a|b&ep=%d" % (n, base, n) for n in (1, 2)]
        + ["第3集$%s/media/tail.mp4" % base])
    return {"vod_id": 7, "vod_name": "直播测试", "vod_pic": "", "vod_remarks": "HD",
            "vod_year": "2024", "type_id": 1, "vod_play_from": "stock",
            "vod_play_url": episodes}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="text/html; charset=utf-8"):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        with log_lock, open(LOG_FILE, "a", encoding="utf-8") as log:
            log.write("GET %s HTTP/1.1\n" % self.path)
        url = urllib.parse.urlsplit(self.path)
        base = "http://%s:%d" % self.server.server_address
        if url.path == "/media/clip.mp4":
            self.send_whole(os.path.join(MEDIA_DIR, "clip.mp4"))
            return
        if url.path == "/media/tail.mp4":
            with open(os.path.join(MEDIA_DIR, "tail.mp4"), "rb") as f:
                self.reply(200, f.read(), "video/mp4")
            return
        if url.path != "/api.php/provide/vod":
            self.reply(404, "not here", "text/plain")
            return
        query = dict(urllib.parse.parse_qsl(url.query))
        action = query.get("ac")
        if action == "config":
            time.sleep(CONFIG_DELAY)
            body = {"code": 1, "data": {"app_name": "Stock", "app_notice": "公告：" + "线路维护中，" * 12}}
        elif action == "list":
            body = {"code": 1, "class": [{"type_id": 1, "type_name": "电影", "type_pid": 0}]}
        elif action in ("videolist", "detail"):
            body = {"code": 1, "page": 1, "pagecount": 1, "total": 1, "list": [title(base)]}
        else:
            body = {"code": 0, "msg": "unknown"}
        self.reply(200, json.dumps(body, ensure_ascii=False))

    # The whole file for every request, Range or not, at about twice the
    # clip's own rate, as a stream server behind a slow link sends it.
    def send_whole(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "video/mp4")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        piece = max(1, len(data) // 150)  # the clip lasts 30 s: 5 pieces a second
        try:
            for start in range(0, len(data), piece):
                self.wfile.write(data[start:start + piece])
                self.wfile.flush()
                time.sleep(0.1)
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print("Stock catalogue listening on http://127.0.0.1:%d" % server.server_address[1], flush=True)
server.serve_forever()
