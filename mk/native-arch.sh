#!/bin/sh
# Prints the target this machine runs natively: arm on an ARM machine,
# i386 on any other (a PC). The other target runs under qemu.
case "$(uname -m)" in
    arm*|aarch64) echo arm ;;
    *) echo i386 ;;
esac
