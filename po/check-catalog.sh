#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogs and the code agree: every text marked with _() or N_() in the program's sources
# has its translation in each catalog po/<language>.po, no catalog holds a text that the code
# has not, nothing of one is fuzzy or untranslated, and no Russian string of the sources is
# left unmarked (but the few that are read and never shown, po/not-shown.po, no catalog).
# The sources are those of the layers' folders, cmake/layers.txt.
#   check-catalog.sh SOURCE_FOLDER
set -euo pipefail
top=$1
cd "$top"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=scripts/layers.sh
source scripts/layers.sh
folders=()
skarvel_layer_folders cmake/layers.txt folders
find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort >"$work/sources"
extract=(xgettext --language=C++ --from-code=UTF-8 --files-from="$work/sources" --sort-output)

# The marked texts, as the catalog should hold them.
"${extract[@]}" --keyword=_ --keyword=N_ -o "$work/marked.pot" 2>"$work/xgettext.log"
# Every Russian string literal of the sources, marked or not.
"${extract[@]}" --extract-all --exclude-file=po/not-shown.po -o "$work/all.pot" 2>>"$work/xgettext.log"
msggrep --msgid -E -e '[А-Яа-яЁё]' "$work/all.pot" -o "$work/russian.pot"

status=0
if [[ -s $work/russian.pot ]] && ! msgcmp --use-untranslated "$work/marked.pot" "$work/russian.pot" 2>"$work/unmarked"; then
    echo "Russian texts of the sources not marked with _() or N_():" >&2
    # Each entry but the header, with where it is.
    msgcomm --unique "$work/marked.pot" "$work/russian.pot" |
        awk 'BEGIN { RS = ""; ORS = "\n\n" } !/(^|\n)msgid ""\nmsgstr/' | grep -E '^(#:|msgid|")' >&2
    status=1
fi
# Each catalog brought up to the sources: what stays untranslated or fuzzy there is missing
# from it, and what falls obsolete is a text the sources no longer hold.
for catalog in po/*.po; do
    [[ $catalog == po/not-shown.po ]] && continue
    msgmerge --quiet --no-fuzzy-matching --no-wrap "$catalog" "$work/marked.pot" -o "$work/merged.po"
    missing=$( (msgattrib --untranslated --no-obsolete --no-wrap "$work/merged.po"
                msgattrib --only-fuzzy --no-obsolete --no-wrap "$work/merged.po") |
              awk 'BEGIN { RS = ""; ORS = "\n\n" } !/(^|\n)msgid ""\nmsgstr/' | grep -E '^(msgid|")' || true)
    if [[ -n $missing ]]; then
        echo "texts without a translation in $catalog:" >&2
        printf '%s\n' "$missing" >&2
        status=1
    fi
    stale=$(msgattrib --only-obsolete --no-wrap "$work/merged.po" | grep '^#~ msgid' || true)
    if [[ -n $stale ]]; then
        echo "texts of $catalog that the sources no longer hold:" >&2
        printf '%s\n' "$stale" >&2
        status=1
    fi
    msgfmt --check --output-file=/dev/null "$catalog" || status=1
done
exit "$status"
