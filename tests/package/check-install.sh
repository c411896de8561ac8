#!/bin/sh
# Checks the install rules and make uninstall's list on a finished build:
# a staged install (DESTDIR) with the default prefix /usr/local, and an
# install to a prefix of its own as onto the real system, which must leave a
# freshly modified xboard registration (xboard lists only registrations newer
# than its saved settings) and say how to start kaisla from xboard. After
# uninstalling each, no file may be left.
#
#   sh check-install.sh SOURCE_DIR BUILD_DIR VERSION WORK_DIR
set -eu
src=$1 build=$2 work=$4
fail() {
  printf 'FAIL: %b\n' "$*" >&2
  exit 1
}
files_left() {
  find "$1" -type f -o -type l
}
rm -rf "$work"
mkdir -p "$work"

# Step 1. Staged, as a distribution builds: paths inside name /usr/local.
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" >"$work/staged.txt" 2>&1 || fail "install failed:\n$(cat "$work/staged.txt")"
root="$stage/usr/local"
for file in games/kaisla games/kaisla-perft games/kaisla-bench games/kaisla-book-check games/kaisla-polyglot \
  share/games/kaisla/book.txt share/games/plugins/logos/kaisla.png share/man/man6/kaisla.6 \
  share/man/man6/kaisla-perft.6 share/man/man6/kaisla-bench.6 share/man/man6/kaisla-book-check.6 \
  share/man/man6/kaisla-polyglot.6; do
  [ -e "$root/$file" ] || fail "$file was not installed under /usr/local"
done
{
  printf 'plugin \163\160\145\143 0.0\n'  # xboard's fixed first line of a registration file
  printf '%s\nchess\n' "cd /usr/local/share/games/kaisla;/usr/local/games/kaisla --book book.txt --log none"
} >"$work/expected.eng"
cmp -s "$root/share/games/plugins/xboard/kaisla.eng" "$work/expected.eng" ||
  fail "the registration under /usr/local reads:\n$(cat "$root/share/games/plugins/xboard/kaisla.eng")"
grep -qF '/usr/local/share/games/kaisla/book.txt' "$root/share/man/man6/kaisla.6" ||
  fail "the manual page does not name the book under /usr/local"
! grep -q 'xboard -fcp' "$work/staged.txt" || fail "a staged install talks about xboard"
DESTDIR="$stage" cmake -DPREFIX=/usr/local -P "$src/packaging/uninstall.cmake" >/dev/null
[ -z "$(files_left "$stage")" ] || fail "uninstall left:\n$(files_left "$stage")"

# Step 2. Onto "the system" at a prefix of its own, twice, with a backdated
# registration in between: the second install must freshen it too.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/first.txt" 2>&1 || fail "install failed:\n$(cat "$work/first.txt")"
grep -qF "xboard -fcp '$prefix/games/kaisla --book $prefix/share/games/kaisla/book.txt --log none'" "$work/first.txt" ||
  fail "no word on how to start kaisla from xboard:\n$(cat "$work/first.txt")"
find "$build/install-generated" "$prefix" -name kaisla.eng -exec touch -d 2001-01-01 {} +
touch "$work/marker"
cmake --install "$build" --prefix "$prefix" >"$work/second.txt" 2>&1 || fail "install failed:\n$(cat "$work/second.txt")"
[ -n "$(find "$prefix/share/games/plugins/xboard/kaisla.eng" -newer "$work/marker")" ] ||
  fail "the installed registration keeps an old modification time: xboard would not list kaisla"
cmake -DPREFIX="$prefix" -P "$src/packaging/uninstall.cmake" >/dev/null
[ -z "$(files_left "$prefix")" ] || fail "uninstall left:\n$(files_left "$prefix")"
echo "install and uninstall: checked"
