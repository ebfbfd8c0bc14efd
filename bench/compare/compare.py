"""Brontavel beside other MIDI readers and writers, in one run.

Generates deterministic songs, runs every tool on each as a separate process
(the median of several runs, with the peak resident memory of the process), and
prints Markdown tables: seconds, MB/s, events per second, peak memory, and the
ratio of each tool's time to Brontavel's for the same work. The targets are
checked at the end. bench/compare/run installs and builds what this needs.
"""
import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

# (name, format, tracks, events per track, one meta or sysex event in every N).
# The data pool holds at most 32767 records, so the big songs keep them sparse.
INPUTS = [
    ("f0-1x1000", 0, 1, 1000, 50),
    ("f1-4x1000", 1, 4, 1000, 50),
    ("f0-1x32000", 0, 1, 32000, 50),
    ("f1-16x8000", 1, 16, 8000, 50),
    ("f1-32x16000", 1, 32, 16000, 100),
    ("f1-200x32000", 1, 200, 32000, 200),
]

BIG_INPUT = 100_000  # bytes from which Brontavel must lead every peer


class Tool:
    """One way of doing one kind of work: a command line built from the paths."""

    def __init__(self, work, name, argv, kind, env=None):
        self.work = work    # "read", "list" or "write"
        self.name = name
        self.argv = argv    # function (input, output) -> argument list
        self.kind = kind    # "brontavel", "peer" or "baseline"
        self.env = env


def run_once(measurer, argv, env, timeout):
    """Wall seconds and peak resident kilobytes of one run, or the reason it failed."""
    done = subprocess.run([measurer, str(int(timeout))] + argv, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True)
    seconds, peak, code = done.stdout.split()
    if code == "137":
        return None, "timeout"
    if code != "0":
        return None, f"exit {code}"
    # For a shell pipeline the peak is that of its largest stage.
    return (float(seconds), int(peak)), None


def measure(measurer, tool, song, out, runs, slow, timeout):
    """Median seconds, peak kB (max over runs), runs done; or an error text."""
    times, peaks = [], []
    for i in range(runs):
        if os.path.exists(out):
            os.remove(out)
        result, error = run_once(measurer, tool.argv(song, out), tool.env, timeout)
        if error:
            return None, error
        times.append(result[0])
        peaks.append(result[1])
        if result[0] > slow:
            break
    return (statistics.median(times), max(peaks), len(times)), None


def tools(paths):
    b = paths["brontavel"]
    found = [
        Tool("read", "brontavel --check", lambda i, o: [b, "--check", i], "brontavel"),
        Tool("list", "brontavel --list", lambda i, o: [b, "--list", i], "brontavel"),
        Tool("write", "brontavel --write", lambda i, o: [b, "--write", o, i], "brontavel"),
        Tool("read", "bare decode loop", lambda i, o: [paths["baredecode"], i], "baseline"),
        Tool("write", "bare decode + encode", lambda i, o: [paths["baredecode"], i, o], "baseline"),
        Tool("write", "copy (cp)", lambda i, o: ["cp", i, o], "baseline"),
    ]
    notes = []
    if paths.get("libsmf"):
        found += [Tool("read", "libsmf", lambda i, o: [paths["libsmf"], i], "peer"),
                  Tool("write", "libsmf", lambda i, o: [paths["libsmf"], i, o], "peer")]
    else:
        notes.append("libsmf: skipped (libsmf-dev or its test program missing)")
    if paths.get("portsmf"):
        found += [Tool("read", "portsmf", lambda i, o: [paths["portsmf"], i], "peer"),
                  Tool("write", "portsmf", lambda i, o: [paths["portsmf"], i, o], "peer")]
    else:
        notes.append("portsmf: skipped (libportsmf-dev or its test program missing)")
    if shutil.which("midicsv") and shutil.which("csvmidi"):
        found += [Tool("list", "midicsv", lambda i, o: ["midicsv", i], "peer"),
                  Tool("write", "midicsv + csvmidi", lambda i, o: ["sh", "-c", 'midicsv "$0" | csvmidi - "$1"', i, o],
                       "peer")]
    else:
        notes.append("midicsv/csvmidi: skipped (not installed)")
    python = paths.get("python")
    if python:
        script = os.path.join(HERE, "peer_mido.py")
        found += [Tool("read", "mido", lambda i, o, s=script: [python, s, "read", i], "peer"),
                  Tool("list", "mido", lambda i, o, s=script: [python, s, "list", i], "peer"),
                  Tool("write", "mido", lambda i, o, s=script: [python, s, "write", i, o], "peer")]
    else:
        notes.append("mido: skipped (no python3 with mido)")
    node, modules = paths.get("node"), paths.get("node_modules")
    env = dict(os.environ, NODE_PATH=modules or "")
    for package, name, script in (("midi-file", "midi-file", "peer_midifile.js"),
                                  ("@tonejs/midi", "@tonejs/midi", "peer_tonejs.js")):
        if node and modules and os.path.isdir(os.path.join(modules, package)):
            path = os.path.join(HERE, script)
            found += [Tool("read", name, lambda i, o, p=path: [node, p, "read", i], "peer", env),
                      Tool("write", name, lambda i, o, p=path: [node, p, "write", i, o], "peer", env)]
        else:
            notes.append(f"{name}: skipped (node or the npm package missing)")
    return found, notes


def machine():
    model, cores = "unknown CPU", os.cpu_count()
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    ram = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    debian = "unknown"
    if os.path.exists("/etc/debian_version"):
        with open("/etc/debian_version") as version:
            debian = version.read().strip()
    return f"{model}, {cores} cores, {ram:.0f} GiB RAM, Debian {debian}, Linux {platform.release()}"


def row(cells):
    return "| " + " | ".join(cells) + " |"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5, help="runs per tool and input (median)")
    parser.add_argument("--slow", type=float, default=10.0,
                        help="a tool whose run takes longer than this many seconds stops after it")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds after which a run is stopped")
    parser.add_argument("--work", default=os.path.join(TOP, "build", "compare"), help="folder for inputs and tools")
    parser.add_argument("--brontavel", default=os.path.join(TOP, "build", "bin", "brontavel"))
    parser.add_argument("--bin", default=os.path.join(TOP, "build", "bin"), help="where compare_songgen lives")
    parser.add_argument("--python", default="", help="a python3 that imports mido")
    parser.add_argument("--inputs", default="", help="comma-separated input names (default: all)")
    args = parser.parse_args()

    work = args.work
    songs = os.path.join(work, "songs")
    os.makedirs(songs, exist_ok=True)
    peers = os.path.join(work, "bin")
    paths = {
        "brontavel": args.brontavel,
        "baredecode": os.path.join(args.bin, "compare_baredecode"),
        "libsmf": shutil.which("peer_libsmf", path=peers),
        "portsmf": shutil.which("peer_portsmf", path=peers),
        "python": args.python or None,
        "node": shutil.which("node"),
        "node_modules": os.path.join(work, "npm", "node_modules"),
    }
    found, notes = tools(paths)
    measurer = os.path.join(args.bin, "compare_measure")
    wanted = [i for i in INPUTS if not args.inputs or i[0] in args.inputs.split(",")]

    print(f"Machine: {machine()}")
    print(f"Median of {args.runs} runs per cell (one run where a run takes over {args.slow:g} s, marked 1×); "
          f"runs stopped after {args.timeout:g} s.")
    print("Peak memory: the largest resident set of the process (for midicsv + csvmidi, of its larger stage). "
          "× Brontavel: the tool's seconds over Brontavel's for the same work.")
    for note in notes:
        print(f"Note: {note}")
    print()

    # Start-up: a process that does nothing, and Brontavel answering --version.
    floor = measure(measurer, Tool("", "", lambda i, o: ["true"], ""), "", os.path.join(work, "none"), 11, 99, 10)[0]
    start = measure(measurer, Tool("", "", lambda i, o: [args.brontavel, "--version"], ""), "", os.path.join(work, "none"),
                    11, 99, 10)[0]
    print(f"Start-up: `brontavel --version` {start[0] * 1000:.1f} ms, {start[1] / 1024:.1f} MB peak; "
          f"`true` {floor[0] * 1000:.1f} ms, {floor[1] / 1024:.1f} MB peak.")
    print()

    failures, results = [], {}
    for name, fmt, tracks, events, meta_every in wanted:
        song = os.path.join(songs, name + ".mid")
        subprocess.run([os.path.join(args.bin, "compare_songgen"), str(fmt), str(tracks), str(events),
                        str(meta_every), song], check=True)
        size = os.path.getsize(song)
        total = tracks * events
        out = os.path.join(work, "out.mid")
        print(f"### {name}: format {fmt}, {tracks} × {events} events ({total:,} events), "
              f"{size / 1e6:.3f} MB, one meta/sysex event in {meta_every}")
        print()
        print(row(["work", "tool", "seconds", "MB/s", "M events/s", "peak MB", "× Brontavel"]))
        print(row(["---", "---", "---:", "---:", "---:", "---:", "---:"]))
        mine = {}
        for tool in sorted(found, key=lambda t: (["read", "list", "write"].index(t.work),
                                                 ["brontavel", "baseline", "peer"].index(t.kind))):
            measured, error = measure(measurer, tool, song, out, args.runs, args.slow, args.timeout)
            if tool.kind == "brontavel" and tool.work == "write" and measured:
                with open(song, "rb") as a, open(out, "rb") as b:
                    if a.read() != b.read():
                        print(f"Note: brontavel --write changed {name}")
            if measured is None:
                if error == "timeout" and tool.work in mine:
                    print(row([tool.work, tool.name, f"> {args.timeout:g} (stopped)", f"< {size / args.timeout / 1e6:.2f}",
                               f"< {total / args.timeout / 1e6:.3f}", "", f"> {args.timeout / mine[tool.work][0]:.0f}"]))
                    continue  # slower than Brontavel by construction
                print(row([tool.work, tool.name, error, "", "", "", ""]))
                if tool.kind == "peer":
                    results[(name, tool.work, tool.name)] = None
                continue
            seconds, peak, done = measured
            if tool.kind == "brontavel":
                mine[tool.work] = measured
            results[(name, tool.work, tool.name)] = measured
            ratio = seconds / mine[tool.work][0] if tool.work in mine else float("nan")
            print(row([tool.work, tool.name, f"{seconds:.4f}" + (" (1×)" if done == 1 and args.runs > 1 else ""),
                       f"{size / seconds / 1e6:.1f}", f"{total / seconds / 1e6:.2f}", f"{peak / 1024:.1f}",
                       f"{ratio:.2f}"]))
            sys.stdout.flush()
        print()

        if size >= BIG_INPUT:
            for tool in found:
                if tool.kind != "peer" or tool.work not in mine:
                    continue
                theirs = results.get((name, tool.work, tool.name))
                if theirs and theirs[0] <= mine[tool.work][0]:
                    failures.append(f"{name}: {tool.name} ({tool.work}) {theirs[0]:.4f} s is not slower than "
                                    f"Brontavel's {mine[tool.work][0]:.4f} s")
        if (name, fmt, tracks, events, meta_every) == INPUTS[-1]:
            decode = results.get((name, "read", "bare decode loop"))
            if decode and "read" in mine:
                ratio = mine["read"][0] / decode[0]
                print(f"Largest input: --check takes {ratio:.2f}× the bare decode loop (target: at most 2×).")
                if ratio > 2:
                    failures.append(f"{name}: --check is {ratio:.2f}× the bare decode loop")
            if "read" in mine:
                records = tracks * (events - 1) // meta_every + tracks + 1
                pool = records * 64  # a 32-byte record and the smallest heap block of its bytes
                bound = 1.5 * (size + 8 * total + pool)
                peak = mine["read"][1] * 1024
                print(f"Largest input: --check peak {peak / 1e6:.1f} MB; bound 1.5 × (file + 8 B/event + pool) "
                      f"= {bound / 1e6:.1f} MB.")
                if peak > bound:
                    failures.append(f"{name}: --check peak memory {peak / 1e6:.1f} MB over {bound / 1e6:.1f} MB")
            print()

    if failures:
        print("Targets missed:")
        for failure in failures:
            print(f"- {failure}")
        return 1
    print("All targets met: on every input of 100 KB or more Brontavel reads, lists and writes faster than every peer.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
