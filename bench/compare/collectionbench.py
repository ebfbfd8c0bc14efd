"""Checking whole collections: Brontavel beside per-file loops, in one run.

Builds three trees: the real corpus copied a hundred times (7,200 files),
10,000 generated songs of 1 to 200 KB, and the corpus copied until it holds
about 65,000 small files. On the first two it times `brontavel --check DIR`
(all cores, and --jobs 1), a shell loop of `brontavel --check FILE`, a shell
loop of `midicsv FILE /dev/null` and one Python process that loads every file
with mido; on the third only the two checks, for how the check scales over
many small files (their listing, opening and printing; the target is 6× the
speed of --jobs 1). Then the start-up of `brontavel --version` beside a Qt Core
program and `true`. Prints Markdown tables and checks the targets.
bench/compare/run-collections installs and builds what this needs.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from compare import machine, row  # noqa: E402  (the same machine line and table rows)


def run_measured(measurer, argv, timeout):
    """Wall seconds and peak resident kB of one run; None on a timeout or crash.
    Exit 1 is no failure here: it says a file was refused."""
    done = subprocess.run([measurer, str(int(timeout))] + argv, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True)
    seconds, peak, code = done.stdout.split()
    if int(code) > 1:
        return None, f"exit {code}"
    return (float(seconds), int(peak)), None


def median_run(measurer, argv, runs, timeout):
    results = []
    for _ in range(runs):
        result, error = run_measured(measurer, argv, timeout)
        if error:
            return None, error
        results.append(result)
    return (statistics.median(r[0] for r in results), max(r[1] for r in results)), None


def corpus_tree(corpus, folder, copies):
    files = sorted(os.path.join(d, f) for d, _, names in os.walk(corpus) for f in names
                   if f.lower().endswith(".mid"))
    for c in range(copies):
        for path in files:
            target = os.path.join(folder, f"copy-{c:03d}", os.path.relpath(path, corpus))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(path, target)


def prepare(work, name, make):
    """The tree and its sorted list of files, made once and kept."""
    folder = os.path.join(work, name)
    stamp = folder + ".done"
    if not os.path.exists(stamp):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        make(folder)
        open(stamp, "w").close()
    paths = sorted(os.path.join(d, f) for d, _, names in os.walk(folder) for f in names)
    listing = folder + ".list"
    with open(listing, "w") as out:
        out.write("".join(p + "\n" for p in paths))
    size = 0
    for p in paths:  # read once, so that every tool finds the files in the page cache
        with open(p, "rb") as f:
            size += len(f.read())
    return folder, listing, len(paths), size


def spawn(argv):
    """Wall and processor milliseconds of one run, from this process's own spawn."""
    null = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=null)
    _, _, usage = os.wait4(pid, 0)
    return (time.perf_counter() - start) * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def startup(commands, runs):
    """Median wall and processor milliseconds of each command, the runs interleaved."""
    times = {name: [] for name, _ in commands}
    for _ in range(runs):
        for name, argv in commands:
            times[name].append(spawn(argv))
    return {name: (statistics.median(t[0] for t in runs_),
                   statistics.median(t[1] for t in runs_)) for name, runs_ in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", default=os.path.join(TOP, "build", "compare"))
    parser.add_argument("--bin", default=os.path.join(TOP, "build", "bin"))
    parser.add_argument("--brontavel", default=os.path.join(TOP, "build", "bin", "brontavel"))
    parser.add_argument("--python", default="", help="a python3 that imports mido")
    parser.add_argument("--corpus", default=os.path.join(TOP, "..", "shared", "corpus"))
    parser.add_argument("--copies", type=int, default=100)
    parser.add_argument("--small-files", type=int, default=65000,
                        help="files of the corpus copied for the scaling tree (0: no such tree)")
    parser.add_argument("--songs", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=3, help="runs of the one-process checks (median)")
    parser.add_argument("--timeout", type=float, default=900, help="seconds after which a loop is stopped")
    parser.add_argument("--mido-budget", type=float, default=120,
                        help="seconds mido may take; its time for all files is then estimated from its rate")
    args = parser.parse_args()

    measurer = os.path.join(args.bin, "compare_measure")
    b = args.brontavel
    os.makedirs(args.work, exist_ok=True)
    trees = []
    # (title, tree, whether the per-file loops and mido run on it)
    if os.path.isdir(args.corpus):
        trees.append(("corpus × %d" % args.copies,
                      prepare(args.work, "corpus-copies", lambda f: corpus_tree(args.corpus, f, args.copies)), True))
    else:
        print(f"Note: no corpus at {args.corpus}: those trees are skipped")
    trees.append(("%d generated songs of 1–200 KB" % args.songs,
                  prepare(args.work, "generated-songs",
                          lambda f: subprocess.run([os.path.join(args.bin, "compare_songgen"), "--tree",
                                                    str(args.songs), f], check=True, stdout=subprocess.DEVNULL)),
                  True))
    if os.path.isdir(args.corpus) and args.small_files > 0:
        per_copy = sum(1 for d, _, names in os.walk(args.corpus) for f in names if f.lower().endswith(".mid"))
        copies = max(1, -(-args.small_files // max(1, per_copy)))
        trees.append(("corpus × %d, for scaling" % copies,
                      prepare(args.work, "corpus-copies-%d" % copies,
                              lambda f: corpus_tree(args.corpus, f, copies)), False))

    cores = len(os.sched_getaffinity(0))
    print(f"Machine: {machine()}; {cores} cores free to this process; load average "
          f"{os.getloadavg()[0]:.1f} at the start")
    print(f"One-process checks: median of {args.runs} runs; loops: one run; mido stopped after "
          f"{args.mido_budget:g} s and its time for all files estimated from its rate (marked est.).")
    print()
    failures = []
    for title, (folder, listing, count, size), loops in trees:
        print(f"### {title}: {count:,} files, {size / 1e6:.1f} MB")
        print()
        print(row(["tool", "seconds", "files/s", "MB/s", "peak MB", "× brontavel --check DIR"]))
        print(row(["---", "---:", "---:", "---:", "---:", "---:"]))
        tools = [
            ("brontavel --check DIR", [b, "--check", folder], args.runs if loops else max(args.runs, 7)),
            ("brontavel --check --jobs 1 DIR", [b, "--check", "--jobs", "1", folder],
             args.runs if loops else max(args.runs, 7)),
            ("shell loop of brontavel --check FILE",
             ["sh", "-c", 'while IFS= read -r f; do "$0" --check "$f" >/dev/null; done <"$1"; exit 0', b, listing], 1),
        ]
        if not loops:
            tools = tools[:2]
        elif shutil.which("midicsv"):
            tools.append(("shell loop of midicsv FILE /dev/null",
                          ["sh", "-c", 'while IFS= read -r f; do midicsv "$f" /dev/null; done <"$1"; exit 0', "loop", listing], 1))
        elif loops:
            print("Note: midicsv is not installed: its loop is skipped")
        seconds = {}
        for name, argv, runs in tools:
            measured, error = median_run(measurer, argv, runs, args.timeout)
            if not measured:
                print(row([name, error, "", "", "", ""]))
                continue
            seconds[name] = measured[0]
            ratio = measured[0] / seconds["brontavel --check DIR"]
            print(row([name, f"{measured[0]:.2f}", f"{count / measured[0]:,.0f}", f"{size / measured[0] / 1e6:.1f}",
                       f"{measured[1] / 1024:.1f}", f"{ratio:.1f}"]))
            sys.stdout.flush()
        if loops and args.python:
            result = os.path.join(args.work, "mido-result")
            measured, error = run_measured(measurer, [args.python, os.path.join(HERE, "peer_mido_many.py"), listing,
                                                      str(args.mido_budget), result], args.mido_budget + 600)
            if measured:
                with open(result) as r:
                    done, total, spent, _ = r.read().split()
                estimate = measured[0] * int(total) / int(done)
                mark = "" if done == total else f" (est.; {int(done):,} files in {float(spent):.0f} s)"
                seconds["mido"] = estimate
                print(row(["one python3 process with mido", f"{estimate:.2f}{mark}", f"{count / estimate:,.0f}",
                           f"{size / estimate / 1e6:.1f}", f"{measured[1] / 1024:.1f}",
                           f"{estimate / seconds['brontavel --check DIR']:.1f}"]))
        elif loops:
            print("Note: no python3 with mido: its process is skipped")
        print()
        single = seconds.get("brontavel --check --jobs 1 DIR")
        if single and "brontavel --check DIR" in seconds:
            scaling = single / seconds["brontavel --check DIR"]
            print(f"- `brontavel --check DIR` ({cores} jobs) is {scaling:.1f}× as fast as `--jobs 1`"
                  + ("." if loops else " (target: 6×)."))
            if not loops and scaling < 6:
                failures.append(f"{title}: the default jobs only {scaling:.1f}× as fast as --jobs 1")
        loop = seconds.get("shell loop of midicsv FILE /dev/null")
        if loop:
            for name, target in (("brontavel --check DIR", 10), ("brontavel --check --jobs 1 DIR", 2)):
                if name in seconds:
                    speedup = loop / seconds[name]
                    print(f"- `{name}` is {speedup:.1f}× faster than the midicsv loop (target: {target}×).")
                    if speedup < target:
                        failures.append(f"{title}: {name} only {speedup:.1f}× faster than the midicsv loop")
        print()

    hello = os.path.join(args.bin, "compare_qtcorehello")
    times = startup([("brontavel --version", [b, "--version"]), ("hello", [hello]), ("true", ["true"])], 201)
    print("### Start-up: median of 201 runs, interleaved")
    print()
    print("Wall: from the spawn to the end of the process, as a shell sees it; processor: its user and system time.")
    print()
    print(row(["program", "wall ms", "processor ms"]))
    print(row(["---", "---:", "---:"]))
    for name, (wall, cpu) in times.items():
        shown = "a Qt Core program printing one line" if name == "hello" else f"`{name}`"
        print(row([shown, f"{wall:.2f}", f"{cpu:.2f}"]))
    print()
    gap = times["brontavel --version"][0] - times["hello"][0]
    print(f"- `brontavel --version` takes {gap:+.2f} ms beside the Qt Core program (target: within 1 ms).")
    if gap > 1:
        failures.append(f"start-up: {gap:.2f} ms over the Qt Core program")
    print()
    if failures:
        print("Targets missed:")
        for failure in failures:
            print(f"- {failure}")
        return 1
    print("All targets met.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
