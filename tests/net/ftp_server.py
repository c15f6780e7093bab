#!/usr/bin/python3
"""A scripted FTP server for the tests, serving one folder on 127.0.0.1.

    ftp_server.py --port-file FILE --root DIR [--mode MODE] [--user NAME]

The account NAME (if given) logs in with the password in the environment
variable FTP_TEST_PASSWORD; anonymous logins are always allowed. Modes:
  normal          serves the folder read-only
  refuse-login    refuses every login (530)
  refuse-folder   refuses every change of folder except to "/" (550)
  mute-folder     never answers a change of folder
  cut             sends half of what is left of a file, then aborts (426)
  short           sends the first half of a file and reports it complete
  stall           sends the first chunk of a file, then nothing more
  refuse-rest     refuses the restart command (502)
  ignore-rest     accepts the restart command but sends files from byte 0

Besides pyftpdlib's own lines, standard error gets one line per event the
tests count, each starting with "test-server: ": "login NAME",
"login refused NAME", "REST N" (every restart command, whatever the mode
does with it) and "RETR NAME from N" (N the byte the data starts from).
"""
import argparse
import logging
import os
import sys
import time

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FileProducer, FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


def event(text):
    sys.stderr.write("test-server: %s\n" % text)
    sys.stderr.flush()


class RefusingAuthorizer(DummyAuthorizer):
    def validate_authentication(self, username, password, handler):
        raise AuthenticationFailed("Login refused.")


class HalfProducer(FileProducer):
    """Gives half of what is left of the file, then does what the mode says."""

    def __init__(self, file, type, mode):
        super().__init__(file, type)
        size = os.fstat(file.fileno()).st_size
        self.left = max(1, (size - file.tell()) // 2)
        self.mode = mode
        self.sent_once = False

    def more(self):
        if self.mode == "stall" and self.sent_once:
            time.sleep(3600)
        if self.left <= 0:
            if self.mode == "cut":
                # What was sent reaches the client before the cut, however
                # busy the machine: a cut without any data is another case.
                time.sleep(0.5)
                raise IOError("transfer cut by the test server")
            return b""
        chunk = self.file.read(min(self.left, 65536))
        self.left -= len(chunk)
        self.sent_once = True
        return chunk


class ScriptedHandler(FTPHandler):
    mode = "normal"

    def on_login(self, username):
        event("login %s" % username)

    def on_login_failed(self, username, password):
        event("login refused %s" % username)

    def ftp_CWD(self, path):
        if self.mode == "refuse-folder" and path not in ("/",):
            self.respond("550 Folder refused by the test server.")
            return
        if self.mode == "mute-folder" and path not in ("/",):
            return
        return super().ftp_CWD(path)

    def ftp_REST(self, line):
        event("REST %s" % line)
        if self.mode == "refuse-rest":
            self.respond("502 Restart refused by the test server.")
            return
        super().ftp_REST(line)
        if self.mode == "ignore-rest":
            self._restart_position = 0

    def ftp_RETR(self, file):
        event("RETR %s from %d" % (os.path.basename(file), self._restart_position))
        if self.mode not in ("cut", "short", "stall"):
            return super().ftp_RETR(file)
        rest_pos = self._restart_position
        self._restart_position = 0
        try:
            fd = self.run_as_current_user(self.fs.open, file, "rb")
        except OSError as err:
            self.respond("550 %s." % err.strerror)
            return
        if rest_pos > os.fstat(fd.fileno()).st_size:
            fd.close()
            self.respond("554 REST position beyond the file.")
            return
        fd.seek(rest_pos)
        self.push_dtp_data(HalfProducer(fd, self._current_type, self.mode), isproducer=True, file=fd,
                           cmd="RETR")
        return file


def main():
    # No abbreviations: "--port N" must not pass for "--port-file N".
    ap = argparse.ArgumentParser(allow_abbrev=False)
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--mode", default="normal",
                    choices=["normal", "refuse-login", "refuse-folder", "mute-folder", "cut", "short", "stall",
                             "refuse-rest", "ignore-rest"])
    ap.add_argument("--user", default="")
    args = ap.parse_args()

    authorizer = RefusingAuthorizer() if args.mode == "refuse-login" else DummyAuthorizer()
    authorizer.add_anonymous(args.root)
    if args.user:
        authorizer.add_user(args.user, os.environ.get("FTP_TEST_PASSWORD", ""), args.root, perm="elr")
    ScriptedHandler.authorizer = authorizer
    ScriptedHandler.mode = args.mode
    ScriptedHandler.passive_ports = None
    # Refusals come at once, and every file goes through the producers.
    ScriptedHandler.auth_failed_timeout = 0
    if args.mode in ("cut", "short", "stall"):
        ScriptedHandler.use_sendfile = False
    logging.basicConfig(level=logging.INFO)
    # The system picks the port as it binds, so no other process can take it
    # between choosing and binding; the port file appears whole, by a rename.
    server = ThreadedFTPServer(("127.0.0.1", 0), ScriptedHandler)
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
