#!/usr/bin/env bash
# Ethereal 12 as Debian ships it (ethereal-chess), for a GUI or Polyglot.
# Given a SyzygyPath it calls a function its Fathom library lacks, and dies;
# Polyglot and the GUIs set that option. This passes on every line but that
# one, and nothing is lost by it: no endgame tables are installed here.
export PATH="$PATH:/usr/games"
grep --line-buffered -v -i '^setoption name syzygypath' | ethereal-chess "$@"
