#!/usr/bin/env python3
"""Runs `sprint race` over seeds and reports median finish times per event and
difficulty, and how far racers stray from their lane on the curves."""
import csv, io, json, statistics, subprocess, sys, tempfile, os

SPRINT = sys.argv[1] if len(sys.argv) > 1 else "build/app/sprint"
SEEDS = range(1, 21)
EVENTS = ["60m", "100m", "200m", "400m"]


def race(event, seed, difficulty=None, player=None, telemetry=None):
    cmd = [SPRINT, "race", "--event", event, "--bots", "7" if not player else "1", "--seed", str(seed), "--json"]
    if difficulty is not None:
        cmd += ["--difficulty", str(difficulty)]
    if player:
        cmd += ["--player", player]
    if telemetry:
        cmd += ["--telemetry", telemetry]
    return json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True).stdout)


def main():
    for difficulty in (1.0, None):
        for event in EVENTS:
            times, unfinished = [], 0
            for seed in SEEDS:
                for r in race(event, seed, difficulty)["racers"]:
                    if r["finish_time"] < 0:
                        unfinished += 1
                    else:
                        times.append(r["finish_time"])
            label = "difficulty 1" if difficulty else "base difficulty"
            print(f"{event:5} {label:16} median {statistics.median(times):6.2f} s  "
                  f"min {min(times):6.2f}  max {max(times):6.2f}  unfinished {unfinished}")
    # Lane keeping on the curves: distance to the curve centre against the lane radius.
    for event in ("200m", "400m"):
        worst_out, worst_in = 0.0, 0.0
        for seed in SEEDS:
            with tempfile.NamedTemporaryFile(suffix=".csv", delete=False) as f:
                path = f.name
            race(event, seed, 1.0, telemetry=path)
            with open(path) as f:
                for row in csv.DictReader(f):
                    if row["segment"] not in ("1", "3"):
                        continue
                    d, lane = float(row["curve_distance"]), float(row["lane_distance"])
                    worst_out = max(worst_out, d - lane)
                    worst_in = max(worst_in, (lane - 1.25) - d)
            os.unlink(path)
        print(f"{event:5} curves: worst outward {worst_out:.3f} units past the lane radius, "
              f"worst inward {worst_in:.3f} units inside the band")


if __name__ == "__main__":
    main()
