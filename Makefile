# Convenience front end over CMake. `make demo` and `make test` install
# what a fresh Debian machine lacks (as root), then build.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local
DESTDIR    ?=
DEB_PKGS   := cmake g++ make libgtest-dev libbenchmark-dev
DEB_TEST   := crashmail mandoc groff-base
# Warnings are errors where CI builds (CI=true), or with WERROR=ON.
WERROR     ?= $(if $(filter true,$(CI)),ON,OFF)

.PHONY: all deps test demo asan bench fuzz tidy install uninstall clean

# The program alone (build/rovane); the tests need GoogleTest, see `make test`.
all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

# The program and its manual page: $(DESTDIR)$(PREFIX)/bin/rovane and
# $(DESTDIR)$(PREFIX)/share/man/man1/rovane.1.
# The install also leaves its manifest in $(DESTDIR)$(PREFIX)/share/rovane.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes what `make install` put under $(DESTDIR)$(PREFIX), by the
# manifest it left there, and the folders it made; other prefixes stay.
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P cmake/uninstall.cmake

# Installs missing Debian packages; needs root, does nothing when all are there.
deps:
	@missing=""; for p in $(DEB_PKGS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
	@for p in $(DEB_TEST); do dpkg -s $$p >/dev/null 2>&1 || \
	  { (apt-get update >/dev/null 2>&1; DEBIAN_FRONTEND=noninteractive apt-get install -y $$p) || \
	    echo "note: $$p could not be installed; the tests that need it will be skipped"; }; done

test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DROVANE_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DROVANE_SANITIZE=ON \
	  -DROVANE_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Runs the gateway on a fresh copy of the example setup in $(BUILD)/demo.
demo: deps all
	rm -rf $(BUILD)/demo
	cp -r examples $(BUILD)/demo
	cd $(BUILD)/demo && ../rovane data

# Whole runs next to crashmail's TOSS and cp -r, short form (a couple of
# minutes); BENCH_ARGS=--full for 5,000 to 40,000 messages, 5 runs each.
bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DROVANE_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target rovane_bench rovane_gen
	$(BUILD)/bench/rovane_bench $(BENCH_ARGS)

fuzz:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DBUILD_TESTING=OFF -DROVANE_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)

# clang-tidy over src/ with the checks of .clang-tidy, every finding an
# error, one file per core (Debian: clang-tidy). It needs a configured
# tree (build-tidy), not a build.
tidy:
	cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
	@run-clang-tidy -p build-tidy -quiet -j $(JOBS) -extra-arg=-Wno-unknown-warning-option \
	  '$(CURDIR)/src/' >build-tidy/tidy.log 2>&1; status=$$?; \
	  grep -v -e ' warnings* generated\.$$' -e '^clang-tidy-[0-9]* ' build-tidy/tidy.log; \
	  [ $$status = 0 ] && echo "clang-tidy: nothing found in src/"; exit $$status

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz build-tidy
