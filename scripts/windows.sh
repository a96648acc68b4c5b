#!/usr/bin/env bash
# Builds Vokabix2 for 64-bit Windows on Debian 12 (as root) and proves it under
# Wine: Qt from Debian's own qt6-base source, cross-built once per machine into
# a cache folder; then the programs and tests, the portable zip, the setup.
#
#   scripts/windows.sh               # every step
#   scripts/windows.sh qt build      # only some steps: packages qt build pack prove
#   VOKABIX_WINDOWS_CACHE=/path scripts/windows.sh
#
# Ends with dist/Vokabix2-2.0.0-windows.zip and dist/Vokabix2-2.0.0-setup.exe
# in the build folder; exits non-zero on the first step that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VOKABIX_WINDOWS_CACHE:-/var/cache/vokabix2-windows}
build=${VOKABIX_WINDOWS_BUILD:-$root/build-windows}
version=2.0.0
triple=x86_64-w64-mingw32
qtversion=6.4.2
qt=$cache/qt-$qtversion-$triple  # the installed cross-built Qt
jobs=${JOBS:-$(nproc)}
# Every heavy command runs at the lowest priority: the machine is shared.
nice=(nice -n 19)

say() { printf '%s windows.sh: %s\n' "$(date +%T)" "$*"; }
fail() {
  say "FAILED: $*" >&2
  exit 1
}

step_packages() {
  local list=$root/scripts/windows-packages.txt pkgs=() missing=() pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] || pkgs+=("$pkg")
  done <"$list"
  for pkg in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  # Qt's source comes from the source index of the same Debian release,
  # enabled in a file of its own so the binary sources stay untouched.
  local srclist=/etc/apt/sources.list.d/vokabix2-windows-src.sources
  if [[ ! -f $srclist ]]; then
    say "enabling Debian's source index in $srclist"
    cat >"$srclist" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt-get update -qq
  fi
  if ((${#missing[@]})); then
    say "installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  "$root/scripts/install-deps.sh" # the Linux build, for comparing outputs
  $triple-g++-posix --version | head -n 1
  wine --version
  makensis -VERSION && echo
}

step_qt() {
  if [[ -f $qt/lib/cmake/Qt6/Qt6Config.cmake && -f $qt/.complete ]]; then
    say "Qt $qtversion for Windows is in $qt already"
    return
  fi
  mkdir -p "$cache"
  local src
  src=$(find "$cache/source" -maxdepth 1 -type d -name "qt6-base-$qtversion*" 2>/dev/null | head -n 1)
  if [[ -z $src ]]; then
    say "fetching Debian's source package of qt6-base"
    rm -rf "$cache/source" && mkdir -p "$cache/source"
    # The same Debian revision as the installed host Qt, whose tools build it.
    local revision
    revision=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    [[ $revision == "$qtversion"* ]] || fail "the host Qt is $revision, not $qtversion"
    (cd "$cache/source" && apt-get source -qq "qt6-base=$revision")
    src=$(find "$cache/source" -maxdepth 1 -type d -name "qt6-base-$qtversion*" | head -n 1)
    [[ -n $src ]] || fail "apt-get source qt6-base gave no folder"
  fi
  # Qt 6.4.2 builds its DirectWrite font engine and font database only with
  # Direct2D, which is off here, yet PrintSupport and the Windows platform
  # plugin call them whenever DirectWrite is on, and their link fails: those
  # calls get the same condition as the code they call.
  sed -i 's/^#if QT_CONFIG(directwrite)$/#if QT_CONFIG(directwrite) \&\& QT_CONFIG(direct2d)/' \
    "$src/src/printsupport/platform/windows/qprintengine_win.cpp"
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$src/src/plugins/platforms/windows/qwindowsintegration.cpp"
  # Debian's source leaves out the Wacom tablet header (wintab.h, not free):
  # the Windows platform plugin is built without that tablet interface.
  sed -i 's|^qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION QT_FEATURE_tabletevent$|& AND EXISTS ${QtBase_SOURCE_DIR}/src/3rdparty/wintab/wintab.h|' \
    "$src/src/plugins/platforms/windows/CMakeLists.txt"
  sed -i 's/^#if QT_CONFIG(tabletevent)$/#if QT_CONFIG(tabletevent) \&\& __has_include(<wintab.h>)/' \
    "$src/src/plugins/platforms/windows/qwindowscontext.cpp"
  perl -0pi -e 's/#if QT_CONFIG\(tabletevent\)\n(#  include "qwindowstabletsupport.h")/#if QT_CONFIG(tabletevent) && __has_include(<wintab.h>)\n$1/' \
    "$src/src/plugins/platforms/windows/qwindowspointerhandler.cpp"
  say "configuring Qt from $src"
  local qtbuild=$cache/qt-build
  mkdir -p "$qtbuild"
  # Only what the programs load: Core, Gui, Widgets, PrintSupport,
  # Concurrent, Test and the Windows platform and style plugins.
  "${nice[@]}" cmake -S "$src" -B "$qtbuild" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_pkg_config=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_printsupport=ON -DFEATURE_concurrent=ON \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON \
    -DFEATURE_zstd=OFF -DFEATURE_ico=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_windeployqt=OFF \
    >"$cache/qt-configure.log" 2>&1 ||
    fail "configuring Qt, see $cache/qt-configure.log"
  say "building Qt (-j$jobs, log $cache/qt-build.log)"
  local t0=$SECONDS
  "${nice[@]}" cmake --build "$qtbuild" --parallel "$jobs" >"$cache/qt-build.log" 2>&1 ||
    fail "building Qt, see $cache/qt-build.log"
  "${nice[@]}" cmake --install "$qtbuild" >"$cache/qt-install.log" 2>&1 ||
    fail "installing Qt, see $cache/qt-install.log"
  echo "built in $((SECONDS - t0)) s on $(nproc) cores, $(date -u +%F)" >"$qt/.complete"
  say "Qt for Windows installed in $qt ($(cat "$qt/.complete"))"
}

# The programs and the tests that run under Wine, and beside them a Linux
# build of the list command and the word file makers to compare with.
programs=(vokabix2 seitenimport vokabix2-liste vokabix2-wortlisten vokabix2-verlauf)
tests=(tst_records tst_settings tst_filechange tst_wordstore tst_wordmerge
  tst_listreader tst_listcommand tst_wordlistswindow
  tst_answercheck tst_articlestriking tst_bracketsources tst_alternativeset tst_answerjudge)

step_build() {
  [[ -f $qt/.complete ]] || fail "Qt for Windows is missing in $qt: run the step qt first"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  say "configuring the Windows build in $build/windows"
  mkdir -p "$build"
  "${nice[@]}" cmake -S "$root" -B "$build/windows" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DVOKABIX_TESTS=ON -DVOKABIX_BENCH=OFF >"$build/windows-configure.log" 2>&1 ||
    fail "configuring the Windows build, see $build/windows-configure.log"
  say "building ${programs[*]} and the tests for Windows"
  "${nice[@]}" cmake --build "$build/windows" --parallel "$jobs" --target "${programs[@]}" "${tests[@]}" writeback_child ||
    fail "building for Windows"
  say "building the Linux list command and word file makers in $build/linux"
  "${nice[@]}" cmake -S "$root" -B "$build/linux" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DVOKABIX_TESTS=OFF -DVOKABIX_BENCH=OFF >"$build/linux-configure.log" 2>&1 ||
    fail "configuring the Linux build, see $build/linux-configure.log"
  "${nice[@]}" cmake --build "$build/linux" --parallel "$jobs" --target vokabix2-liste generate_words sample_words ||
    fail "building for Linux"
  local p
  for p in "${programs[@]}"; do
    file "$build/windows/$(exe_path "$p")"
  done
}

# Where a program lies in the Windows build: all in one folder.
exe_path() { echo "bin/$1.exe"; }

# Where the DLLs the programs load come from: Qt, then the compiler's runtime.
dll_dirs() {
  echo "$qt/bin"
  # -dumpversion says "12-posix" here, "12.2-posix" or "12" elsewhere.
  echo /usr/lib/gcc/$triple/$($triple-gcc-posix -dumpversion | sed 's/-posix$//' | cut -d. -f1)-posix
  echo /usr/$triple/lib
}

# Copies every DLL that the given files import, and what those import in
# turn, into a folder; Windows' own DLLs are not found and stay behind.
copy_dlls() {
  local into=$1 file dll dir found
  shift
  local queue=("$@")
  while ((${#queue[@]})); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
      [[ -e "$into/$dll" ]] && continue
      found=
      while read -r dir; do
        if [[ -f "$dir/$dll" ]]; then
          found=$dir/$dll
          break
        fi
      done < <(dll_dirs)
      [[ -n $found ]] || continue
      cp "$found" "$into/$dll"
      queue+=("$into/$dll")
    done < <($triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
  done
}

# The DLLs that a file of the folder imports and that are neither in the
# folder nor part of Windows (which, under Wine, has them in system32).
missing_dlls() {
  local folder=$1 file dll system=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
  for file in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
    $triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'
  done | sort -fu | while read -r dll; do
    [[ -e $folder/$dll ]] && continue
    [[ -n $(find "$system" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null) ]] && continue
    [[ $dll == api-ms-win-* ]] && continue  # parts of Windows' own libraries
    printf '%s ' "$dll"
  done
}

step_pack() {
  local dist=$build/dist name=Vokabix2-$version-windows
  local folder=$dist/$name p
  rm -rf "$dist" && mkdir -p "$folder/platforms" "$folder/styles"
  for p in "${programs[@]}"; do
    cp "$build/windows/$(exe_path "$p")" "$folder/"
  done
  # The plugins Qt loads at start: the Windows platform and its native style.
  cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
  cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
  copy_dlls "$folder" "$folder"/*.exe "$folder"/platforms/*.dll "$folder"/styles/*.dll
  local missing
  missing=$(missing_dlls "$folder")
  [[ -z $missing ]] || fail "no DLL found for: $missing"
  "$triple-strip" "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
  sed 's/$/\r/' "$root/packaging/windows/LIESMICH.txt" >"$folder/LIESMICH.txt" # for Notepad
  (cd "$folder" && find . -type f | sort | sed 's|^\./||')
  say "packing $name.zip"
  (cd "$dist" && rm -f "$name.zip" && zip -q -r -X "$name.zip" "$name")
  unzip -l "$dist/$name.zip" | tail -n 1

  say "building Vokabix2-$version-setup.exe"
  cp "$root/packaging/windows/vokabix2.ico" "$dist/"
  # The setup installs and the uninstaller removes exactly the files of the zip.
  local rel
  : >"$dist/files.nsh"
  : >"$dist/unfiles.nsh"
  while read -r rel; do
    local win=${rel//\//\\}
    if [[ $rel == */* ]]; then
      echo "SetOutPath \"\$INSTDIR\\${win%\\*}\"" >>"$dist/files.nsh"
    else
      echo "SetOutPath \"\$INSTDIR\"" >>"$dist/files.nsh"
    fi
    echo "File \"$folder/$rel\"" >>"$dist/files.nsh"
    echo "Delete \"\$INSTDIR\\$win\"" >>"$dist/unfiles.nsh"
  done < <(cd "$folder" && find . -type f | sort | sed 's|^\./||')
  echo 'RMDir "$INSTDIR\platforms"' >>"$dist/unfiles.nsh"
  echo 'RMDir "$INSTDIR\styles"' >>"$dist/unfiles.nsh"
  makensis -V2 -DVERSION="$version" -DOUTFILE="$dist/Vokabix2-$version-setup.exe" \
    -DFILES="$dist/files.nsh" -DUNFILES="$dist/unfiles.nsh" -DICON="$dist/vokabix2.ico" \
    "$root/packaging/windows/vokabix2.nsi" || fail "makensis"
  ls -l "$dist/$name.zip" "$dist/Vokabix2-$version-setup.exe"
}
# The proof runs on a virtual X display, in a fresh Wine prefix whose user
# folder has an umlaut, an "ß" and a blank in its name.
step_prove() {
  local dist=$build/dist
  [[ -f $dist/Vokabix2-$version-setup.exe ]] || fail "no setup: run the step pack first"
  local work
  work=$(mktemp -d /tmp/vokabix2-wine.XXXXXX)
  # -a picks a free display number.
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$0" prove-on-display "$work" || {
    rm -rf -- "$work"
    fail "the proof under Wine"
  }
  rm -rf -- "$work"
}

step_prove-on-display() {
  local work=$1 dist=$build/dist t0
  export WINEARCH=win64 WINEPREFIX=$work/prefix WINEDEBUG=-all USER="Schüler Weiß"
  # No downloads of Mono or Gecko: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset QT_QPA_PLATFORM # Qt's Windows platform draws on Wine's display
  local profile="$WINEPREFIX/drive_c/users/$USER"
  local winprofile="C:\\users\\$USER"
  trap 'wineserver -k 2>/dev/null || true' EXIT

  t0=$(date +%s)
  "${nice[@]}" wineboot -i 2>/dev/null
  wineserver -w
  [[ -d $profile ]] || fail "Wine made no user folder $profile"
  # Wine finds no Windows font of its own here: its Tahoma (Debian's
  # fonts-wine) goes where Windows keeps its fonts, so the windows show the
  # dialog font they show on Windows instead of a serif stand-in.
  cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  say "fresh Wine prefix with the user folder \"$winprofile\" ($(($(date +%s) - t0)) s)"

  t0=$(date +%s)
  "${nice[@]}" wine "$dist/Vokabix2-$version-setup.exe" /S
  wineserver -w
  local appdir="$profile/AppData/Local/Programs/Vokabix2"
  local menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vokabix2"
  local vocab="$profile/Documents/Vokabix2"
  local f
  for f in vokabix2.exe seitenimport.exe vokabix2-liste.exe vokabix2-wortlisten.exe vokabix2-verlauf.exe \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll Deinstallieren.exe; do
    [[ -f $appdir/$f ]] || fail "the setup did not install $f"
  done
  [[ -d $vocab ]] || fail "the setup did not make the vocabulary folder"
  for f in Vokabix2 Seitenimport Wortlisten Lernverlauf; do
    [[ -f $menu/$f.lnk ]] || fail "no start-menu entry $f"
    # A shortcut keeps its working folder as UTF-16 text.
    [[ $(hex <"$menu/$f.lnk") == *"$(printf '%s' "$winprofile\\Documents\\Vokabix2" | iconv -t UTF-16LE | hex)"* ]] ||
      fail "the start-menu entry $f does not start in Documents\\Vokabix2"
  done
  say "silent setup: $(find "$appdir" -type f | wc -l) files in $appdir, start-menu entries start in $winprofile\\Documents\\Vokabix2 ($(($(date +%s) - t0)) s)"

  # The tests find Qt and the runtime through WINEPATH; their temporary
  # folders lie in a folder with an umlaut, an "ß" and a blank.
  local dirs=() d
  while read -r d; do dirs+=("Z:${d//\//\\}"); done < <(dll_dirs)
  local temp="$work/Prüfung Weiß"
  mkdir -p "$temp"
  local test failed=()
  for test in "${tests[@]}"; do
    t0=$(date +%s)
    # Wine passes no console output through here: the result goes to a file.
    if WINEPATH=$(IFS=';'; echo "${dirs[*]}") QT_PLUGIN_PATH="Z:${qt//\//\\}\\plugins" \
      TEMP="Z:${temp//\//\\}" TMP="Z:${temp//\//\\}" \
      timeout 1200 "${nice[@]}" wine "$build/windows/$(exe_path "$test")" -o "Z:${work//\//\\}\\$test.log,txt" \
      >"$work/$test.out" 2>&1; then
      say "$(grep -E '^Totals:' "$work/$test.log") $test under Wine ($(($(date +%s) - t0)) s)"
      grep -a '^QINFO' "$work/$test.log" | sed 's/^QINFO *: /    /' || true # what a test reports, such as the crash test's kills
    else
      sed -n '/^FAIL\|^QWARN\|^QFATAL/,+3p' "$work/$test.log" | head -n 40
      say "FAILED $test under Wine: $(grep -E '^Totals:' "$work/$test.log" || tail -n 3 "$work/$test.log")"
      failed+=("$test")
    fi
  done
  ((${#failed[@]} == 0)) || fail "tests failed under Wine: ${failed[*]}"

  t0=$(date +%s)
  "$build/linux/tools/generate_words" "$vocab/vokabix2.dat" 100000 >/dev/null
  local before
  before=$(sha256sum <"$vocab/vokabix2.dat")
  # Started as the start-menu entry starts it, in its working folder.
  wine start /unix "$menu/Vokabix2.lnk"
  local id="" tries=0
  while [[ -z $id ]] && ((tries < 600)); do
    id=$(xdotool search --onlyvisible --name '^Vokabix 2$' 2>/dev/null | head -n 1) || true
    sleep 0.1
    tries=$((tries + 1))
  done
  [[ -n $id ]] || fail "the trainer's main window did not appear within 60 s"
  say "the installed trainer shows its main window on 100000 words after $(($(date +%s) - t0)) s"
  sleep 2 # let it paint
  mkdir -p "$root/docs/screenshots"
  import -window root -crop "$(window_box "$id" 40)" +repage "$root/docs/screenshots/windows-main-window.png"
  say "screenshot: docs/screenshots/windows-main-window.png"
  # Esc closes the main window, which ends the trainer and writes its settings.
  xdotool windowactivate --sync "$id" key Escape 2>/dev/null || xdotool key --window "$id" Escape
  tries=0
  while xdotool search --onlyvisible --name '^Vokabix 2$' >/dev/null 2>&1 && ((tries < 300)); do
    sleep 0.1
    tries=$((tries + 1))
  done
  wineserver -w
  [[ $(stat -c %s "$vocab/Vokabix2.ini") == 16 ]] || fail "the trainer wrote no settings file"
  [[ $(sha256sum <"$vocab/vokabix2.dat") == "$before" ]] || fail "the trainer changed the word file"
  say "the trainer ended on Esc, wrote Vokabix2.ini and left the 100000 words untouched"

  t0=$(date +%s)
  local sample=$work/sample
  mkdir -p "$sample"
  "$build/linux/packaging/sample_words" "$sample" >/dev/null
  (cd "$sample" && "$build/linux/lists/vokabix2-liste" export --progress -o linux.csv &&
    "$build/linux/lists/vokabix2-liste" export --page 12 --separator tab -o linux-12.tsv)
  (cd "$sample" && wine "$appdir/vokabix2-liste.exe" export --progress -o windows.csv &&
    wine "$appdir/vokabix2-liste.exe" export --page 12 --separator tab -o windows-12.tsv)
  cmp "$sample/linux.csv" "$sample/windows.csv" || fail "export differs between Linux and Windows"
  cmp "$sample/linux-12.tsv" "$sample/windows-12.tsv" || fail "export --page 12 differs"
  (cd "$vocab" && "$build/linux/lists/vokabix2-liste" export --progress -o "$work/linux-100000.csv" &&
    wine "$appdir/vokabix2-liste.exe" export --progress -o "Z:${work//\//\\}\\windows-100000.csv")
  cmp "$work/linux-100000.csv" "$work/windows-100000.csv" || fail "export of 100000 words differs"
  # The portable zip, unpacked as onto a stick: its programs find all they load beside them.
  local stick="$work/USB-Stick Ü"
  mkdir -p "$stick" && unzip -q "$dist/Vokabix2-$version-windows.zip" -d "$stick"
  (cd "$sample" && wine "$stick/Vokabix2-$version-windows/vokabix2-liste.exe" export --progress -o zip.csv)
  cmp "$sample/linux.csv" "$sample/zip.csv" || fail "the zip's vokabix2-liste.exe exports otherwise"
  say "vokabix2-liste.exe export = Linux export byte for byte (installed and from the unpacked zip): sample $(stat -c %s "$sample/linux.csv") bytes, page 12 $(stat -c %s "$sample/linux-12.tsv") bytes, 100000 words $(stat -c %s "$work/linux-100000.csv") bytes ($(($(date +%s) - t0)) s)"

  t0=$(date +%s)
  wine "$appdir/Deinstallieren.exe" /S
  wineserver -w
  local tries=0
  while [[ -e $appdir/vokabix2.exe ]] && ((tries < 100)); do
    sleep 0.3
    tries=$((tries + 1))
  done
  [[ ! -e $appdir ]] || fail "the uninstaller left $(find "$appdir" | head -n 5)"
  [[ ! -e $menu ]] || fail "the uninstaller left the start-menu entries"
  [[ $(sha256sum <"$vocab/vokabix2.dat") == "$before" && -f $vocab/Vokabix2.ini ]] ||
    fail "the uninstaller touched the vocabulary folder"
  say "uninstalled: programs and start-menu entries gone, Documents\\Vokabix2 kept ($(($(date +%s) - t0)) s)"
}

hex() { od -An -tx1 -v | tr -d ' \n'; }

# The X geometry of a window with a margin, for ImageMagick's -crop.
window_box() {
  local id=$1 margin=$2 X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "$((WIDTH + 2 * margin))x$((HEIGHT + 2 * margin))+$((X > margin ? X - margin : 0))+$((Y > margin ? Y - margin : 0))"
}

[[ $(id -u) -eq 0 ]] || fail "run as root (it installs Debian packages)"
if [[ ${1:-} == prove-on-display ]]; then # the proof's second half, under xvfb-run
  step_prove-on-display "$2"
  exit
fi
steps=("$@")
((${#steps[@]})) || steps=(packages qt build pack prove)
total=$(date +%s)
for s in "${steps[@]}"; do
  declare -F "step_$s" >/dev/null || fail "unknown step $s"
  say "== step $s"
  t=$(date +%s)
  "step_$s"
  say "== step $s passed in $(($(date +%s) - t)) s"
done
say "all done in $(($(date +%s) - total)) s"
