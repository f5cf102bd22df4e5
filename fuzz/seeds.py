#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

cycle_fuzz: the start values of every row of the catalogue and the edge
cases of each row (start-NN-*, edge-NN-*), typed as texts, and a few as
doubles (the second layout of the target).  read_number_fuzz: texts that
the text-to-number rule has to tell apart.  The inputs that once failed
(regress-*) are kept as found; this script never touches them.

Run it again after changing a table here: python3 fuzz/seeds.py [CLI]
(CLI: the built command line, build/cli/probcalc-cli by default; the start
texts come from its --list).
"""
import os
import re
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

CLI = os.path.join(HERE, "..", "build", "cli", "probcalc-cli")


def start_texts(cli):
    """The start texts of every row, as the catalogue has them: read from the
    command line's list, so that they are written in one place only."""
    listing = subprocess.run([cli, "--list"], check=True, capture_output=True, text=True).stdout
    start, row = {}, 0
    for line in listing.splitlines():
        if not line.startswith("\t"):
            row = int(line.split("\t", 1)[0])
        elif line.startswith("\tinputs: "):
            start[row] = re.findall(r"\[([^\]]*)\]", line)
    return start


# Edge cases of each row: values at and beyond its conditions, the special
# paths of its functions, and far magnitudes.
EDGE = {
    1: [["1", "2", "1", "0.7"], ["1", "1", "2000", "0.999"], ["1", "1", "2000", "0.5"],
        ["1", "2", "1", "0"], ["1", "2", "1", "1"], ["0", "2", "0", "0.5"],
        ["1", "2", "0.000001", "0.7"], ["1e300", "1e300", "1e300", "0.5"],
        ["1e-300", "1e-300", "0", "1e-300"], ["2", "2", "0", "1e-20"]],
    2: [["1", "2", "1", "0.05"], ["1", "2", "0", "0"], ["1", "2", "0", "1"], ["2", "3", "0", "0.3"],
        ["1", "2", "5000", "0.5"], ["1e-300", "1e300", "0", "0.5"], ["1", "2", "1", "1"]],
    3: [["5", "0.5", "0"], ["5", "0.5", "5"], ["5", "0.5", "2.5"], ["0.5", "0.5", "0"],
        ["5", "0", "3"], ["5", "1", "3"], ["1e300", "0.5", "5e299"], ["1e9", "1e-9", "1"]],
    4: [["5", "0.5", "0.8126"], ["5", "0.5", "0.03125"], ["5", "0.5", "0"], ["5", "0.5", "1"],
        ["1e300", "0.5", "0.5"], ["5.5", "0.5", "1"], ["1e9", "0.5", "0.5"]],
    5: [["0", "0", "0.5"], ["0", "0", "-0.5"], ["1", "2", "0"], ["0", "1", "0.4"], ["1", "0", "0.4"],
        ["-1", "0.5", "0.7"], ["1", "2", "-0.3"], ["2", "-1", "0.999"], ["1", "2", "1"],
        ["1", "2", "-1"], ["1e300", "-1e300", "0.9999999999"]],
    6: [["1", "1", "3.98"], ["5", "3", "10"], ["50", "1900", "2000"], ["1", "1", "0"],
        ["1e300", "1e300", "1e300"], ["1", "10000", "10000"], ["0.5", "0", "1"]],
    7: [["1", "1", "0.95"], ["1", "1", "0.05"], ["1", "1", "0"], ["1", "1", "1"],
        ["1", "5000", "0.999999"], ["1e300", "0", "0.5"]],
    8: [["10", "0.2", "-0.3"], ["10", "-0.4", "0.5"], ["10", "0", "0.5"], ["10", "0", "-0.3"],
        ["10", "0.3", "0"], ["10", "0.2", "1"], ["10", "0.2", "-1"], ["2.9", "0.2", "0.5"],
        ["1e300", "0.999999", "0.5"]],
    9: [["1", "10", "0.000001", "3"], ["1", "10", "1", "3"], ["0.5", "10", "0", "3"],
        ["5000", "5000", "5000", "1"], ["1", "1", "0", "1e300"]],
    10: [["1", "10", "1", "0.95"], ["1", "10", "0", "1"], ["1", "10", "0", "0"],
         ["5000", "5000", "5000", "0.5"], ["1", "1", "0", "0.9999999999"]],
    11: [["1", "10", "0"], ["1000000", "1", "1000000"], ["10000", "1", "10000"],
         ["1e-300", "1e300", "1e300"], ["1e300", "1e-300", "1"]],
    12: [["1", "1", "0"], ["2", "1", "0.9999999999"], ["1e-300", "1", "0.5"],
         ["1e300", "1", "0.5"], ["1", "1e300", "0.5"]],
    13: [["0", "1", "0"], ["0", "1", "7"], ["0", "1", "7.0000001"], ["0", "1", "-7.0000001"],
         ["1e300", "1e-300", "-1e300"], ["0", "0", "1"]],
    14: [["10", "-2", "0.05"], ["0", "1", "1e-12"], ["0", "1", "0.9999999"], ["0", "1", "1e-300"],
         ["1e300", "1e300", "0.5"], ["0", "1", "1"]],
    15: [["10", "1", "3"], ["10", "1", "0"], ["8", "-1.5", "-2"], ["5", "0.5", "-1"],
         ["3", "-1", "2"], ["10", "-1", "3"], ["0.5", "0", "3"], ["1e300", "1e300", "1e300"],
         ["1", "5000", "-5000"]],
    16: [["10", "1", "0.95"], ["10", "1", "0.05"], ["10", "-1", "0.95"], ["10", "0", "0"],
         ["1", "5000", "0.999999"], ["1e300", "0", "0.5"]],
    17: [["0", "55", "20", "4"], ["4", "10", "8", "6"], ["3", "10", "8", "6"],
         ["6", "10", "8", "6"], ["5e299", "1e300", "5e299", "5e299"],
         ["1000000", "3000000", "2000000", "1500000"]],
    18: [["5", "0.5", "0"], ["5", "0.5", "6"], ["1e300", "0.5", "1e300"],
         ["1000000", "1e-9", "1000000"]],
    19: [["10", "0"], ["10", "3.9"], ["10", "-0.5"], ["1000", "1000"], ["1e300", "1e300"],
         ["1e-300", "1e300"]],
    20: [["1", "2", "1"], ["0.5", "3", "1.5"], ["2", "1", "0"], ["2", "1", "-0.1"],
         ["0", "1", "1"], ["1e300", "1e300", "1e300"], ["1e-300", "1e-300", "1e300"]],
    21: [["2", "1.0000001", "0.95"], ["1", "2", "0.5"], ["2", "0.5", "0.5"], ["2", "1", "0"],
         ["2", "1", "1"], ["1e-300", "1e-300", "0.9999999999"]],
    22: [["9", "4", "0"], ["9", "4", "4.4149166"], ["4", "25", "3"], ["5", "25", "3"],
         ["200", "5", "3"], ["1", "200", "1e300"], ["1e300", "2", "1e-300"], ["9", "201", "2"],
         ["9", "1.5", "2"]],
    23: [["9", "4", "0.5"], ["9", "4", "0.05"], ["1", "2", "0.95"], ["20", "10", "0.99"],
         ["120", "4", "0.95"], ["121", "4", "0.95"], ["1", "200", "0.9999999999"],
         ["1e300", "2", "1e-300"]],
    24: [["10", "0.2", "0.05"], ["10", "0", "0.95"], ["10", "0.2", "0"], ["10", "0.2", "1"],
         ["2.9", "0.2", "0.5"], ["1e300", "0.999999", "0.5"], ["3", "-0.999999", "0.999999"]],
}

# The same kind of inputs as doubles, for the target's second layout: the
# neighbours of the boundaries, which texts reach only through many digits.
BELOW_ONE = struct.unpack("<d", struct.pack("<Q", 0x3FEFFFFFFFFFFFFF))[0]
ABOVE_ZERO = 5e-324
DOUBLES = {
    1: [1, 2, 1, BELOW_ONE], 2: [1, 2, 1, BELOW_ONE], 3: [5, ABOVE_ZERO, 5],
    4: [5, BELOW_ONE, BELOW_ONE], 5: [1, 2, BELOW_ONE], 6: [1, 1, 1e308],
    7: [1, 1, BELOW_ONE], 8: [3, BELOW_ONE, 0.5], 9: [1, 1, 1e-308, 3], 10: [1, 10, 1, BELOW_ONE],
    11: [ABOVE_ZERO, ABOVE_ZERO, 1], 12: [1, 10, BELOW_ONE], 13: [0, ABOVE_ZERO, 1],
    14: [0, 1, ABOVE_ZERO], 15: [1, 1e-308, 1e308], 16: [1, 1, BELOW_ONE],
    17: [1, 2, 1, 1], 18: [1, ABOVE_ZERO, 1], 19: [ABOVE_ZERO, 0], 20: [1, 1, 1e308],
    21: [1, 1, BELOW_ONE], 22: [1, 200, 1e308], 23: [1, 200, BELOW_ONE], 24: [3, -BELOW_ONE, 0.5],
}

NUMBER_TEXTS = [
    "", "0", "-0", "+0", "1.96", "2.5abc", "1,5", "abc", "  \t 3", "\n3", "-.5", "+.5e-3", ".", "-",
    "+", "e5", "1e", "1e+", "1e-", "1E5", "1e309", "-1e309", "1e308", "1.7976931348623157e308",
    "1.7976931348623159e308", "4e-324", "2e-324", "1e-400", "2.2250738585072011e-308",
    "0.0000000000000000000000000000001e-290", "1" + "0" * 400, "0." + "0" * 400 + "1",
    "0." + "0" * 400 + "1e400", "1" + "0" * 400 + "e-400", "1e999999999999999999", "1e-99999999999",
    "0.49999999995", "0.00000000005", "-0.00000000005", "0.5", "1234.5", "-0.25", "1e-12",
    "9007199254740993", "1\x002", "\x001", "1.5\xc3\xa9", "\xef\xbc\x91", "\xe2\x88\x921",
    "1 000", "0x10", "inf", "nan", "1d5", "12345678901234567890123456789",
]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def cycle_text(row, texts):
    return bytes([47 + row]) + b"t" + "\n".join(texts).encode()


def main():
    cycle = os.path.join(HERE, "corpus", "cycle_fuzz")
    numbers = os.path.join(HERE, "corpus", "read_number_fuzz")
    os.makedirs(cycle, exist_ok=True)
    os.makedirs(numbers, exist_ok=True)
    for folder in (cycle, numbers):
        for name in os.listdir(folder):
            if name.startswith(("start-", "edge-", "double-", "text-")):
                os.remove(os.path.join(folder, name))
    for row, texts in start_texts(sys.argv[1] if len(sys.argv) > 1 else CLI).items():
        write(os.path.join(cycle, "start-%02d" % row), cycle_text(row, texts))
    for row, cases in EDGE.items():
        for i, texts in enumerate(cases, 1):
            write(os.path.join(cycle, "edge-%02d-%02d" % (row, i)), cycle_text(row, texts))
    for row, values in DOUBLES.items():
        data = bytes([47 + row]) + b"u" + b"".join(struct.pack("=d", v) for v in values)
        write(os.path.join(cycle, "double-%02d" % row), data)
    for i, text in enumerate(NUMBER_TEXTS, 1):
        data = text.encode("latin-1") if all(ord(c) < 256 for c in text) else text.encode()
        write(os.path.join(numbers, "text-%02d" % i), data)


if __name__ == "__main__":
    main()
