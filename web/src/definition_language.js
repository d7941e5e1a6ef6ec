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

// Classes, not colours: the page's style gives each theme its own.
export const definitionHighlighting = syntaxHighlighting(HighlightStyle.define([
  { tag: tags.propertyName, class: "tok-key" },
  { tag: tags.number, class: "tok-number" },
  { tag: tags.comment, class: "tok-comment" },
]));
