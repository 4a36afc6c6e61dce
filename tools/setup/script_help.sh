# The tool scripts' --help and their refusal of what they do not take, told
# one way. Sourced by the scripts in tools/.

# Prints a script's head comment (its lines after the first, up to the first
# that is not a comment), without the "# ".
gauge_print_help() {
    sed -n '2,/^[^#]/p' "$1" | sed '/^[^#]/d; s/^# \{0,1\}//'
}

# gauge_take_help SCRIPT "$@": prints the help and exits 0 when the first
# argument asks for it.
gauge_take_help() {
    script=$1
    shift
    case "${1-}" in
    --help | -h)
        gauge_print_help "$script"
        exit 0
        ;;
    esac
}

# gauge_refuse SCRIPT ARGUMENT: a usage error naming the argument, exit 2.
gauge_refuse() {
    echo "$(basename "$1"): unknown argument '$2'" >&2
    echo "Try '$1 --help'." >&2
    exit 2
}
