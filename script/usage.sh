# Sourced by the scripts (through env.sh, or itself): a script's usage is its header comment, from
# line 2 to the first line that is not a comment.
usage() { awk 'NR == 1 { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$0"; }

# An argument the script does not take, met before the script does anything: -h and --help print
# the usage and end the script (0); anything else is refused with the usage (2).
refuse_argument() {  # <the argument>
  case "$1" in
    -h | --help) usage; exit 0 ;;
  esac
  echo "script/${0##*/}: unknown argument: $1" >&2
  usage >&2
  exit 2
}
