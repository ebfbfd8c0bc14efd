"""The text form's speed: --dump and --assemble of the largest generated song
beside --list of it, and --diff of two full tracks that differ in one event.

Each command runs as its own process with its output sent to /dev/null (the
median of several runs). The targets are checked at the end: --dump and
--assemble within 3 x --list, --diff well under a second.
bench/compare/run-textform builds what this needs and runs it.
"""
import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))


def measure(measurer, argv, runs):
    """Median wall seconds and the largest peak resident kilobytes of runs runs."""
    times, peaks = [], []
    for _ in range(runs):
        done = subprocess.run([measurer, "600"] + argv, capture_output=True, text=True, check=True)
        seconds, peak, code = done.stdout.split()
        if code != "0" and not (code == "1" and "--diff" in argv):
            sys.exit(f"{' '.join(argv)} exited with {code}")
        times.append(float(seconds))
        peaks.append(int(peak))
    return statistics.median(times), max(peaks)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5, help="runs per command (median)")
    parser.add_argument("--work", default=os.path.join(TOP, "build", "compare", "textform"))
    parser.add_argument("--bin", default=os.path.join(TOP, "build", "bin"))
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    brontavel = os.path.join(args.bin, "brontavel")
    measurer = os.path.join(args.bin, "compare_measure")
    generate = os.path.join(args.bin, "compare_songgen")
    work = lambda name: os.path.join(args.work, name)

    # The largest song of the peer comparison, and its dump.
    subprocess.run([generate, "1", "200", "32000", "200", work("big.mid")], check=True)
    with open(work("big.txt"), "wb") as text:
        subprocess.run([brontavel, "--dump", work("big.mid")], stdout=text, check=True)
    # Two songs of one full track each (32,766 events and End Of Track) that
    # differ in the velocity of one event in the middle.
    subprocess.run([generate, "0", "1", "32767", "50", work("track.mid")], check=True)
    dump = subprocess.run([brontavel, "--dump", "--yes", work("track.mid")], capture_output=True, text=True,
                          check=True).stdout.splitlines(keepends=True)
    middle = next(i for i in range(len(dump) // 2, len(dump)) if " velocity=" in dump[i])
    head, _, velocity = dump[middle].rpartition("velocity=")
    dump[middle] = f"{head}velocity={int(velocity) % 127 + 1}\n"
    with open(work("changed.txt"), "w") as changed:
        changed.writelines(dump)
    subprocess.run([brontavel, "--write", work("track-a.mid"), "--yes", work("track.mid")], check=True,
                   capture_output=True)
    subprocess.run([brontavel, "--assemble", "--yes", work("changed.txt"), work("track-b.mid")], check=True,
                   capture_output=True)
    # A full track of other events at other times: nearly every line differs.
    subprocess.run([generate, "0", "1", "32767", "7", work("unlike.mid")], check=True)

    big = os.path.getsize(work("big.mid"))
    print(f"Largest song: format 1, 200 × 32,000 events, {big / 1e6:.1f} MB; its dump "
          f"{os.path.getsize(work('big.txt')) / 1e6:.1f} MB. Median of {args.runs} runs.")
    print()
    print("| command | seconds | peak MB | × --list |")
    print("|---|---:|---:|---:|")
    rows = [
        ("--list", [brontavel, "--list", work("big.mid")]),
        ("--dump", [brontavel, "--dump", work("big.mid")]),
        ("--assemble (to a file)", [brontavel, "--assemble", work("big.txt"), work("out.mid")]),
        ("--write (for comparison)", [brontavel, "--write", work("out.mid"), work("big.mid")]),
        ("--diff of two 32,767-event tracks, one event apart",
         [brontavel, "--diff", work("track-a.mid"), work("track-b.mid")]),
        ("--diff of two unlike 32,767-event tracks", [brontavel, "--diff", "--yes", work("track.mid"), work("unlike.mid")]),
        ("--diff of the largest song with itself", [brontavel, "--diff", work("big.mid"), work("big.mid")]),
    ]
    results = {}
    for name, argv in rows:
        seconds, peak = measure(measurer, argv, args.runs)
        results[name] = seconds
        print(f"| `{name}` | {seconds:.3f} | {peak / 1024:.1f} | {seconds / results['--list']:.2f} |")
        sys.stdout.flush()
    print()
    failures = []
    subprocess.run([brontavel, "--write", work("written.mid"), work("big.mid")], check=True, capture_output=True)
    with open(work("out.mid"), "rb") as assembled, open(work("written.mid"), "rb") as written:
        if assembled.read() != written.read():
            failures.append("--assemble of the dump does not write the bytes --write writes")
    for name in ("--dump", "--assemble (to a file)"):
        if results[name] > 3 * results["--list"]:
            failures.append(f"{name} takes {results[name] / results['--list']:.2f} × --list")
    diff = results["--diff of two 32,767-event tracks, one event apart"]
    if diff > 0.5:
        failures.append(f"--diff of two full tracks takes {diff:.3f} s")
    for failure in failures:
        print(f"Target missed: {failure}")
    if not failures:
        print("Targets met: --dump and --assemble within 3 × --list, --diff of full tracks under 0.5 s.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
