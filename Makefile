# The commands of the README. Each installs what is missing first (scripts/deps.sh).
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test build deps bench package clean

deps:
	bash scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./trasolin

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package trasolin_<version>_amd64.deb in this folder; builds only what it holds.
package: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target runfolder packagefiles
	rm -f $(BUILD)/deb/trasolin_*.deb
	cd $(BUILD) && cpack -G DEB
	cp $(BUILD)/deb/trasolin_*_amd64.deb .

bench: build
	$(BUILD)/bench/trasolin_bench

clean:
	rm -rf $(BUILD)
