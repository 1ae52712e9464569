#!/usr/bin/env python3
"""Writes a reply file that goes through every creation step again and again: each step's
replies from the golden runs, one file after another, each pass turned down with "n", then the
typical run's own pass confirmed with "Y", on to the next step. The sheet's two key waits
follow and the save is declined, so the run ends with status 0 and writes no file.

Usage: step_mix.py FOLDER REPEATS   (FOLDER: tests/data/full_runs; the mix on standard output)
"""
import pathlib
import sys

STEPS = 8  # the confirmed steps, each reply block ending with its "Y"


def step_blocks(path):
    lines = path.read_text().split("\n")
    blocks, block = [], []
    for line in lines:
        if len(blocks) == STEPS:
            break
        if line in ("Y", "y"):
            blocks.append(block)
            block = []
        else:
            block.append(line)
    return blocks


def main():
    folder = pathlib.Path(sys.argv[1])
    repeats = int(sys.argv[2])
    names = ["typical", "all_enter", "malkavian"]
    runs = {name: step_blocks(folder / (name + ".replies")) for name in names}
    out = sys.stdout
    for step in range(STEPS):
        passes = "".join("\n".join(runs[name][step]) + "\nn\n" for name in names)
        out.write(passes * repeats)
        out.write("\n".join(runs["typical"][step]) + "\nY\n")
    out.write("\n\nn\n")  # both sheet pages, then no save


main()
