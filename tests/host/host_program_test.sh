#!/bin/sh
# The host program end to end under a virtual X server: asked to (--demo), it makes the demo
# database, opens the lookup screen, and exits cleanly when Esc closes it.
# Usage: host_program_test.sh HOST PLANTDB [--non-modal]
set -eu
host=$1 plantdb=$2
shift 2
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "needs xvfb-run and xdotool"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/labellookup"
cat >"$work/config/labellookup/settings.ini" <<SETTINGS
[Database]
SERVER NAME=$work/demo.db
PASSWORD=HostTest1
ROLE PASSWORD=HOSTROLE1
SETTINGS

cat >"$work/drive.sh" <<'DRIVE'
"$@" &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Consulta Etiqueta$' | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key --window "$window" Escape
# The host must end by itself once its screen is closed.
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill "$pid"; echo "the host did not exit when its screen closed"; exit 1; fi
wait "$pid"
DRIVE

XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb xvfb-run -a sh "$work/drive.sh" "$host" --demo --plantdb "$plantdb" "$@"
test -f "$work/demo.db"
