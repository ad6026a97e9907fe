#!/bin/sh
# Runs a compile ("$@": the compiler launcher, if any, then the compiler's
# command) once the file it writes (-o) is gone, so that the compiler cannot
# read an older one of it while it works.
out=
prev=
for arg in "$@"; do
    if [ "$prev" = "-o" ]; then
        out=$arg
    fi
    prev=$arg
done
if [ -n "$out" ]; then
    rm -f "$out"
fi
exec "$@"
