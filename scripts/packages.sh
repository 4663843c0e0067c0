# Sourced by the other scripts: the one list of Debian packages the build, the
# tests, the benchmarks, the fuzzers and the fixture tools need, and the install step.

OZ_PACKAGES=(
    # toolchain
    build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev clang-format
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # the sprite benchmark's peer (SDL's testsprite2) and the profiler
    libsdl2-tests linux-perf
    # engine libraries
    libbox2d-dev libjsoncpp-dev libpoco-dev libutfcpp-dev liblodepng-dev
    libjpeg62-turbo-dev libturbojpeg0-dev libfreetype-dev zlib1g-dev
    libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libsdl2-dev
    libopenal-dev libsndfile1-dev libmpg123-dev
    # fonts of the sample bundle
    ttf-bitstream-vera fonts-droid-fallback fonts-roboto-slab
    # fixture tools
    sox lame
    # the count of includes by folder (tools/count_includes.py)
    python3
    # a virtual display: the windowed host is tested against the headless one
    xvfb
)

# Installs what is missing. As root it runs apt-get; otherwise it prints the one
# command to run and fails.
oz_install_packages() {
    local missing=()
    local pkg
    for pkg in "${OZ_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Run as root:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Parallel jobs for builds and test runs: OZ_JOBS when set (a shared machine),
# else every core.
oz_jobs() {
    if [[ "${OZ_JOBS:-}" =~ ^[1-9][0-9]*$ ]]; then
        echo "$OZ_JOBS"
    else
        nproc 2>/dev/null || echo 4
    fi
}
