// The colours of a line: its key, the number its value starts with, its
// comment, found as rigsmith splits a line.
import assert from "node:assert/strict";
import { test } from "node:test";
import { lineParts } from "../src/definition_language.js";

test("a line's key, number and comment", () => {
  const cases = [
    // line, the coloured parts as [kind, text]
    ["mass 1500", [["key", "mass"], ["number", "1500"]]],
    ["  mass\t1500 ; kg", [["key", "mass"], ["number", "1500"], ["comment", "; kg"]]],
    ["mass 1500kg", [["key", "mass"], ["number", "1500"]]],
    ["fsprings1 -2.5e3 12", [["key", "fsprings1"], ["number", "-2.5e3"]]],
    ["g1 .5", [["key", "g1"], ["number", ".5"]]],
    ["ftire 225/50 R16", [["key", "ftire"], ["number", "225"]]],
    ["mass heavy", [["key", "mass"]]],
    ["mass x 1500", [["key", "mass"]]],
    ["mass;1500", [["key", "mass"], ["comment", ";1500"]]],
    ["mass 1500;c;d", [["key", "mass"], ["number", "1500"], ["comment", ";c;d"]]],
    ["; a comment", [["comment", "; a comment"]]],
    ["   ", []],
    ["", []],
    ["1500", [["key", "1500"]]],
    // No-break space and CR are white space; a CR in a comment is kept in it.
    ["mass\u00a01500", [["key", "mass"], ["number", "1500"]]],
    ["mass 1500 ; a\rb", [["key", "mass"], ["number", "1500"], ["comment", "; a\rb"]]],
  ];
  for (const [line, expected] of cases)
    assert.deepEqual(lineParts(line).map(([kind, from, to]) => [kind, line.slice(from, to)]), expected, line);
});
