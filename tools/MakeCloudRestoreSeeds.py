#!/usr/bin/env python3
"""Writes the seed corpus of the CloudRestore fuzz target (fuzz/corpus/CloudRestore/).

Each seed is one byte of form (odd: the rest is the inner archive of files, which
the target wraps with its checksum; even: the rest is the whole document) and the
bytes. The files inside are small documents of the binary value format.
"""
import os
import struct
import sys
import zlib


def text_id(text: bytes) -> int:
    h = 0x811C9DC5
    for b in text:
        h ^= (b - 256 if b >= 128 else b) & 0xFFFFFFFF
        h = (h * 16777619) & 0xFFFFFFFF
    return h


def save_file(value: str) -> bytes:
    """{"Name": value} in the binary value format."""
    name, text = b"Name", value.encode()
    tree = bytes([0]) + struct.pack("<II", 1, text_id(name)) + bytes([6]) + struct.pack("<I", text_id(text))
    table = {text_id(name): name, text_id(text): text}
    out = struct.pack("<fI", 1.0, 8 + len(tree)) + tree + struct.pack("<I", len(table))
    for key in sorted(table):
        out += struct.pack("<II", key, len(table[key]) + 1) + table[key] + b"\0"
    return out


def archive(entries: dict) -> bytes:
    """A keyed archive: values are bytes or ints (unsigned)."""
    out = b"OZKA" + bytes([1]) + struct.pack("<I", len(entries))
    for key in sorted(entries, key=lambda k: k.encode()):
        raw = key.encode()
        out += struct.pack("<I", len(raw)) + raw
        value = entries[key]
        if isinstance(value, int):
            out += bytes([1]) + struct.pack("<Q", value)
        else:
            out += bytes([2]) + struct.pack("<I", len(value)) + value
    return out


def document(files: dict, good: bool = True) -> bytes:
    data = archive(files)
    crc = zlib.crc32(data) & 0xFFFFFFFF
    return archive({"checksum": crc if good else crc ^ 1, "data": data})


def main() -> None:
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus", "CloudRestore")
    os.makedirs(root, exist_ok=True)
    seeds = {
        "two-files": b"\1" + archive({"PlayerData.ozbin": save_file("profile"), "Level1.ozbin": save_file("1")}),
        "bare-suffix": b"\1" + archive({"ozbin": save_file("bare")}),
        "parent-name": b"\1" + archive({"../Outside/x.ozbin": save_file("escape")}),
        "link-target": b"\1" + archive({"Link.ozbin": save_file("through")}),
        "folder-link": b"\1" + archive({"OutsideLink": save_file("through")}),
        "backslash": b"\1" + archive({"..\\x.ozbin": save_file("x")}),
        "damaged-file": b"\1" + archive({"PlayerData.ozbin": save_file("x")[:-3]}),
        "whole-document": b"\0" + document({"PlayerData.ozbin": save_file("cloud")}),
        "bad-checksum": b"\0" + document({"PlayerData.ozbin": save_file("cloud")}, good=False),
    }
    for name, data in seeds.items():
        with open(os.path.join(root, name), "wb") as out:
            out.write(data)
    print(f"wrote {len(seeds)} seeds to {os.path.normpath(root)}", file=sys.stderr)


if __name__ == "__main__":
    main()
