#!/usr/bin/env bash
# Hears the quiz the way a blind user does: starts the program in a headless desktop session
# with the Orca screen reader, presses the quiz's keys with xdotool and prints what Orca spoke
# after each one. A check for people, not part of the test suite; it needs no sound card.
#
#   scripts/check-screen-reader.sh [PROGRAM]
#
# PROGRAM defaults to build/bin/varnelo (built when missing). It runs three times, from copies in
# folders of their own: with a bank of three questions made by the bank tool beside it
# (varnelo-bank), with no bank, and given a bank with a password of its own, which it asks for. The session: Xvfb, a private session bus, openbox, the
# accessibility bus, speech-dispatcher with a module that only writes each text it is given to a
# file (the lines printed here, as speech-dispatcher passes them on: it turns full-width
# punctuation into ASCII), and Orca with its debug log. Set KEEP=1 to keep the logs.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(orca speech-dispatcher at-spi2-core dbus dbus-x11 openbox xvfb xdotool x11-utils)
scripts/install-packages.sh "${packages[@]}"

program="${1:-build/bin/varnelo}"
if [ ! -x "$program" ] || [ ! -x "$(dirname "$program")/varnelo-bank" ]; then
    scripts/setup-debian.sh --run
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j2 --target varnelo varnelo-bank >/dev/null
    program=build/bin/varnelo
fi
program="$(realpath "$program")"

work="$(mktemp -d /tmp/varnelo-orca.XXXXXX)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ "${KEEP:-0}" = 1 ]; then echo "Logs kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# A private home: Orca's and speech-dispatcher's settings, and the runtime folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local"
export XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_ENABLE_HIGHDPI_SCALING

# speech-dispatcher with one module, which appends each text it is given to a file.
spoken="$work/speech-dispatcher.txt"
: >"$spoken"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/textlog.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $spoken"
GenericCmdDependency "printf"
AddVoice "zh" "MALE1" "zh"
AddVoice "en" "MALE1" "en"
GenericLanguage "zh" "zh" "utf-8"
GenericLanguage "en" "en" "utf-8"
EOF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AddModule "textlog" "sd_generic" "textlog.conf"
DefaultModule textlog
DefaultLanguage "zh"
AudioOutputMethod "libao"
LogDir "$work"
EOF

# The display, the session bus, a window manager and the accessibility bus.
# Xvfb picks a free display number itself and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
sleep 1

# Orca, with its debug log; the welcome and the key echo are left at their defaults.
orca_log="$work/orca-debug.out"
orca --replace --debug-file="$orca_log" -u "$work/orca-prefs" >"$work/orca.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$spoken" ] && break; sleep 0.2; done
sleep 2

# What Orca spoke since line $1 of the text module's file, one utterance a line. (Orca's debug
# log holds the same texts, but it is written in blocks, so it lags behind the keys.)
spoken_since() { tail -n +"$(($1 + 1))" "$spoken" | grep -v '^ *$' || true; }
log_lines() { wc -l <"$spoken"; }
# Waits until Orca has been quiet for two seconds (at most $1 seconds): on a busy machine its
# speech can come a few seconds after the key.
settle() {
    local last now quiet=0
    last=$(log_lines)
    for _ in $(seq $((${1:-10} * 2))); do
        sleep 0.5
        now=$(log_lines)
        if [ "$now" = "$last" ]; then
            quiet=$((quiet + 1))
            [ $quiet -ge 4 ] && return 0
        else
            quiet=0
            last=$now
        fi
    done
}
report() { # $1: what was done, $2: log line before it
    echo "== $1"
    spoken_since "$2" | sed 's/^/   /'
}

# Two copies of the program in folders of their own: one with a bank of three questions, made by
# the bank tool beside the program, and one with no bank at all.
bin="$(dirname "$program")"
mkdir -p "$work/bank" "$work/empty"
cp "$program" "$work/bank/varnelo"
cp "$program" "$work/empty/varnelo"
printf 'ID,QUESTION,ANSWER\n1,床前明月光,疑是地上霜\n2,举头望明月,低头思故乡\n3,春眠不觉晓,处处闻啼鸟\n' |
    "$bin/varnelo-bank" create "$work/bank/db21.mdb" >/dev/null

start_program() { # $1: folder, $2: title of the first window, then the program's arguments;
    # prints what Orca spoke
    local title="${2:-Varnelo诗词问答}"
    local mark window=""
    mark=$(log_lines)
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$1/varnelo" "${@:3}" >"$1/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    for _ in $(seq 100); do
        window="$(xdotool search --name "$title" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -z "$window" ]; then
        echo "The program's window did not appear; its output:" >&2
        cat "$1/program.log" >&2
        exit 1
    fi
    sleep 2
    settle 15
    report "program started in $(basename "$1")/" "$mark"
}

press() { # $1: xdotool key name, $2: what to call it, $3: seconds to wait
    local before
    before=$(log_lines)
    xdotool key --clearmodifiers "$1"
    sleep 0.5
    settle "${3:-10}"
    report "$2" "$before"
}

start_program "$work/bank"
press space "Space (reveal the answer)"
press space "Space (hide it)"
press Right "Right"
press Left "Left"
press Left "Left at the first question (nothing happens)"
# Orca's flat review (the keypad, NumLock off): each text on screen comes once, line by line.
press KP_Up "review: current line"
for _ in 1 2 3 4; do press KP_Page_Up "review: next line"; done
press F5 "F5 (the mode dialog opens)"
press Escape "Escape (Cancel: the quiz goes on where it was)"
press F5 "F5 (the mode dialog again)"
press Down "Down"
press Down "Down"
press Tab "Tab (to the start box)"
before=$(log_lines)
xdotool key --clearmodifiers ctrl+a && xdotool type 2
settle 10
report "typed 2" "$before"
press Return "Enter (OK: a quiz from ID 2 starts)"
press Right "Right"
press Right "Right at the last question"
press Right "Right again"
press space "Space (reveal)"
kill "$program_pid"
settle 10

start_program "$work/empty" "错误"
press Return "Enter (closes the missing-bank box)"
press Right "Right"
kill "$program_pid"
settle 10

# A bank with a password of its own, named on the command line: the password dialog. What is
# typed must never be heard, only that it was typed.
mkdir -p "$work/protected"
cp "$program" "$work/protected/varnelo"
printf 'ID,QUESTION,ANSWER\n1,床前明月光,疑是地上霜\n' |
    "$bin/varnelo-bank" create "$work/protected/own.accdb" --password spring7 >/dev/null
start_program "$work/protected" "输入题库密码" "$work/protected/own.accdb"
before=$(log_lines)
xdotool type --delay 100 autumn
settle 10
report "typed a wrong password" "$before"
press Return "Enter (the dialog comes again, saying the password was wrong)"
before=$(log_lines)
xdotool type --delay 100 spring7
settle 10
report "typed the right password" "$before"
press Return "Enter (the quiz starts)"
# Orca is to hear each character typed there as "*", never the character.
if grep -q -e autumn -e spring7 "$spoken" ||
    grep -E 'text-changed:(insert|delete) \[password text[^]]*\] \([0-9]+, ?[0-9]+, ?[^*)]' \
        "$orca_log"; then
    echo "!! a character of a password reached Orca" >&2
    exit 1
fi

