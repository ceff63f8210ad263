#!/usr/bin/python3
"""The lab's web service as the tests need it, on 127.0.0.1.

Usage: http_server.py CONTROL_DIR [PORT] [--lab-update fail|newer]
Binds PORT of 127.0.0.1 (a free one when it is left out or 0) and prints it on the first line of stdout. Before answering each
request it reads CONTROL_DIR/mode: the first line names how to answer, the rest of the file is
the body for the "body" mode. Every request target is appended to CONTROL_DIR/requests, one per
line, before the answer is sent. The server runs until it is killed.

With --lab-update the update check (/brellisk/appupdate.php) is answered as the lab answers it,
whatever the mode: "fail" (no newer version), or "newer": the three lines of a newer version
(its name, its download link on this server, the link's MD5 digest).

Modes:
  file NAME     200 with the file tests/data/order/NAME
  body          200 with the rest of the mode file as the body
  late          the same after half a second
  status CODE   that status with a short HTML body (404 Not Found, 500 Internal Server Error, ...)
  redirect      302 to another path of this server
  html          200 with an HTML page instead of a price list
  drip NAME     200 with the file NAME, one byte every 5 ms
  stall         reads the request and never answers
  stall-body    sends the headers and a few bytes of the body, then nothing more
  reset         reads the request and resets the connection
  oversized     200 with a 5 MiB body without a length, then closes
  oversized-length  200 declaring a 100 MiB body
"""
import argparse
import hashlib
import os
import socket
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

arguments = argparse.ArgumentParser()
arguments.add_argument("control_dir")
arguments.add_argument("port", nargs="?", type=int, default=0)
arguments.add_argument("--lab-update", choices=["fail", "newer"])
ARGS = arguments.parse_args()
CONTROL_DIR = ARGS.control_dir
PORT = ARGS.port
UPDATE_PATH = "/brellisk/appupdate.php"
DATA_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "order")
REASONS = {404: "Not Found", 500: "Internal Server Error", 503: "Service Unavailable"}
HTML_PAGE = b"<!DOCTYPE html>\n<html><head><title>Przerwa</title></head><body><p>Serwis chwilowo niedost\xc4\x99pny.</p></body></html>\n"
log_lock = threading.Lock()


def read_mode():
    try:
        with open(os.path.join(CONTROL_DIR, "mode"), "rb") as f:
            content = f.read()
    except FileNotFoundError:
        return ["file", "pricelist-lab.xml"], b""
    first, _, rest = content.partition(b"\n")
    return first.decode().split(), rest


def lab_update_answer(port):
    if ARGS.lab_update == "fail":
        return b"fail"
    link = "http://127.0.0.1:%d/brellisk/pobierz/orvelle-1.2.tar.gz" % port
    return ("1.2\r\n%s\r\n%s\r\n" % (link, hashlib.md5(link.encode()).hexdigest())).encode()


def data_file(name):
    with open(os.path.join(DATA_DIR, name), "rb") as f:
        return f.read()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def send_body(self, code, body, content_type="text/xml"):
        self.send_response(code, REASONS.get(code))
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def stall(self):
        while True:
            time.sleep(3600)

    def do_GET(self):
        with log_lock, open(os.path.join(CONTROL_DIR, "requests"), "a") as log:
            log.write(self.path + "\n")
        if ARGS.lab_update and self.path.split("?")[0] == UPDATE_PATH:
            self.send_body(200, lab_update_answer(self.server.server_address[1]), "text/plain; charset=utf-8")
            return
        words, rest = read_mode()
        mode = words[0]
        if mode == "file":
            self.send_body(200, data_file(words[1]))
        elif mode == "body":
            self.send_body(200, rest, "text/plain; charset=utf-8")
        elif mode == "late":
            time.sleep(0.5)
            self.send_body(200, rest, "text/plain; charset=utf-8")
        elif mode == "status":
            code = int(words[1])
            self.send_body(code, b"<html><body>%d</body></html>" % code, "text/html")
        elif mode == "redirect":
            self.send_response(302, "Found")
            self.send_header("Location", "/elsewhere/pricelist.xml")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "html":
            self.send_body(200, HTML_PAGE, "text/html")
        elif mode == "drip":
            body = data_file(words[1])
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(0.005)
        elif mode == "stall":
            self.stall()
        elif mode == "stall-body":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"<?xml")
            self.wfile.flush()
            self.stall()
        elif mode == "reset":
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            self.close_connection = True
        elif mode == "oversized":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b"<pricelist>" + b" " * 65525
            for _ in range(80):
                self.wfile.write(chunk)
            self.close_connection = True
        elif mode == "oversized-length":
            self.send_response(200)
            self.send_header("Content-Length", str(100 << 20))
            self.end_headers()
            self.wfile.write(b"<pricelist>")
            self.stall()
        else:
            self.send_body(500, b"unknown mode " + mode.encode(), "text/plain")


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that went away is no news


server = Server(("127.0.0.1", PORT), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
