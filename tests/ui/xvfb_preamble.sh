# Sourced by the end-to-end scripts: runs the sourcing script again inside its own
# X server (xvfb-run) with the screen given, or skips (exit 77) where the tools are
# missing. Inside, it drops "--inside" and returns with the script's own arguments.
# usage: . xvfb_preamble.sh SCREEN "$@"   (e.g. 1100x720x24)
if [ "${2:-}" != "--inside" ]; then
  for tool in xvfb-run openbox; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
  screen=$1
  shift
  exec xvfb-run -a -s "-screen 0 $screen" "$0" --inside "$@"
fi
