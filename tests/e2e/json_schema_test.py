#!/usr/bin/python3
# Validates the JSON the program writes against doc/nocturne-character.schema.json: every
# golden run's export after the dialogue, and a batch of random characters (clan 11 among
# them). The schema must also refuse documents that break it, so that it says something.
# Run by CTest as: json_schema_test.py PROGRAM SCHEMA FULL_RUNS_FOLDER
# Exits 77 (skipped) without python3-jsonschema.
import copy
import json
import pathlib
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("SKIP: python3-jsonschema is not installed")
    sys.exit(77)

program, schema_path, runs = str(pathlib.Path(sys.argv[1]).resolve()), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
schema = json.loads(schema_path.read_text())
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []


def check(what, document):
    errors = sorted(validator.iter_errors(document), key=str)
    if errors:
        failures.append(f"{what}: {errors[0].message} at {list(errors[0].absolute_path)}")


documents = []
with tempfile.TemporaryDirectory() as folder:
    for replies in sorted(runs.glob("*.replies")):
        out = pathlib.Path(folder) / (replies.stem + ".json")
        with replies.open("rb") as stdin:
            run = subprocess.run([program, "--export", f"json:{out}"], stdin=stdin, cwd=folder,
                                 stdout=subprocess.DEVNULL, check=False)
        if run.returncode != 0 or not out.exists():
            failures.append(f"{replies.name}: status {run.returncode}, no export")
            continue
        text = out.read_text(encoding="utf-8")
        if text.count("\n") != 1 or not text.endswith("\n"):
            failures.append(f"{replies.name}: not one line")
        documents.append((replies.name, json.loads(text)))

batch = subprocess.run([program, "--random", "--seed", "1", "--count", "300", "--format", "json"],
                       capture_output=True, check=True, text=True)
lines = batch.stdout.splitlines()
if len(lines) != 300:
    failures.append(f"batch: {len(lines)} lines, not 300")
documents += [(f"batch character {k + 1}", json.loads(line)) for k, line in enumerate(lines)]
if not any(d["clan"]["number"] == 11 for _, d in documents):
    failures.append("no character of clan 11 among them")
for what, document in documents:
    check(what, document)

def strip_v2(document):
    """The version 1 document that a version 2 one contains."""
    for key in ("identity", "disciplineList", "backgroundList", "derangementText"):
        document.pop(key)
    document["road"].pop("number")
    document["road"].pop("text")


# Every document written is version 2; the version 1 inside it is still valid, and so is a
# version 2 document without a seed (a character read back from a sheet).
for what, document in documents[:3]:
    older = copy.deepcopy(document)
    strip_v2(older)
    older["version"] = 1
    check(what + " as version 1", older)
    check(what + " without a seed", dict(document, seed=None))
if any(d["version"] != 2 for _, d in documents):
    failures.append("a document not of version 2")

# Documents the schema must refuse.
sample = documents[0][1]
broken = {
    "without clan": lambda d: d.pop("clan"),
    "an unknown field": lambda d: d.update(extra=1),
    "a rating as text": lambda d: d["attributes"]["physical"].update(Strength="2"),
    "an Ability missing": lambda d: d["abilities"]["skills"].pop("Drive"),
    "a seed past 24 bits": lambda d: d.update(seed=16777216),
    "another version": lambda d: d.update(version=3),
    "a version 2 list missing": lambda d: d.pop("backgroundList"),
    "a Discipline slot too many": lambda d: d["disciplineList"].append(None),
    "a slot as a number": lambda d: d["backgroundList"].__setitem__(0, 1),
    "the Road's text missing": lambda d: d["road"].pop("text"),
    "version 1 with a null seed": lambda d: (d.update(version=1), strip_v2(d), d.update(seed=None)),
    "version 1 with a version 2 member": lambda d: (d.update(version=1), strip_v2(d), d.update(derangementText="")),
}
for what, change in broken.items():
    document = copy.deepcopy(sample)
    change(document)
    if validator.is_valid(document):
        failures.append(f"the schema accepts a document with {what}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(documents)} documents checked against {schema_path.name}")
sys.exit(1 if failures else 0)
