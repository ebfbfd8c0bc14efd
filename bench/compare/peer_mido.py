"""The mido peer: read, list (one text line per message) or write (load + save)."""
import sys

import mido

task, path = sys.argv[1], sys.argv[2]
song = mido.MidiFile(path)
if task == "list":
    out = sys.stdout
    for track in song.tracks:
        for message in track:
            out.write(str(message))
            out.write("\n")
elif task == "write":
    song.save(sys.argv[3])
