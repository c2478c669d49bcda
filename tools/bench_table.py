#!/usr/bin/env python3
"""The benchmark table: builds the benchmark programs with Clang and with GCC (Release, each in its own build folder,
configured when missing), runs every program of both builds over several rounds, interleaved (in each round every
program runs once per build, the builds taking turns at going first), each pinned to the cores of its row, and
prints one markdown table of what their tables gave: for each row of each program, the range over the rounds of
its ratio and of the time a call of ours takes, per compiler, and whether its goal or budget was met in every
round. The table starts with the date, the processor, the compilers and the machine's load before, during and
after the runs: on a machine that others use at the same time, the figures move with the load.

  tools/bench_table.py [--rounds N] [--programs a,b,...] [--min-time S] [--out FILE] [--keep DIR] [--jobs N]

The Google Benchmark programs run each case five times per round, interleaved with their references (their own
table's medians), each repetition at least --min-time seconds where the program sets no time of its own (0.1 s,
so that three rounds of everything take about 20 minutes; 0 leaves Google Benchmark's 0.5 s). The start-up
launcher (headless, then on a display) and the idle cost (on a display) run under xvfb-run -a, pinned to four
cores, as the game starts threads of its own. Every run's output is kept in --keep (a new temporary folder by
default), so that a figure can be traced to its run.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time
from datetime import datetime, timezone

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

BUILDS = [  # label, folder, C compiler, C++ compiler
    ("Clang", "build-bench", "clang", "clang++"),
    ("GCC", "build-bench-gcc", "gcc", "g++"),
]

ONE_CORE = ["taskset", "-c", "7"]
FOUR_CORES = ["taskset", "-c", "4-7"]
ON_DISPLAY = ["xvfb-run", "-a"]

# Each program: how it runs (the command before its path), whether it is a Google Benchmark program, and what its
# rows are set against.
PROGRAMS = {
    "scene_frame_bench": (ONE_CORE, True, "a copy of the 640 x 480 back buffer"),
    "path_finder_bench": (ONE_CORE, True, "a textbook A* on the same cells; a breadth-first search"),
    "saved_game_bench": (ONE_CORE, True, "zlib's compress and uncompress of the same body"),
    "startup_launcher": (FOUR_CORES + ON_DISPLAY, False, "a trivial SDL program presenting the same screen"),
    "idle_cost": (FOUR_CORES + ON_DISPLAY, False, "a loop that only waits for the same frame deadlines"),
    "blit_bench": (ONE_CORE, True, "pixman's OVER; SDL's run-length colour key; memcpy"),
    "copy_bits_bench": (ONE_CORE, True, "SDL_ConvertPixels, SDL's 8-bit blit, memcpy, SDL_BlitScaled"),
    "gdi_transfer_bench": (ONE_CORE, True, "SDL_ConvertPixels; an OR loop; memcpy"),
    "handles_bench": (ONE_CORE, True, "malloc and free; a std::vector; snprintf"),
    "markup_bench": (ONE_CORE, True, "a memchr scan for the tags"),
}

RATIO_LINE = re.compile(
    r"^(?P<label>.*?)\s+(?P<ours>[0-9.e+-]+)\s+(?P<reference>[0-9.e+-]+)\s+(?P<ratio>[0-9.e+-]+)x\s+"
    r"(?P<goal>-|[0-9.]+x)\s+(?P<met>yes|NO|-)\s+(?P<call>[0-9.e+-]+ \w+)\s+(?P<budget>-|[0-9.e+-]+ \w+)")
STARTUP_LINE = re.compile(
    r"^(?P<label>headless|display)\s+game\s+(?P<game>[0-9.]+) ms\s+reference\s+(?P<reference>[0-9.]+) ms\s+"
    r"ratio\s+(?P<ratio>[0-9.]+)x \(budget <= (?P<budget>[0-9.]+)x: (?P<met>met|NOT met)\)")
IDLE_SHARE = re.compile(r"^(?P<label>.*?)\s+(?P<share>[0-9.]+) %\s+[0-9.]+ to [0-9.]+ %$")
IDLE_RATIO = re.compile(
    r"^ratio (?P<ratio>[0-9.]+)x; budget under (?P<budget>[0-9.]+) % of a core: (?P<met>met|NOT met)")

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds_of(text):
    value, unit = text.split()
    return float(value) * UNITS[unit]


def format_seconds(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if seconds >= scale or unit == "ns":
            return "%.3g %s" % (seconds / scale, unit)
    return ""


def span(values, show):
    """The range of the values, as "low to high" (one value when they agree as shown)."""
    low, high = show(min(values)), show(max(values))
    return low if low == high else "%s to %s" % (low, high)


def ratio_text(value):
    return "%.3gx" % value


def percent_text(value):
    return "%.2f %%" % value


def run(command, **kwargs):
    return subprocess.run(command, cwd=ROOT, **kwargs)


def compiler_version(folder):
    cache = os.path.join(ROOT, folder, "CMakeCache.txt")
    compiler = None
    with open(cache) as lines:
        for line in lines:
            if line.startswith("CMAKE_CXX_COMPILER:"):
                compiler = line.split("=", 1)[1].strip()
    if compiler is None:
        return "unknown"
    out = run([compiler, "--version"], capture_output=True, text=True).stdout
    return out.splitlines()[0] if out else compiler


def processor():
    """The processor's name with its family and model: processors of one name (a virtual machine's "AMD EPYC",
    say) differ from one generation to the next, and so do the figures measured on them."""
    fields = {}
    with open("/proc/cpuinfo") as info:
        for line in info:
            if not line.strip():
                break  # the first processor's fields end at the first empty line
            key, _, value = line.partition(":")
            fields.setdefault(key.strip(), value.strip())
    name = fields.get("model name", "unknown")
    if "cpu family" in fields and "model" in fields:
        name += ", family %s, model %s" % (fields["cpu family"], fields["model"])
    return name


def build(programs, jobs):
    for label, folder, cc, cxx in BUILDS:
        if not os.path.exists(os.path.join(ROOT, folder, "build.ninja")):
            command = ["cmake", "-S", ".", "-B", folder, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                       "-DKESTRIVAL_BENCH=ON"]
            if shutil.which("ccache"):
                command += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
            run(command, env=dict(os.environ, CC=cc, CXX=cxx), check=True)
        run(["cmake", "--build", folder, "-j", str(jobs), "--target"] + programs, check=True)


def load_average():
    return os.getloadavg()[0]


def parse(program, output):
    """The rows of a run's output: (row label, figures) with figures a dict."""
    rows = []
    if program == "startup_launcher":
        for line in output.splitlines():
            m = STARTUP_LINE.match(line)
            if m:
                rows.append((m["label"], {"ratio": float(m["ratio"]), "game": float(m["game"]),
                                          "reference": float(m["reference"]), "budget": float(m["budget"]),
                                          "met": m["met"] == "met"}))
        return rows
    if program == "idle_cost":
        shares = []
        for line in output.splitlines():
            m = IDLE_SHARE.match(line)
            if m:
                shares.append(float(m["share"]))
            m = IDLE_RATIO.match(line)
            if m and len(shares) == 2:
                rows.append(("idle on the display", {"ratio": float(m["ratio"]), "ours": shares[0],
                                                     "reference": shares[1], "budget": float(m["budget"]),
                                                     "met": m["met"] == "met"}))
        return rows
    table = False
    for line in output.splitlines():
        if line.startswith("path (median of"):
            table = True
            continue
        if not table:
            continue
        m = RATIO_LINE.match(line)
        if m:
            rows.append((m["label"], {"ratio": float(m["ratio"]), "call": seconds_of(m["call"]),
                                      "goal": m["goal"], "budget": m["budget"], "met": m["met"]}))
    return rows


def describe(program, runs):
    """The cell of one compiler for a row: its figures' ranges over the runs."""
    if program == "startup_launcher":
        return "%s against %s, %s" % (span([r["game"] for r in runs], lambda v: "%.1f ms" % v),
                                      span([r["reference"] for r in runs], lambda v: "%.1f ms" % v),
                                      span([r["ratio"] for r in runs], ratio_text))
    if program == "idle_cost":
        return "%s of a core against %s, %s" % (span([r["ours"] for r in runs], percent_text),
                                                span([r["reference"] for r in runs], percent_text),
                                                span([r["ratio"] for r in runs], ratio_text))
    return "%s; %s a call" % (span([r["ratio"] for r in runs], ratio_text),
                              span([r["call"] for r in runs], format_seconds))


def goal_of(program, runs):
    first = runs[0]
    if program == "startup_launcher":
        return "at most %.2fx" % first["budget"]
    if program == "idle_cost":
        return "under %.0f %% of a core" % first["budget"]
    parts = []
    if first["goal"] != "-":
        parts.append("at least " + first["goal"])
    if first["budget"] != "-":
        parts.append("at most " + first["budget"] + " a call")
    return ", ".join(parts)


def met_in(program, runs):
    """How many of the runs met the row's goal, or None when it has none."""
    if program in ("startup_launcher", "idle_cost"):
        return sum(1 for r in runs if r["met"])
    if all(r["met"] == "-" for r in runs):
        return None
    return sum(1 for r in runs if r["met"] == "yes")


def verdict(program, per_build):
    judged = {label: met_in(program, runs) for label, runs in per_build.items() if runs}
    if not judged or all(count is None for count in judged.values()):
        return "-"
    missed = []
    for label, count in judged.items():
        total = len(per_build[label])
        if count < total:
            missed.append("%s (%d of %d)" % (label, total - count, total))
    absent = [label for label, runs in per_build.items() if not runs]
    text = "met by %s" % ("both" if not absent else ", ".join(judged)) if not missed else \
        "**not met**: " + ", ".join(missed)
    return text + "".join("; no figure from %s" % label for label in absent)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=3, help="rounds of every program and build (3)")
    parser.add_argument("--programs", default=",".join(PROGRAMS), help="the programs, comma-separated (all)")
    parser.add_argument("--min-time", type=float, default=0.1,
                        help="least seconds a repetition of a Google Benchmark case where the program sets none "
                             "(0.1; 0 for Google Benchmark's own, 0.5)")
    parser.add_argument("--out", help="also write the table to this file")
    parser.add_argument("--keep", help="the folder for every run's output (a new temporary one by default)")
    parser.add_argument("--jobs", type=int, default=4, help="build jobs (4)")
    parser.add_argument("--no-build", action="store_true", help="run the programs as they are built")
    args = parser.parse_args()

    programs = [p for p in args.programs.split(",") if p]
    unknown = [p for p in programs if p not in PROGRAMS]
    if unknown:
        parser.error("unknown programs: " + ", ".join(unknown) + "; known: " + ", ".join(PROGRAMS))
    if not args.no_build:
        build(programs, args.jobs)
    keep = args.keep or tempfile.mkdtemp(prefix="kestrival-bench-")
    os.makedirs(keep, exist_ok=True)

    started = datetime.now(timezone.utc)
    uptime_before = run(["uptime"], capture_output=True, text=True).stdout.strip()
    loads = []
    results = {p: {label: {} for label, *_ in BUILDS} for p in programs}  # program -> build -> row -> runs
    failures = []
    clock = time.monotonic()
    for round_number in range(1, args.rounds + 1):
        for index, program in enumerate(programs):
            prefix, google, _ = PROGRAMS[program]
            # The builds take turns at going first, from program to program and from round to round.
            order = BUILDS if (round_number + index) % 2 else list(reversed(BUILDS))
            for label, folder, *_ in order:
                command = prefix + [os.path.join(folder, "bench", program)]
                if google and args.min_time:
                    command.append("--benchmark_min_time=%g" % args.min_time)
                loads.append(load_average())
                print("round %d of %d: %s (%s), load %.1f" % (round_number, args.rounds, program, label, loads[-1]),
                      file=sys.stderr, flush=True)
                done = run(command, capture_output=True, text=True)
                with open(os.path.join(keep, "%s-%s-%d.txt" % (program, label, round_number)), "w") as log:
                    log.write(done.stdout)
                    log.write(done.stderr)
                rows = parse(program, done.stdout)
                if done.returncode != 0 or not rows:
                    failures.append("%s (%s), round %d: exit code %d%s" % (
                        program, label, round_number, done.returncode, "" if rows else ", no figures"))
                for row, figures in rows:
                    # The path finder's cases go together over their figure counts: a row for each map.
                    row = re.sub(r", \d+ figures$", ", 0, 50 and 200 figures", row)
                    results[program][label].setdefault(row, []).append(figures)
    loads.append(load_average())
    minutes = (time.monotonic() - clock) / 60
    uptime_after = run(["uptime"], capture_output=True, text=True).stdout.strip()

    cpu = processor()
    lines = []
    lines.append("Measured %s (UTC) by `tools/bench_table.py`, %d round%s (%.0f minutes), on %s, %d cores." % (
        started.strftime("%Y-%m-%d %H:%M"), args.rounds, "" if args.rounds == 1 else "s", minutes, cpu,
        os.cpu_count()))
    lines.append("")
    for label, folder, *_ in BUILDS:
        lines.append("- %s: %s (`%s`, Release)" % (label, compiler_version(folder), folder))
    lines.append("- load before: `%s`" % uptime_before)
    lines.append("- load after: `%s`" % uptime_after)
    lines.append("- load average over one minute at the start of each run: %.1f to %.1f (median %.1f)" % (
        min(loads), max(loads), statistics.median(loads)))
    if args.min_time:
        lines.append("- Google Benchmark cases: five repetitions of at least %g s each where the program sets no "
                     "time of its own" % args.min_time)
    lines.append("")
    lines += textwrap.wrap(
        "A cell gives the range over the rounds (one run each; for the path finder, over its three figure counts "
        "too): the ratio of ours to its reference (throughputs, higher is better; for the start-up times and for "
        "the idle cost processor shares, lower is better) and the time a call of ours takes. Where a goal was "
        "missed, the last column says by which build in how many of its measurements.", 116)
    lines.append("")
    lines.append("| program | row | reference | %s | goal or budget | met |" % " | ".join(
        "%s, Release" % label for label, *_ in BUILDS))
    lines.append("|---|---|---|%s---|---|" % ("---|" * len(BUILDS)))
    for program in programs:
        prefix, _, reference = PROGRAMS[program]
        row_names = []
        for label, *_ in BUILDS:
            for row in results[program][label]:
                if row not in row_names:
                    row_names.append(row)
        first = True
        for row in row_names:
            per_build = {label: results[program][label].get(row, []) for label, *_ in BUILDS}
            cells = [describe(program, runs) if runs else "no figure" for runs in per_build.values()]
            sample = next(runs for runs in per_build.values() if runs)
            name = "`%s`" % program if first else ""
            lines.append("| %s | %s | %s | %s | %s | %s |" % (name, row, reference if first else "",
                                                             " | ".join(cells), goal_of(program, sample) or "-",
                                                             verdict(program, per_build)))
            first = False
    lines.append("")
    lines.append("Commands (from the top of the tree, each build's folder in place of `build`):")
    lines.append("")
    for program in programs:
        prefix, google, _ = PROGRAMS[program]
        lines.append("    %s build/bench/%s" % (" ".join(prefix), program))
    if failures:
        lines.append("")
        lines.append("Runs that failed (their output is in %s):" % keep)
        lines.append("")
        for failure in failures:
            lines.append("- " + failure)
    table = "\n".join(lines) + "\n"
    sys.stdout.write(table)
    if args.out:
        with open(args.out, "w") as out:
            out.write(table)
    print("every run's output: %s" % keep, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
