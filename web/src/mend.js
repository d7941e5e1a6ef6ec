// The checker's fixes as edits of the editor's text, and the words of the
// button that makes each: "Change to 1500", "Remove the indent".

// The line of `doc` that the checker's line `number` names, kept within
// the text.
export function lineAt(doc, number) {
  return doc.line(Math.min(Math.max(number, 1), doc.lines));
}

// `fixes` (as the binding gives them: a range of byte columns on one line
// and the replacement) as changes of `doc`, offsets counted from `base`.
export function fixChanges(doc, fixes, offsetOfColumn, base = 0) {
  return fixes.map(({ range, replacement }) => {
    const line = lineAt(doc, range.line);
    return {
      from: line.from + offsetOfColumn(line.text, range.column) - base,
      to: line.from + offsetOfColumn(line.text, range.end_column) - base,
      insert: replacement,
    };
  });
}

const isGap = (c) => c === " " || c === "\t";

// The button's words for the change of `lineText` from `from` to `to` (its
// offsets) into `insert`: the word as it will read, the whole word rather
// than the few characters changed (",500" to "500" is "Change to 1500").
export function fixLabel(lineText, from, to, insert) {
  let start = from;
  while (start > 0 && !isGap(lineText[start - 1]))
    start--;
  let end = to;
  while (end < lineText.length && !isGap(lineText[end]))
    end++;
  const removed = lineText.slice(from, to);
  if (insert === "" && removed.trim() === "" && from === 0)
    return "Remove the indent";
  const after = (lineText.slice(start, from) + insert + lineText.slice(to, end)).trim();
  return after === "" ? `Remove '${removed.trim()}'` : `Change to ${after}`;
}
