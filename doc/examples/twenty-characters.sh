#!/bin/sh
# Makes twenty random characters, each saved as a sheet of its own in the folder npcs/.
# Set NOCTURNE to run a program other than the nocturne on the PATH.
set -eu
mkdir -p npcs
"${NOCTURNE:-nocturne}" --random --count 20 --output npcs/
ls npcs
