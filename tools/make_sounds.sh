#!/usr/bin/env bash
# Makes the sample sounds of the bundle (Data/Audio/SD/Sounds/*.caf and
# Data/Audio/SD/Music/*.mp3) and the sound fixtures of the tests
# (tests/fixtures/sounds/) from tones and noise bursts synthesised by sox, with
# the music encoded by lame. No outside recording is used. sox runs in its
# repeatable mode, so the same script makes the same files; they are committed.
#   tools/make_sounds.sh            both sets
#   tools/make_sounds.sh data       only the bundle's
#   tools/make_sounds.sh fixtures   only the tests'
#   tools/make_sounds.sh seeds      only the seeds of fuzz/SoundLoad.cpp
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
what=${1:-all}
for tool in sox lame; do
    command -v "$tool" >/dev/null || { echo "make_sounds.sh needs $tool (scripts/packages.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# effect OUT RATE CHANNELS SYNTH-AND-EFFECTS...: a 16-bit CAF made by sox from nothing.
effect() {
    local out=$1 rate=$2 channels=$3
    shift 3
    mkdir -p "$(dirname "$out")"
    sox -R -D -n -r "$rate" -c "$channels" -b 16 -e signed-integer "$out" "$@"
}

# music OUT RATE CHANNELS KBPS PIECE...: the pieces (sox synth arguments, one
# quoted string each) one after another, encoded as MP3 with lame's gapless header.
music() {
    local out=$1 rate=$2 channels=$3 kbps=$4
    shift 4
    local parts=() i=0 piece
    for piece in "$@"; do
        # shellcheck disable=SC2086
        sox -R -D -n -r "$rate" -c "$channels" -b 16 "$work/part$i.wav" $piece
        parts+=("$work/part$i.wav")
        i=$((i + 1))
    done
    sox -R -D "${parts[@]}" "$work/music.wav"
    mkdir -p "$(dirname "$out")"
    local mode=j
    [ "$channels" = 1 ] && mode=m
    lame --quiet --noreplaygain -m "$mode" --resample "$(awk "BEGIN { print $rate / 1000 }")" -b "$kbps" \
        "$work/music.wav" "$out"
    rm -f "$work"/part*.wav "$work/music.wav"
}

# repeat TEXT BYTES: the text line after line, cut at that many bytes.
repeat() {
    local text=$1 bytes=$2 out=""
    while [ ${#out} -lt "$bytes" ]; do
        out+="$text"$'\n'
    done
    printf '%s' "${out:0:$bytes}"
}

make_data() {
    local sounds="$root/Data/Audio/SD/Sounds" tracks="$root/Data/Audio/SD/Music"
    rm -rf "$sounds" "$tracks"
    local r=22050
    effect "$sounds/ButtonClick.caf" $r 1 synth 0.04 square 1800 fade t 0 0.04 0.03 vol 0.4
    # The front end's drawers opening and closing, and the rustle of its paper pages.
    effect "$sounds/DrawerOpen.caf" $r 1 synth 0.18 sine 220-440 fade t 0 0.18 0.1 vol 0.5
    effect "$sounds/DrawerClose.caf" $r 1 synth 0.16 sine 440-200 fade t 0 0.16 0.1 vol 0.5
    effect "$sounds/PaperShuffle.caf" $r 1 synth 0.22 pinknoise fade t 0.02 0.22 0.12 vol 0.35
    effect "$sounds/HiddenRoom.caf" $r 1 synth 0.6 sine 523:1047 fade t 0.02 0.6 0.3 vol 0.5
    effect "$sounds/Stamp01.caf" $r 1 synth 0.12 brownnoise fade t 0 0.12 0.1 vol 0.8
    effect "$sounds/Stamp02.caf" $r 1 synth 0.12 brownnoise lowpass 1500 fade t 0 0.12 0.1 vol 0.8
    effect "$sounds/Stamp03.caf" $r 1 synth 0.12 brownnoise lowpass 800 fade t 0 0.12 0.1 vol 0.9
    effect "$sounds/StampFailed.caf" $r 1 synth 0.3 sawtooth 220:110 fade t 0 0.3 0.2 vol 0.4
    effect "$sounds/LaserShot.caf" $r 1 synth 0.2 sine 2000:300 fade t 0 0.2 0.1 vol 0.5
    effect "$sounds/LaserCharge.caf" $r 1 synth 0.75 sine 200:1200 vol 0.3
    effect "$sounds/CannonFire.caf" $r 1 synth 0.35 pinknoise lowpass 600 fade t 0 0.35 0.3 vol 0.9
    effect "$sounds/Gunshot.caf" $r 1 synth 0.15 whitenoise fade t 0 0.15 0.14 vol 0.7
    effect "$sounds/Pipe.caf" $r 1 synth 0.1 sine 330 fade t 0 0.1 0.08 vol 0.4
    effect "$sounds/PipeLid.caf" $r 1 synth 0.15 square 150 fade t 0 0.15 0.12 vol 0.3
    effect "$sounds/Splash01.caf" $r 1 synth 0.3 whitenoise highpass 800 fade t 0.01 0.3 0.25 vol 0.5
    effect "$sounds/Splash02.caf" $r 1 synth 0.3 whitenoise highpass 1200 fade t 0.01 0.3 0.25 vol 0.5
    effect "$sounds/SplashRipple.caf" $r 1 synth 0.4 pinknoise bandpass 900 300 fade t 0.05 0.4 0.3 vol 0.5
    effect "$sounds/SplashDive.caf" $r 1 synth 0.45 whitenoise lowpass 2500 fade t 0.01 0.45 0.35 vol 0.6
    effect "$sounds/ElectricHit.caf" $r 1 synth 0.2 square 60 tremolo 40 90 fade t 0 0.2 0.15 vol 0.4
    effect "$sounds/BombExplode.caf" $r 1 synth 0.7 brownnoise lowpass 700 fade t 0 0.7 0.6 vol 0.9
    effect "$sounds/ZubbleStrikeA.caf" $r 1 synth 0.12 square 180:90 fade t 0 0.12 0.1 vol 0.4
    effect "$sounds/ZubbleStrikeB.caf" $r 1 synth 0.12 square 160:70 fade t 0 0.12 0.1 vol 0.4
    effect "$sounds/ZubbleCrack01.caf" $r 1 synth 0.08 whitenoise bandpass 3000 500 fade t 0 0.08 0.07 vol 0.7
    effect "$sounds/Burning.caf" $r 1 synth 0.5 brownnoise tremolo 12 60 fade t 0.05 0.5 0.2 vol 0.6
    effect "$sounds/BurningLoop.caf" $r 1 synth 1 brownnoise tremolo 8 40 vol 0.5
    effect "$sounds/BurningLoopEnd.caf" $r 1 synth 0.5 brownnoise fade t 0 0.5 0.5 vol 0.5
    effect "$sounds/GiantZubbleUp.caf" $r 1 synth 0.5 sine 200:800 fade t 0 0.5 0.1 vol 0.5
    effect "$sounds/GiantZubbleDown.caf" $r 1 synth 0.5 sine 800:200 fade t 0 0.5 0.1 vol 0.5
    effect "$sounds/Spring.caf" $r 1 synth 0.3 sine 300:900 tremolo 30 50 fade t 0 0.3 0.1 vol 0.5
    effect "$sounds/Moss.caf" $r 1 synth 0.2 pinknoise lowpass 400 fade t 0.02 0.2 0.15 vol 0.6
    effect "$sounds/MagnetLoop.caf" $r 1 synth 1 sine 110 tremolo 6 30 vol 0.4
    effect "$sounds/GearsRunning.caf" $r 1 synth 1 square 40 tremolo 16 80 lowpass 900 vol 0.3
    effect "$sounds/BoneRattle.caf" $r 1 synth 0.25 whitenoise tremolo 25 90 bandpass 2000 800 vol 0.6
    effect "$sounds/BrainSplatSquishy.caf" $r 1 synth 0.3 brownnoise bandpass 500 300 tremolo 20 70 vol 0.7
    effect "$sounds/SkeletonCrack01.caf" $r 1 synth 0.1 whitenoise bandpass 1500 400 fade t 0 0.1 0.09 vol 0.7
    effect "$sounds/BoneNudge.caf" $r 1 synth 0.06 square 600:300 fade t 0 0.06 0.05 vol 0.3
    effect "$sounds/Break.caf" $r 1 synth 0.2 whitenoise lowpass 1200 fade t 0 0.2 0.18 vol 0.8
    effect "$sounds/BossHit.caf" $r 1 synth 0.25 square 120:60 fade t 0 0.25 0.2 vol 0.6
    effect "$sounds/CircuitHit.caf" $r 1 synth 0.2 square 880:440 fade t 0 0.2 0.15 vol 0.3
    effect "$sounds/CircuitCharge.caf" $r 1 synth 1 sawtooth 220 tremolo 30 40 lowpass 1500 vol 0.3
    effect "$sounds/CircuitChargeOff.caf" $r 1 synth 0.25 sawtooth 220:55 fade t 0 0.25 0.2 vol 0.3
    effect "$sounds/HelpingHand.caf" $r 1 synth 0.2 sine 260:520 fade t 0.01 0.2 0.1 vol 0.4
    effect "$sounds/Magic.caf" $r 1 synth 0.5 sine 660:1320 tremolo 9 60 fade t 0.02 0.5 0.3 vol 0.4
    # The walking bosses: a boss's death and breaks, Frank's zaps and the
    # Cabone's tommy gun.
    effect "$sounds/BossDeath.caf" $r 1 synth 0.8 sawtooth 180:40 fade t 0 0.8 0.4 vol 0.35
    effect "$sounds/BossBreak.caf" $r 1 synth 0.25 square 140:70 fade t 0 0.25 0.2 vol 0.35
    effect "$sounds/FrankExplosionLoop.caf" $r 1 synth 0.5 whitenoise tremolo 12 70 lowpass 2000 vol 0.3
    effect "$sounds/FrankExplosion.caf" $r 1 synth 0.6 brownnoise fade t 0 0.6 0.5 vol 0.45
    effect "$sounds/TommyGunFire.caf" $r 1 synth 0.08 whitenoise fade t 0 0.08 0.06 vol 0.4
    effect "$sounds/TommyGunFireLoop.caf" $r 1 synth 0.4 whitenoise tremolo 12.5 90 vol 0.35
    # The Conman's staff.
    effect "$sounds/Magic02.caf" $r 1 synth 0.4 sine 880:440 tremolo 14 60 fade t 0.02 0.4 0.25 vol 0.4
    effect "$sounds/Loading.caf" $r 1 synth 0.3 sine 440 fade t 0.02 0.3 0.2 vol 0.4
    # Coins and special pickups collected, counted on the HUD and on the result screen.
    effect "$sounds/CoinPickup01.caf" $r 1 synth 0.08 sine 1319:1760 fade t 0 0.08 0.06 vol 0.35
    effect "$sounds/CoinPickup.caf" $r 1 synth 0.06 sine 1568 fade t 0 0.06 0.05 vol 0.3
    effect "$sounds/AssetPickup.caf" $r 1 synth 0.35 sine 784:1568 tremolo 18 40 fade t 0.01 0.35 0.2 vol 0.4
    # Hiding places and the chest game's gate: a trunk lid and an iron gate.
    effect "$sounds/TrunkOpen01.caf" $r 1 synth 0.25 brownnoise lowpass 900 fade t 0.02 0.25 0.15 vol 0.6
    effect "$sounds/TrunkClose01.caf" $r 1 synth 0.12 brownnoise lowpass 600 fade t 0 0.12 0.1 vol 0.7
    effect "$sounds/MetalGateOpen.caf" $r 1 synth 0.6 sawtooth 90:130 tremolo 7 50 lowpass 1200 fade t 0.05 0.6 0.3 vol 0.3

    # Each theme is a few bars of tones that loop back to their start.
    music "$tracks/UI.mp3" 32000 1 40 \
        "synth 0.5 sine 392 vol 0.3" "synth 0.5 sine 494 vol 0.3" "synth 0.5 sine 587 vol 0.3" \
        "synth 0.5 sine 494 vol 0.3"
    music "$tracks/W1Theme.mp3" 32000 1 40 \
        "synth 0.4 triangle 262 vol 0.3" "synth 0.4 triangle 330 vol 0.3" "synth 0.4 triangle 392 vol 0.3" \
        "synth 0.4 triangle 523 vol 0.3" "synth 0.4 triangle 392 vol 0.3"
    music "$tracks/Alt1Theme.mp3" 32000 1 40 \
        "synth 0.4 triangle 220 vol 0.3" "synth 0.4 triangle 262 vol 0.3" "synth 0.4 triangle 330 vol 0.3" \
        "synth 0.4 triangle 262 vol 0.3"
    music "$tracks/BossIntroLoop.mp3" 32000 1 40 \
        "synth 0.25 sawtooth 110 vol 0.2" "synth 0.25 sawtooth 117 vol 0.2" "synth 0.25 sawtooth 110 vol 0.2" \
        "synth 0.25 sawtooth 98 vol 0.2"
    music "$tracks/VictoryLoop.mp3" 32000 1 40 \
        "synth 0.3 triangle 523 vol 0.3" "synth 0.3 triangle 659 vol 0.3" "synth 0.3 triangle 784 vol 0.3" \
        "synth 0.6 triangle 1047 vol 0.3"
    music "$tracks/Caves.mp3" 32000 1 40 \
        "synth 0.5 triangle 196 vol 0.3" "synth 0.5 triangle 233 vol 0.3" "synth 0.5 triangle 294 vol 0.3" \
        "synth 0.5 triangle 233 vol 0.3"
}

make_fixtures() {
    local base="$root/tests/fixtures/sounds"
    local sounds="$base/Audio/SD/Sounds" tracks="$base/Audio/SD/Music"
    rm -rf "$sounds" "$tracks"
    # At the tests' mixing rate, so that nothing is resampled.
    local r=44100
    effect "$sounds/Beep.caf" $r 1 synth 0.1 sine 441 vol 0.5
    effect "$sounds/Long.caf" $r 1 synth 1 sine 441 vol 0.5
    effect "$sounds/Stereo.caf" $r 2 synth 0.1 sine 441 sine 882 vol 0.5
    effect "$sounds/Noise.caf" $r 1 synth 0.1 whitenoise vol 0.5
    effect "$sounds/Var01.caf" $r 1 synth 0.1 sine 441 vol 0.5
    effect "$sounds/Var02.caf" $r 1 synth 0.1 sine 882 vol 0.5
    sox -R -D -n -r $r -c 1 -b 16 "$work/beep.wav" synth 0.1 sine 441 vol 0.5
    cp "$work/beep.wav" "$sounds/Wave.caf"
    # Files that do not decode: bytes that are no sound file, a CAF cut inside
    # its sample data, and an empty file.
    repeat "not a sound file" 2048 >"$sounds/Junk.caf"
    head -c 3000 "$sounds/Beep.caf" >"$sounds/Truncated.caf"
    : >"$sounds/Empty.caf"
    # An OGG Vorbis stream cut inside its audio, under the cache's extension: a
    # format the game does not use, refused before anything reads it.
    sox -R -D -n -r $r -c 1 "$work/beep.ogg" synth 0.5 sine 441 vol 0.5
    head -c 3000 "$work/beep.ogg" >"$sounds/TruncatedVorbis.caf"

    music "$tracks/Loop1s.mp3" $r 2 128 "synth 1 sine 441 vol 0.5"
    music "$tracks/Theme.mp3" $r 2 128 "synth 1 sine 441 vol 0.5" "synth 1 sine 551 vol 0.5" \
        "synth 1 sine 661 vol 0.5" "synth 1 sine 771 vol 0.5"
    repeat "not an mp3 file" 4096 >"$tracks/Junk.mp3"
    head -c 150 "$tracks/Loop1s.mp3" >"$tracks/Truncated.mp3"
    : >"$tracks/Empty.mp3"
}

# seed OUT SELECTOR FILE: the fuzz target's reader byte, then the file.
seed() {
    { printf "\\$(printf '%03o' "$2")"; cat "$3"; } >"$1"
}

make_seeds() {
    local seeds="$root/fuzz/corpus/SoundLoad"
    rm -rf "$seeds"
    mkdir -p "$seeds"
    # Reader 0: sound infos.
    seed "$seeds/InfoFixtures" 0 "$root/tests/fixtures/sounds/Info/Sounds.json"
    seed "$seeds/InfoBundle" 0 "$root/Data/Info/Sounds.json"
    # Reader 1: short sample files of each kind the reader meets.
    effect "$work/mono.caf" 44100 1 synth 0.005 sine 441
    effect "$work/stereo.caf" 22050 2 synth 0.005 sine 441 sine 882
    sox -R -D -n -r 8000 -c 1 -b 32 -e floating-point "$work/float.caf" synth 0.01 sine 300
    sox -R -D -n -r 11025 -c 2 -b 16 "$work/stereo.wav" synth 0.005 square 500
    sox -R -D -n -r 8000 -c 1 -b 8 -e unsigned-integer "$work/byte.wav" synth 0.01 sine 300
    seed "$seeds/CafMono" 1 "$work/mono.caf"
    seed "$seeds/CafStereo" 1 "$work/stereo.caf"
    seed "$seeds/CafFloat" 1 "$work/float.caf"
    seed "$seeds/WavStereo" 1 "$work/stereo.wav"
    seed "$seeds/WavByte" 1 "$work/byte.wav"
    # Reader 2: short MP3 streams, stereo and mono, with their gapless headers.
    music "$work/stereo.mp3" 44100 2 64 "synth 0.1 sine 441 vol 0.5"
    music "$work/mono.mp3" 32000 1 32 "synth 0.1 triangle 300 vol 0.5"
    seed "$seeds/Mp3Stereo" 2 "$work/stereo.mp3"
    seed "$seeds/Mp3Mono" 2 "$work/mono.mp3"
}

case "$what" in
    data) make_data ;;
    fixtures) make_fixtures ;;
    seeds) make_seeds ;;
    all) make_data; make_fixtures; make_seeds ;;
    *) echo "usage: $0 [data|fixtures|seeds|all]" >&2; exit 2 ;;
esac
