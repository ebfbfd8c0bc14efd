"""Prints the events of a Standard MIDI File as read by mido, one line each,
for comparison with Brontavel's reader: "track N" before each track's events,
then "TIME HEX" with the absolute time in ticks and the event's bytes (status,
data; meta events as FF, type, length, data; system exclusive as F0, data, F7)."""
import sys

import mido


def main(path):
    try:
        song = mido.MidiFile(path)
    except Exception as error:  # mido refuses the file: say so and why
        print("refused:", type(error).__name__, error)
        return 3
    print("format", song.type)
    print("division", song.ticks_per_beat)
    for number, track in enumerate(song.tracks, start=1):
        print("track", number)
        time = 0
        for message in track:
            time += message.time
            print(time, " ".join("%02X" % b for b in message.bytes()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
