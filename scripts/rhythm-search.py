#!/usr/bin/env python3
"""Maps the steady alternating rhythms (HOLD:GAP ticks) of a scripted player for both
lead legs and either first button: the fastest, the slowest and the ones that never
finish, plus a few mashed and jittered rhythms.
usage: scripts/rhythm-search.py SPRINT_BINARY EVENT [--jobs N] [--together]"""
import argparse, json, subprocess
from concurrent.futures import ThreadPoolExecutor

ap = argparse.ArgumentParser()
ap.add_argument("sprint")
ap.add_argument("event")
ap.add_argument("--jobs", type=int, default=4)
ap.add_argument("--together", action="store_true")
ap.add_argument("--holds", default="3-20")
ap.add_argument("--gaps", default="0-20")
args = ap.parse_args()


def span(text):
    lo, _, hi = text.partition("-")
    return range(int(lo), int(hi or lo) + 1)


def run(job):
    lead, player = job
    out = subprocess.run([args.sprint, "race", "--event", args.event, "--bots", "0", "--seed", "1", "--player",
                          player, "--lead-leg", lead, "--json"], capture_output=True, text=True, check=True).stdout
    return json.loads(out)["racers"][0]["finish_time"], lead, player


def show(t, lead, player, note=""):
    time = f"{t:8.3f} s" if t > 0 else "  did not finish"
    print(f"{args.event:5} lead {lead}  {player:28} {time} {note}")


with ThreadPoolExecutor(args.jobs) as pool:
    for lead in ("R", "L"):
        for first in ("R", "L"):
            jobs = [(lead, f"rhythm:{h}:{g}:first={first}") for h in span(args.holds) for g in span(args.gaps)]
            results = list(pool.map(run, jobs))
            done = sorted(r for r in results if r[0] > 0)
            stuck = [r for r in results if r[0] <= 0]
            print(f"-- lead leg {lead}, first button {first}: {len(done)} of {len(results)} rhythms finish")
            for r in done[:3]:
                show(*r, "(best)")
            for r in done[-3:]:
                show(*r, "(worst finishing)")
            for r in stuck[:5]:
                show(*r, "(stuck)")
        extra = [(lead, p) for p in ("rhythm:3:1", "rhythm:2:0", "rhythm:1:0", "rhythm:7:3", "rhythm:10:27",
                                     "rhythm:10:14:jitter=3", "rhythm:8:4:jitter=4", "rhythm:8:4:first=L:jitter=4",
                                     "both", "together:10:27")]
        for r in pool.map(run, extra):
            show(*r)
        if args.together:
            best = sorted(r for r in pool.map(run, [(lead, f"together:{h}:{g}") for h in range(3, 21)
                                                    for g in range(0, 41, 2)]) if r[0] > 0)
            for r in best[:3]:
                show(*r, "(both legs together)")
