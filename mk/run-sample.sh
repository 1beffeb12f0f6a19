#!/bin/sh
# Runs the hello sample under tosk on every target, each through qemu where
# this machine cannot run it natively.
set -eu
. "$(dirname "$0")/targets.sh"
native=$(native_target)
for arch in $(targets); do
    runner=""
    [ "$arch" = "$native" ] || runner=$(target_key "$arch" QEMU)
    echo "== $arch: tosk build/$arch/samples/hello.exe world"
    $runner build/$arch/tosk build/$arch/samples/hello.exe world </dev/null
    echo "== exit status $?"
done
