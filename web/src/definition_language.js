// Colours for the definition text: comments from ";" on, the key that
// starts a line, and the number at the start of its value.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from "@codemirror/language";
import { tags } from "@lezer/highlight";

const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?/;

export const definitionLanguage = StreamLanguage.define({
  name: "car definition",
  startState: () => ({ part: "key" }),
  token(stream, state) {
    if (stream.sol())
      state.part = "key";
    if (stream.eatSpace())
      return null;
    if (stream.peek() === ";") {
      stream.skipToEnd();
      return "comment";
    }
    if (state.part === "key") {
      stream.match(/^[^\s;]+/);
      state.part = "value";
      return "propertyName";
    }
    if (state.part === "value") {
      state.part = "rest";
      if (stream.match(NUMBER))
        return "number";
    }
    stream.match(/^[^\s;]+/);
    return null;
  },
  languageData: { commentTokens: { line: ";" } },
});

export const definitionHighlighting = syntaxHighlighting(HighlightStyle.define([
  { tag: tags.propertyName, color: "#1f4f8a" },
  { tag: tags.number, color: "#116644" },
  { tag: tags.comment, color: "#7a6a55", fontStyle: "italic" },
]));
