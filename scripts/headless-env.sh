# Sourced by scripts/fuzz.sh and scripts/soak.sh: the environment the tests run
# in (no display, no sound card, a home folder of their own under the given
# folder) and the sanitizers' options of the test command.
# Usage: source scripts/headless-env.sh HOME_FOLDER
mkdir -p "$1"
export HOME=$1 XDG_DATA_HOME=$1/share QUARN_WORK_DIR=$1/work
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
