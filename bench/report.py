#!/usr/bin/env python3
"""Turns Google Benchmark JSON files into bench/RESULTS.md, with each goal beside its figure."""
import datetime
import glob
import json
import os
import platform
import re
import sys

UNIT_TO_S = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# (description, program, benchmark name regex, what to read, goal, unit of the goal)
# What to read: "real" or "cpu" time per iteration, or the name of a user counter.
GOALS = [
    ("Judged drill keystroke in the engine", "bench_engine", r"^DrillKeystroke", "real", 2, "us"),
    ("Judged text keystroke in the engine", "bench_engine", r"^TextKeystroke", "real", 2, "us"),
    ("Heap allocations per drill keystroke", "bench_engine", r"^DrillKeystroke", "allocs/keystroke", 0, "count"),
    ("Key event to flash colour through the window", "bench_window", r"^BM_KeyEventToFlash", "real", 0.5, "ms"),
    ("CPU per keystroke including pauses (500 keystrokes)", "bench_window", r"^BM_PractiseWithRealPauses", "cpu_ms_per_keystroke", 0.7, "ms"),
    ("Practice window open (construct, initialise, first paint)", "bench_window", r"^BM_OpenWindow", "real", 25, "ms"),
    ("Host start to toolbar shown", "bench_host", r"^BM_StartToToolbar", "real", 60, "ms"),
    ("Peak resident memory, practice keyboard open", "bench_host", r"^BM_PeakMemory", "peak_rss_mb", 45, "MB"),
    ("Storing one session in the history, 10,000 already there", "bench_history", r"^BM_StoreSession/10000", "real", 5, "ms"),
    ("Progress window open on 10,000 sessions, to the first paint", "bench_progress", r"^BM_OpenToFirstPaint/10000", "real", 150, "ms"),
    ("Peak resident memory, Progress window on 10,000 sessions over the practice keyboard", "bench_progress", r"^BM_MemoryWithWindowOpen/keyboard:1", "peak_rss_mb", 60, "MB"),
    ("SaveMyText of 190,000 characters", "bench_settings", r"^BM_SaveMyText/190000", "real", 5, "ms"),
    ("Reading a 2 MB list file", "bench_settings", r"^BM_ReadLines/2097152", "real", 20, "ms"),
    ("Key event to click at the sink, median of 200 (desktop)", "bench_sound", r"^BM_KeyEventToClick/0", "median_ms", 20, "ms"),
    ("Key event to click at the sink, 90th percentile (desktop)", "bench_sound", r"^BM_KeyEventToClick/0", "p90_ms", 30, "ms"),
    ("CPU per keystroke with sound on, 500 keystrokes (desktop)", "bench_sound", r"^BM_PractiseWithRealPauses/sound:1", "cpu_ms_per_keystroke", 0.7, "ms"),
    ("Key to first changed pixel on Xvfb, drill, polled flat out: median", "keypix", r"^KeyToPixel/drill/flat_out$", "median_ms", 0.6, "ms"),
    ("Key to first changed pixel on Xvfb, drill, polled flat out: p90", "keypix", r"^KeyToPixel/drill/flat_out$", "p90_ms", 1.2, "ms"),
    ("Key to first changed pixel on Xvfb, drill, polled every 0.5 ms: median", "keypix", r"^KeyToPixel/drill/every_0.5ms$", "median_ms", 0.6, "ms"),
    ("Key to first changed pixel on Xvfb, drill, polled every 0.5 ms: p90", "keypix", r"^KeyToPixel/drill/every_0.5ms$", "p90_ms", 1.2, "ms"),
    ("Host CPU per keystroke on Xvfb, drill, pauses included", "keypix", r"^KeyToPixel/drill/every_0.5ms$", "cpu_ms_per_keystroke", 0.35, "ms"),
    ("Host CPU while idle, practice keyboard open on a drill (ms per s)", "keypix", r"^HostIdle/drill$", "idle_cpu_ms_per_s", 0, "ms"),
    ("Key to first changed pixel on Xvfb, text list, polled flat out: median", "keypix", r"^KeyToPixel/text/flat_out$", "median_ms", 0.6, "ms"),
    ("Key to first changed pixel on Xvfb, text list, polled flat out: p90", "keypix", r"^KeyToPixel/text/flat_out$", "p90_ms", 1.2, "ms"),
    ("Key to first changed pixel on Xvfb, text list, polled every 0.5 ms: median", "keypix", r"^KeyToPixel/text/every_0.5ms$", "median_ms", 0.6, "ms"),
    ("Key to first changed pixel on Xvfb, text list, polled every 0.5 ms: p90", "keypix", r"^KeyToPixel/text/every_0.5ms$", "p90_ms", 1.2, "ms"),
    ("Host CPU per keystroke on Xvfb, text list, pauses included", "keypix", r"^KeyToPixel/text/every_0.5ms$", "cpu_ms_per_keystroke", 0.35, "ms"),
    ("Host CPU while idle, practice keyboard open on a text list (ms per s)", "keypix", r"^HostIdle/text$", "idle_cpu_ms_per_s", 0, "ms"),
    ("Host start to the toolbar drawn on Xvfb (exec to the window's pixels still)", "keypix_start", r"^HostStartToToolbar$", "real", 40, "ms"),
]

# (description, program, regex of the smaller run, regex of the run on twice the input)
LINEAR = [
    ("Row breaking, 190,000 vs 95,000 characters", "bench_settings", r"^BM_CustomTextRows/95000", r"^BM_CustomTextRows/190000"),
    ("SaveMyText, 190,000 vs 95,000 characters", "bench_settings", r"^BM_SaveMyText/95000", r"^BM_SaveMyText/190000"),
    ("List read, 2 MB vs 1 MB", "bench_settings", r"^BM_ReadLines/1048576", r"^BM_ReadLines/2097152"),
    ("History reads for the Progress window, 10,000 vs 5,000 sessions", "bench_history", r"^BM_LoadProgress/5000", r"^BM_LoadProgress/10000"),
    ("Progress window open, 10,000 vs 5,000 sessions", "bench_progress", r"^BM_OpenToFirstPaint/5000", r"^BM_OpenToFirstPaint/10000"),
]


HAND_MARKER = "<!-- Measured by hand below: bench/run keeps this part as it is. -->"


def load(folder):
    runs = {}
    context = None
    for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
        program = os.path.splitext(os.path.basename(path))[0]
        with open(path) as f:
            data = json.load(f)
        context = context or data.get("context")
        rows = []
        for b in data.get("benchmarks", []):
            # Repeated runs report aggregates; the median is the figure we quote.
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            rows.append(b)
        runs[program] = rows
    return runs, context


def find(runs, program, pattern):
    for b in runs.get(program, []):
        name = b.get("run_name", b["name"])
        if re.search(pattern, name):
            return b
    return None


def value(b, what, unit):
    if what in ("real", "cpu"):
        seconds = b[what + "_time"] * UNIT_TO_S[b.get("time_unit", "ns")]
        return seconds / UNIT_TO_S[unit]
    return b.get(what)


def fmt(x):
    if x is None:
        return "—"
    if abs(x) >= 100:
        return f"{x:.0f}"
    if abs(x) >= 1:
        return f"{x:.2f}"
    return f"{x:.3g}"


def main():
    folder, out = sys.argv[1], sys.argv[2]
    runs, context = load(folder)
    lines = ["# Benchmark results", ""]
    lines.append(f"Measured {datetime.date.today().isoformat()} on {platform.machine()}, "
                 f"{os.cpu_count()} cores"
                 + (f", {context.get('mhz_per_cpu')} MHz" if context else "")
                 + "; release build, offscreen platform unless the row names the desktop or Xvfb, "
                 "median of repeated runs. "
                 "Written by `bench/run`.")
    lines += ["", "## Goals", "", "| what | measured | goal | met |", "|---|---|---|---|"]
    missing = 0
    for desc, program, pattern, what, goal, unit in GOALS:
        b = find(runs, program, pattern)
        v = value(b, what, unit) if b else None
        if v is None:
            missing += 1
            lines.append(f"| {desc} | not measured | < {goal} {unit} | — |")
            continue
        met = v <= goal if goal == 0 else v < goal
        bound = "= 0" if goal == 0 else f"< {goal}"
        lines.append(f"| {desc} | {fmt(v)} {unit} | {bound} {unit} | {'yes' if met else 'NO'} |")
    lines += ["", "## Linear growth (twice the input costs at most 2.2 times as much)", "",
              "| what | ratio | met |", "|---|---|---|"]
    for desc, program, small, large in LINEAR:
        a, b = find(runs, program, small), find(runs, program, large)
        if not a or not b:
            lines.append(f"| {desc} | not measured | — |")
            continue
        ratio = value(b, "real", "s") / value(a, "real", "s")
        lines.append(f"| {desc} | {ratio:.2f} | {'yes' if ratio <= 2.2 else 'NO'} |")
    lines += ["", "## Every figure", "", "| program | benchmark | real | cpu | counters |", "|---|---|---|---|---|"]
    for program, rows in sorted(runs.items()):
        for b in rows:
            unit = b.get("time_unit", "ns")
            counters = {k: v for k, v in b.items()
                        if isinstance(v, (int, float)) and k not in (
                            "real_time", "cpu_time", "iterations", "repetitions", "repetition_index",
                            "threads", "family_index", "per_family_instance_index")}
            ctext = ", ".join(f"{k}={fmt(v)}" for k, v in counters.items())
            lines.append(f"| {program} | {b.get('run_name', b['name'])} | {fmt(b['real_time'])} {unit} | "
                         f"{fmt(b['cpu_time'])} {unit} | {ctext} |")
    # Notes measured by hand stay below the generated tables, from their marker on.
    try:
        with open(out) as f:
            previous = f.read()
    except FileNotFoundError:
        previous = ""
    if HAND_MARKER in previous:
        lines += ["", previous[previous.index(HAND_MARKER):].rstrip("\n")]
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
