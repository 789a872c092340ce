#!/usr/bin/env bash
# The desktop game as users get it: `cmake --install` into a prefix, and `cpack -G DEB` unpacked into a
# scratch root that is then moved elsewhere. Each copy must find its own content (not the build's), run
# a battle headless and draw it.
#   run_package.sh <build dir> <png_check>
set -euo pipefail
build=$1 checker=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
# In sanitizer builds LeakSanitizer's tracer trips over the GL driver's threads at the exit of these
# copies (as in the window screenshot test); leaks of our own code are looked for by the other runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Runs an installed program headless into stage 1; its log must name the content folder given.
play() {
  local prog=$1 content=$2 name=$3
  "$prog" --version | grep -qx "skybolt [0-9][0-9.]*" || { echo "FAIL: $prog --version"; exit 1; }
  "$prog" -h | grep -q -- "--assets DIR" || { echo "FAIL: $prog -h"; exit 1; }
  local log=$work/$name.log
  "$prog" --headless --log --stage 1 --frames 300 --save-dir "$work/save_$name" \
    --screenshot "$work/$name.png" > "$log" 2>&1 || { cat "$log"; echo "FAIL: $name run"; exit 1; }
  grep -qx "skybolt: content folder $content" "$log" || {
    grep "content" "$log"; echo "FAIL: $name did not use $content"; exit 1; }
  if grep -q "cannot read" "$log"; then grep "cannot read" "$log" | head; echo "FAIL: $name misses files"; exit 1; fi
  "$checker" "$work/$name.png" --size 480x800 --min-colors 200
}

echo "== cmake --install"
cmake --install "$build" --prefix "$work/prefix" > /dev/null
for f in bin/skybolt share/applications/skybolt.desktop share/icons/hicolor/256x256/apps/skybolt.png \
         share/skybolt/Config share/skybolt/Map/stage_01.tmx; do
  [ -e "$work/prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
[ ! -e "$work/prefix/share/skybolt/.stamp" ] || { echo "FAIL: the build stamp was installed"; exit 1; }
grep -qx "Exec=skybolt" "$work/prefix/share/applications/skybolt.desktop"
grep -qx "Icon=skybolt" "$work/prefix/share/applications/skybolt.desktop"
play "$work/prefix/bin/skybolt" "$work/prefix/share/skybolt" prefix

echo "== cpack -G DEB"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" > "$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/deb/skybolt_*.deb)
dpkg-deb --field "$deb" Package | grep -qx skybolt
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libvorbisfile3; do
  grep -q "$lib" <<< "$depends" || { echo "FAIL: Depends lacks $lib"; exit 1; }
done
dpkg-deb -x "$deb" "$work/root"
# Moved after unpacking: the program must look beside itself, wherever it is.
mv "$work/root" "$work/moved"
play "$work/moved/usr/bin/skybolt" "$work/moved/usr/share/skybolt" deb
echo "ok: installed and packaged builds run with their own content"
