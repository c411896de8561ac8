# Front door: thin wrapper around CMake.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzzer
PGO_BUILD ?= build-pgo
# make fuzz FUZZER=engine (the whole engine), xboard (protocol-2 command
# lines), uci (UCI command lines) or fen (FEN strings): each has its seed
# corpus under tests/fuzz/.
FUZZER ?= engine
FUZZ_CORPUS_engine = tests/fuzz/corpus
FUZZ_CORPUS_xboard = tests/fuzz/corpus-xboard
FUZZ_CORPUS_uci = tests/fuzz/corpus-uci
FUZZ_CORPUS_fen = tests/fuzz/corpus-fen
FUZZ_DICT_engine = -dict=tests/fuzz/engine.dict
FUZZ_DICT_xboard = -dict=tests/fuzz/engine.dict
FUZZ_DICT_uci = -dict=tests/fuzz/uci.dict
# A run is FUZZ_RUNS inputs from the seed FUZZ_SEED: the same commit always
# tries the same inputs, so its verdict depends on the commit alone (every
# input runs in milliseconds, far inside the timeout). Two things would
# otherwise steer the mutations by chance: the addresses that the compared
# values hold, which change with each start unless address randomisation is
# off (setarch -R), and the corpus folder read again every second (-reload=0).
# FUZZ_SECONDS=N explores for N seconds from a random seed instead.
FUZZ_SEED ?= 1
FUZZ_FIXED_ADDRESSES := $(shell setarch -R true >/dev/null 2>&1 && echo setarch -R)
FUZZ_RUNS_engine = 25000
FUZZ_RUNS_xboard = 60000
FUZZ_RUNS_uci = 120000
FUZZ_RUNS_fen = 3000000
FUZZ_RUNS ?= $(FUZZ_RUNS_$(FUZZER))
ifdef FUZZ_SECONDS
FUZZ_LENGTH = -max_total_time=$(FUZZ_SECONDS)
else
FUZZ_LENGTH = -seed=$(FUZZ_SEED) -runs=$(FUZZ_RUNS) -reload=0
endif
JOBS ?= $(shell nproc)
# make install / make uninstall: where to (DESTDIR, for staging, goes in front).
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build run test test-shuffle test-sanitize test-tsan test-long fuzz clean install uninstall deb format format-check

all: build

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Start the engine in play/, where it finds book.txt and writes logfile.txt.
# The build says nothing unless it fails, so the engine has the terminal to
# itself (only a first build, which takes a while, is announced on stderr).
run:
	@test -x $(BUILD)/kaisla || echo "Building kaisla in $(BUILD)/ first ..." >&2
	@log=$$(mktemp) && \
	if cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >$$log 2>&1 && \
	   cmake --build $(BUILD) -j $(JOBS) --target kaisla >>$$log 2>&1; then rm -f $$log; \
	else cat $$log >&2; rm -f $$log; exit 1; fi
	@cd play && exec "$(abspath $(BUILD))/kaisla"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE long

# Every C++ source laid out as .clang-format says: format-check fails on one
# that is not (CI runs it), format rewrites them.
format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# The whole suite, the long perft lines included.
test-long: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every unit-test program whole, in a random order, three times over: the
# tests must not depend on each other through any state.
test-shuffle: build
	@for t in $(BUILD)/*_tests; do $$t --gtest_shuffle --gtest_repeat=3 --gtest_brief=1 || exit 1; done

test-sanitize:
	@CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAISLA_SANITIZE=ON -DKAISLA_ASSERT=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE 'long|signature'

# The strong style's threaded search under ThreadSanitizer: the search tests
# (two threads among them) and an engine playing on two threads.
test-tsan:
	@CXX=clang++ cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAISLA_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target search_tests engine_tests
	@TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/search_tests --gtest_brief=1 --gtest_filter='Strong*:Table*'
	@TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/engine_tests --gtest_brief=1 --gtest_filter='*Strong*'

# The libFuzzer target on a copy of the seed corpus (the committed corpus
# stays as it is); findings go to $(FUZZ_BUILD)/findings and make the run
# fail. One job: the machine is shared.
fuzz:
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAISLA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZER)_fuzzer
	@rm -rf $(FUZZ_BUILD)/corpus-$(FUZZER) && mkdir -p $(FUZZ_BUILD)/corpus-$(FUZZER) $(FUZZ_BUILD)/findings
	@cp $(FUZZ_CORPUS_$(FUZZER))/* $(FUZZ_BUILD)/corpus-$(FUZZER)/
	$(if $(FUZZ_SECONDS),,$(FUZZ_FIXED_ADDRESSES)) $(FUZZ_BUILD)/$(FUZZER)_fuzzer $(FUZZ_LENGTH) -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
		$(FUZZ_DICT_$(FUZZER)) -artifact_prefix=$(FUZZ_BUILD)/findings/ $(FUZZ_BUILD)/corpus-$(FUZZER)

# The engine, its tools, the book, the manual page and the xboard registration
# under $(DESTDIR)$(PREFIX), laid out as Debian's chess engines are.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P packaging/uninstall.cmake

# The Debian package, $(BUILD)/kaisla_<version>_<architecture>.deb.
deb:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target deb

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(PGO_BUILD)

.PHONY: match match2 match-uci soak sprt sprt-openings speed pgo datagen tune

# kaisla against Fairy-Max under the real xboard (installed when missing):
# 10 games, 40 moves in 1 minute; scripts/match.sh tells the options.
match:
	@BUILD=$(BUILD) scripts/match.sh 10 fairymax

# 20 games against Fairy-Max in xboard's own protocol 2 (no protocol version
# given): kaisla pondering, xboard pinging, every game set up by setboard from
# scripts/openings.fen (each position with both colours), 40 moves a minute.
match2:
	@BUILD=$(BUILD) PROTOCOL=2 PONDER_FIRST=1 START_FEN_FILE=scripts/openings.fen scripts/match.sh 20 fairymax

# 20 games against Fairy-Max with kaisla speaking UCI through the polyglot
# adapter (xboard's -fUCI), pondering, 40 moves a minute.
match-uci:
	@BUILD=$(BUILD) PROTOCOL=uci PONDER_FIRST=1 START_FEN_FILE=scripts/openings.fen scripts/match.sh 20 fairymax

# 100 fast games (40 moves in 20 seconds) against Fairy-Max under xboard:
# crashes, illegal moves, time forfeits and hangs must all stay at 0.
soak:
	@BUILD=$(BUILD) TC=0:20 scripts/match.sh 100 fairymax

# kaisla against a baseline kaisla in SPRT mode under xboard, 40 moves in 20
# seconds, both with the book, until the test accepts H0 or H1 or GAMES games
# are played; prints the verdict. BASE: the baseline binary (default: this
# build, e.g. to compare ARGS with BASE_ARGS); ARGS and BASE_ARGS: the two
# engines' arguments; SPRT=elo0,elo1, ALPHA and BETA: the test's bounds and
# error rates; OPENINGS: a file of start positions, each played with both
# colours, in place of the book (scripts/sprt-openings.fen: see below).
# CONCURRENCY (from the environment) plays games in parallel.
BASE ?=
ARGS ?=
BASE_ARGS ?=
SPRT ?= 0,10
ALPHA ?= 0.05
BETA ?= 0.05
GAMES ?= 2000
OPENINGS ?=
sprt:
	@BUILD=$(BUILD) KAISLA_ARGS="$(ARGS)" KAISLA_B="$(BASE)" KAISLA_B_ARGS="$(BASE_ARGS)" \
		SPRT="$(SPRT)" ALPHA="$(ALPHA)" BETA="$(BETA)" START_FEN_FILE="$(OPENINGS)" TC=0:20 MPS=40 \
		scripts/match.sh $(GAMES) kaisla

# scripts/sprt-openings.fen: 500 starts, each eight random plies from the
# start position that the strong style, searching 50,000 nodes, finds one
# side ahead in by 70 to 130 centipawns. Played with both colours they end
# in fewer draws than the book's openings, so an SPRT needs fewer games.
sprt-openings: build
	$(BUILD)/kaisla-datagen --output scripts/sprt-openings.fen --games 500 --seed 1 --nodes 50000 \
		--write starts --start-window 70,130

# kaisla's bench and perft rates against Stockfish's bench (installed when
# missing), in alternating rounds, with medians; BASELINE=<build folder of an
# earlier kaisla> measures that one in the same rounds. tools/speed.sh tells more.
speed: build
	@BUILD=$(BUILD) tools/speed.sh

# A profile-guided Release build in $(PGO_BUILD): an instrumented build runs
# kaisla-bench (both styles) and kaisla-perft, then everything is built again from their
# profile (GCC). make speed BUILD=$(PGO_BUILD) measures it.
pgo:
	@cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DKAISLA_PGO=GENERATE >/dev/null
	@cmake --build $(PGO_BUILD) -j $(JOBS) --target kaisla-bench kaisla-perft
	@rm -rf $(PGO_BUILD)/pgo-profile
	@$(PGO_BUILD)/kaisla-bench 6 >/dev/null
	@$(PGO_BUILD)/kaisla-bench --style strong >/dev/null
	@$(PGO_BUILD)/kaisla-perft "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 5 >/dev/null 2>&1
	@$(PGO_BUILD)/kaisla-perft "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" 4 >/dev/null 2>&1
	@cmake -S . -B $(PGO_BUILD) -DKAISLA_PGO=USE >/dev/null
	@cmake --build $(PGO_BUILD) -j $(JOBS)

# Fitting the strong evaluation's weights (docs/tuning.md). make datagen: the
# strong style plays GAMES games against itself at NODES nodes a move, from
# the seed SEED, on THREADS threads, niced (the machine is shared), and
# writes their positions to DATA (data/ stays out of git). make tune: fits
# the table to DATA (its first POSITIONS positions, 0 for all; games of
# HOLDOUT positions are only measured, every REPORT steps, to stop the fit
# where they do best) in at most EPOCHS steps of RATE centipawns against
# results blended with search scores by LAMBDA (only the fields FIT names,
# comma-separated, when set; never those HOLD names), and writes
# src/eval/strong/params.inc; the next build plays with it. Neither result
# depends on THREADS.
SEED ?= 3
NODES ?= 5000
THREADS ?= $(JOBS)
DATA ?= data/positions-seed$(SEED).txt
POSITIONS ?= 0
HOLDOUT ?= 500000
EPOCHS ?= 3000
RATE ?= 1
REPORT ?= 20
LAMBDA ?= 1.0
FIT ?=
HOLD ?=
datagen: GAMES = 100000
datagen: build
	@mkdir -p $(dir $(DATA))
	nice -n 10 $(BUILD)/kaisla-datagen --output $(DATA) --games $(GAMES) --seed $(SEED) --nodes $(NODES) \
		--threads $(THREADS)

tune: build
	nice -n 10 $(BUILD)/kaisla-tune --data $(DATA) --positions $(POSITIONS) --holdout $(HOLDOUT) --threads $(THREADS) \
		--epochs $(EPOCHS) --rate $(RATE) --report $(REPORT) --lambda $(LAMBDA) $(if $(FIT),--fit $(FIT)) \
		$(if $(HOLD),--hold $(HOLD)) --output src/eval/strong/params.inc
