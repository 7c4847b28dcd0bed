#!/usr/bin/env bash
# Checks what the build installs and packages it:
#   1. installs into a temporary prefix and validates the desktop entry and
#      the AppStream metainfo there;
#   2. builds the programs again with Debian's hardening flags
#      (dpkg-buildflags: stack protector, fortify, relro, bind-now) in
#      build/deb, packages them (cpack -G DEB) into build/package, lists the
#      content and checks it with lintian (no warnings, no hardening tags);
#   3. with --apt, installs the package with apt, runs both programs from
#      /usr/bin (the window's --version without a display; no settings file
#      may appear beside them), and removes it again (CI: a throw-away
#      machine).
# Needs a configured and built ./build (tools/bootstrap.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

tools=(desktop-file-utils appstream lintian dpkg-dev file gzip)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --build build
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
echo "== installed into a temporary prefix:"
(cd "$prefix" && find . -type f | sort)
for f in bin/zurerudiz bin/zurerudiz-cli \
    share/applications/org.orvane.ZurErudiz.desktop \
    share/metainfo/org.orvane.ZurErudiz.metainfo.xml \
    share/icons/hicolor/scalable/apps/org.orvane.ZurErudiz.svg \
    share/icons/hicolor/48x48/apps/org.orvane.ZurErudiz.png \
    share/man/man1/zurerudiz.1.gz share/man/man1/zurerudiz-cli.1.gz \
    share/bash-completion/completions/zurerudiz-cli \
    share/zsh/vendor-completions/_zurerudiz-cli; do
  [ -f "$prefix/$f" ] || { echo "missing after install: $f" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/org.orvane.ZurErudiz.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.orvane.ZurErudiz.metainfo.xml"
"$prefix/bin/zurerudiz-cli" --version

# The package's build: Debian's flags, the programs only.
# hardening=+all adds bind-now to Debian's default set.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DZR_BUILD_TESTS=OFF -DZR_BUILD_BENCH=OFF >/dev/null
cmake --build build/deb

rm -rf build/package
cpack --config build/deb/CPackConfig.cmake -G DEB -B build/package
deb=$(ls build/package/zurerudiz_*.deb)
echo "== $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
report=$(lintian --display-info --fail-on warning "$deb") || { echo "$report"; exit 1; }
echo "$report"
if grep -q hardening <<<"$report"; then
  echo "lintian finds hardening missing" >&2
  exit 1
fi

if [ "${1:-}" = "--apt" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$(realpath "$deb")"
  /usr/bin/zurerudiz-cli --version
  /usr/bin/zurerudiz-cli settings >/dev/null
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/zurerudiz --version
  [ ! -e /usr/bin/qdl.ini ] || { echo "a settings file appeared in /usr/bin" >&2; exit 1; }
  man -w zurerudiz-cli >/dev/null 2>&1 || [ -f /usr/share/man/man1/zurerudiz-cli.1.gz ]
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y -qq zurerudiz
fi
