// Definition texts between a file's bytes and the editor: saving what was
// opened gives the same bytes back, and byte columns find their character.
import assert from "node:assert/strict";
import { test } from "node:test";
import { decodeDefinition, encodeDefinition, fileKind, offsetOfColumn } from "../src/text.js";

const bytes = (...parts) => Buffer.concat(parts.map((part) => (typeof part === "string" ? Buffer.from(part, "latin1") : Buffer.from(part))));

test("a text opened and saved keeps every byte", () => {
  const cases = [
    { name: "LF", file: bytes("mass 1500\nrtire 245/40 R17\n"), text: "mass 1500\nrtire 245/40 R17\n" },
    { name: "CR LF", file: bytes("mass 1500\r\nredline 7000\r\n"), text: "mass 1500\nredline 7000\n" },
    { name: "a lone CR is a character", file: bytes("mass 1500\rredline 7000\n"), text: "mass 1500\rredline 7000\n" },
    { name: "CR LF and LF mixed", file: bytes("mass 1500\r\nredline 7000\n"), text: "mass 1500\r\nredline 7000\n" },
    { name: "a CR before CR LF", file: bytes("mass 1500\r\r\nredline 7000\r\n"), text: "mass 1500\r\nredline 7000\n" },
    { name: "byte order mark", file: bytes([0xef, 0xbb, 0xbf], "mass 1500\n"), text: "\ufeffmass 1500\n" },
    { name: "UTF-8 comment", file: bytes("mass 1500 ; ", [0xc2, 0xb5], "\n"), text: "mass 1500 ; µ\n" },
    { name: "no UTF-8: one byte a character", file: bytes("mass 1500 ; caf", [0xe9], "\r\n", [0x1a, 0]),
      text: "mass 1500 ; café\n\x1a\0" },
  ];
  for (const c of cases) {
    const { text, format } = decodeDefinition(new Uint8Array(c.file));
    assert.equal(text, c.text, c.name);
    assert.deepEqual(Buffer.from(encodeDefinition(text, format)), c.file, c.name);
  }
});

test("a byte column names the character it starts", () => {
  const utf8 = { crlf: false, singleByte: false };
  const latin1 = { crlf: false, singleByte: true };
  const cases = [
    ["mass 1500", 6, utf8, 5],
    ["mass 1500", 1, utf8, 0],
    ["mass 1500", 40, utf8, 9], // past the end: the end
    ["\ufeffmass 1500", 4, utf8, 1], // after the three bytes of the mark
    ["µ 15", 4, utf8, 2],
    ["µ 15", 3, latin1, 2],
    ["g1 😀 3", 8, utf8, 5], // four bytes, two UTF-16 units
  ];
  for (const [line, column, format, offset] of cases)
    assert.equal(offsetOfColumn(line, column, format), offset, `${line} column ${column}`);
});

test("a file is a car file, a text, or refused", () => {
  const carSized = new Uint8Array(572).fill(0x01);
  const cases = [
    ["coupe.txt", bytes("mass 1500\r\nredline 7400\r\n"), "text"],
    ["old.txt", bytes("mass 1500 ; caf", [0xe9], "\n", [0x1a]), "text"],
    ["stray zero.txt", bytes("mass 1500\n", [0], "redline 7400\n".repeat(3)), "text"],
    ["utf16.txt", bytes([0xff, 0xfe], "m\0a\0s\0s\0"), "text"],
    ["short.cf", bytes("anything"), "car"],
    ["renamed", carSized, "car"],
    ["photo.png", bytes([0x89], "PNG\r\n", [0x1a], "\n", [0, 0, 0, 13], "IHDR"), "other"],
    ["photo.txt", bytes([0xff, 0xd8, 0xff, 0xe0], "mass 1500\n"), "other"],
    ["random.bin", new Uint8Array(300).map((_, i) => i * 7), "other"],
  ];
  for (const [name, file, kind] of cases)
    assert.equal(fileKind(name, new Uint8Array(file)), kind, name);
});
