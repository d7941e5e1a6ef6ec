// Colours for the definition text: comments from ";" on, the key that
// starts a line, and the number at the start of its value.
//
// No line's colours depend on another line, so they are found line by line
// for the lines in view, with one regular expression each, and only where
// the text or the view changed. A parser of the whole text would do on
// every keystroke what no line needs.
import { EditorState, RangeSetBuilder } from "@codemirror/state";
import { Decoration, ViewPlugin } from "@codemirror/view";

// A line's parts: the white space before the key, the key, the white space
// after it, the number the value starts with, and the comment. A key,
// value or word ends at white space or at the ";" that starts a comment.
// Every line matches: a lone CR is a character of a line (dotAll).
const LINE = /^(\s*)([^\s;]*)(\s*)([+-]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][+-]?\d+)?)?[^;]*(;.*)?$/s;

// Classes, not colours: the page's style gives each theme its own.
const MARKS = {
  key: Decoration.mark({ class: "tok-key" }),
  number: Decoration.mark({ class: "tok-number" }),
  comment: Decoration.mark({ class: "tok-comment" }),
};

// The coloured parts of one line: [kind, start, end] for the key, the
// number its value starts with and the comment, in that order; kinds are
// "key", "number" and "comment".
export function lineParts(text) {
  const [, before, key, between, number, comment] = LINE.exec(text);
  const parts = [];
  let at = before.length;
  if (key)
    parts.push(["key", at, at + key.length]);
  at += key.length + between.length;
  // A number only as the value, after a key.
  if (key && number)
    parts.push(["number", at, at + number.length]);
  if (comment)
    parts.push(["comment", text.length - comment.length, text.length]);
  return parts;
}

function colours(view) {
  const builder = new RangeSetBuilder();
  const { doc } = view.state;
  let next = 0; // ranges that share a line colour it once
  for (const { from, to } of view.visibleRanges)
    for (let at = Math.max(from, next); at <= to; at = next) {
      const line = doc.lineAt(at);
      for (const [kind, start, end] of lineParts(line.text))
        builder.add(line.from + start, line.from + end, MARKS[kind]);
      next = line.to + 1;
    }
  return builder.finish();
}

const highlighter = ViewPlugin.fromClass(class {
  constructor(view) {
    this.decorations = colours(view);
  }

  update(update) {
    if (update.docChanged || update.viewportChanged)
      this.decorations = colours(update.view);
  }
}, { decorations: (plugin) => plugin.decorations });

// The colours, and ";" as what comments a line out (Ctrl+/).
export const definitionHighlighting = [
  highlighter,
  EditorState.languageData.of(() => [{ commentTokens: { line: ";" } }]),
];
