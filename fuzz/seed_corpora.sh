#!/usr/bin/env bash
# Fills one seed folder per fuzz target from the generated content (nothing of it is checked in).
# Usage: fuzz/seed_corpora.sh ASSET_DIR OUT_DIR
#        fuzz/seed_corpora.sh --max-len TARGET   (prints the input size that target is fuzzed with)
set -euo pipefail
# The input size each target is fuzzed with (scripts/fuzz.sh uses the same): the XML readers get room
# for documents past their element and object limits (100,000 elements, 20,000 map objects).
max_len() {
    case $1 in
        xml | tmx) echo 1048576 ;;
        *) echo 65536 ;;
    esac
}
[ "${1:-}" = --max-len ] && { max_len "$2"; exit 0; }
assets=$1
out=$2
mkdir -p "$out"
seed() {  # seed TARGET FILE...
    local t=$1
    shift
    mkdir -p "$out/$t"
    local f
    for f in "$@"; do
        [ -f "$f" ] || continue
        # Seeds larger than the run's length limit only slow the first pass down.
        [ "$(stat -c %s "$f")" -le "$(max_len "$t")" ] || continue
        cp "$f" "$out/$t/$(echo "${f#"$assets"/}" | tr '/' '_')"
    done
}
shopt -s nullglob globstar
csv=("$assets"/Config/*.csv)
seed csv "${csv[@]:0:40}"
seed gbk "${csv[@]:0:20}"
seed tmx "$assets"/Map/*.tmx
seed xml "$assets"/Map/stage_0*.tmx "$assets"/Prop/*.xml
seed animpack "$assets"/Prop/*.xml
sheets=() sparks=() layouts=() puppets=()
for f in "$assets"/**/*.plist; do
    if head -c 200 "$f" | grep -q '"kind": *"sparks"'; then sparks+=("$f"); else sheets+=("$f"); fi
done
for f in "$assets"/**/*.ExportJson; do
    if head -c 200 "$f" | grep -q '"kind": *"layout"'; then layouts+=("$f"); else puppets+=("$f"); fi
done
seed plist "${sheets[@]:0:30}"
seed particles "${sparks[@]}"
seed layout "${layouts[@]}"
seed puppet "${puppets[@]:0:40}"
seed scene "$assets"/Scene/scene_*.json
pngs=("$assets"/**/*.png)
seed png "${pngs[@]:0:40}"
# Fonts are larger than the seed limit: the font target starts from nothing but FreeType's checks.
mkdir -p "$out/font"
# Hostile documents: nesting past the readers' depth limit (100), a map past its object limit, backdrop
# cells a thousandth of a pixel high.
rep() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
mkdir -p "$out/xml" "$out/tmx" "$out/layout" "$out/scene" "$out/puppet" "$out/plist" "$out/prefs"
{ printf '<map width="1" height="1">'; rep '<a>' 150; rep '</a>' 150; printf '</map>'; } >"$out/tmx/deep.tmx"
cp "$out/tmx/deep.tmx" "$out/xml/deep.xml"
{ printf '<map width="1" height="1"><objectgroup name="enemy">'; rep '<object x="1" y="2"/>' 20001
  printf '</objectgroup></map>'; } >"$out/tmx/many_objects.tmx"
{ printf '<r>'; rep '<a/>' 100001; printf '</r>'; } >"$out/xml/many_elements.xml"
{ printf '{"kind":"layout","root":{"kind":"pane","name":"p","kids":'; rep '[' 150; rep ']' 150; printf '}}'; } \
    >"$out/layout/deep.json"
{ printf '{"kind":"scene","kids":'; rep '[{"kids":' 120; printf '[]'; rep '}]' 120; printf '}'; } >"$out/scene/deep.json"
{ printf '{"kind":"puppet","bones":'; rep '[' 150; rep ']' 150; printf '}'; } >"$out/puppet/deep.json"
{ printf '{"a":'; rep '[' 150; rep ']' 150; printf '}'; } >"$out/prefs/deep.json"
for f in "$assets"/Map/Map_*_2.plist; do
    [ -f "$f" ] && sed -E 's/,([0-9]+)\}/,0.001}/g' "$f" >"$out/plist/thin_$(basename "$f")"
done
# The settings file and the saved records have no generated files: a typical save, written here.
mkdir -p "$out/prefs" "$out/save_records"
printf '{"unMusic": "31", "pk_name": "d5c5c8fd", "PN_gem": "313530"}' >"$out/prefs/typical.json"
printf '{}' >"$out/prefs/empty.json"
printf '%s\n' "10101,10203,450599," "20101," "1,2,3," "7," "1001," "" \
    "3,2,$(printf '\xd5\xc5\xc8\xfd'),12000," "5,1,rival,900," "" "" "" \
    "$(printf '\xd5\xc5\xc8\xfd')" "4" "15000" "1766000000" "1766000360" "95" "3" "12" "1500" "999" \
    "10" "7" "63" "4000" "300" "1001" "2" "88000" "2" >"$out/save_records/typical.txt"
printf '\xd5\xc5\xc8\xfd\xb7\xc9\xbb\xfa' >"$out/gbk/name.txt"
for t in "$out"/*/; do echo "$(basename "$t"): $(ls "$t" | wc -l) seeds"; done
