// A text in a link and back: every character, and a damaged link refused.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openFragment, sharedFragment } from "../src/share.js";

test("a text goes into a fragment and comes back whole", async () => {
  const texts = [["car.txt", ""], ["my car (2).txt", "mass 1500\r\n; µ ✓ 😀\n\x1a\0"], ["long.txt", "g1 3.5\n".repeat(256)]];
  for (const [name, text] of texts) {
    const fragment = await sharedFragment(text, name);
    assert.match(fragment, /^name=[^&#]*&text=[A-Za-z0-9_-]*$/, name);
    assert.deepEqual(await openFragment(`#${fragment}`), { name, text }, name);
  }
  assert.equal(await openFragment("#top"), null);
  const cut = await sharedFragment("mass 1500\n".repeat(50), "car.txt");
  assert.match((await openFragment(cut.slice(0, -6))).problem, /damaged/);
});
