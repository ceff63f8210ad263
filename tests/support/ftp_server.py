#!/usr/bin/python3
"""The lab's FTP server as the tests need it: Debian's pyftpdlib on 127.0.0.1.

Usage: ftp_server.py CONTROL_DIR HOME_DIR [PORT]
Binds PORT of 127.0.0.1 (a free one when it is left out or 0) and prints the port on the first
line of stdout. One account, "jan" with the password "tajne", whose root is HOME_DIR and who may
do everything. Every command the server receives is appended to CONTROL_DIR/log, one per line
(the password written as "PASS ***"). Before each command the server reads the first line of
CONTROL_DIR/mode, which names a fault to play; without the file it behaves well. K counts the
commands of that kind from 1 over the server's whole life:

  refuse-stor K     answers the K-th STOR with "552 Exceeded storage allocation."
  drop-after-cwd K  answers the K-th CWD, then closes the control connection
  drop-mid-file K   keeps half of the first block of the K-th STOR's data, then closes both
                    the data and the control connection
  stall-data K      stops reading the K-th STOR's data and never answers
  stall-reply K     reads the K-th STOR's data whole but never sends its "226"
  drop-at-quit K    closes the control connection at the K-th QUIT without answering
  size-blank K      answers the K-th SIZE with "213 " and no number (every "226" then carries a
                    number of its own: "226 1 file received.")
  size-short K      answers the K-th SIZE with one byte less than the file holds
  size-text K       answers the K-th SIZE with one byte less than the file holds followed by
                    " (bytes)": a reply that is no size at all, whatever number it starts with
  echo-pass K       refuses the K-th PASS with a reply that repeats the password
  pasv-early K      from the K-th CWD on, sends the answer to the PASV that follows a CWD with the
                    CWD's own reply, in one write, so that the client finds it already there when it
                    asks (as a quick server's answer is on a busy machine); that PASV is then not
                    answered again

The server runs until it is killed.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

CONTROL_DIR, HOME_DIR = sys.argv[1], sys.argv[2]
PORT = int(sys.argv[3]) if len(sys.argv) > 3 else 0
counts = {"STOR": 0, "CWD": 0, "QUIT": 0, "SIZE": 0, "PASS": 0}


def fault():
    """The fault named in the mode file: (name, K), or (None, 0)."""
    try:
        with open(os.path.join(CONTROL_DIR, "mode")) as f:
            words = f.readline().split()
    except FileNotFoundError:
        return None, 0
    if len(words) != 2:
        return None, 0
    return words[0], int(words[1])


def fault_now(name, kind):
    """True when the fault is name and this is its K-th command of the kind."""
    mode, k = fault()
    return mode == name and counts[kind] == k


class FaultyDTPHandler(DTPHandler):
    stalled = False

    def handle_read(self):
        if self.stalled:
            return
        if fault_now("stall-data", "STOR"):
            # Nothing more is read: the client's buffers fill and its transfer stops moving.
            self.stalled = True
            self.del_channel()
            return
        if fault_now("drop-mid-file", "STOR"):
            chunk = self.recv(self.ac_in_buffer_size)
            self.file_obj.write(chunk[:len(chunk) // 2])
            self.file_obj.flush()
            command_channel = self.cmd_channel
            self.close()
            command_channel.close()
            return
        DTPHandler.handle_read(self)

    # The base class binds its own reader to the event under this second name.
    handle_read_event = handle_read


class FaultyHandler(FTPHandler):
    dtp_handler = FaultyDTPHandler
    banner = "Orvelle test server ready."
    auth_failed_timeout = 0  # a refused login is answered at once

    def pre_process_command(self, line, cmd, arg):
        logged = "PASS ***" if cmd == "PASS" else line
        with open(os.path.join(CONTROL_DIR, "log"), "a") as log:
            log.write(logged + "\n")
        if cmd in counts:
            counts[cmd] += 1
        FTPHandler.pre_process_command(self, line, cmd, arg)

    def ftp_STOR(self, file, mode="w"):
        if fault_now("refuse-stor", "STOR"):
            self.respond("552 Exceeded storage allocation.")
            return None
        return FTPHandler.ftp_STOR(self, file, mode)

    held = None  # replies kept back to go out together, or None
    pasv_answered = False

    def ftp_CWD(self, path):
        mode, k = fault()
        early = mode == "pasv-early" and counts["CWD"] >= k
        if early:
            self.held = []
        result = FTPHandler.ftp_CWD(self, path)
        if early:
            FTPHandler.ftp_PASV(self, "")
            replies, self.held = self.held, None
            self.push("".join(reply + "\r\n" for reply in replies))
            self.pasv_answered = True
        if fault_now("drop-after-cwd", "CWD"):
            self.close_when_done()
        return result

    def ftp_PASV(self, line):
        if self.pasv_answered:
            self.pasv_answered = False
            return None
        return FTPHandler.ftp_PASV(self, line)

    def ftp_QUIT(self, line):
        if fault_now("drop-at-quit", "QUIT"):
            self.close()
            return None
        return FTPHandler.ftp_QUIT(self, line)

    def ftp_SIZE(self, path):
        if fault_now("size-blank", "SIZE"):
            self.respond("213 ")
            return None
        if fault_now("size-short", "SIZE"):
            self.respond("213 %d" % (os.path.getsize(path) - 1))
            return None
        if fault_now("size-text", "SIZE"):
            self.respond("213 %d (bytes)" % (os.path.getsize(path) - 1))
            return None
        return FTPHandler.ftp_SIZE(self, path)

    def ftp_PASS(self, line):
        if fault_now("echo-pass", "PASS"):
            self.respond("530 Password %s refused." % line)
            return None
        return FTPHandler.ftp_PASS(self, line)

    def respond(self, resp, *args, **kwargs):
        if self.held is not None:
            self.held.append(resp)
            return
        if resp.startswith("226") and fault_now("stall-reply", "STOR"):
            return
        if resp.startswith("226") and fault()[0] == "size-blank":
            resp = "226 1 file received."
        FTPHandler.respond(self, resp, *args, **kwargs)


def main():
    authorizer = DummyAuthorizer()
    authorizer.add_user("jan", "tajne", HOME_DIR, perm="elradfmwMT")
    FaultyHandler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", PORT), FaultyHandler)
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    import logging
    logging.disable(logging.CRITICAL)
    main()
