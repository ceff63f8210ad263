#!/usr/bin/python3
"""The upload benchmark's peer: Python's ftplib sending an order with the same FTP commands as the
program (order directory, a directory per variant made once, CWD and CDUP around every photo, SIZE
after every file, the order text), over one control connection, passive and binary.

Usage: ftplib_peer.py HOST PORT USER PASSWORD ORDER_DIR < lines "variant<TAB>path<TAB>name"
"""
import ftplib
import io
import os
import sys


def main():
    host, port, user, password, order = sys.argv[1:6]
    photos = [line.rstrip("\n").split("\t") for line in sys.stdin if line.strip()]
    ftp = ftplib.FTP()
    ftp.connect(host, int(port))
    ftp.login(user, password)
    ftp.set_pasv(True)
    ftp.voidcmd("TYPE I")
    ftp.cwd("/")
    ftp.mkd(order)
    ftp.cwd(order)
    made = set()
    for variant, path, name in photos:
        if variant.lower() not in made:
            ftp.mkd(variant)
            made.add(variant.lower())
        ftp.cwd(variant)
        with open(path, "rb") as photo:
            ftp.storbinary("STOR " + name, photo, blocksize=1 << 16)
        if ftp.size(name) != os.path.getsize(path):
            sys.exit("size check failed for " + name)
        ftp.voidcmd("CDUP")
    ftp.cwd("/")
    ftp.cwd(order)
    ftp.storbinary("STOR " + order + ".txt", io.BytesIO(b"Punkt odbioru"))
    ftp.quit()


if __name__ == "__main__":
    main()
