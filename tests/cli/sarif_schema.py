#!/usr/bin/env python3
"""rtcw-arena's --format=sarif holds against the official SARIF 2.1.0 JSON schema, on a run that has
findings in an arena file and in an archive's entries, and a path that cannot be read; and the log
is the one run of rtcw-arena with a rule for each code and the builds of each finding.

Usage: sarif_schema.py PROGRAM SCHEMA"""

import json
import os
import subprocess
import sys
import tempfile
import zipfile

import jsonschema

program, schema_path = sys.argv[1], sys.argv[2]
if not os.path.exists(schema_path):
    sys.exit(f"FAIL: no SARIF schema at {schema_path}: scripts/setup unpacks it "
             "(scripts/packages-npm.txt)")
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)

with tempfile.TemporaryDirectory() as folder:
    arena = os.path.join(folder, "bad.arena")
    with open(arena, "wb") as f:
        f.write(b'{\r\nmap "my beach"\r\nlongname "Omaha; Dawn"\r\ntype "wolfpc"\r\n}\r\n')
    pk3 = os.path.join(folder, "mp_forest.pk3")
    with zipfile.ZipFile(pk3, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("maps/mp_forest.bsp", "IBSP")
        z.writestr("scripts/mp_forest.arena", '{ map "mp_lake" longname "Lake" type "wolfmp" }')
        z.writestr("scripts/mp_lake.arena", '{ map "mp_lake" longname "Lake" type "wolfmp" }')
    missing = os.path.join(folder, "missing \u00e9.arena")
    run = subprocess.run([program, "check", "--format=sarif", arena, pk3, missing],
                         capture_output=True, check=False)
    if run.returncode != 2:
        sys.exit(f"FAIL: exit status {run.returncode}, not 2 for an unreadable path\n"
                 f"{run.stderr.decode()}")
    log = json.loads(run.stdout)

jsonschema.Draft4Validator.check_schema(schema)
errors = sorted(jsonschema.Draft4Validator(schema).iter_errors(log), key=str)
if errors:
    sys.exit("FAIL: the SARIF log breaks the schema:\n" +
             "\n".join(f"  {list(e.absolute_path)}: {e.message}" for e in errors[:20]))

failures = []
def expect(condition, what):
    if not condition:
        failures.append(what)

expect(log["version"] == "2.1.0" and len(log["runs"]) == 1, "one run of SARIF 2.1.0")
run = log["runs"][0]
driver = run["tool"]["driver"]
expect(driver["name"] == "rtcw-arena", "the tool is rtcw-arena")
explained = subprocess.run([program, "explain"], capture_output=True, check=True, text=True)
codes = [line.split()[0] for line in explained.stdout.splitlines()]
expect([rule["id"] for rule in driver["rules"]] == codes, "one rule for each code, in order")
expect(all(rule["help"]["text"].startswith("What the game does: ") for rule in driver["rules"]),
       "each rule's help is its explanation")
found = {result["ruleId"] for result in run["results"]}
expect({"AR209", "AR204", "AR212", "AR210"} <= found, f"the findings of the run, not {found}")
for result in run["results"]:
    expect(driver["rules"][result["ruleIndex"]]["id"] == result["ruleId"], "ruleIndex")
    expect(result["properties"]["builds"] == ["retail", "iortcw", "iortcw-arm"],
           "the builds a finding holds for")
entry = next(r for r in run["results"] if r["ruleId"] == "AR210")
location = entry["locations"][0]["physicalLocation"]["artifactLocation"]
artifact = run["artifacts"][location["index"]]
expect(location["uri"] == "scripts/mp_forest.arena"
       and run["artifacts"][artifact["parentIndex"]]["location"]["uri"].endswith("mp_forest.pk3"),
       "an archive's entry is an artifact inside the archive's")
twice = next(r for r in run["results"] if r["ruleId"] == "AR313")
expect(twice["relatedLocations"][0]["physicalLocation"]["artifactLocation"]["uri"]
       == "scripts/mp_forest.arena", "a finding that names another place links it")
notifications = run["invocations"][0]["toolExecutionNotifications"]
expect(not run["invocations"][0]["executionSuccessful"] and len(notifications) == 1
       and notifications[0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]
       .endswith("missing%20%C3%A9.arena"), "the unreadable path, its URI percent-encoded")
if failures:
    sys.exit("FAIL: " + "; ".join(failures))
print(f"PASS: {len(run['results'])} results and {len(driver['rules'])} rules hold against "
      f"{os.path.basename(schema_path)}")
