#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes one benchmark corpus, the same on every run (fixed seeds):
  make_corpus.py small DIR COUNT     COUNT files of 1-4 KB of text in directories of 1,000
  make_corpus.py tiny DIR COUNT      COUNT files of 1-64 bytes in directories of 1,000, every name
                                     unique across the directories
  make_corpus.py mixed FILE BYTES    one file of mixed data: prose, source-like lines, log records,
                                     tables of binary numbers and 10% random bytes, in pieces of
                                     64 KiB to 1 MiB
  make_corpus.py random FILE BYTES   random bytes
"""
import array
import os
import random
import sys


def vocabulary(rng, count=6000):
    return ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(1, 12)))
            for _ in range(count)]


def prose(rng, words, size):
    weights = [1.0 / (rank + 1) for rank in range(len(words))]  # Zipf-like, as real text
    out = []
    have = 0
    while have < size:
        sentence = rng.choices(words, weights, k=rng.randint(4, 30))
        sentence[0] = sentence[0].capitalize()
        line = " ".join(sentence) + rng.choice([". ", ". ", ", ", "; ", ".\n", "?\n", ".\n\n"])
        out.append(line)
        have += len(line)
    return "".join(out).encode()[:size]


def source_lines(rng, words, size):
    keywords = ["if", "for", "return", "const", "int", "auto", "while", "else", "static", "void"]
    out = []
    have = 0
    depth = 0
    while have < size:
        kind = rng.random()
        name = rng.choice(words[:800])
        if kind < 0.2:
            line = "%s%s (%s_%s < %d) {\n" % ("    " * depth, rng.choice(keywords[:3]), name,
                                              rng.choice(words[:200]), rng.randint(0, 4096))
            depth = min(depth + 1, 6)
        elif kind < 0.35 and depth > 0:
            depth -= 1
            line = "    " * depth + "}\n"
        elif kind < 0.5:
            line = "%s// %s\n" % ("    " * depth, " ".join(rng.choices(words[:2000], k=rng.randint(3, 12))))
        else:
            line = "%s%s %s = %s(%s, %d);\n" % ("    " * depth, rng.choice(keywords[3:]), name,
                                              rng.choice(words[:300]), rng.choice(words[:300]),
                                              rng.randint(0, 100000))
        out.append(line)
        have += len(line)
    return "".join(out).encode()[:size]


def log_records(rng, words, size):
    out = []
    have = 0
    t = 1766534400
    while have < size:
        t += rng.randint(0, 3)
        line = "%d,%s,%s,%d,%.3f,%s\n" % (t, rng.choice(["INFO", "INFO", "INFO", "WARN", "DEBUG", "ERROR"]),
                                          rng.choice(words[:50]), rng.randint(100, 599),
                                          rng.expovariate(0.01), rng.choice(words[:5000]))
        out.append(line)
        have += len(line)
    return "".join(out).encode()[:size]


def number_table(rng, size):
    values = array.array("i")
    value = 0
    while len(values) * 4 < size:
        value += int(rng.gauss(0, 40))
        values.append(value)
    return values.tobytes()[:size]


def write_small(root, count):
    rng = random.Random(14001)
    text = prose(rng, vocabulary(rng), 4 << 20)
    for n in range(count):
        directory = os.path.join(root, "d%03d" % (n // 1000))
        if n % 1000 == 0:
            os.makedirs(directory, exist_ok=True)
        size = rng.randint(1024, 4096)
        start = rng.randrange(0, len(text) - size)
        with open(os.path.join(directory, "f%06d.txt" % n), "wb") as out:
            out.write(text[start:start + size])


def write_tiny(root, count):
    rng = random.Random(14004)
    for n in range(count):
        directory = os.path.join(root, "d%04d" % (n // 1000))
        if n % 1000 == 0:
            os.makedirs(directory, exist_ok=True)
        with open(os.path.join(directory, "t%07d.txt" % n), "wb") as out:
            out.write(b"%d " % n + rng.randbytes(rng.randint(0, 56)).hex().encode()[:rng.randint(0, 56)])


def write_mixed(path, total):
    rng = random.Random(14002)
    words = vocabulary(rng)
    pool = 12 << 20
    pools = [(0.45, prose(rng, words, pool)), (0.2, source_lines(rng, words, pool)),
             (0.15, log_records(rng, words, pool)), (0.1, number_table(rng, pool))]
    with open(path, "wb") as out:
        have = 0
        while have < total:
            length = min(rng.randint(64 << 10, 1 << 20), total - have)
            pick = rng.random()
            piece = None
            for share, data in pools:
                if pick < share:
                    start = rng.randrange(0, len(data) - length)
                    piece = data[start:start + length]
                    break
                pick -= share
            if piece is None:
                piece = rng.randbytes(length)
            out.write(piece)
            have += length


def write_random(path, total):
    rng = random.Random(14003)
    with open(path, "wb") as out:
        while total > 0:
            length = min(total, 16 << 20)
            out.write(rng.randbytes(length))
            total -= length


if __name__ == "__main__":
    kind, target, amount = sys.argv[1], sys.argv[2], int(sys.argv[3])
    {"small": write_small, "tiny": write_tiny, "mixed": write_mixed, "random": write_random}[kind](target, amount)
