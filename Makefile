# Shorthands for the two commands in the README.
.PHONY: run test build clean

run:
	bash scripts/run.sh

test:
	bash scripts/test.sh

build:
	bash scripts/build.sh

clean:
	rm -rf build
