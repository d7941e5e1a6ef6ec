// The page in a real browser, used as a person uses it: Debian's chromium
// driven by playwright-core, the built page opened from the disk as the
// downloads carry it, one file copied alone into a folder of its own. Every
// page is watched for console errors and for any request at all beyond the
// page's file. Elements are found as assistive technology finds them, by
// their role and name.
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { buildDir, pageDir, pageName } from "../scripts/build.mjs";
import { timeKeystrokes } from "../scripts/keystroke_timing.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const golden = {
  car: readFileSync(join(repo, "rigsmith", "tests", "golden", "coupe.cf")),
  dump: readFileSync(join(repo, "rigdump", "tests", "golden", "coupe.txt")),
};
const example = readFileSync(join(repo, "examples", "coupe.txt"), "utf8").replaceAll("\r\n", "\n");
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// The example's lines, gear ratios set again and again up to 255 stored
// lines, and last a mass: a definition as long as rigsmith takes.
function longDefinition() {
  const lines = example.split("\n").filter((line) => line.trim() && !line.trim().startsWith(";"));
  let filler = 0;
  while (lines.length < 255)
    lines.push(`g${(filler++ % 7) + 1} ${(3.5 - filler / 100).toFixed(2)}`);
  return `${lines.join("\n")}\nmass 1`;
}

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

// Opens the page in a fresh browser context (no work kept from before).
// `done()` checks, at the end of a test, that nothing was logged as an
// error and no request was made for anything but the page's file (any
// other is refused, too).
async function openPage({ viewport = { width: 1280, height: 860 }, colorScheme = "light", url = pageUrl,
                         initScript = null } = {}) {
  const context = await browser.newContext({ viewport, colorScheme, acceptDownloads: true });
  if (initScript)
    await context.addInitScript(initScript);
  const errors = [];
  const foreign = [];
  await context.route("**/*", (route) => {
    const requested = route.request().url().replace(/#.*$/, "");
    if (requested === pageUrl)
      return route.continue();
    foreign.push(requested);
    return route.abort();
  });
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error")
      errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(url);
  await ready(page);
  return {
    page,
    context,
    async done() {
      await context.close();
      assert.deepEqual(errors, [], "console errors");
      assert.deepEqual(foreign, [], "requests for anything but the page's file");
    },
  };
}

// The page has analysed its first text.
async function ready(page) {
  await page.waitForFunction(() => performance.getEntriesByName("workshop-first-analysis").length > 0);
}

const editorOf = (page) => page.getByRole("textbox", { name: "Car definition text" });
const problemList = (page) => page.getByRole("list", { name: /^Problems/ });
const problems = (page) => problemList(page).getByRole("button", { name: /^\d+:\d+: / }).allTextContents();
const downloadButton = (page) => page.getByRole("button", { name: /^Download car file/ });
const status = (page) => page.getByRole("status").first();
// A key's row in the car view, found by its row header (which says "(not
// set)" and any warning after the key).
const carRow = (page, key) =>
  page.getByRole("region", { name: "The car's values" }).getByRole("row")
    .filter({ has: page.getByRole("rowheader", { name: new RegExp(`^${key}(\\s|$)`) }) });

// Replaces the editor's text by typing: a few lines key by key, as a person
// types, the rest inserted at once as a paste does.
async function typeText(page, text, typed = 3) {
  await editorOf(page).click();
  await page.keyboard.press("Control+A");
  await page.keyboard.press("Delete");
  const lines = text.split(/(?<=\n)/);
  await page.keyboard.type(lines.slice(0, typed).join(""));
  if (lines.length > typed)
    await page.keyboard.insertText(lines.slice(typed).join(""));
}

// The text as "Save text" writes it.
async function savedText(page) {
  return (await download(page, "Save text")).bytes.toString();
}

async function download(page, name) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name }).click()]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

async function waitForDownload(page) {
  await page.waitForFunction(() => !document.querySelector("#download-car").disabled);
}

// Drops a file with `bytes` named `name` on the page.
async function drop(page, name, bytes) {
  await page.evaluate(([fileName, content]) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(content)], fileName));
    document.querySelector("main").dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true }));
  }, [name, [...bytes]]);
}

// Runs axe-core on the page as it stands: WCAG 2.2 A and AA, and best
// practice. Returns the violations, each as its rule and the elements.
async function axeViolations(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa", "best-practice"] },
    });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
  return violations;
}

test("a definition typed into the page downloads as rigsmith's car file", async () => {
  const { page, done } = await openPage();
  // The keystrokes the editor rehearses once the page has loaded leave the
  // text and the message as they were.
  await page.evaluate(() => new Promise((resolve) => {
    let left = 20;
    const wait = () => (--left ? requestIdleCallback(wait) : resolve());
    requestIdleCallback(wait);
  }));
  assert.match(await status(page).textContent(), /^The example car/);
  assert.equal(await savedText(page), example);
  await typeText(page, example);
  await waitForDownload(page);
  assert.deepEqual(await problems(page), []);
  const car = await download(page, /^Download car file/);
  assert.equal(car.name, "coupe.cf");
  assert.ok(car.bytes.equals(golden.car), "the downloaded car file is the committed one, byte for byte");
  await done();
});

test("a browser that does not tell its idle time gets the same page", async () => {
  // As Safari: the keystrokes the editor rehearses after loading are made
  // one at a time, a moment later, and leave nothing behind either.
  const { page, done } = await openPage({ initScript: () => { delete window.requestIdleCallback; } });
  assert.equal(await page.evaluate(() => typeof requestIdleCallback), "undefined");
  await page.waitForTimeout(1500);
  assert.match(await status(page).textContent(), /^The example car/);
  assert.equal(await savedText(page), example);
  await typeText(page, "redlin 7000\n");
  assert.equal((await problems(page)).filter((p) => p.includes("'redlin'")).length, 1);
  await done();
});

test("keys, numbers and comments are coloured, and Ctrl+/ comments a line out and back", async () => {
  const { page, done } = await openPage();
  await typeText(page, "mass 1500 ; kg\nredline 7000\n");
  const editor = editorOf(page);
  const colour = (text) => editor.getByText(text, { exact: true }).evaluate((node) => getComputedStyle(node).color);
  const [key, number, comment, plain] = await Promise.all([colour("mass"), colour("1500"), colour("; kg"),
                                                           editor.evaluate((node) => getComputedStyle(node).color)]);
  assert.equal(new Set([key, number, comment, plain]).size, 4, "each part in a colour of its own");

  await editor.getByText("redline", { exact: true }).click();
  await page.keyboard.press("Control+/");
  assert.equal(await savedText(page), "mass 1500 ; kg\n; redline 7000\n");
  assert.equal(await colour("; redline 7000"), comment);
  await editor.getByText("; redline 7000", { exact: true }).click(); // the focus went to "Save text"
  await page.keyboard.press("Control+/");
  assert.equal(await savedText(page), "mass 1500 ; kg\nredline 7000\n");
  await done();
});

test("the car shows what rigsmith stores, and marks what a warning is about", async () => {
  // On a phone's screen, with nothing wider than it.
  const { page, done } = await openPage({ viewport: { width: 390, height: 844 } });
  await typeText(page, "mass 1,500\nnum_gears 6.9\nftire 225/50 R16 91V\nrtire 245/40R17\nredline = 7400\n" +
                       `; ${"a long comment that a phone shows on lines of its own ".repeat(4)}\n`);
  const cells = (key) => carRow(page, key).getByRole("cell").allTextContents();
  assert.deepEqual(await cells("mass"), ["1"]);
  assert.deepEqual(await cells("num_gears"), ["6"]);
  assert.deepEqual(await carRow(page, "ftire").getByRole("cell").locator("span").allTextContents(), ["225", "50", "16"]);
  assert.deepEqual(await carRow(page, "rtire").getByRole("cell").locator("span").allTextContents(), ["245", "40", "17"]);
  assert.deepEqual(await cells("ftire_grip"), ["1"]);
  assert.match(await carRow(page, "ftire_grip").getByRole("rowheader").textContent(), /^ftire_grip/);
  assert.equal(await carRow(page, "ftire_grip").getByRole("rowheader", { name: /\(not set\)/ }).count(), 1);
  // The values that warnings speak of say so, on hover too; the car still
  // downloads, saying how many warnings it carries.
  for (const [key, words] of [["mass", /reads the number up to the comma/], ["redline", /is not a number/],
                              ["num_gears", /takes a whole number/]]) {
    const header = carRow(page, key).getByRole("rowheader");
    assert.match(await header.textContent(), new RegExp(`warning: .*${words.source}`), key);
    assert.match(await header.locator("[title]").getAttribute("title"), words, key);
  }
  assert.equal(await carRow(page, "rtire").getByRole("rowheader").textContent(), "rtire");
  // A mark follows its warning as the value is edited, and goes with it.
  const massHeader = carRow(page, "mass").getByRole("rowheader");
  await editorOf(page).getByText("1,500").click();
  await page.keyboard.press("End");
  await page.keyboard.press("Backspace");
  assert.match(await massHeader.textContent(), /warning: .*'1,50'/);
  assert.match(await massHeader.locator("[title]").getAttribute("title"), /'1,50'/);
  await page.keyboard.press("Home");
  await page.keyboard.press("Shift+End");
  await page.keyboard.insertText("mass 1500");
  assert.equal(await massHeader.textContent(), "mass");
  assert.equal(await massHeader.locator("[title]").count(), 0);
  await waitForDownload(page);
  assert.match(await downloadButton(page).textContent(), /^Download car file \(\d+ warnings\)$/);
  // Long lines wrap: nothing is wider than the screen, the editor included.
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth));
  assert.ok(await editorOf(page).evaluate((content) => content.parentElement.scrollWidth <= content.parentElement.clientWidth));
  await done();
});

test("each kind of mistake is shown where it is, errors first, and errors block the download", async () => {
  const { page, done } = await openPage();
  const mistaken = "num_gears 1\ng1 3.5\nmass 1,500\nredlin 7000\nfsprings1\nidle_speed 850 rpm\nftire 225 /50 R16\n";
  await typeText(page, mistaken);
  const byLine = [
    "1:1: error: 'rtire' is never set: rigsmith needs both tire sizes; add a line such as 'rtire 225/50 R16' [missing-tire]",
    "3:7: warning: '1,500': rigsmith reads the number up to the comma and stores 1; write 1500 (without a thousands separator), or 1.500 if the comma is a decimal comma [trailing-text]",
    "4:1: error: 'redlin' is not a key; did you mean 'redline'? [unknown-key]",
    "5:10: error: 'fsprings1' has no value: write a space and the value after the key [no-value]",
    "6:16: note: 'rpm' after the number is ignored: rigsmith stores 850 and converts no units [trailing-text]",
    "7:10: error: 'ftire' size '225 /50 R16' does not read as W/A RR (as in 225/50 R16): no space may stand before the '/' [bad-tire]",
  ];
  const [missing, comma, redlin, fsprings, rpm, tire] = byLine;
  assert.deepEqual(await problems(page), [missing, redlin, fsprings, tire, comma, rpm], "errors first");
  await page.getByLabel("Order").selectOption({ label: "by line" });
  assert.deepEqual(await problems(page), byLine);
  await page.getByRole("checkbox", { name: "Errors" }).uncheck();
  assert.deepEqual(await problems(page), [comma, rpm]);
  await page.getByRole("checkbox", { name: "Notes" }).uncheck();
  assert.deepEqual(await problems(page), [comma]);
  await page.getByRole("checkbox", { name: "Errors" }).check();
  await page.getByRole("checkbox", { name: "Notes" }).check();
  // The count stands in the list's name, and is a live region.
  assert.equal(await problemList(page).getAttribute("aria-labelledby"), "problems-heading");
  assert.equal(await page.getByRole("heading", { name: /^Problems/ }).getByRole("status").textContent(),
               "(4 errors, 1 warning, 1 note)");
  // Underlined in the text over the range the checker gives, or at a point
  // where there is none (after a key without value; the whole text at its
  // start).
  const line = (n) => page.locator(".cm-line").nth(n - 1);
  assert.equal(await line(3).locator(".cm-lintRange-warning").textContent(), ",500");
  assert.equal(await line(4).locator(".cm-lintRange-error").textContent(), "redlin");
  assert.equal(await line(5).locator(".cm-lintPoint-error").count(), 1);
  assert.equal(await line(6).locator(".cm-lintRange-info").textContent(), "rpm");
  assert.equal(await line(7).locator(".cm-lintRange-error").textContent(), " /50 R16");
  assert.equal(await line(1).locator(".cm-lintPoint-error").count(), 1);
  // A mark in the gutter on each line with a problem.
  assert.equal(await page.locator(".cm-gutter-lint .cm-gutterElement:has(.cm-lint-marker)").count(), 6);
  // Pasted over itself, the text has the same problems, and keeps their
  // underlines and marks.
  await editorOf(page).press("Control+A");
  await page.keyboard.insertText(mistaken);
  assert.equal(await line(4).locator(".cm-lintRange-error").textContent(), "redlin");
  assert.equal(await line(7).locator(".cm-lintRange-error").textContent(), " /50 R16");
  assert.equal(await page.locator(".cm-gutter-lint .cm-gutterElement:has(.cm-lint-marker)").count(), 6);
  assert.ok(await downloadButton(page).isDisabled());
  // The message, its code and its fix on hover.
  await line(4).locator(".cm-lintRange-error").hover();
  const tooltip = page.locator(".cm-tooltip-lint");
  await tooltip.waitFor();
  assert.equal(await tooltip.locator(".cm-diagnosticText").textContent(), "'redlin' is not a key; did you mean 'redline'?");
  assert.equal(await tooltip.locator(".cm-diagnosticSource").textContent(), "unknown-key");
  await page.getByRole("button", { name: /Change to redline/ }).first().waitFor();
  await page.screenshot({ path: join(buildDir, "workshop-screenshot.png") });
  await page.mouse.move(0, 0);
  // From the list, a problem takes the cursor to its line.
  await problemList(page).getByRole("button", { name: /^5:10:/ }).press("Enter");
  assert.equal(await page.locator(".cm-activeLine").textContent(), "fsprings1");
  // Mended, the text downloads; the warning and the note stay.
  await page.keyboard.press("End");
  await page.keyboard.type(" 25000");
  await problemList(page).getByRole("button", { name: "Change to redline" }).click();
  await problemList(page).getByRole("button", { name: /^7:10:/ }).click();
  await page.keyboard.press("Delete");
  await editorOf(page).press("Control+End");
  await page.keyboard.type("rtire 245/40 R17\n");
  await waitForDownload(page);
  assert.deepEqual(await problems(page), [comma, rpm], "the problems mended leave the list, the rest in order");
  assert.equal(await page.getByRole("heading", { name: /^Problems/ }).getByRole("status").textContent(),
               "(1 warning, 1 note)");
  const car = await download(page, "Download car file (1 warning)");
  assert.equal(car.bytes.length, 572);
  await done();
});

test("every message counts lines as the editor does", async () => {
  const { page, done } = await openPage();
  // Two comment lines and a blank one: rigsmith's line 3 is the editor's 6.
  await typeText(page, "; my car\n; (a coupe)\n\nftire 225/50 R16\nrtire 225/50 R16\npower 150kW\nmass 1500\n");
  const reason = page.locator("#download-reason");
  assert.equal(await reason.getByRole("paragraph").textContent(),
               "Not until the text compiles: line 6: 'power' is not a key; did you mean 'power_max' or 'power_rpm'? [unknown-key]");
  // rigsmith's own words only in a detail, opened on demand.
  const detail = reason.getByRole("group");
  assert.match(await detail.textContent(), /rigsmith: line 3: can't parse power 150kW/);
  assert.ok(!(await detail.getByText(/rigsmith: line 3/).isVisible()));
  await reason.getByRole("button", { name: "line 6" }).click();
  assert.equal(await page.locator(".cm-activeLine").textContent(), "power 150kW");
  // A text too long for rigsmith: the first line past its limit, and the
  // file's own name in rigsmith's words.
  await page.getByRole("textbox", { name: "File name" }).fill("mine.txt");
  await typeText(page, "ftire 225/50 R16\nrtire 225/50 R16\n" + "mass 1500\n".repeat(4998), 0);
  assert.match(await reason.getByRole("paragraph").textContent(),
               /^Not until the text compiles: line 257: .*\[too-many-lines\]$/);
  assert.match(await detail.textContent(), /File mine\.txt too long/);
  await done();
});

test("fixes in the hover and the list mend the text into the intended car", async () => {
  const { page, done } = await openPage();
  const broken = example.replace("mass                1420", "mass                1,420")
    .replace("power_rpm           7000", "power_rpm           7OOO")
    .replace("redline             7400", "redlin              7400");
  await typeText(page, broken, 0);
  assert.ok(await downloadButton(page).isDisabled());
  // In the list: the text after the mass moves back a character, the
  // problems there the same, and their underlines and fixes follow it.
  await problemList(page).getByRole("button", { name: "Change to 1420" }).click();
  // In the hover of the underline.
  await problemList(page).getByRole("button", { name: /^\d+:\d+: error: 'redlin'/ }).click();
  await page.locator(".cm-lintRange-error", { hasText: "redlin" }).hover();
  await page.getByRole("button", { name: /Action: Change to redline/ }).click();
  await problemList(page).getByRole("button", { name: "Change to 7000" }).click();
  await waitForDownload(page);
  assert.deepEqual(await problems(page), []);
  const car = await download(page, "Download car file");
  assert.ok(car.bytes.equals(golden.car), "the mended text gives the example's car");
  // Each fix is one step to undo.
  await editorOf(page).press("Control+z");
  assert.match(await savedText(page), /^power_rpm {11}7OOO$/m);
  await done();
});

test("Explain opens a code's page in a panel, and the keys are listed in one", async () => {
  const { page, done } = await openPage();
  await typeText(page, "redlin 7000\n");
  await problemList(page).getByRole("button", { name: "Explain unknown-key" }).click();
  const panel = page.getByRole("complementary", { name: "unknown-key: what it means" });
  await panel.waitFor();
  assert.match(await panel.textContent(), /What it finds.*first word of a line is no key/s);
  assert.equal(await panel.getByRole("heading", { name: "Wrong" }).count(), 1);
  assert.match(await page.evaluate(() => document.activeElement.textContent), /unknown-key/, "the focus is on the panel");
  await page.keyboard.press("Escape");
  assert.ok(!(await panel.isVisible()));
  assert.match(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), /Explain unknown-key/,
               "the focus is back where it was");
  // From the hover, too.
  await page.locator(".cm-lintRange-error", { hasText: "redlin" }).hover();
  await page.getByRole("button", { name: /Action: Explain/ }).first().click();
  await panel.waitFor();
  await panel.getByRole("button", { name: "Close" }).click();
  await page.getByRole("button", { name: "Keyboard shortcuts" }).click();
  const keys = page.getByRole("complementary", { name: "Keyboard shortcuts" });
  assert.match(await keys.textContent(), /F8.*next problem.*Ctrl\+Shift\+M/s);
  await keys.getByRole("button", { name: "Close" }).click();
  // F8 goes to the problem, as listed.
  await editorOf(page).press("Control+Home");
  await page.keyboard.press("F8");
  await page.getByRole("button", { name: /Action: Change to redline/ }).waitFor();
  await done();
});

test("the work is kept over a reload, and what replaces it can be undone", async () => {
  const { page, done } = await openPage();
  await typeText(page, "ftire 225/50 R16\nrtire 225/50 R16\nmass 1500\n");
  await page.getByRole("textbox", { name: "File name" }).fill("my car.txt");
  await editorOf(page).press("Control+Home");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("End");
  await page.reload();
  await ready(page);
  assert.equal(await savedText(page), "ftire 225/50 R16\nrtire 225/50 R16\nmass 1500\n");
  assert.equal(await page.getByRole("textbox", { name: "File name" }).inputValue(), "my car.txt");
  // The cursor where it was: typing goes to the end of line 2.
  await editorOf(page).focus();
  await page.keyboard.type(" 91V");
  assert.match(await savedText(page), /^rtire 225\/50 R16 91V$/m);
  // Downloads follow the name.
  assert.equal((await download(page, "Save text")).name, "my car.txt");
  assert.equal((await download(page, /^Download car file/)).name, "my car.cf");
  // The example replaces the work at once, with an Undo.
  await page.getByRole("button", { name: "Example car" }).click();
  assert.equal(await savedText(page), example);
  assert.match(await status(page).textContent(), /example car/);
  await page.getByRole("button", { name: "Undo" }).click();
  assert.match(await savedText(page), /91V/);
  assert.equal(await page.getByRole("textbox", { name: "File name" }).inputValue(), "my car.txt");
  assert.ok(!(await page.getByRole("button", { name: "Undo" }).isVisible()));
  // So does an opened file.
  await page.locator("#open-car-file").setInputFiles({ name: "coupe.cf", mimeType: "application/octet-stream",
                                                       buffer: golden.car });
  await page.getByRole("status").filter({ hasText: "Opened coupe.cf" }).waitFor();
  assert.equal(await savedText(page), golden.dump.toString());
  await page.getByRole("button", { name: "Undo" }).click();
  assert.match(await savedText(page), /91V/);
  await done();
});

test("a link carries the whole text, and opening it keeps the work undoable", async (t) => {
  const { page, context, done } = await openPage();
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  const definition = longDefinition();
  await typeText(page, definition, 0);
  await page.getByRole("textbox", { name: "File name" }).fill("long.txt");
  await page.getByRole("button", { name: "Copy link" }).click();
  await page.getByRole("status").filter({ hasText: /link/ }).waitFor();
  const link = (await status(page).textContent()).startsWith("Copied")
    ? await page.evaluate(() => navigator.clipboard.readText())
    : page.url();
  assert.ok(link.startsWith(`${pageUrl}#`));
  const fragment = link.slice(pageUrl.length);
  t.diagnostic(`a link to a 256-line definition (${definition.length} characters of text): ` +
               `${fragment.length} characters after the page's address`);

  // Opened in another browser: the text and its name.
  const other = await openPage({ url: link });
  assert.equal(await savedText(other.page), definition);
  assert.equal(await other.page.getByRole("textbox", { name: "File name" }).inputValue(), "long.txt");
  assert.equal(other.page.url(), pageUrl, "the fragment is gone: a reload keeps what is typed since");
  await other.done();

  // Opened where there is work of one's own: the link's text, and an Undo.
  await typeText(page, "mass 1500\n");
  await page.goto(link);
  await ready(page);
  await page.getByRole("status").filter({ hasText: "from the link" }).waitFor();
  assert.equal(await savedText(page), definition);
  await page.getByRole("button", { name: "Undo" }).click();
  assert.equal(await savedText(page), "mass 1500\n");
  // A link cut short says so, and leaves the text alone.
  await page.goto(`${pageUrl}#name=x.txt&text=${fragment.slice(-40)}`);
  await ready(page);
  await page.getByRole("status").filter({ hasText: "damaged" }).waitFor();
  assert.equal(await savedText(page), "mass 1500\n");
  await done();
});

test("a car file opens as rigdump's text; a refused file, or one of neither kind, says why", async () => {
  const { page, done } = await openPage();
  await page.locator("#open-car-file").setInputFiles({ name: "coupe.cf", mimeType: "application/octet-stream",
                                                       buffer: golden.car });
  await page.getByRole("status").filter({ hasText: "Opened coupe.cf" }).waitFor();
  const text = await download(page, "Save text");
  assert.equal(text.name, "coupe.txt");
  assert.equal(text.bytes.toString(), golden.dump.toString());
  const png = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
  const refusals = [
    ["short.cf", golden.car.subarray(0, 571), 'rigdump: "short.cf": not a car file (a car file has exactly 572 bytes)'],
    ["photo.png", png, "photo.png is neither a definition text nor a car file (it holds binary data): the text is as it was."],
  ];
  for (const [name, bytes, message] of refusals) {
    await drop(page, name, bytes);
    await page.getByRole("status").filter({ hasText: message }).waitFor();
    assert.equal(await savedText(page), golden.dump.toString(), `the text is kept after ${name}`);
  }
  await done();
});

test("dark from the system's preference, and the toggle", async () => {
  const { page, done } = await openPage({ colorScheme: "dark" });
  await typeText(page, "mass 1,500\nredlin 7000\n");
  const background = () => page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
  const toggle = page.getByRole("button", { name: "Dark theme" });
  assert.equal(await toggle.getAttribute("aria-pressed"), "true");
  assert.equal(await background(), "rgb(21, 24, 28)");
  await page.screenshot({ path: join(buildDir, "workshop-dark.png") });
  await toggle.click();
  assert.equal(await toggle.getAttribute("aria-pressed"), "false");
  assert.equal(await background(), "rgb(246, 247, 249)");
  await page.reload();
  await ready(page);
  assert.equal(await background(), "rgb(246, 247, 249)", "the choice is kept");
  await done();
});

test("axe finds nothing, in either theme, and the focus is seen everywhere", async () => {
  for (const colorScheme of ["light", "dark"]) {
    const { page, done } = await openPage({ colorScheme });
    // Problems of every severity, a warned value, the reason of the download.
    await typeText(page, "mass 1,500\nredlin 7000\nidle_speed 850 rpm\n");
    assert.deepEqual(await axeViolations(page), [], `${colorScheme}: the page with problems`);
    await problemList(page).getByRole("button", { name: "Explain unknown-key" }).click();
    assert.deepEqual(await axeViolations(page), [], `${colorScheme}: the explanation open`);
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Example car" }).click();
    assert.deepEqual(await axeViolations(page), [], `${colorScheme}: the example, with an Undo`);

    // Every stop of the keyboard has an outline of 2 px or more, 3:1
    // against the background around it.
    const faults = [];
    const stops = new Set();
    await page.getByRole("heading", { name: "Car workshop" }).click();
    await page.keyboard.press("Tab");
    for (let i = 0; i < 40; i++) {
      const found = await page.evaluate(() => {
        const node = document.activeElement;
        if (node === document.body)
          return null; // past the last stop
        const rgb = (text) => text.match(/[\d.]+/g).map(Number);
        const luminance = ([r, g, b]) => {
          const channel = (c) => ((c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
          return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
        };
        let around = rgb(getComputedStyle(document.documentElement).backgroundColor);
        for (let at = node.parentElement; at; at = at.parentElement) {
          const colour = rgb(getComputedStyle(at).backgroundColor);
          if (colour.length < 4 || colour[3] !== 0) {
            around = colour;
            break;
          }
        }
        // The editor draws its ring on its frame, not on the text itself.
        const ringed = node.closest(".cm-editor") ?? node;
        const style = getComputedStyle(ringed);
        const [a, b] = [luminance(rgb(style.outlineColor)), luminance(around)];
        return {
          name: node.getAttribute("aria-label") || node.id || node.textContent.slice(0, 40),
          width: parseFloat(style.outlineWidth),
          style: style.outlineStyle,
          contrast: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05),
        };
      });
      if (!found || stops.has(found.name))
        break;
      stops.add(found.name);
      if (found.style === "none" || found.width < 2 || found.contrast < 3)
        faults.push(found);
      await page.keyboard.press("Tab");
    }
    assert.ok(stops.size > 10, `${colorScheme}: the keyboard reaches the page`);
    assert.deepEqual(faults, [], `${colorScheme}: focus rings`);
    await done();
  }
});

test("first analysis, and keystroke to frame on a 256-line definition (measured, not judged)", async (t) => {
  const { page, done } = await openPage();
  const first = await page.evaluate(() => performance.getEntriesByName("workshop-first-analysis")[0].startTime);
  t.diagnostic(`first analysis ${first.toFixed(0)} ms after the page was asked for`);
  await typeText(page, longDefinition(), 0);
  assert.equal(await problemList(page).getByRole("button", { name: /too-many-lines/ }).count(), 0);
  const mass = carRow(page, "mass").getByRole("cell");
  assert.equal(await mass.textContent(), "1");

  const STROKES = 40;
  const strokes = await timeKeystrokes(page, mass, STROKES);
  const summary = (name) => {
    const times = strokes.map((s) => s[name]).sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
    return `median ${at(0.5)} ms, 90th percentile ${at(0.9)} ms, max ${at(1)} ms`;
  };
  t.diagnostic(`${STROKES} keystrokes, keydown to page updated: ${summary("updated")}`);
  t.diagnostic(`${STROKES} keystrokes, keydown to next frame: ${summary("frame")}`);
  await done();
});
