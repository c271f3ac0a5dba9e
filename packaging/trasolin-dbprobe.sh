#!/bin/sh
# trasolin-dbprobe [DATABASE] [--draw]: opens a question database exactly as Trasolin does (the
# same settings and environment, the same engine set-up) and prints how many questions it
# holds; with --draw it also draws both cards' exams and decodes a picture, the reads an exam
# makes. Started in the data folder, as the program is, so that no DATABASE means the bank the
# program would open; a relative DATABASE counts from the folder the command was started in.
set -e
usr=$(dirname "$(dirname "$(readlink -f "$0")")")
here=$(pwd)

n=$#
while [ "$n" -gt 0 ]; do
    arg=$1
    shift
    n=$((n - 1))
    case $arg in
        --hold)
            set -- "$@" "$arg"
            if [ "$n" -gt 0 ]; then
                set -- "$@" "$1"
                shift
                n=$((n - 1))
            fi
            ;;
        --* | /* | *:*) set -- "$@" "$arg" ;;  # options, absolute paths, host:/path
        *) set -- "$@" "$here/$arg" ;;
    esac
done

cd "$usr/share/trasolin"
exec "$usr/lib/trasolin/dbprobe" "$@"
