# Quick start:
#   make run           install what is missing, build, start the program
#   make test          install what is missing, build, run every test (normal and sanitizer trees)
#   make check-format  check the C++ lines changed since tools/format-base against .clang-format
#   make format        format those lines in place
#   make fuzz          build the libFuzzer harnesses with clang and run each
#                      (FUZZ=<Name> runs one, FUZZ_RUNS executions each)

JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN      ?= build-asan
TSAN      ?= build-tsan
FUZZ_TREE ?= build-fuzz
FUZZ_RUNS ?= 1000000
FUZZ      ?=
GENERATOR ?= Ninja
# Every tree is compiled with clang: with JUCE's headers precompiled it builds
# the program and its tests in about a third of GCC's time
# (cmake/KorvaniBuildSpeed.cmake). The thread-sanitizer tree keeps the system's
# default compiler (GCC), whose warnings check our code a second way.
TREE_CC   ?= clang
TREE_CXX  ?= clang++
ASAN_CC   ?= $(TREE_CC)
ASAN_CXX  ?= $(TREE_CXX)
# Warnings in our own sources are errors in every tree; WERROR=OFF builds
# without -Werror (a tree configured with the other value is reconfigured).
WERROR    ?= ON

export CCACHE_BASEDIR := $(CURDIR)

.PHONY: all deps configure build run test test-normal test-asan test-tsan fuzz bench check-format format clean

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANI_WERROR=$(WERROR) \
		-DCMAKE_C_COMPILER=$(TREE_CC) -DCMAKE_CXX_COMPILER=$(TREE_CXX)

# Without the benchmarks: their figures mean nothing under the sanitizers,
# and the code they time runs there in the tests. Four suites per test: a
# sanitized process takes about half a second to start and end.
$(ASAN)/build.ninja: | deps
	cmake -S . -B $(ASAN) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKORVANI_SANITIZE=ON -DKORVANI_WERROR=$(WERROR) \
		-DKORVANI_BUILD_BENCHMARKS=OFF -DKORVANI_SUITES_PER_TEST=4 \
		-DCMAKE_C_COMPILER=$(ASAN_CC) -DCMAKE_CXX_COMPILER=$(ASAN_CXX)

# Reconfigures a tree whose KORVANI_WERROR differs from $(WERROR).
werror-of = @grep -qx 'KORVANI_WERROR:BOOL=$(WERROR)' $(1)/CMakeCache.txt || cmake -S . -B $(1) -DKORVANI_WERROR=$(WERROR)

build: deps $(BUILD)/build.ninja
	$(call compiler-of,$(BUILD),$(TREE_CXX))
	$(call werror-of,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS)

run: build
	"$$(cat $(BUILD)/app-path.txt)"

test-normal: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The sanitizer tree's environment: any report fails the test that made it.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0

# A tree configured with another compiler is configured again from scratch:
# CMake keeps the compiler a tree was first configured with.
# $(call compiler-of,TREE,COMPILER)
compiler-of = @grep -qx 'CMAKE_CXX_COMPILER:[A-Z]*=$(shell command -v $(2))' $(1)/CMakeCache.txt || \
	{ echo "$(1) was configured with another compiler: configuring it again with $(2)"; \
	  rm -rf $(1) && $(MAKE) --no-print-directory $(1)/build.ninja; }

test-asan: deps $(ASAN)/build.ninja
	$(call compiler-of,$(ASAN),$(ASAN_CXX))
	$(call werror-of,$(ASAN))
	cmake --build $(ASAN) -j $(JOBS)
	$(ASAN_ENV) ctest --test-dir $(ASAN) --output-on-failure -j $(E2E_JOBS)

# Both trees, in the order that keeps the cores busy: the normal tree's unit
# tests, then its end-to-end tests (which mostly wait) while the sanitizer
# tree builds beside them at low priority, then the sanitizer tree's tests
# with one slot more than the cores, taken by its end-to-end tests (they
# start first and mostly wait).
E2E_JOBS = $(shell echo $$(( $(JOBS) + 1 )))

test: build deps $(ASAN)/build.ninja
	$(call compiler-of,$(ASAN),$(ASAN_CXX))
	$(call werror-of,$(ASAN))
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -E '^e2e\.'
	bash tools/run-beside.sh sanitizer-build "cmake --build $(ASAN) -j $(JOBS)" -- \
		ctest --test-dir $(BUILD) --output-on-failure -R '^e2e\.'
	$(ASAN_ENV) ctest --test-dir $(ASAN) --output-on-failure -j $(E2E_JOBS)

# ThreadSanitizer over the model, engine, processor and arranger tests; not part of
# `make test`. The label filter covers the processor's tests in app/ and in
# processor/ alike.
$(TSAN)/build.ninja: | deps
	cmake -S . -B $(TSAN) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKORVANI_TSAN=ON -DKORVANI_BUILD_BENCHMARKS=OFF -DKORVANI_WERROR=$(WERROR)

test-tsan: deps $(TSAN)/build.ninja
	$(call werror-of,$(TSAN))
	cmake --build $(TSAN) -j $(JOBS) --target korvani_tsan_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=$(CURDIR)/tools/tsan.supp \
	ctest --test-dir $(TSAN) --output-on-failure -j $(JOBS) \
		-L '^(model|engine_samples|engine_players|processor|app|ui_timeline|tsan_selfcheck)$$'

# libFuzzer over every harness of fuzz/ (or FUZZ=<Name>) with AddressSanitizer
# and UndefinedBehaviorSanitizer; not part of `make test`, which replays the
# seed corpora instead. Built with clang and without -Werror: the test trees
# hold the warnings.
$(FUZZ_TREE)/build.ninja: | deps
	cmake -S . -B $(FUZZ_TREE) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVANI_FUZZ=ON \
		-DKORVANI_BUILD_TESTS=OFF -DKORVANI_BUILD_BENCHMARKS=OFF -DKORVANI_WERROR=OFF

fuzz: deps $(FUZZ_TREE)/build.ninja
	cmake --build $(FUZZ_TREE) -j $(JOBS) --target $(if $(FUZZ),$(FUZZ)Fuzz,korvani_fuzzers)
	bash tools/run-fuzz.sh $(FUZZ_TREE) $(FUZZ_RUNS) $(FUZZ)

bench: build
	$(BUILD)/bench/korvani_bench

check-format: deps
	bash tools/check-format.sh

format: deps
	bash tools/format-changed.sh

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ_TREE)
