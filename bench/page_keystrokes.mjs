// Keystroke to frame in the workshop page, in Debian's chromium: the
// measurement of the page's browser test ("keystroke to frame on a 256-line
// definition"), made on texts the page was not written against and repeated
// in fresh browser contexts, since one run of 40 keystrokes says little.
//
//   node bench/page_keystrokes.mjs PAGE ROUNDS TEXT...
//
// For each text (its last line replaced by "mass 1", so that the car view's
// mass shows each keystroke): per round, a fresh context opens PAGE, the
// text replaces the editor's, and 40 keystrokes are typed at its end and
// timed (web/scripts/keystroke_timing.mjs). The caches are dropped before each
// round where this runs as root, so that no round finds the page warm.
import { execSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { basename } from "node:path";
import { pathToFileURL } from "node:url";
import { timeKeystrokes } from "../web/scripts/keystroke_timing.mjs";

const { chromium } = createRequire(new URL("../web/package.json", import.meta.url))("playwright-core");
const [page, rounds, ...texts] = process.argv.slice(2);
if (!page || !(Number(rounds) > 0) || texts.length === 0) {
  console.error("usage: node bench/page_keystrokes.mjs PAGE ROUNDS TEXT...");
  process.exit(2);
}

const STROKES = 40;
const root = process.getuid?.() === 0;

function definition(file) {
  const lines = readFileSync(file, "utf8").replaceAll("\r\n", "\n").replace(/\n$/, "").split("\n");
  return [...lines.slice(0, -1), "mass 1"].join("\n");
}

async function measure(browser, text) {
  if (root)
    execSync("sync; echo 3 > /proc/sys/vm/drop_caches");
  const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  const tab = await context.newPage();
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForFunction(() => performance.getEntriesByName("workshop-first-analysis").length > 0);
  const first = await tab.evaluate(() => performance.getEntriesByName("workshop-first-analysis")[0].startTime);
  await tab.getByRole("textbox", { name: "Car definition text" }).click();
  await tab.keyboard.press("Control+A");
  await tab.keyboard.press("Delete");
  await tab.keyboard.insertText(text);
  const mass = tab.getByRole("region", { name: "The car's values" }).getByRole("row")
    .filter({ has: tab.getByRole("rowheader", { name: /^mass(\s|$)/ }) }).getByRole("cell");
  const strokes = await timeKeystrokes(tab, mass, STROKES);
  await context.close();
  return { first, updated: strokes.map((s) => s.updated), frame: strokes.map((s) => s.frame) };
}

function at(times, q) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

const ms = (value) => `${value.toFixed(1)} ms`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  args: root ? ["--no-sandbox"] : [],
});
console.log(`${basename(page)}, ${rounds} rounds of ${STROKES} keystrokes a text`);
for (const file of texts) {
  const text = definition(file);
  const runs = [];
  for (let round = 0; round < Number(rounds); round++)
    runs.push(await measure(browser, text));
  const updated = runs.flatMap((r) => r.updated);
  const frame = runs.flatMap((r) => r.frame);
  const perRound = (q) => runs.map((r) => at(r.frame, q).toFixed(1)).join(" ");
  console.log(`\n${basename(file)}:`);
  console.log(`  keydown to page updated: median ${ms(at(updated, 0.5))}, 90th percentile ${ms(at(updated, 0.9))}`);
  console.log(`  keydown to next frame:   median ${ms(at(frame, 0.5))}, 90th percentile ${ms(at(frame, 0.9))}, ` +
              `max ${ms(at(frame, 1))}`);
  console.log(`  each round, 90th percentile: ${perRound(0.9)}; max: ${perRound(1)}`);
  console.log(`  first analysis after load: median ${ms(at(runs.map((r) => r.first), 0.5))}`);
}
await browser.close();
