#!/bin/sh
# Runs the hello sample under tosk on both targets, each through qemu where
# this machine cannot run it natively.
set -eu
native=$(sh mk/native-arch.sh)
for arch in arm i386; do
    runner=""
    [ "$arch" = "$native" ] || runner="qemu-$arch"
    echo "== $arch: tosk build/$arch/samples/hello.exe world"
    $runner build/$arch/tosk build/$arch/samples/hello.exe world </dev/null
    echo "== exit status $?"
done
