#!/bin/sh
# Makes twenty random characters, each a text file of its own (char1.txt to char20.txt) in the
# folder npcs/, made if missing. The seed is random and shown at the end ("seed: N"), so every
# run makes others; a run stops rather than replace the files of an earlier one.
# Set NOCTURNE to run a program other than the nocturne on the PATH.
set -eu
"${NOCTURNE:-nocturne}" --random --count 20 --output npcs/
