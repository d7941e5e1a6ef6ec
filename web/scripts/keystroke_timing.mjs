// Keystroke to frame in the page, as its browser test and the benchmark
// (bench/page_keystrokes.mjs) time it: "5" and Backspace typed `strokes / 2`
// times where the cursor is, each keystroke from its keydown to the change
// of `cell` (the editor, its underlines and the problems are updated in the
// same step) and to the next frame after it. Returns, per keystroke,
// {updated, frame} in ms after its keydown.
export async function timeKeystrokes(page, cell, strokes) {
  await cell.evaluate((element) => {
    window.keystrokes = [];
    document.addEventListener("keydown", (event) => window.keystrokes.push({ down: event.timeStamp }), true);
    new MutationObserver(() => {
      const stroke = window.keystrokes.at(-1);
      stroke.updated = performance.now();
      requestAnimationFrame(() => setTimeout(() => { stroke.frame = performance.now(); }));
    }).observe(element, { childList: true, characterData: true, subtree: true });
  });
  for (let i = 0; i < strokes / 2; i++) {
    await page.keyboard.press("5", { delay: 20 });
    await page.keyboard.press("Backspace", { delay: 20 });
  }
  await page.waitForFunction((count) => window.keystrokes.filter((s) => s.frame).length === count, strokes);
  const timed = await page.evaluate(() => window.keystrokes);
  return timed.map((s) => ({ updated: s.updated - s.down, frame: s.frame - s.down }));
}
