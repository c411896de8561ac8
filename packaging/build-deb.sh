#!/bin/sh
# Builds the Debian binary package of kaisla from a finished build folder:
#
#   packaging/build-deb.sh BUILD_DIR VERSION OUT_DIR
#
# The files are installed into a staging tree with prefix /usr (the install
# rules of CMakeLists.txt), brought into Debian's shape (stripped programs, a
# compressed manual, the copyright file and changelog, root-owned files with
# fixed permissions) and packed by dpkg-deb into
# OUT_DIR/kaisla_VERSION_ARCH.deb, whose path is printed last. Needs dpkg-deb;
# Depends comes from dpkg-shlibdeps (dpkg-dev) where it is installed.
set -eu
if [ $# -ne 3 ]; then
  echo "usage: $0 BUILD_DIR VERSION OUT_DIR" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
version=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)
arch=$(dpkg --print-architecture)
deb="$out/kaisla_${version}_${arch}.deb"

# The package's version must have its changelog entry.
logged=$(sed -n '1s/^kaisla (\([^)]*\)).*/\1/p' "$src/packaging/changelog")
if [ "$logged" != "$version" ]; then
  echo "$0: packaging/changelog starts at version '$logged', the build is $version: add an entry" >&2
  exit 1
fi

work="$out/deb-staging"
root="$work/root"
rm -rf "$work"
mkdir -p "$root"
umask 022

# Step 1. The installed files, as for make install with PREFIX=/usr.
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" || {
  cat "$work/install.log" >&2
  exit 1
}

# Step 2. Stripped programs, as dh_strip leaves them.
for program in "$root"/usr/games/*; do
  "${STRIP:-strip}" --remove-section=.comment --remove-section=.note "$program"
done

# Step 3. The manual compressed; the tools' pages link to the engine's.
man="$root/usr/share/man/man6"
gzip -9n "$man/kaisla.6"
for page in "$man"/kaisla-*.6; do
  rm "$page"
  ln -s kaisla.6.gz "$page.gz"
done

# Step 4. The copyright file and the changelog (a native package's own), and
# lintian's overrides.
doc="$root/usr/share/doc/kaisla"
mkdir -p "$doc"
cp "$src/packaging/copyright" "$doc/copyright"
gzip -9n -c "$src/packaging/changelog" >"$doc/changelog.gz"

# The overrides: tags of lintian that do not apply, each with its reason.
mkdir -p "$root/usr/share/lintian/overrides"
cp "$src/packaging/lintian-overrides" "$root/usr/share/lintian/overrides/kaisla"

# Step 5. Permissions: folders 755, files 644, programs 755.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/games/*

# Step 6. The control files. Depends from the libraries the programs load.
if command -v dpkg-shlibdeps >/dev/null; then
  mkdir -p "$work/shlibdeps/debian"
  printf 'Source: kaisla\n\nPackage: kaisla\nArchitecture: any\n' >"$work/shlibdeps/debian/control"
  (cd "$work/shlibdeps" && dpkg-shlibdeps -O "$root"/usr/games/*) >"$work/substvars" 2>"$work/shlibdeps.log" || {
    cat "$work/shlibdeps.log" >&2
    exit 1
  }
  depends=$(sed -n 's/^shlibs:Depends=//p' "$work/substvars")
else
  echo "$0: dpkg-shlibdeps (package dpkg-dev) is missing: Depends lists the libraries without versions" >&2
  depends="libc6, libgcc-s1, libstdc++6"
fi
size=$(du -sk --apparent-size "$root/usr" | cut -f1)
mkdir -p "$root/DEBIAN"
sed -e "s#@VERSION@#$version#" -e "s#@ARCH@#$arch#" -e "s#@SIZE@#$size#" -e "s#@DEPENDS@#$depends#" \
  "$src/packaging/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
# xboard adds the registrations modified since the user last saved its
# settings: the package's file carries the build's time, which is older for
# everyone who ran xboard before installing, so it is stamped at install.
cat >"$root/DEBIAN/postinst" <<'SCRIPT'
#!/bin/sh
set -e
if [ "$1" = configure ]; then
  touch /usr/share/games/plugins/xboard/kaisla.eng
fi
exit 0
SCRIPT
chmod 0755 "$root/DEBIAN/postinst"

# Step 7. The package.
dpkg-deb --build --root-owner-group "$root" "$deb" >/dev/null
echo "$deb"
