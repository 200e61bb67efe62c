#!/usr/bin/env python3
"""Turns the benchmarks' JSON results into the one table that scripts/bench prints.

Usage: report.py [ENGINE_JSON] [WORKFLOWS_JSON]
Each figure is the best of the repeated runs: on a shared machine noise only ever slows a run down.
"""

import json
import sys
from collections import defaultdict

PEERS = ["rapidjson", "rapidjson_str", "nlohmann", "qt", "simdjson"]
# Parse plus compact write: Quorvel's throughput must reach this multiple of each peer's.
WRITE_GOALS = {"rapidjson": 1.1, "rapidjson_str": 1.0, "nlohmann": 3.0, "qt": 2.0}
TREE_GOAL = 4.0
ANALYSIS_GOAL, REPLACEMENT_GOAL, LOGGING_GOAL = 1.5, 2.0, 3.0
# All profiles at once: analysis of one kind of name and Replace against their floors, peak heap against
# the largest file.
ALL_ANALYSIS_GOAL, ALL_REPLACE_GOAL, ALL_MEMORY_GOAL = 2.0, 1.5, 2.0
# Finding the renames made in OBS Studio and the analysis of all profiles, as at a start, against the analysis's floor.
ALL_RENAMES_GOAL = 2.0


def runs(path):
    with open(path) as f:
        data = json.load(f)
    best = {}
    # Memory is the most any round held, not the fastest round's.
    most = defaultdict(dict)
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        # Drop the settings Google Benchmark appends, such as "/iterations:1/repeats:3/real_time".
        name = b.get("run_name", b["name"]).split("/iterations:")[0].split("/repeats:")[0]
        if b.get("error_occurred"):
            best[name] = {"error": b.get("error_message", "failed")}
            continue
        for key, value in b.items():
            if key.endswith("peak_heap_bytes"):
                most[name][key] = max(value, most[name].get(key, 0))
        kept = best.get(name)
        if kept is None or ("error" not in kept and b["real_time"] < kept["real_time"]):
            best[name] = b
    for name, peaks in most.items():
        if "error" not in best[name]:
            best[name] = dict(best[name], **{"most_" + key: value for key, value in peaks.items()})
    return data.get("context", {}), best


def mark(ok):
    return "met" if ok else "MISSED"


def engine_table(best):
    order = {}
    table = defaultdict(dict)
    for name, b in best.items():
        _, doc, op, lib = name.split("/")
        # Registration order, also when the rounds ran interleaved in random order.
        order[doc] = min(order.get(doc, float("inf")), b.get("family_index", float("inf")))
        table[(doc, lib)][op] = b
    docs = sorted(order, key=lambda doc: order[doc])
    goals = []
    print("Engine: MB/s (of CPU time) of document bytes (parse from a UTF-8 buffer; parse plus compact write to UTF-8),")
    print("tree bytes per document byte, and Quorvel's throughput as a multiple of each library's")
    print()
    print(f"{'document':<14}{'library':<14}{'parse MB/s':>11}{'p+w MB/s':>10}{'tree B/B':>9}{'peak B/B':>9}"
          f"{'Q/lib parse':>12}{'Q/lib p+w':>10}")
    for doc in docs:
        q = table[(doc, "quorvel")]

        def mbs(entry, op):
            b = entry.get(op)
            if b is None:
                return None
            if "error" in b:
                return None
            return b["bytes_per_second"] / 1e6

        for lib in ["quorvel", "quorvel_u16"] + PEERS:
            e = table.get((doc, lib))
            if not e:
                continue
            p, w = mbs(e, "parse"), mbs(e, "parse_write")
            pb = e.get("parse", {})
            tree = pb.get("own_tree_per_byte", pb.get("tree_per_byte"))
            qp, qw = mbs(q, "parse"), mbs(q, "parse_write")
            peer = not lib.startswith("quorvel")
            rp = qp / p if peer and p and qp else None
            rw = qw / w if peer and w and qw else None
            failed = {op: "error" in e[op] for op in e}
            cells = [f"{p:11.1f}" if p is not None else f"{'failed' if failed.get('parse') else '-':>11}"]
            cells.append(f"{w:10.1f}" if w is not None else f"{'failed' if failed.get('parse_write') else '-':>10}")
            peak = pb.get("peak_per_byte")
            cells.append(f"{tree:9.2f}" if tree is not None else f"{'-':>9}")
            cells.append(f"{peak:9.2f}" if peak is not None else f"{'-':>9}")
            cells.append(f"{rp:11.2f}x" if rp is not None else f"{'':>12}")
            cells.append(f"{rw:9.2f}x" if rw is not None else f"{'':>10}")
            print(f"{doc if lib == 'quorvel' else '':<14}{lib:<14}" + "".join(cells))
            if lib in WRITE_GOALS and rw is not None:
                goals.append((f"parse+write {doc}: >= {WRITE_GOALS[lib]:g}x {lib}", rw, rw >= WRITE_GOALS[lib]))
            if lib == "quorvel" and tree is not None:
                goals.append((f"tree memory {doc}: <= {TREE_GOAL:g} B/B", tree, tree <= TREE_GOAL))
    print()
    print("tree B/B: Quorvel's is what its document's arena holds (AllocatedBytes), the others' the heap bytes")
    print("their parsed tree keeps; peak B/B: the most heap bytes held at once during the parse, all included")
    print("(counted by wrapping malloc). rapidjson runs with its defaults (Document::Parse, numbers to double,")
    print("Writer); rapidjson_str keeps numbers as strings and quotes them on writing. simdjson only parses,")
    print("into a reused parser, as the ceiling. quorvel parses the UTF-8 bytes")
    print("directly (ParseJSONBytes, ToUtf8); quorvel_u16 goes through the decoded UTF-16 text (DecodeJSONFileBytes,")
    print("ParseJSONValue, ToString, then UTF-8), the path ReadJSONFileText and WriteJSONFileText take.")
    return goals


def restore_table(best):
    goals = []
    rows = sorted({int(name.split("/")[1]) for name in best if name.startswith("restore/")})
    if not rows:
        return goals
    print()
    print("Restore of a folder where every file differs from the backup, against cp -a of the backup followed by")
    print("sync: ms of wall time, best run; peak heap of the restore against the tree's size")
    print()
    print(f"{'files':>6}{'tree MB':>9}{'restore':>9}{'cp+sync':>9}{'ratio':>7}{'peak MB':>9}{'peak/tree':>10}")
    for files in rows:
        run, floor = best.get(f"restore/{files}/log_off"), best.get(f"restore/{files}/floor_cp_sync")
        if run is None or floor is None or "error" in run or "error" in floor:
            print(f"{files:>6}  failed: {(run or {}).get('error', '')} {(floor or {}).get('error', '')}")
            continue
        ratio = run["real_time"] / floor["real_time"]
        tree, peak = run["tree_MB"], run["peak_heap_MB"]
        print(f"{files:>6}{tree:>9.1f}{run['real_time']:>9.0f}{floor['real_time']:>9.0f}{ratio:>7.2f}"
              f"{peak:>9.1f}{peak / tree:>10.2f}")
        goals.append((f"restore of {files} differing files at most 5x cp -a + sync", ratio, ratio <= 5))
        goals.append((f"restore of {files} files peak heap at most 1.5x the tree", peak / tree, peak / tree <= 1.5))
    return goals


def workflow_table(best, context):
    sizes = sorted({int(name.split("/")[1]) for name in best if name.startswith("workflow/")})

    def ms(size, name, kind="real_time"):
        b = best.get(f"workflow/{size}/{name}")
        if b is None or "error" in b:
            return None
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        return b[kind] * scale

    def cpu(size, name):
        return ms(size, name, "cpu_time")

    goals = []
    print()
    print("Workflows through the real window (headless): ms of wall time, best of the repeated runs; the ratios")
    print("also on CPU time (user + system, all threads), which other load on the machine disturbs less")
    print()
    print(f"{'files':>6}  {'workflow':<12}{'log off':>9}{'log on':>9}{'floor':>9}{'off/floor':>10}"
          f"{'on/floor':>9}{'on/off':>8}{'CPU off/floor':>14}{'CPU on/off':>11}   floor")
    for size in sizes:
        copy, rewrite, flushed = ms(size, "backup/floor"), ms(size, "rewrite/floor"), ms(size, "rewrite/floor_flushed")
        floors = {
            "discovery": (ms(size, "discovery/floor"), "list + read the manifests"),
            "analysis": (ms(size, "analysis/floor"), "list + read the profile's JSON files"),
            "replacement": ((copy + flushed) if copy is not None and flushed is not None else None,
                            "copy the tree + read and safely rewrite each JSON file"),
        }
        cpu_copy, cpu_flushed = cpu(size, "backup/floor"), cpu(size, "rewrite/floor_flushed")
        cpu_floors = {
            "discovery": cpu(size, "discovery/floor"),
            "analysis": cpu(size, "analysis/floor"),
            "replacement": cpu_copy + cpu_flushed if cpu_copy is not None and cpu_flushed is not None else None,
        }
        for workflow, (floor, what) in floors.items():
            off, on = ms(size, f"{workflow}/log_off"), ms(size, f"{workflow}/log_on")
            c_off, c_on, c_floor = cpu(size, f"{workflow}/log_off"), cpu(size, f"{workflow}/log_on"), cpu_floors[workflow]
            c_r_off = c_off / c_floor if c_off and c_floor else None
            c_r_log = c_on / c_off if c_on and c_off else None

            def cell(v, width, fmt):
                return format(v, fmt).rjust(width) if v is not None else "failed".rjust(width)

            r_off = off / floor if off and floor else None
            r_on = on / floor if on and floor else None
            r_log = on / off if on and off else None
            print(f"{size:>6}  {workflow:<12}{cell(off, 9, '.1f')}{cell(on, 9, '.1f')}{cell(floor, 9, '.1f')}"
                  f"{cell(r_off, 9, '.2f')}x{cell(r_on, 8, '.2f')}x{cell(r_log, 7, '.2f')}x"
                  f"{cell(c_r_off, 13, '.2f')}x{cell(c_r_log, 10, '.2f')}x   {what}")
            for name in (f"{workflow}/log_off", f"{workflow}/log_on"):
                b = best.get(f"workflow/{size}/{name}")
                if b and "error" in b:
                    print(f"{'':>8}{name} failed: {b['error']}")
            if size == max(sizes) and workflow == "analysis":
                goals.append((f"analysis {size} files, log off: <= {ANALYSIS_GOAL:g}x floor", r_off,
                              r_off is not None and r_off <= ANALYSIS_GOAL))
                goals.append((f"analysis {size} files, log on: <= {LOGGING_GOAL:g}x log off", r_log,
                              r_log is not None and r_log <= LOGGING_GOAL))
            if size == max(sizes) and workflow == "replacement":
                goals.append((f"replacement {size} files, log off: <= {REPLACEMENT_GOAL:g}x floor", r_off,
                              r_off is not None and r_off <= REPLACEMENT_GOAL))
        if copy is not None and rewrite is not None and flushed is not None:
            print(f"{'':>8}floor parts: tree copy {copy:.1f} ms, rewrite {rewrite:.1f} ms "
                  f"(with a flush to disk per file {flushed:.1f} ms)")
    return goals


def renames_rows(best, size, ms, ratio, cell, get, floor, c_floor):
    """Finding what was renamed in OBS Studio, alone and added to the analysis of all profiles, as at a start."""
    name = "obs_renames/log_off"
    if f"all_profiles/{size}/{name}" not in best:
        return []  # the results of a run made before this row
    t, c = ms(size, name), ms(size, name, "cpu_time")
    analysis, c_analysis = ms(size, "analysis/log_off"), ms(size, "analysis/log_off", "cpu_time")
    both = t + analysis if t is not None and analysis is not None else None
    c_both = c + c_analysis if c is not None and c_analysis is not None else None
    run = get(size, name)
    collections = run["collection_bytes"] / 1024 if run else None
    print(f"{size:>6}  {'obs_renames':<15}{cell(t, 9, '.1f')}{cell(floor, 9, '.1f')}{cell(ratio(t, floor), 8, '.2f', 'x')}"
          f"{'':>7}{cell(ratio(c, c_floor), 10, '.2f', 'x')}{'':>28}   10 OBS collections of 500 sources "
          f"({cell(collections, 0, '.0f')} KB) against Quorvel's record")
    r = ratio(both, floor)
    print(f"{size:>6}  {'analysis+renames':<15}{cell(both, 9, '.1f')}{cell(floor, 9, '.1f')}{cell(r, 8, '.2f', 'x')}"
          f"{ALL_RENAMES_GOAL:>6g}x{cell(ratio(c_both, c_floor), 10, '.2f', 'x')}{'':>28}   the analysis's floor")
    failed = best[f"all_profiles/{size}/{name}"]
    if "error" in failed:
        print(f"{'':>8}obs_renames failed: {failed['error']}")
    return [(f"all profiles, {size} files: analysis + OBS renames <= {ALL_RENAMES_GOAL:g}x the analysis's floor", r,
             r is not None and r <= ALL_RENAMES_GOAL)]


def all_profiles_table(best):
    goals = []
    sizes = sorted({int(name.split("/")[1]) for name in best if name.startswith("all_profiles/")})
    if not sizes:
        return goals

    def get(size, name):
        b = best.get(f"all_profiles/{size}/{name}")
        return None if b is None or "error" in b else b

    def ms(size, name, kind="real_time"):
        b = get(size, name)
        if b is None:
            return None
        return b[kind] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]

    def ratio(a, b):
        return a / b if a is not None and b else None

    def cell(v, width, fmt, suffix=""):
        return (format(v, fmt) + suffix).rjust(width) if v is not None else "failed".rjust(width)

    print()
    print("All profiles of a ProfilesV3 folder at once, through the real window (headless, logging off): ms of")
    print("wall time, best run, against its floor in the same run (ratio also on CPU time, all threads); the most heap any")
    print("run of the workflow held at once, above what the window held before, against the largest JSON file.")
    print("analysis and replace: scene collection names; analysis_scene and replace_scene: scene names, in OBS")
    print("Studio's collection chosen; each kind beside the same floor")
    print()
    print(f"{'files':>6}  {'workflow':<15}{'ms':>9}{'floor':>9}{'ratio':>8}{'goal':>7}{'CPU ratio':>10}"
          f"{'peak KB':>9}{'file KB':>9}{'peak/file':>10}   floor")
    for size in sizes:
        copy, flushed = ms(size, "backup/floor"), ms(size, "rewrite/floor_flushed")
        c_copy, c_flushed = ms(size, "backup/floor", "cpu_time"), ms(size, "rewrite/floor_flushed", "cpu_time")
        analysis = (ms(size, "analysis/floor"), ms(size, "analysis/floor", "cpu_time"), ALL_ANALYSIS_GOAL,
                    "list + read every JSON file")
        replace = (copy + flushed if copy is not None and flushed is not None else None,
                   c_copy + c_flushed if c_copy is not None and c_flushed is not None else None, ALL_REPLACE_GOAL,
                   "copy the folder + read and safely rewrite every JSON file")
        rows = [("analysis",) + analysis, ("analysis_scene",) + analysis, ("replace",) + replace,
                ("replace_scene",) + replace]
        for workflow, floor, c_floor, goal, what in rows:
            if workflow.endswith("_scene") and f"all_profiles/{size}/{workflow}/log_off" not in best:
                continue  # the results of a run made before the scene rows
            run = get(size, f"{workflow}/log_off")
            t, c = ms(size, f"{workflow}/log_off"), ms(size, f"{workflow}/log_off", "cpu_time")
            r, cr = ratio(t, floor), ratio(c, c_floor)
            peak = run["most_peak_heap_bytes"] / 1024 if run else None
            largest = run["largest_file_bytes"] / 1024 if run else None
            mem = ratio(peak, largest)
            print(f"{size:>6}  {workflow:<15}{cell(t, 9, '.1f')}{cell(floor, 9, '.1f')}{cell(r, 8, '.2f', 'x')}"
                  f"{goal:>6g}x{cell(cr, 10, '.2f', 'x')}{cell(peak, 9, '.1f')}{cell(largest, 9, '.1f')}"
                  f"{cell(mem, 10, '.2f', 'x')}   {what}")
            failed = best.get(f"all_profiles/{size}/{workflow}/log_off")
            if failed and "error" in failed:
                print(f"{'':>8}{workflow} failed: {failed['error']}")
            if run and "most_first_peak_heap_bytes" in run:
                first = run["most_first_peak_heap_bytes"] / 1024
                print(f"{'':>8}{workflow}: the first one in a fresh window (its lists empty before) peaked at "
                      f"{first:.1f} KB, {first / largest:.2f}x the largest file")
            goals.append((f"all profiles, {size} files: {workflow} <= {goal:g}x its floor", r,
                          r is not None and r <= goal))
            goals.append((f"all profiles, {size} files: {workflow} peak heap < {ALL_MEMORY_GOAL:g}x the largest file",
                          mem, mem is not None and mem < ALL_MEMORY_GOAL))
        goals += renames_rows(best, size, ms, ratio, cell, get, analysis[0], analysis[1])
        rewrite = ms(size, "rewrite/floor")
        if copy is not None and rewrite is not None and flushed is not None:
            print(f"{'':>8}floor parts: folder copy {copy:.1f} ms, rewrite {rewrite:.1f} ms "
                  f"(with a flush to disk per file {flushed:.1f} ms)")
    return goals


def machine():
    cpu, cores, memory = "?", 0, "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    cores += 1
        with open("/proc/meminfo") as f:
            memory = f"{int(f.readline().split()[1]) / 1024 / 1024:.1f} GiB"
    except OSError:
        pass
    return f"Machine: {cores} x {cpu}, {memory} memory"


def main():
    # Each file is the engine's or the workflows', told by its benchmarks' names.
    results = [runs(path) for path in sys.argv[1:]]
    engine = next((r for r in results if any(name.startswith("engine/") for name in r[1])), None)
    workflows = next((r for r in results if r is not engine), None)
    context = (engine or workflows)[0]
    print(f"{machine()}; {context.get('mhz_per_cpu', '?')} MHz, run {context.get('date', '?')}")
    print()
    goals = engine_table(engine[1]) if engine else []
    if workflows:
        if any(name.startswith("workflow/") for name in workflows[1]):
            goals += workflow_table(workflows[1], workflows[0])
        goals += all_profiles_table(workflows[1])
        goals += restore_table(workflows[1])
    print()
    print("Goals")
    for text, value, ok in goals:
        shown = f"{value:.2f}" if value is not None else "-"
        print(f"  {mark(ok):<7}{text}  (measured {shown})")


if __name__ == "__main__":
    main()
