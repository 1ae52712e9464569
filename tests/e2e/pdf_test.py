#!/usr/bin/python3
# The PDF sheets read back by the tools a user has: qpdf checks the structure, pdfinfo the
# pages and their size, pdffonts the fonts, and pdftotext -layout the text layer, which must
# hold every field of the character's JSON export and each rating as its dots. Also the paper
# settings, the roster, the golden PDF of a fixed seed and the bad --paper.
# Run by CTest as: pdf_test.py PROGRAM DATA_FOLDER
# Exits 77 (skipped) without qpdf and poppler-utils.
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = ["qpdf", "pdfinfo", "pdffonts", "pdftotext"]
if any(shutil.which(tool) is None for tool in TOOLS):
    print("SKIP: qpdf or poppler-utils is not installed")
    sys.exit(77)

PROGRAM = str(pathlib.Path(sys.argv[1]).resolve())
DATA = pathlib.Path(sys.argv[2]).resolve()
FILLED, EMPTY = "\u25cf", "\u25cb"
A4, LETTER = "595.28 x 841.89", "612 x 792"


def environment(**settings):
    """The test's environment without the paper and date settings, plus the ones given."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("PAPERSIZE", "PAPERCONF", "SOURCE_DATE_EPOCH")}
    env["PAPERCONF"] = os.devnull  # the machine's /etc/papersize decides nothing here
    env.update(settings)
    return env


def run(arguments, stdin=b"", cwd=None, **settings):
    return subprocess.run([PROGRAM, *arguments], input=stdin, capture_output=True, cwd=cwd,
                          env=environment(**settings))


def pdf_of(arguments, **settings):
    done = run(arguments, **settings)
    assert done.returncode == 0, done.stderr
    return done.stdout


def tool(name, pdf, *options):
    with tempfile.NamedTemporaryFile(suffix=".pdf") as file:
        file.write(pdf)
        file.flush()
        args = [name, *options, file.name] + (["-"] if name == "pdftotext" else [])
        done = subprocess.run(args, capture_output=True)
    return done


def text_of(pdf):
    done = tool("pdftotext", pdf, "-layout")
    assert done.returncode == 0, done.stderr
    return done.stdout.decode("utf-8")


def info_of(pdf):
    done = tool("pdfinfo", pdf)
    assert done.returncode == 0, done.stderr
    return dict(line.split(":", 1) for line in done.stdout.decode().splitlines() if ":" in line)


def dots(rating, least):
    filled = min(int(rating), 20) if rating >= 1 else 0
    return FILLED * filled + EMPTY * (max(least, filled) - filled)


class Checks(unittest.TestCase):
    def assert_sound(self, pdf, pages, size):
        check = tool("qpdf", pdf, "--check")
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn(b"No syntax or stream encoding errors", check.stdout)
        info = info_of(pdf)
        self.assertEqual(info["Pages"].strip(), str(pages))
        self.assertTrue(info["Page size"].strip().startswith(size), info["Page size"])
        fonts = tool("pdffonts", pdf).stdout.decode()
        self.assertRegex(fonts, r"\nHelvetica +Type 1 +WinAnsi")
        self.assertRegex(fonts, r"\nHelvetica-Bold +Type 1 +WinAnsi")
        self.assertRegex(fonts, r"Type 3 +Custom +yes +no +yes")  # with its ToUnicode map

    def rating_shown(self, text, name, rating, least=5):
        row = re.escape(name) + r" +" + ("" if rating == int(rating) and 0 <= rating <= 20
                                         else re.escape(f"{rating:g}") + " +")
        self.assertRegex(text, row + dots(rating, least) + r"(?![\u25cf\u25cb])", name)

    def assert_holds(self, text, character):
        """Every field of a JSON export in the page's text, each rating as its dots."""
        for key, label in [("name", "Name:"), ("player", "Player:"), ("chronicle", "Chronicle:"),
                           ("haven", "Haven:"), ("concept", "Concept:"), ("age", "Age:"),
                           ("sex", "Sex:"), ("nature", "Nature:"), ("demeanor", "Demeanor:")]:
            value = character[key]
            self.assertRegex(text, re.escape(label) + (" " + re.escape(value) if value else ""))
        self.assertIn("Clan: " + character["clan"]["name"], text)
        self.assertIn(f"Generation: {character['generation']:g}", text)
        for groups in (character["attributes"], character["abilities"]):
            for ratings in groups.values():
                for name, rating in ratings.items():
                    self.rating_shown(text, name, rating)
        for group in ("disciplines", "backgrounds", "virtues"):
            for name, rating in character[group].items():
                self.rating_shown(text, name, rating)
        self.rating_shown(text, character["road"]["name"], character["road"]["rating"], 10)
        self.assertIn(dots(character["willpower"], 10), text)
        if character["derangement"]:
            self.assertIn(character["derangement"], text)


class GoldenRuns(Checks):
    def test_every_golden_run_exports_its_character(self):
        for name in ("typical", "all_enter", "malkavian"):
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                replies = (DATA / "full_runs" / f"{name}.replies").read_bytes()
                done = run(["--export", "pdf:out.pdf", "--export", "json:out.json"],
                           stdin=replies, cwd=folder, HOME=folder)
                self.assertEqual(done.returncode, 0, done.stderr)
                pdf = pathlib.Path(folder, "out.pdf").read_bytes()
                self.assert_sound(pdf, 1, A4)
                character = json.loads(pathlib.Path(folder, "out.json").read_text())
                self.assert_holds(text_of(pdf), character)

    def test_random_characters_hold_what_their_json_holds(self):
        for seed in (1, 2, 99, 4242, 16777215):
            with self.subTest(seed=seed):
                common = ["--random", "--seed", str(seed), "--count", "3"]
                characters = [json.loads(line) for line in
                              pdf_of(common + ["--format", "json"]).decode().splitlines()]
                with tempfile.TemporaryDirectory() as folder:
                    done = run(common + ["--format", "pdf", "--output", folder])
                    self.assertEqual(done.returncode, 0, done.stderr)
                    for k, character in enumerate(characters, 1):
                        pdf = pathlib.Path(folder, f"char{k}.pdf").read_bytes()
                        self.assert_sound(pdf, 1, A4)
                        self.assert_holds(text_of(pdf), character)

    def test_the_golden_pdf_of_a_fixed_seed(self):
        pdf = pdf_of(["--random", "--seed", "12345", "--name", "Ysolde", "--format", "pdf"])
        golden = DATA / "pdf" / "seed12345.pdf"
        if os.environ.get("NOCTURNE_UPDATE_GOLDENS") == "1":
            golden.write_bytes(pdf)
        self.assertEqual(pdf, golden.read_bytes(), "differs from tests/data/pdf/seed12345.pdf")


class Roster(Checks):
    def test_a_roster_page_then_a_page_each(self):
        for count, paper, roster_pages, size in ((5, "a4", 1, A4), (60, "a4", 2, A4),
                                                 (60, "letter", 2, LETTER)):
            with self.subTest(count=count, paper=paper):
                common = ["--random", "--seed", "7", "--count", str(count), "--name", "Nn"]
                pdf = pdf_of(common + ["--format", "pdf", "--paper", paper])
                self.assert_sound(pdf, roster_pages + count, size)
                characters = [json.loads(line) for line in
                              pdf_of(common + ["--format", "json"]).decode().splitlines()]
                pages = text_of(pdf).split("\f")
                roster = "\n".join(pages[:roster_pages])
                self.assertIn(f"{count} characters", pages[0])
                if roster_pages > 1:
                    self.assertIn("Roster, continued", pages[1])
                for k, c in enumerate(characters, 1):
                    disciplines = ", ".join(f"{n} {v}" for n, v in c["disciplines"].items())
                    row = [str(k), "Nn", c["clan"]["name"], c["sex"], f"{c['generation']:g}",
                           c["nature"], c["demeanor"],
                           f"{c['road']['name']} {c['road']['rating']:g}", f"{c['willpower']:g}"]
                    # A long list of Disciplines takes two lines: the first above the row's.
                    found = re.search(r"\n *(.*)\n *" + r" +".join(map(re.escape, row)) +
                                      r" +(.*)\n", roster)
                    self.assertIsNotNone(found, row)
                    self.assertIn(disciplines, (found.group(2), found.group(1) + " " + found.group(2)))
                for k, character in enumerate(characters):
                    self.assert_holds(pages[roster_pages + k], character)


class Paper(Checks):
    def test_the_paper_chosen(self):
        with tempfile.NamedTemporaryFile("w", suffix=".papersize") as conf:
            conf.write("# the paper\n\n  Letter  \n")
            conf.flush()
            cases = [
                ([], {}, A4),
                (["--paper", "letter"], {}, LETTER),
                ([], {"PAPERSIZE": "letter"}, LETTER),
                ([], {"PAPERSIZE": "A4", "PAPERCONF": conf.name}, A4),
                ([], {"PAPERCONF": conf.name}, LETTER),
                ([], {"PAPERSIZE": "legal", "PAPERCONF": conf.name}, LETTER),
                ([], {"PAPERSIZE": "legal"}, A4),
                (["--paper=a4"], {"PAPERSIZE": "letter"}, A4),
            ]
            for options, settings, size in cases:
                with self.subTest(options=options, settings=settings):
                    pdf = pdf_of(["--random", "--seed=3", "--format=pdf", *options], **settings)
                    self.assert_sound(pdf, 1, size)

    def test_a_paper_we_have_not_is_refused(self):
        done = run(["--random", "--format", "pdf", "--paper", "b5"])
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr.decode(),
                         "nocturne: invalid paper 'b5' (a4 or letter)\nTry 'nocturne --help'.\n")


    def test_an_export_into_a_missing_folder_is_refused_before_the_dialogue(self):
        with tempfile.TemporaryDirectory() as folder:
            done = run(["--export", "pdf:missing/x.pdf"], stdin=b"Ann\n", cwd=folder, HOME=folder)
            self.assertEqual(done.returncode, 2)
            self.assertEqual(done.stdout, b"")  # not one question asked
            self.assertIn("missing/x.pdf", done.stderr.decode())


class Bytes(Checks):
    def test_the_same_character_gives_the_same_bytes_and_a_date_only_when_asked(self):
        options = ["--random", "--seed", "5", "--format", "pdf"]
        first, second = pdf_of(options), pdf_of(options)
        self.assertEqual(first, second)
        self.assertNotIn(b"CreationDate", first)
        dated = pdf_of(options, SOURCE_DATE_EPOCH="951825600")
        self.assertIn(b"/CreationDate (D:20000229120000Z)", dated)
        self.assertIn("2000", info_of(dated)["CreationDate"])

    def test_every_letter_of_code_page_437(self):
        latin = "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜáíóúñÑªºßƒ"
        greek = "αΓπΣσµτΦΘΩδφε"
        name, player, haven = latin[:31], latin[31:] + greek, "∞∩≡≥≤⌠⌡≈√±÷°²"
        pdf = pdf_of(["--random", "--seed=9", "--format=pdf", "--name", name, "--player", player,
                      "--haven", haven])
        text = text_of(pdf)
        for label, value in (("Name:", name), ("Player:", player), ("Haven:", haven)):
            self.assertIn(f"{label} {value}", text)
        self.assertEqual(info_of(pdf)["Title"].strip(), name)
        self.assertRegex(tool("pdffonts", pdf).stdout.decode(), r"\nSymbol +Type 1 +Symbol +no +no +yes")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
