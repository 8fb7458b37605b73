#!/usr/bin/env python3
"""Finds the fastest alternating rhythms (HOLD:GAP ticks) of a scripted player.
usage: scripts/rhythm-search.py SPRINT_BINARY EVENT"""
import json, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

SPRINT, EVENT = sys.argv[1], sys.argv[2]


def run(player):
    out = subprocess.run([SPRINT, "race", "--event", EVENT, "--bots", "0", "--seed", "1", "--player", player,
                          "--json"], capture_output=True, text=True, check=True).stdout
    return json.loads(out)["racers"][0]["finish_time"], player


players = [f"rhythm:{h}:{g}" for h in range(3, 21) for g in range(0, 21)]
with ThreadPoolExecutor() as pool:
    results = sorted((t, p) for t, p in pool.map(run, players) if t > 0)
for t, p in results[:5]:
    print(f"{EVENT} {p:14} {t:.3f} s")
for p in ["rhythm:20:15", "rhythm:3:1", "rhythm:7:3", "both", "together:10:27"]:
    t, _ = run(p)
    print(f"{EVENT} {p:14} {t:.3f} s" if t > 0 else f"{EVENT} {p:14} did not finish")
if len(sys.argv) > 3 and sys.argv[3] == "--together":
    with ThreadPoolExecutor() as pool:
        best = sorted((t, p) for t, p in pool.map(run, [f"together:{h}:{g}" for h in range(3, 21)
                                                         for g in range(0, 41, 2)]) if t > 0)
    for t, p in best[:3]:
        print(f"{EVENT} {p:14} {t:.3f} s (both legs together)")
