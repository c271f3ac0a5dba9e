#!/bin/sh
# Starts Trasolin in its data folder: the program reads baza/ and Grafika/ relative to its
# working directory. Paths are found from this script's own place, so an unpacked copy of the
# package runs as well as an installed one. A relative --baza path keeps meaning a file
# relative to the folder the command was started in.
set -e
usr=$(dirname "$(dirname "$(readlink -f "$0")")")
here=$(pwd)

absolute() {  # a local relative path made absolute; "host:/path" and absolute paths as they are
    case $1 in
        /* | *:*) printf '%s' "$1" ;;
        *) printf '%s/%s' "$here" "$1" ;;
    esac
}

n=$#
while [ "$n" -gt 0 ]; do
    arg=$1
    shift
    n=$((n - 1))
    case $arg in
        --baza=*) set -- "$@" "--baza=$(absolute "${arg#--baza=}")" ;;
        --baza | -baza)
            set -- "$@" "$arg"
            if [ "$n" -gt 0 ]; then
                value=$1
                shift
                n=$((n - 1))
                set -- "$@" "$(absolute "$value")"
            fi
            ;;
        *) set -- "$@" "$arg" ;;
    esac
done

cd "$usr/share/trasolin"
exec "$usr/lib/trasolin/trasolin" "$@"
