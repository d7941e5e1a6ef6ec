// The page in a real browser, used as a person uses it: Debian's chromium
// driven by playwright-core, the built page opened from the disk as the
// downloads carry it, one file copied alone into a folder of its own. Every
// page is watched for console errors and for any request at all beyond the
// page's file.
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { buildDir, pageDir, pageName } from "../scripts/build.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const golden = {
  car: readFileSync(join(repo, "rigsmith", "tests", "golden", "coupe.cf")),
  dump: readFileSync(join(repo, "rigdump", "tests", "golden", "coupe.txt")),
};
const example = readFileSync(join(repo, "examples", "coupe.txt"), "utf8").replaceAll("\r\n", "\n");

let folder;
let browser;
let pageUrl;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "workshop-"));
  copyFileSync(join(pageDir, pageName), join(folder, pageName));
  pageUrl = pathToFileURL(join(folder, pageName)).href;
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    // Chromium's sandbox cannot start as root (CI runs as root).
    args: process.getuid?.() === 0 ? ["--no-sandbox"] : [],
  });
});

after(async () => {
  await browser?.close();
  rmSync(folder, { recursive: true, force: true });
});

// Opens the page in a fresh browser context. `done()` checks, at the end of
// a test, that nothing was logged as an error and no request was made for
// anything but the page's file (any other is refused, too).
async function openPage(viewport = { width: 1280, height: 860 }) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const errors = [];
  const foreign = [];
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url === pageUrl)
      return route.continue();
    foreign.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error")
      errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(pageUrl);
  await page.locator(".cm-content").waitFor();
  await page.getByRole("button", { name: "Download car file" }).waitFor();
  return {
    page,
    async done() {
      await context.close();
      assert.deepEqual(errors, [], "console errors");
      assert.deepEqual(foreign, [], "requests for anything but the page's file");
    },
  };
}

// Replaces the editor's text by typing: a few lines key by key, as a person
// types, the rest inserted at once as a paste does.
async function typeText(page, text, typed = 3) {
  await page.getByRole("textbox", { name: "Car definition text" }).click();
  await page.keyboard.press("Control+A");
  await page.keyboard.press("Delete");
  const lines = text.split(/(?<=\n)/);
  await page.keyboard.type(lines.slice(0, typed).join(""));
  if (lines.length > typed)
    await page.keyboard.insertText(lines.slice(typed).join(""));
}

async function download(page, name) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name }).click()]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

function waitForDownload(page) {
  return page.waitForFunction(() => !document.querySelector("#download-car").disabled);
}

function problems(page) {
  return page.locator("#problems button").allTextContents();
}

test("a definition typed into the page downloads as rigsmith's car file", async () => {
  const { page, done } = await openPage();
  await typeText(page, example);
  await waitForDownload(page);
  assert.deepEqual(await problems(page), []);
  const car = await download(page, "Download car file");
  assert.equal(car.name, "coupe.cf");
  assert.ok(car.bytes.equals(golden.car), "the downloaded car file is the committed one, byte for byte");
  await done();
});

test("the car shows what rigsmith stores, not what the text seems to say", async () => {
  // On a phone's screen, with nothing wider than it.
  const { page, done } = await openPage({ width: 390, height: 844 });
  await typeText(page, "mass 1,500\nnum_gears 6.9\nftire 225/50 R16 91V\nrtire 245/40R17\n");
  const row = (key) => page.locator("#fields tr", { has: page.locator(`th:text-is("${key}")`) });
  assert.equal(await row("mass").locator("td").textContent(), "1");
  assert.equal(await row("num_gears").locator("td").textContent(), "6");
  assert.deepEqual(await row("ftire").locator("td span").allTextContents(), ["225", "50", "16"]);
  assert.deepEqual(await row("rtire").locator("td span").allTextContents(), ["245", "40", "17"]);
  assert.equal(await row("ftire_grip").locator("td").textContent(), "1");
  assert.match(await row("ftire_grip").getAttribute("class"), /unset/);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth));
  await done();
});

test("each kind of mistake is shown where it is, and errors block the download", async () => {
  const { page, done } = await openPage();
  await typeText(page, "num_gears 1\ng1 3.5\nmass 1,500\nredlin 7000\nfsprings1\nidle_speed 850 rpm\nftire 225 /50 R16\n");
  assert.deepEqual(await problems(page), [
    "1:1: error: 'rtire' is never set: rigsmith needs both tire sizes; add a line such as 'rtire 225/50 R16' [missing-tire]",
    "3:7: warning: '1,500': rigsmith reads the number up to the comma and stores 1; write 1500 (without a thousands separator), or 1.500 if the comma is a decimal comma [trailing-text]",
    "4:1: error: 'redlin' is not a key; did you mean 'redline'? [unknown-key]",
    "5:10: error: 'fsprings1' has no value: write a space and the value after the key [no-value]",
    "6:16: note: 'rpm' after the number is ignored: rigsmith stores 850 and converts no units [trailing-text]",
    "7:10: error: 'ftire' size '225 /50 R16' does not read as W/A RR (as in 225/50 R16): no space may stand before the '/' [bad-tire]",
  ]);
  assert.equal(await page.locator("#problem-count").textContent(), "(4 errors, 1 warning, 1 note)");
  // Underlined in the text from the column on: a word, or a point where
  // there is none (after a key without value; the whole text at its start).
  const line = (n) => page.locator(".cm-line").nth(n - 1);
  assert.equal(await line(3).locator(".cm-lintRange-warning").textContent(), ",500");
  assert.equal(await line(4).locator(".cm-lintRange-error").textContent(), "redlin");
  assert.equal(await line(5).locator(".cm-lintPoint-error").count(), 1);
  assert.equal(await line(6).locator(".cm-lintRange-info").textContent(), "rpm");
  assert.equal(await line(7).locator(".cm-lintRange-error").textContent(), " ");
  assert.equal(await line(1).locator(".cm-lintPoint-error").count(), 1);
  // A mark in the gutter on each line with a problem.
  assert.equal(await page.locator(".cm-gutter-lint .cm-gutterElement:has(.cm-lint-marker)").count(), 6);
  const downloadButton = page.getByRole("button", { name: "Download car file" });
  assert.ok(await downloadButton.isDisabled());
  assert.equal(await page.locator("#download-reason").textContent(),
               "Not until the text compiles: rigsmith: line 4: can't parse redlin 7000");
  // The message and its code on hover.
  await line(4).locator(".cm-lintRange-error").hover();
  const tooltip = page.locator(".cm-tooltip-lint");
  await tooltip.waitFor();
  assert.equal(await tooltip.locator(".cm-diagnosticText").textContent(), "'redlin' is not a key; did you mean 'redline'?");
  assert.equal(await tooltip.locator(".cm-diagnosticSource").textContent(), "unknown-key");
  await page.screenshot({ path: join(buildDir, "workshop-screenshot.png") });
  // From the text, the keyboard reaches the list, and a problem there takes
  // the cursor to its line.
  await page.getByRole("textbox", { name: "Car definition text" }).focus();
  for (const code of ["missing-tire", "trailing-text", "unknown-key", "no-value"]) {
    await page.keyboard.press("Tab");
    assert.match(await page.evaluate(() => document.activeElement.textContent), new RegExp(code));
  }
  await page.keyboard.press("Enter");
  assert.equal(await page.locator(".cm-activeLine").textContent(), "fsprings1");
  // Mended, the text downloads; the warning and the note stay.
  await page.keyboard.press("End");
  await page.keyboard.type(" 25000");
  await line(4).click();
  await page.keyboard.press("Home");
  for (let i = 0; i < "redlin".length; i++)
    await page.keyboard.press("ArrowRight");
  await page.keyboard.type("e");
  await line(7).click();
  await page.keyboard.press("Home");
  for (let i = 0; i < "ftire 225 ".length; i++)
    await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Control+End");
  await page.keyboard.type("rtire 245/40 R17\n");
  await waitForDownload(page);
  assert.equal(await page.locator("#problem-count").textContent(), "(1 warning, 1 note)");
  const car = await download(page, "Download car file");
  assert.equal(car.bytes.length, 572);
  await done();
});

test("a car file opens as rigdump's text, and a refused one says why", async () => {
  const { page, done } = await openPage();
  await page.locator("#open-car-file").setInputFiles({ name: "coupe.cf", mimeType: "application/octet-stream",
                                                       buffer: golden.car });
  await page.locator("#message", { hasText: "Opened coupe.cf" }).waitFor();
  const text = await download(page, "Save text");
  assert.equal(text.name, "coupe.txt");
  assert.equal(text.bytes.toString(), golden.dump.toString());
  // A file dropped on the page is opened the same way; this one is cut short.
  await page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], "short.cf"));
    document.querySelector("main").dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true }));
  }, [...golden.car.subarray(0, 571)]);
  await page.locator("#message.problem").waitFor();
  assert.equal(await page.locator("#message").textContent(),
               'rigdump: "short.cf": not a car file (a car file has exactly 572 bytes)');
  assert.equal((await download(page, "Save text")).bytes.toString(), golden.dump.toString(), "the text is kept");
  await done();
});

test("keystroke to update on a 256-line definition (measured, not judged)", async (t) => {
  const { page, done } = await openPage();
  // The example's lines, gear ratios set again and again up to 255 stored
  // lines, and last a mass that each keystroke changes.
  const lines = example.split("\n").filter((line) => line.trim() && !line.trim().startsWith(";"));
  let filler = 0;
  while (lines.length < 255)
    lines.push(`g${(filler++ % 7) + 1} ${(3.5 - filler / 100).toFixed(2)}`);
  await typeText(page, `${lines.join("\n")}\nmass 1`, 0);
  assert.equal(await page.locator("#problems button", { hasText: "too-many-lines" }).count(), 0);
  const mass = page.locator("#fields tr", { has: page.locator('th:text-is("mass")') }).locator("td");
  assert.equal(await mass.textContent(), "1");

  // Keydown to the change of the mass shown (the editor, its underlines and
  // the problems are updated in the same step), and to the next frame.
  await mass.evaluate((cell) => {
    window.keystrokes = [];
    document.addEventListener("keydown", (event) => window.keystrokes.push({ down: event.timeStamp }), true);
    new MutationObserver(() => {
      const stroke = window.keystrokes.at(-1);
      stroke.updated = performance.now();
      requestAnimationFrame(() => setTimeout(() => { stroke.frame = performance.now(); }));
    }).observe(cell, { childList: true, characterData: true, subtree: true });
  });
  const STROKES = 40;
  for (let i = 0; i < STROKES / 2; i++) {
    await page.keyboard.press("5", { delay: 20 });
    await page.keyboard.press("Backspace", { delay: 20 });
  }
  await page.waitForFunction((count) => window.keystrokes.filter((s) => s.frame).length === count, STROKES);
  const strokes = await page.evaluate(() => window.keystrokes);
  const summary = (name) => {
    const times = strokes.map((s) => s[name] - s.down).sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
    return `median ${at(0.5)} ms, 90th percentile ${at(0.9)} ms, max ${at(1)} ms`;
  };
  t.diagnostic(`${STROKES} keystrokes, keydown to page updated: ${summary("updated")}`);
  t.diagnostic(`${STROKES} keystrokes, keydown to next frame: ${summary("frame")}`);
  await done();
});
