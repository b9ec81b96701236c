#!/usr/bin/env python3
"""Writes the benchmark tree: about 2,000 files and 200 MB in nested directories, a mix of text-like
data (words from a fixed vocabulary) and data that does not compress, the same on every run."""
import os
import random
import sys

root = sys.argv[1]
files = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
total = int(sys.argv[3]) if len(sys.argv) > 3 else 200 * 1024 * 1024

rng = random.Random(20261222)
vocabulary = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 11)))
              for _ in range(5000)]
corpus = " ".join(rng.choice(vocabulary) for _ in range(400000)).encode()
noise = rng.randbytes(8 * 1024 * 1024)

average = total // files
for n in range(files):
    directory = os.path.join(root, "d%02d" % (n % 20), "s%02d" % (n % 7), "t%d" % (n % 3))
    os.makedirs(directory, exist_ok=True)
    size = max(1, int(rng.expovariate(1.0 / average)))
    source = noise if n % 5 == 0 else corpus
    start = rng.randrange(0, len(source) - min(size, len(source) - 1))
    chunk = source[start:start + size]
    with open(os.path.join(directory, "file%04d.%s" % (n, "bin" if n % 5 == 0 else "txt")), "wb") as out:
        while size > 0:
            out.write(chunk[:size])
            size -= len(chunk)
