#!/usr/bin/env python3
"""Start-up of the game against a baseline build, alternated run by run on one machine:
the window to its first picture under a virtual display, and a headless `sprint script`
from launch to exit. Prints medians and the ratio to the baseline.

usage: bench/startup.py SPRINT [BASELINE_SPRINT] [--runs N] [--display :N] [--idle-runs N] [--cold-shaders]

The first-picture time is taken twice: from launch to the game's log line (dynamic
linking included), and the game's own figure in that line (from the start of the window
code). Without --display an Xvfb of its own is started on a free display number.
The idle welcome screen's CPU (cores busy over a few seconds once the pacing has settled)
is reported beside it. --cold-shaders starts every window with an empty driver shader
cache, as the first start after installing does."""
import argparse, os, re, shutil, statistics, subprocess, sys, tempfile, time

FIRST_FRAME = re.compile(rb"first frame shown (\d+) ms")
IDLE_SETTLE_S = 3.0   # the pacer slows a still screen after two seconds without events
IDLE_SAMPLE_S = 3.0


def start_xvfb():
    for n in range(150, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    return f":{n}", proc
                time.sleep(0.05)
            proc.kill()
    sys.exit("startup: no free display for Xvfb")


def first_frame(sprint, display, cold):
    """(ms from launch to the log line, the game's own ms)."""
    data = tempfile.mkdtemp(prefix="sprint-startup-")
    try:
        env = dict(os.environ, DISPLAY=display)
        if cold:
            # The OpenGL driver's shader cache empty, as at the first start after installing.
            env["MESA_SHADER_CACHE_DIR"] = os.path.join(data, "shader-cache")
        t0 = time.monotonic()
        proc = subprocess.Popen([sprint, "--data-dir", data, "--frames", "1", "--seed", "4"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        launch_ms = own_ms = None
        for line in proc.stderr:
            m = FIRST_FRAME.search(line)
            if m:
                launch_ms = (time.monotonic() - t0) * 1000.0
                own_ms = float(m.group(1))
                break
        proc.stderr.read()
        if proc.wait() != 0 or launch_ms is None:
            sys.exit(f"startup: {sprint} showed no first frame")
        return launch_ms, own_ms
    finally:
        shutil.rmtree(data, ignore_errors=True)


def script_start(sprint):
    """ms from launch to exit of a one-frame headless script."""
    work = tempfile.mkdtemp(prefix="sprint-startup-")
    try:
        path = os.path.join(work, "one.txt")
        with open(path, "w") as f:
            f.write("frames 1\nprint-screen\n")
        t0 = time.monotonic()
        subprocess.run([sprint, "script", path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return (time.monotonic() - t0) * 1000.0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cores(sprint, display):
    """Cores busy on the still welcome screen."""
    data = tempfile.mkdtemp(prefix="sprint-startup-")
    try:
        env = dict(os.environ, DISPLAY=display)
        proc = subprocess.Popen([sprint, "--data-dir", data, "--seed", "4"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(IDLE_SETTLE_S)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(IDLE_SAMPLE_S)
        c1, t1 = cpu_seconds(proc.pid), time.monotonic()
        proc.terminate()
        proc.wait()
        return (c1 - c0) / (t1 - t0)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("sprint")
    ap.add_argument("baseline", nargs="?")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--display")
    ap.add_argument("--cold-shaders", action="store_true", help="an empty driver shader cache for every first frame")
    ap.add_argument("--idle-runs", type=int, default=3, help="0 leaves the idle CPU out")
    a = ap.parse_args()
    builds = [("this", a.sprint)] + ([("baseline", a.baseline)] if a.baseline else [])
    xvfb = None
    display = a.display
    if not display:
        display, xvfb = start_xvfb()
    try:
        res = {name: {"launch": [], "own": [], "script": [], "idle": []} for name, _ in builds}
        for i in range(a.runs):
            # Alternated pair by pair, each pair in a different order, so drift on a shared
            # machine falls on both sides.
            order = builds if i % 2 == 0 else builds[::-1]
            for name, exe in order:
                launch, own = first_frame(exe, display, a.cold_shaders)
                res[name]["launch"].append(launch)
                res[name]["own"].append(own)
            for name, exe in order:
                res[name]["script"].append(script_start(exe))
        for i in range(a.idle_runs):
            for name, exe in (builds if i % 2 == 0 else builds[::-1]):
                res[name]["idle"].append(idle_cores(exe, display))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()

    rows = [("first frame from launch, ms", "launch"), ("first frame, game's figure, ms", "own"),
            ("headless script start to exit, ms", "script"), ("idle welcome screen, cores", "idle")]
    print(f"{'':38}" + "".join(f"{n:>22}" for n, _ in builds) + ("      ratio" if a.baseline else ""))
    for label, key in rows:
        if not res[builds[0][0]][key]:
            continue
        meds = [statistics.median(res[n][key]) for n, _ in builds]
        spans = [f"{statistics.median(res[n][key]):7.2f} ({min(res[n][key]):.0f}-{max(res[n][key]):.0f})"
                 if key != "idle" else f"{statistics.median(res[n][key]):7.2f} ({min(res[n][key]):.2f}-{max(res[n][key]):.2f})"
                 for n, _ in builds]
        line = f"{label:38}" + "".join(f"{s:>22}" for s in spans)
        if a.baseline and meds[1] > 0:
            line += f"   {meds[0] / meds[1]:8.2f}"
        print(line)
    print(f"medians of {a.runs} runs each ({a.idle_runs} for the idle CPU), alternated with the baseline")


if __name__ == "__main__":
    main()
