#!/usr/bin/python3
"""Writes the large seeds: arrays of thousands of items, items that share one list, and a long
parent with many empty items (what the reader must refuse before joining them)."""
import struct


def item(name, kind=3):
    data = struct.pack("<BBQq", kind, 0, 0, 0) + name.encode() + b"\0"
    return struct.pack("<H", len(data) + 2) + data


def id_list(names):
    return b"".join(item(n) for n in names) + b"\0\0"


def array(lists, offsets=None):
    table = 4 + 4 * len(lists)
    if offsets is None:
        offsets, at = [], table
        for data in lists:
            offsets.append(at)
            at += len(data)
    return struct.pack("<I", len(lists) - 1) + b"".join(struct.pack("<I", o) for o in offsets) + b"".join(lists)


parent = id_list(["zdj\u0119cia", "2024", "lato"])
with open("many_items.bin", "wb") as f:
    f.write(array([parent] + [id_list(["IMG_%04d.jpg" % i]) for i in range(2000)]))
shared = id_list(["a" * 250] * 4)
with open("shared_offsets.bin", "wb") as f:
    f.write(array([b"\0\0", shared, shared], [16, 18, 18]))
with open("long_parent.bin", "wb") as f:
    f.write(array([id_list([chr(97 + i % 26) * 250 for i in range(240)])] + [b"\0\0"] * 1100))
