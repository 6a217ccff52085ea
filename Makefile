# The developer's entry points. Each installs what is missing first.
#   JOBS      parallel compile jobs (default: every core)
#   DATA_DIR  where `make server` keeps the player service's database (default ~/.local/share/gapstrike)
#   PORT      the port `make server` serves on at 127.0.0.1 (default 10000)
JOBS ?= $(shell nproc)
DATA_DIR ?= $(HOME)/.local/share/gapstrike
PORT ?= 10000

.PHONY: deps deps-play build build-asan play test check bench server package web web-deps web-play web-profile clean

deps:
	@scripts/install-deps

deps-play:
	@scripts/install-deps --play

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

# Only the game and what it needs at run time: no tests, benchmarks, player service or PostgreSQL.
play: deps-play
	@cmake --preset play >/dev/null
	@cmake --build --preset play -j $(JOBS)
	build/play/gapstrike

# CI runs this: warnings in src/ are errors, and the guard rails (format, linter, includes) hold.
test: deps
	@cmake --preset default -DGAPSTRIKE_WERROR=ON >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@JOBS=$(JOBS) tools/check build/default
	@cmake --preset asan -DGAPSTRIKE_WERROR=ON >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset default
	ctest --preset asan

# The guard rails alone: format, linter and include check over a configured default build.
check: build
	@JOBS=$(JOBS) tools/check build/default

bench: build
	tools/run-benchmarks build/default

# Only the player service, then serve it.
server: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target gapstrike-server
	@mkdir -p $(DATA_DIR)
	build/default/gapstrike-server --listen 127.0.0.1:$(PORT) --db $(DATA_DIR)/server.db

# The Debian package of the game, the player service and its replay verifier: build/package/gapstrike_*.deb.
package: deps
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS) --target gapstrike gapstrike-server gapstrike-verify icon
	@cd build/package && cpack -G DEB

web-deps:
	@scripts/install-deps --web

# The browser build: the libraries from Debian's sources (cached outside the clone), then the game;
# the page is in build/web.
web: web-deps
	@GAPSTRIKE_WEB_LIBS="$$(scripts/build-web-libs)" && cmake --preset web -DGAPSTRIKE_WEB_LIBS="$$GAPSTRIKE_WEB_LIBS" >/dev/null
	@cmake --build --preset web -j $(JOBS)

# The browser build with its functions' names kept, for a browser's performance trace: build/web-profile.
web-profile: web-deps
	@GAPSTRIKE_WEB_LIBS="$$(scripts/build-web-libs)" && cmake --preset web-profile -DGAPSTRIKE_WEB_LIBS="$$GAPSTRIKE_WEB_LIBS" >/dev/null
	@cmake --build --preset web-profile -j $(JOBS)

# The browser build and the player service on one origin: open the address printed.
web-play: web build
	@mkdir -p $(DATA_DIR)
	@echo "Gapstrike in the browser: open http://127.0.0.1:8080/ (Ctrl-C stops the server)"
	build/default/gapstrike-server --listen 127.0.0.1:8080 --db $(DATA_DIR)/server.db --web build/web

clean:
	rm -rf build
