// The browser edition's figures, each beside its peer in the same run, as rows of bench/run's
// table: the page's size gzipped; load to the first key wait in headless Chromium (median of 10
// fresh contexts) beside a blank page loaded the same way; and a whole typed dialogue's time
// from a key press to the screen that answers it (median, p99) beside echoing the same keys
// into a plain text field. Both sides go through the same driver, so its own cost is in both.
//   node bench/web_page.js PAGE REPLIES
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

let chromium;
try {
  ({ chromium } = require(path.join(__dirname, "..", "tests", "web", "node_modules", "playwright-core")));
} catch (e) {
  console.log("| browser edition | skipped: no playwright-core (npm ci in tests/web) | |");
  process.exit(0);
}
const [pagePath, repliesPath] = process.argv.slice(2);
const CHROMIUM = process.env.NOCTURNE_CHROMIUM || "/usr/bin/chromium";

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

(async () => {
  const bytes = fs.readFileSync(pagePath);
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`| browser page index.html, bytes gzipped (plain) | ${(gzipped / 1024).toFixed(1)} KiB (${(bytes.length / 1024).toFixed(0)} KiB) | <= 160 KiB |`);

  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });
  const blank = path.join(os.tmpdir(), `nocturne-blank-${process.pid}.html`);
  fs.writeFileSync(blank, "<!doctype html><title>blank</title><input id=t>");

  // Load: from the navigation to the first wait for a key, in a fresh context each time.
  const loads = [], blanks = [];
  for (let i = 0; i < 10; ++i) {
    for (const [url, times, ready] of [
      ["file://" + pagePath, loads, () => window.nocturne && window.nocturne.waiting()],
      ["file://" + blank, blanks, () => document.readyState === "complete"]]) {
      const context = await browser.newContext();
      const page = await context.newPage();
      const start = performance.now();
      await page.goto(url);
      await page.waitForFunction(ready, null, { polling: "raf" });
      times.push(performance.now() - start);
      await context.close();
    }
  }
  console.log(`| browser: load to the first key wait / a blank page, median of 10 fresh contexts, ms | ${median(loads).toFixed(1)} / ${median(blanks).toFixed(1)} (${(median(loads) / median(blanks)).toFixed(1)}x) | |`);

  // Keys: the typical dialogue typed into the page, each key timed to the next key wait, and
  // the same keys typed into the blank page's field, each timed to its echo.
  const keys = [];
  for (const line of fs.readFileSync(repliesPath, "utf8").split("\n").slice(0, -1)) {
    keys.push(...line, "Enter");
  }
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto("file://" + pagePath);
  await page.waitForFunction(() => window.nocturne && window.nocturne.waiting());
  const perKey = [];
  for (let i = 0; i < keys.length; ++i) {
    const start = performance.now();
    await page.keyboard.press(keys[i]);
    await page.waitForFunction((n) => window.nocturne.status() !== null ||
      (window.nocturne.waiting() && window.nocturne.keyWaits() >= n), i + 2, { polling: "raf" });
    perKey.push(performance.now() - start);
  }
  const echo = await context.newPage();
  await echo.goto("file://" + blank);
  await echo.focus("#t");
  const perEcho = [];
  for (let i = 0; i < keys.length; ++i) {
    const start = performance.now();
    await echo.keyboard.press(keys[i] === "Enter" ? "x" : keys[i]);
    await echo.waitForFunction((n) => document.getElementById("t").value.length >= n, i + 1,
                               { polling: "raf" });
    perEcho.push(performance.now() - start);
  }
  console.log(`| browser: key to screen over a typed dialogue (${keys.length} keys), median / p99, ms; echo into a text field | ${median(perKey).toFixed(1)} / ${percentile(perKey, 99).toFixed(1)}; ${median(perEcho).toFixed(1)} / ${percentile(perEcho, 99).toFixed(1)} | |`);
  await browser.close();
  fs.rmSync(blank);
})().catch((e) => { console.error(e); process.exit(1); });
