#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the .deb from a built tree, unpacks it, runs the unpacked skarvel-cli (also in
# English, from the packaged catalog), checks the unpacked AppStream data, and lets
# lintian look at the package when it is installed.
#   check-deb.sh CPACK CPACK_CONFIG VERSION
set -euo pipefail
cpack=$1 config=$2 version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
debs=("$work"/out/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    echo "cpack made no single .deb:" "${debs[@]}" >&2
    exit 1
fi
deb=${debs[0]}
echo "made $(basename "$deb")"

dpkg -x "$deb" "$work/root"
said=$("$work/root/usr/bin/skarvel-cli" --version)
if [[ $said != "skarvel-cli $version" ]]; then
    echo "the packaged skarvel-cli --version says \"$said\", not \"skarvel-cli $version\"" >&2
    exit 1
fi

# The catalog and the manual pages in both languages are in it, and the unpacked program
# finds its catalog beside itself.
for file in usr/share/locale/en/LC_MESSAGES/skarvel.mo usr/share/man/man1/skarvel-cli.1.gz \
            usr/share/man/en/man1/skarvel-cli.1.gz; do
    if [[ ! -f $work/root/$file ]]; then
        echo "the package holds no /$file" >&2
        exit 1
    fi
done
said=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 "$work/root/usr/bin/skarvel-cli" --help | head -n 1)
if [[ $said != "Usage:" ]]; then
    echo "the packaged skarvel-cli --help begins \"$said\" in English, not \"Usage:\"" >&2
    exit 1
fi

# man shows the page in the programs' language: the Russian one under C and POSIX too.
if command -v man >/dev/null; then
    for row in C:Russian POSIX:Russian C.UTF-8:Russian ru_RU.UTF-8:Russian en_US.UTF-8:English; do
        lang=${row%%:*} expected=${row#*:}
        page=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$lang" MANPATH="$work/root/usr/share/man" \
               man -w skarvel-cli)
        shown=English
        zcat "$page" | grep -q '^\.SH ИМЯ' && shown=Russian
        if [[ $shown != "$expected" ]]; then
            echo "under LANG=$lang man shows the $shown page $page, not the $expected one" >&2
            exit 1
        fi
    done
fi

# The installed tree as a software centre sees it: the metainfo and the desktop entry it names.
if [[ -d $work/root/usr/share/metainfo ]] && command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$work/root"
fi

if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb"
else
    echo "lintian is not installed; the package went unchecked"
fi
