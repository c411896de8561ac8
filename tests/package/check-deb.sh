#!/bin/sh
# Builds the Debian package from a finished build, unpacks it with dpkg-deb
# and checks it from the outside: the control fields, root-owned files, the
# xboard registration, the manual page, and the unpacked engine itself run
# as the registration has xboard run it (in the book's folder, paths moved
# into the unpacked tree), which must read the packaged book and leave no log
# behind.
#
#   sh check-deb.sh SOURCE_DIR BUILD_DIR VERSION WORK_DIR
#
# Exit status 77 (skipped) without dpkg-deb.
set -eu
src=$1 build=$2 version=$3 work=$4
fail() {
  printf 'FAIL: %b\n' "$*" >&2
  exit 1
}
if ! command -v dpkg-deb >/dev/null; then
  echo "dpkg-deb is missing: no package to check"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/out" "$work/run"

# Step 1. The package, unpacked.
deb=$(sh "$src/packaging/build-deb.sh" "$build" "$version" "$work/out" | tail -n 1)
arch=$(dpkg --print-architecture)
[ "$deb" = "$work/out/kaisla_${version}_$arch.deb" ] || fail "unexpected package path '$deb'"
for field in "Package kaisla" "Version $version" "Architecture $arch" "Section games" "Priority optional"; do
  # shellcheck disable=SC2086 # a field's name and value, split in two
  set -- $field
  [ "$(dpkg-deb -f "$deb" "$1")" = "$2" ] || fail "control field $1 is '$(dpkg-deb -f "$deb" "$1")', not '$2'"
done
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name libc6"
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$owners" ] || fail "files not owned by root:\n$owners"
root="$work/root"
dpkg-deb -x "$deb" "$root"
# The registration is stamped at install, for xboard to add it.
dpkg-deb -e "$deb" "$work/control"
grep -q 'touch /usr/share/games/plugins/xboard/kaisla.eng' "$work/control/postinst" ||
  fail "no postinst that stamps the xboard registration"
[ -x "$work/control/postinst" ] || fail "the postinst is not executable"

# Step 2. The files, where Debian's chess engines keep theirs.
for program in kaisla kaisla-perft kaisla-bench kaisla-book-check kaisla-polyglot; do
  [ -x "$root/usr/games/$program" ] || fail "usr/games/$program is missing or not executable"
  [ -e "$root/usr/share/man/man6/$program.6.gz" ] || fail "no manual page for $program"
done
cmp -s "$root/usr/share/games/kaisla/book.txt" "$src/play/book.txt" || fail "the packaged book differs from play/book.txt"
cmp -s "$root/usr/share/games/plugins/logos/kaisla.png" "$src/packaging/kaisla.png" || fail "the logo is missing"
[ -s "$root/usr/share/doc/kaisla/copyright" ] || fail "no copyright file"
gzip -t "$root/usr/share/doc/kaisla/changelog.gz" || fail "no changelog.gz"
folder=/usr/share/games/kaisla
command="/usr/games/kaisla --book book.txt --log none"
# xboard's registration format: its fixed header line, the command, the variant.
{ printf 'plugin \163\160\145\143 0.0\n'; printf 'cd %s;%s\nchess\n' "$folder" "$command"; } >"$work/expected.eng"
cmp -s "$root/usr/share/games/plugins/xboard/kaisla.eng" "$work/expected.eng" ||
  fail "the xboard registration is not 'cd $folder;$command' for chess"

# Step 3. The manual page: no warnings from groff, a NAME that lexgrog reads.
if command -v groff >/dev/null; then
  gzip -dc "$root/usr/share/man/man6/kaisla.6.gz" >"$work/kaisla.6"
  groff -man -Tutf8 -ww -z "$work/kaisla.6" 2>"$work/groff.txt" || fail "groff failed on the manual page"
  [ ! -s "$work/groff.txt" ] || fail "groff warns on the manual page: $(cat "$work/groff.txt")"
  groff -man -Tascii -P-cbou "$work/kaisla.6" | grep -qF "$command" ||
    fail "the manual page does not show the registration's command"
fi
if command -v lexgrog >/dev/null; then
  lexgrog "$root/usr/share/man/man6/kaisla.6.gz" | grep -q ': "kaisla - ' || fail "lexgrog finds no NAME line"
fi

# Step 4. The unpacked engine: its version, then one exchange run as the
# registration says, with /usr moved into the unpacked tree.
cd "$work/run"
"$root/usr/games/kaisla" --version </dev/null >"$work/version.txt" 2>"$work/version.err" || true
[ "$(head -n 1 "$work/version.txt")" = "kaisla $version" ] ||
  fail "kaisla --version printed '$(head -n 1 "$work/version.txt")', not 'kaisla $version'"

cd "$root$folder"
unpacked=$(printf '%s\n' "$command" | sed "s#/usr/#$root/usr/#g")
printf 'new\nforce\ne2e4\ndisplay\nquit\n' >"$work/exchange.in"
# shellcheck disable=SC2086 # the command line is split into words, as xboard does
$unpacked <"$work/exchange.in" >"$work/exchange.out" 2>"$work/exchange.err" ||
  fail "'$unpacked' ended with status $?: $(cat "$work/exchange.err")"
grep -qxF '|   |   |   |   | P |   |   |   |' "$work/exchange.out" ||
  fail "no white pawn on e4 in the diagram:\n$(cat "$work/exchange.out")"
grep -qxF '| P | P | P | P |   | P | P | P |' "$work/exchange.out" ||
  fail "e2 is not empty in the diagram:\n$(cat "$work/exchange.out")"
left=$(ls -A)
[ "$left" = book.txt ] || fail "the engine left files beside its book:\n$left"
echo "package $deb: checked"
