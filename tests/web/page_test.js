// The browser edition in headless Chromium: the page opened from disk, whole dialogues typed key
// by key, and at every wait for a key the screen, the cursor and the colours compared with what
// the POSIX build shows at the same wait (page_reference); then the exit status, and each
// download byte for byte against the file the POSIX build wrote; then ?random, pasting, leaving
// mid-dialogue and the button for another character.
//   node page_test.js PAGE REFERENCE NOCTURNE DATA OUTPUT
// Exits 77 (skipped) when Chromium or the pinned playwright-core (npm ci here) is missing.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");

const CHROMIUM = process.env.NOCTURNE_CHROMIUM || "/usr/bin/chromium";
const [pagePath, reference, program, data, output] = process.argv.slice(2);
let chromium;
try {
  ({ chromium } = require("playwright-core"));
} catch (e) {
  console.log("skipped: playwright-core is not installed (npm ci in tests/web)");
  process.exit(77);
}
if (!fs.existsSync(CHROMIUM)) {
  console.log(`skipped: no Chromium at ${CHROMIUM}`);
  process.exit(77);
}
fs.mkdirSync(output, { recursive: true });

// A reply file as typed: each character, then Enter.
function typedReplies(lines) {
  const events = [];
  for (const line of lines) {
    for (const ch of line) events.push("t:" + ch);
    events.push(":Enter");
  }
  return events;
}
function replies(name) {
  const lines = fs.readFileSync(path.join(data, "full_runs", name + ".replies"), "utf8").split("\n");
  lines.pop();
  return lines;
}

// Every editing key at the name question, each pressed where it changes something; the keys
// that edit nothing (function keys, Alt combinations, Ctrl+Z) beep or do nothing.
const editingKeys = [
  ..."Mira".split("").map((c) => "t:" + c), ":ArrowLeft", ":ArrowLeft", ":Insert", "t:x",
  ":Insert", "t:y", ":Home", ":Delete", ":End", ":Backspace", "c:ArrowLeft", "t:z",
  "c:ArrowRight", ":Tab", "t:q", ":Escape", ..."Ana ïs".split("").map((c) => "t:" + c),
  "c:ArrowLeft", "c:End", "t:\u00e9", "t:\u0107", ":ArrowRight", ":ArrowRight", ":ArrowUp",
  ":ArrowDown", ":F1", "a:x", "c:z", ":Enter",
];

const typical = replies("typical");
const cases = [
  { name: "typical", events: typedReplies(typical) },
  { name: "all_enter", events: typedReplies(replies("all_enter")) },
  { name: "malkavian", events: typedReplies(replies("malkavian")) },
  { name: "editing_keys", events: [...editingKeys, ...typedReplies(replies("all_enter").slice(1))] },
  // Ctrl+C in the middle of the Attributes: the break, and status 0.
  { name: "break", events: [...typedReplies(typical.slice(0, 20)), "t:1", "c:c", ":Enter"] },
  { name: "non_ascii_save", events: typedReplies([...typical.slice(0, -1), "Schön"]) },
  { name: "seed", query: "?seed=12345", options: ["--seed=12345"],
    events: typedReplies(replies("all_enter")) },
];

function pressFor(event) {
  const colon = event.indexOf(":");
  const modifiers = event.slice(0, colon), key = event.slice(colon + 1);
  if (modifiers === "t") return { type: key };
  const prefix = (modifiers.includes("c") ? "Control+" : "") + (modifiers.includes("a") ? "Alt+" : "");
  return { press: prefix + key };
}

function firstDifference(expected, seen) {
  if (JSON.stringify(expected.cursor) !== JSON.stringify(seen.cursor))
    return `cursor ${JSON.stringify(seen.cursor)}, expected ${JSON.stringify(expected.cursor)}`;
  for (let r = 0; r < 25; ++r) {
    if (expected.rows[r] !== seen.rows[r])
      return `row ${r + 1}:\n  seen     "${seen.rows[r]}"\n  expected "${expected.rows[r]}"`;
    if (JSON.stringify(expected.colours[r]) !== JSON.stringify(seen.colours[r]))
      return `row ${r + 1}'s colours: ${seen.colours[r]}, expected ${expected.colours[r]}`;
  }
  return null;
}

const shown = () => ({
  rows: window.nocturne.screen(), cursor: window.nocturne.cursor(),
  colours: window.nocturne.colours(),
});

// Each file the POSIX build wrote into expectedFolder is offered, with the same bytes, and
// nothing else; the downloads are kept in folder beside them.
async function compareDownloads(page, folder, expectedFolder) {
  const problems = [];
  const names = await page.$$eval("#downloads a", (links) => links.map((a) => a.download));
  const wanted = fs.readdirSync(expectedFolder).sort();
  if (JSON.stringify([...names].sort()) !== JSON.stringify(wanted))
    problems.push(`downloads ${JSON.stringify(names)}, expected ${JSON.stringify(wanted)}`);
  for (const name of names) {
    const [download] = await Promise.all([page.waitForEvent("download"),
      page.click(`#downloads a[download="${name}"]`)]);
    const saved = path.join(folder, "downloaded-" + name);
    await download.saveAs(saved);
    const want = path.join(expectedFolder, name);
    if (!fs.existsSync(want) || !fs.readFileSync(saved).equals(fs.readFileSync(want)))
      problems.push(`download ${name} differs from the POSIX build's file`);
  }
  return problems;
}

async function runCase(browser, c) {
  const folder = path.join(output, c.name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(path.join(folder, "expected"), { recursive: true });
  const expectedFolder = path.join(folder, "expected");
  const options = [...(c.options || []),
    `--export=json:${expectedFolder}/character.json`,
    `--export=markdown:${expectedFolder}/character.md`,
    `--export=pdf:${expectedFolder}/character.pdf`];
  const expected = JSON.parse(execFileSync(reference, [expectedFolder, ...options],
    { input: c.events.join("\n") + "\n", maxBuffer: 1 << 28, stdio: ["pipe", "pipe", "pipe"] }).toString());

  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1100, height: 800 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto("file://" + pagePath + (c.query || ""));
  const problems = [];
  let waits = 0;
  for (;;) {
    await page.waitForFunction(
      (n) => window.nocturne && (window.nocturne.status() !== null ||
        (window.nocturne.waiting() && window.nocturne.keyWaits() >= n)),
      waits + 1, { timeout: 20000 });
    if (await page.evaluate(() => window.nocturne.status() !== null)) break;
    const seen = await page.evaluate(shown);
    const want = expected.waits[waits];
    const difference = want ? firstDifference(want, seen) : "a wait the POSIX build does not have";
    if (difference) {
      problems.push(`wait ${waits + 1}: ${difference}`);
      await page.screenshot({ path: path.join(folder, "difference.png") });
      break;
    }
    if (waits === 0 || waits === expected.waits.length - 5)
      await page.screenshot({ path: path.join(folder, `wait-${waits + 1}.png`) });
    if (waits >= c.events.length) { problems.push("the script ran out"); break; }
    const action = pressFor(c.events[waits]);
    if (action.type !== undefined) await page.keyboard.type(action.type);
    else await page.keyboard.press(action.press);
    ++waits;
  }
  if (!problems.length) {
    if (waits !== expected.waits.length)
      problems.push(`${waits} waits for a key, the POSIX build ${expected.waits.length}`);
    const status = await page.evaluate(() => window.nocturne.status());
    if (status !== expected.status)
      problems.push(`status ${status}, expected ${expected.status}; the page says: ` +
                    (await page.textContent("#messages")));
    const difference = firstDifference(expected.end, await page.evaluate(shown));
    if (difference) problems.push(`the last screen: ${difference}`);
    const ended = await page.textContent("#status");
    if (ended !== `The program has ended (status ${expected.status}).`)
      problems.push(`the page says "${ended}"`);
    await page.screenshot({ path: path.join(folder, "end.png"), fullPage: true });
    problems.push(...(await compareDownloads(page, folder, expectedFolder)));
  }
  problems.push(...errors.map((e) => "page error: " + e));
  await context.close();
  return problems;
}

// Options from the address the command line refuses: the command line's own message, status 2,
// and no dialogue.
async function badOption(browser) {
  let message = "";
  try {
    execFileSync(program, ["--seed=many"], { stdio: ["ignore", "ignore", "pipe"] });
  } catch (e) {
    message = e.stderr.toString().trimEnd();
  }
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto("file://" + pagePath + "?seed=many");
  await page.waitForFunction(() => window.nocturne && window.nocturne.status() !== null);
  const problems = [];
  const status = await page.evaluate(() => window.nocturne.status());
  if (status !== 2) problems.push(`status ${status}, expected 2`);
  const shownMessage = await page.textContent("#messages");
  if (shownMessage !== message) problems.push(`message "${shownMessage}", expected "${message}"`);
  const screen = await page.evaluate(() => window.nocturne.screen().join("").trim());
  if (screen !== "") problems.push("the dialogue started");
  await context.close();
  return problems;
}

// ?random with identity options: no question, and the character offered in the four formats,
// each the bytes of the same command line on the POSIX build.
async function randomPage(browser) {
  const folder = path.join(output, "random");
  fs.rmSync(folder, { recursive: true, force: true });
  const expectedFolder = path.join(folder, "expected");
  fs.mkdirSync(expectedFolder, { recursive: true });
  const options = ["--random", "--seed=5", "--name=Mira"];
  execFileSync(program, [...options, "--output=" + expectedFolder]);
  for (const format of ["json", "markdown", "pdf"])
    execFileSync(program, [...options, "--format=" + format, "--output=" + expectedFolder]);
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  await page.goto("file://" + pagePath + "?random&seed=5&name=Mira");
  await page.waitForFunction(() => window.nocturne && window.nocturne.status() !== null);
  const problems = [];
  const status = await page.evaluate(() => window.nocturne.status());
  if (status !== 0) problems.push(`status ${status}, expected 0`);
  problems.push(...(await compareDownloads(page, folder, expectedFolder)));
  await context.close();
  return problems;
}

// Pasted text is typed; leaving mid-dialogue asks first; after the break, the button starts the
// dialogue again on the page as it was loaded.
async function pasteLeaveAndAgain(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const problems = [];
  const dialogs = [];
  page.on("dialog", (d) => { dialogs.push(d.type()); d.dismiss(); });
  const waitFor = (n) => page.waitForFunction(
    (k) => window.nocturne && window.nocturne.waiting() && window.nocturne.keyWaits() >= k, n);
  await page.goto("file://" + pagePath);
  await waitFor(1);
  const first = await page.evaluate(() => window.nocturne.screen());
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData("text/plain", "Mira");
    document.getElementById("keys").dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  });
  // Keys queued at once are read without a wait between them.
  const shows = (text) => page.waitForFunction((t) => window.nocturne.waiting() &&
    window.nocturne.screen().join("\n").includes(t), text, { timeout: 5000 }).then(() => true, () => false);
  if (!(await shows("? Mira"))) problems.push("the pasted name is not on the screen");
  const before = await page.evaluate(() => window.nocturne.keyWaits());
  await page.keyboard.press("Enter");
  await waitFor(before + 1);
  await page.close({ runBeforeUnload: true });
  await new Promise((resolve) => setTimeout(resolve, 300));
  if (!dialogs.includes("beforeunload")) problems.push("leaving mid-dialogue did not ask first");
  if (page.isClosed()) {
    problems.push("the page closed although leaving was refused");
    await context.close();
    return problems;
  }
  await page.click("#screen");
  await page.keyboard.press("Control+c");
  // The break drops the keys typed ahead of it: the Enter comes once it asks for one.
  if (!(await shows("Hit any key"))) problems.push("Ctrl+C did not break");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.nocturne.status() !== null);
  await page.click("#again");
  await page.waitForFunction(() => window.nocturne.status() === null && window.nocturne.waiting());
  const again = await page.evaluate(() => window.nocturne.screen());
  if (JSON.stringify(again) !== JSON.stringify(first))
    problems.push("another character does not start from the first question");
  await context.close();
  return problems;
}

(async () => {
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });
  let failed = 0;
  const only = process.env.NOCTURNE_WEB_CASE;
  for (const c of cases) {
    if (only && c.name !== only) continue;
    const problems = await runCase(browser, c);
    console.log(`${problems.length ? "FAIL" : "ok  "} ${c.name} (${c.events.length} keys)`);
    for (const p of problems) console.log("     " + p);
    failed += problems.length ? 1 : 0;
  }
  const others = { bad_option: badOption, random: randomPage, paste_leave_again: pasteLeaveAndAgain };
  for (const [name, check] of Object.entries(others)) {
    if (only && only !== name) continue;
    const problems = await check(browser);
    console.log(`${problems.length ? "FAIL" : "ok  "} ${name}`);
    for (const p of problems) console.log("     " + p);
    failed += problems.length ? 1 : 0;
  }
  await browser.close();
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(1); });
