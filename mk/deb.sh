#!/bin/sh
# Builds the Debian package of what make built:
#     mk/deb.sh DIR
# writes DIR/tosk_VERSION_ARCH.deb for this machine's Debian architecture
# (tosk-elf2aout and tosk-aoutdump are its programs). The package holds the
# tree that make install lays under /usr (mk/install.sh: the other target's
# commands are qemu wrappers), with the manual pages compressed and the
# copyright file in /usr/share/doc/tosk, as Debian keeps them.
set -eu

out=$(cd "$1" && pwd)
. "$(dirname "$0")/targets.sh"
cd "$(dirname "$0")/.."
umask 022

version=$(cat VERSION)
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps reads debian/control and wants the programs in
# debian/PACKAGE/.
pkg=$work/debian/tosk
mkdir -p "$pkg/DEBIAN"
printf 'Source: tosk\n\nPackage: tosk\nArchitecture: any\n' >"$work/debian/control"

sh mk/install.sh install "$pkg/usr" >/dev/null
# The tools' debug information serves no one who installs them; the hosts
# keep theirs, as tosk-gdb reads the host's symbols.
strip --strip-unneeded "$pkg/usr/bin/tosk-elf2aout" "$pkg/usr/bin/tosk-aoutdump"
for page in "$pkg"/usr/share/man/man1/*.1; do
    if [ -L "$page" ]; then
        ln -s "$(readlink "$page").gz" "$page.gz"
        rm "$page"
    else
        gzip -9n "$page"
    fi
done
cp mk/deb-copyright "$pkg/usr/share/doc/tosk/copyright"

# The packages whose gcc tosk-cc runs for the targets' guests: each
# target's cross compiler, or on a machine of the target's own
# architecture its gcc.
compilers() {
    for t in $(targets); do
        if [ "$arch" = "$(target_key "$t" DEB_ARCH)" ]; then
            printf ', gcc'
        else
            printf ', gcc-%s' "$(target_key "$t" GNU_TYPE)"
        fi
    done
}
shlibs=$(cd "$work" && dpkg-shlibdeps -O debian/tosk/usr/bin/tosk-elf2aout debian/tosk/usr/bin/tosk-aoutdump)

# Depends: what a command needs to start at all (the tools' libraries, and
# python3 for tosk-cc and tosk-gdb). Recommends, which apt installs along
# unless told not to: what some uses need, and what a Raspberry Pi that
# only runs guests can go without: qemu for the other target's commands
# and tosk-gdb, each target's compiler for tosk-cc. The debugger is a
# suggestion.
cat >"$pkg/DEBIAN/control" <<CONTROL
Package: tosk
Version: $version
Architecture: $arch
Maintainer: ${DEBFULLNAME:-tosk developers} <${DEBEMAIL:-tosk@invalid}>
Installed-Size: $(du -sk "$pkg/usr" | cut -f1)
Depends: ${shlibs#shlibs:Depends=}, python3
Recommends: qemu-user$(compilers)
Suggests: gdb-multiarch
Section: otherosfs
Priority: optional
Description: host for guest programs in the a.out OMAGIC format
 tosk runs guest programs for 32-bit ARM Linux and i386 Linux, stored as
 a.out OMAGIC images, that make no system calls of their own: a guest
 reaches the console, files, directories, time and memory through a
 table of services that the host hands it.
 .
 The package holds the hosts of both targets (tosk, tosk-run; the one
 this machine cannot run itself through qemu), tosk-cc to build guests
 in C with the guest headers and library, tosk-gdb to debug them, the
 tools tosk-elf2aout and tosk-aoutdump, the manual pages and the guest
 author's guide.
CONTROL
(cd "$pkg" && find usr -type f | sort | xargs md5sum) >"$pkg/DEBIAN/md5sums"

dpkg-deb --root-owner-group --build "$pkg" "$out/tosk_${version}_$arch.deb"
