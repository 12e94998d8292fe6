#!/bin/sh
# Recompiles the test entries under db/ from their sources in src/.
set -e
cd "$(dirname "$0")"
rm -rf db
for source in src/*.src; do
  tic -x -o db "$source"
done
