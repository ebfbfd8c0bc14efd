"""The mido peer for collections: one process loads every file of a list.

usage: peer_mido_many.py LIST BUDGET_SECONDS RESULT_FILE
Stops after BUDGET_SECONDS and writes "done total seconds failed" to RESULT_FILE,
so that a run too slow to finish still gives its rate.
"""
import sys
import time

import mido

listing, budget, result = sys.argv[1], float(sys.argv[2]), sys.argv[3]
with open(listing, "rb") as names:
    paths = [line.rstrip(b"\n") for line in names if line.strip()]
start = time.monotonic()
done = failed = 0
for path in paths:
    try:
        mido.MidiFile(path.decode("utf-8", "surrogateescape"))
    except Exception:  # a refused file counts as checked, as with the other tools
        failed += 1
    done += 1
    if time.monotonic() - start > budget:
        break
with open(result, "w") as out:
    out.write(f"{done} {len(paths)} {time.monotonic() - start:.6f} {failed}\n")
