# The targets' descriptions (mk/targets/) for the scripts in mk/, which
# source this file:
#     targets               every target's name, one a line
#     target_key ARCH KEY   a value of a target's description
#     native_target [MACHINE]
#                           the target that runs natively on MACHINE
#                           (uname -m; this machine's by default)
targets_dir=$(cd "$(dirname "$0")" && pwd)/targets

targets() {
    ls "$targets_dir"
}

target_key() {
    sed -n "s/^$2=//p" "$targets_dir/$1"
}

# The target whose NATIVE_ON patterns match the machine; a pattern of *
# stands for every machine that no other target names.
native_target() (
    machine=${1:-$(uname -m)}
    fallback=
    set -f
    for t in $(targets); do
        for pattern in $(target_key "$t" NATIVE_ON); do
            if [ "$pattern" = "*" ]; then
                fallback=$t
            else
                case "$machine" in $pattern) echo "$t"; exit 0 ;; esac
            fi
        done
    done
    echo "$fallback"
)
