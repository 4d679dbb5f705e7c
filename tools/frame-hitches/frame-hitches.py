#!/usr/bin/env python3
"""What the main thread did in each slow frame: reads the frame-hitches shim's log and the
samples of a `perf record -k CLOCK_MONOTONIC --call-graph dwarf -t PID` of the same run, and
lists for each logged frame the functions its samples spent their time in.

    frame-hitches.py HITCHES.log PERF.data [--top N] [--min-gap MS]

For each frame: its line of the log, then the functions most samples of the frame passed
through (inclusive, each function counted once per sample) and those they were in (self).
"""
import argparse
import collections
import re
import subprocess
import sys

FRAME = re.compile(r"^frame (\d+) end ([\d.]+) gap ([\d.]+) ms")
SAMPLE = re.compile(r"^\s*(\d+\.\d+):\s*$")
FRAME_LINE = re.compile(r"^\s+[0-9a-f]+\s+(.+?)\s+\((.*)\)$")


def samples(perf_data):
    """(time, [function names, innermost first]) per sample."""
    try:
        run = subprocess.run(["perf", "script", "-i", perf_data, "-F", "time,ip,sym,dso"],
                             capture_output=True, text=True, errors="replace")
    except FileNotFoundError:
        sys.exit("frame-hitches.py: perf is not installed (apt-get install linux-perf)")
    if run.returncode != 0:
        said = (run.stderr.strip().splitlines() or [f"status {run.returncode}"])[-1]
        sys.exit(f"frame-hitches.py: perf cannot read {perf_data}: {said}")
    text = run.stdout
    time, stack = None, []
    for line in text.splitlines():
        head = SAMPLE.match(line)
        if head:
            if time is not None:
                yield time, stack
            time, stack = float(head.group(1)), []
        elif line.strip() == "":
            continue
        else:
            m = FRAME_LINE.match(line)
            if m:
                name = m.group(1)
                name = re.sub(r"\+0x[0-9a-f]+$", "", name)
                if name == "[unknown]":
                    name = "[unknown] " + m.group(2).rsplit("/", 1)[-1]
                stack.append(name)
    if time is not None:
        yield time, stack


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("log")
    parser.add_argument("perf_data")
    parser.add_argument("--top", type=int, default=12)
    parser.add_argument("--min-gap", type=float, default=0.0)
    args = parser.parse_args()

    frames = []
    try:
        with open(args.log, encoding="utf-8", errors="replace") as log:
            for line in log:
                m = FRAME.match(line)
                if m and float(m.group(3)) >= args.min_gap:
                    end = float(m.group(2))
                    frames.append((end - float(m.group(3)) / 1000.0, end, line.rstrip()))
    except OSError as e:
        parser.error(f"cannot read {args.log}: {e.strerror}")
    if not frames:
        bound = f" by {args.min_gap:g} ms or more" if args.min_gap else ""
        print(f"frame-hitches.py: {args.log} lists no frame that came late{bound}")
        return 0
    frames.sort()
    found = [[] for _ in frames]
    for time, stack in samples(args.perf_data):
        for i, (start, end, _) in enumerate(frames):
            if start <= time <= end:
                found[i].append(stack)
    for (start, end, line), stacks in zip(frames, found):
        print(line[:300])
        if not stacks:
            print("    (no samples)\n")
            continue
        inclusive = collections.Counter()
        self_time = collections.Counter()
        for stack in stacks:
            inclusive.update(set(stack))
            if stack:
                self_time[stack[0]] += 1
        print(f"    {len(stacks)} samples; inclusive:")
        for name, count in inclusive.most_common(args.top):
            print(f"    {100.0 * count / len(stacks):5.1f}%  {name[:150]}")
        print("    self:")
        for name, count in self_time.most_common(max(3, args.top // 2)):
            print(f"    {100.0 * count / len(stacks):5.1f}%  {name[:150]}")
        print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
