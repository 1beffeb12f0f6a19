#!/bin/sh
# Installs what make built under a prefix, or removes it again:
#     mk/install.sh install|uninstall DIR
# DIR is $(DESTDIR)$(PREFIX). Nothing in the installed tree names DIR, so it
# may be moved as a whole.
#
#   bin/tosk-arm, bin/tosk-i386  the host for each target: a link to the real
#                                executable where this machine runs the target,
#                                else a wrapper that runs it through qemu
#   bin/tosk-run-arm, bin/tosk-run-i386   the same for tosk-run
#   bin/tosk, bin/tosk-run       the target native to this machine
#   bin/tosk-cc, tosk-gdb, tosk-elf2aout, tosk-aoutdump
#   lib/tosk/tosk-gdb.py         gdb's half of tosk-gdb
#   lib/tosk/<arch>/             the real tosk and tosk-run, crt0.o, libguest.a,
#                                and the target's description (target)
#   lib/tosk/targets.py          tosk-cc's and tosk-gdb's reader of those
#   lib/tosk/VERSION             the version that tosk-cc and tosk-gdb report
#   lib/tosk/include/, guest.ld  the guest headers and linker script
#   share/man/man1/tosk*.1       a manual page for each command, its footer
#                                naming the version; those of tosk-ARCH and
#                                tosk-run-ARCH link to the page of tosk and
#                                of tosk-run
#   share/doc/tosk/              the guide, the SDK's notes (sdk.md), the samples
#   share/tosk/cmake/            CMake's toolchain files, one per target
set -eu

mode=$1
dir=$2
. "$(dirname "$0")/targets.sh"
cd "$(dirname "$0")/.."

native=$(native_target)
version=$(cat VERSION)
arches=$(targets)
front_ends="tosk tosk-run"

# Every installed file: source, path under DIR, permissions.
manifest() {
    for a in $arches; do
        for f in $front_ends; do
            echo "build/$a/$f lib/tosk/$a/$f 755"
        done
        echo "build/$a/sdk/crt0.o lib/tosk/$a/crt0.o 644"
        echo "build/$a/sdk/libguest.a lib/tosk/$a/libguest.a 644"
        echo "mk/targets/$a lib/tosk/$a/target 644"
    done
    for h in runtime/include/*.h services/services.h services/slots.h; do
        echo "$h lib/tosk/include/${h##*/} 644"
    done
    # sdk/include keeps its folders (sys/stat.h).
    (cd sdk/include && find . -name '*.h' | sort) | while read -r h; do
        echo "sdk/include/${h#./} lib/tosk/include/${h#./} 644"
    done
    echo "sdk/guest.ld lib/tosk/guest.ld 644"
    echo "VERSION lib/tosk/VERSION 644"
    echo "sdk/tosk-cc bin/tosk-cc 755"
    echo "sdk/tosk-gdb bin/tosk-gdb 755"
    echo "sdk/tosk-gdb.py lib/tosk/tosk-gdb.py 644"
    echo "sdk/targets.py lib/tosk/targets.py 644"
    echo "build/native/tosk-elf2aout bin/tosk-elf2aout 755"
    echo "build/native/tosk-aoutdump bin/tosk-aoutdump 755"
    for m in docs/man/*.1; do
        echo "$m share/man/man1/${m##*/} 644"
    done
    echo "docs/guests.md share/doc/tosk/guests.md 644"
    echo "sdk/README.md share/doc/tosk/sdk.md 644"
    for s in samples/*.c; do
        echo "$s share/doc/tosk/samples/${s##*/} 644"
    done
    for c in sdk/cmake/*.cmake; do
        echo "$c share/tosk/cmake/${c##*/} 644"
    done
}

# The commands of each target (links, or wrappers for a target this
# machine cannot run) and their manual pages' links.
commands() {
    for f in $front_ends; do
        for a in $arches; do
            echo "bin/$f-$a"
            echo "share/man/man1/$f-$a.1"
        done
        echo "bin/$f"
    done
}

# wrapper ARCH PROGRAM
wrapper() {
    cat <<EOF
#!/bin/sh
# $2 for $1, run through qemu user emulation on this machine.
exec $(target_key "$1" QEMU) "\$(dirname "\$(readlink -f "\$0")")/../lib/tosk/$1/$2" "\$@"
EOF
}

# copy SRC DEST: a manual page's footer ("tosk" in its .TH line) gets the
# version.
copy() {
    case "$1" in
        docs/man/*) sed "1s/^\(\.TH .*\) \"tosk\" /\1 \"tosk $version\" /" "$1" >"$2" ;;
        *) cp "$1" "$2" ;;
    esac
}

install_all() {
    manifest | while read -r src dest perm; do
        [ -f "$src" ] || { echo "install: $src is missing: run make build" >&2; exit 1; }
        mkdir -p "$dir/$(dirname "$dest")"
        copy "$src" "$dir/$dest.new"
        chmod "$perm" "$dir/$dest.new"
        mv -f "$dir/$dest.new" "$dir/$dest"
    done
    for f in $front_ends; do
        for a in $arches; do
            rm -f "$dir/bin/$f-$a"
            if [ "$a" = "$native" ]; then
                ln -s "../lib/tosk/$a/$f" "$dir/bin/$f-$a"
            else
                wrapper "$a" "$f" >"$dir/bin/$f-$a"
                chmod 755 "$dir/bin/$f-$a"
            fi
            ln -sf "$f.1" "$dir/share/man/man1/$f-$a.1"
        done
        ln -sf "$f-$native" "$dir/bin/$f"
    done
    echo "installed tosk in $dir (tosk and tosk-run run the $native target)"
}

uninstall_all() {
    { manifest | while read -r src dest perm; do echo "$dest"; done; commands; } |
        while read -r dest; do
            rm -f "$dir/$dest"
        done
    # Our own directories, deepest first; the shared ones (bin,
    # share/man/man1) stay. A directory that still holds something of
    # someone else's stays too.
    for d in $(cd sdk/include && find . -mindepth 1 -type d | sort -r | sed 's|^\./|lib/tosk/include/|') \
             $(printf 'lib/tosk/%s\n' $arches) lib/tosk/include lib/tosk share/doc/tosk/samples \
             share/doc/tosk share/tosk/cmake share/tosk; do
        if [ -d "$dir/$d" ]; then rmdir "$dir/$d" 2>/dev/null || true; fi
    done
    echo "removed tosk from $dir"
}

case "$mode" in
    install) install_all ;;
    uninstall) uninstall_all ;;
    *) echo "usage: mk/install.sh install|uninstall DIR" >&2; exit 2 ;;
esac
