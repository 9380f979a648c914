# Sourced by the bench scripts: the CPU time of a process.

cpu_ns() {  # CPU time of every thread of process $1, in nanoseconds
    local total=0 ns
    for stat in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$stat" && total=$((total + ns))
    done
    echo "$total"
}
