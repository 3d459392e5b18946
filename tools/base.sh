# shellcheck shell=bash disable=SC2034
# Sourced by every tool: where things are, and how a tool reports and takes turns.

set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
TOOLS=$ROOT/tools
CACHE=${TAVRIX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrix}
mkdir -p "$CACHE/locks" "$CACHE/logs"

# Progress goes to standard error, so that a tool's standard output is its answer alone.
say() {
    echo "==> $*" >&2
}

die() {
    echo "error: $*" >&2
    exit 1
}

# lock NAME: takes the cache's lock of that name until the calling shell and its children have ended.
lock() {
    exec {LOCK_FD}>"$CACHE/locks/$1"
    flock --nonblock "$LOCK_FD" && return
    say "Waiting for another run to finish with $1"
    flock "$LOCK_FD"
}

# quietly NAME FAILURE COMMAND...: runs the command into the log NAME, and dies with FAILURE if any step of it fails.
quietly() {
    local log=$CACHE/logs/$1.log failure=$2 status
    shift 2
    # Not "COMMAND || die": bash ignores "set -e" inside a command whose status is being tested.
    set +e
    (set -e && "$@") >"$log" 2>&1 </dev/null
    status=$?
    set -e
    ((status == 0)) || die "$failure (see $log)"
}

# The machine's Debian archives, as "address suite" lines.
debian_archives() {
    # shellcheck disable=SC2016
    apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
        grep -E ' bookworm(-updates|-security)?$' | sort -u
}

# The same archives' suites of Debian 13, as "address suite" lines.
debian13_archives() {
    debian_archives | sed -E 's/ bookworm(-updates|-security)?$/ trixie\1/'
}

# apt with the sources, lists and cache of the folder $apt_folder alone, so that the system's set-up stays as it is;
# apt still checks the signed hashes. Further options may come before the command.
private_apt() {
    apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_folder/parts" \
        -o Dir::State::Lists="$apt_folder/lists" -o Dir::Cache="$apt_folder/cache" -o APT::Sandbox::User="$(id -un)" \
        -o Acquire::Retries=3 -o Acquire::Languages=none "$@"
}

# A short, stable name for the arguments.
digest() {
    printf '%s\n' "$@" | sha256sum | cut -c1-10
}

# The prefix of the cross tools for an architecture.
target_of() {
    case $1 in
        x86) echo i686-w64-mingw32 ;;
        x64) echo x86_64-w64-mingw32 ;;
        *) die "unknown architecture \"$1\"" ;;
    esac
}
