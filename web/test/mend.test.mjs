// The words of a fix's button: the word as the fix leaves it.
import assert from "node:assert/strict";
import { test } from "node:test";
import { fixLabel } from "../src/mend.js";

test("a fix is named by the word it leaves", () => {
  const cases = [
    // line, the change (from, to, insert), the button
    ["mass 1,500", 6, 10, "500", "Change to 1500"],
    ["redlin 7000", 0, 6, "redline", "Change to redline"],
    ["mass = 1500", 5, 7, "", "Change to 1500"],
    ["   g1 3.5", 0, 3, "", "Remove the indent"],
    ["ftire 225 /50 R16", 9, 10, "", "Change to 225/50"],
    ["mass\t1500", 4, 5, " ", "Change to mass 1500"],
    ["mass 1500kg", 9, 11, " ; kg", "Change to 1500 ; kg"],
    ["mass 1500 x", 10, 11, "", "Remove 'x'"],
  ];
  for (const [line, from, to, insert, label] of cases)
    assert.equal(fixLabel(line, from, to, insert), label, line);
});
