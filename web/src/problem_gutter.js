// The gutter's mark on each line with a problem, the worst one's shape.
//
// CodeMirror's own lint gutter makes new marks, and so new elements, for
// every line each time the diagnostics are set, and the browser paints
// them all again: on a long definition with many problems that was the
// largest part of a keystroke's frame. Here there is one mark per
// severity, and a mark that stays what it was is not drawn again.
import { RangeSet, StateField } from "@codemirror/state";
import { GutterMarker, gutter } from "@codemirror/view";
import { setDiagnosticsEffect } from "@codemirror/lint";

class ProblemMark extends GutterMarker {
  constructor(severity) {
    super();
    this.severity = severity;
  }

  eq(other) {
    return other.severity === this.severity;
  }

  toDOM() {
    const mark = document.createElement("div");
    mark.className = `cm-lint-marker cm-lint-marker-${this.severity}`;
    return mark;
  }
}

const MARKS = { error: new ProblemMark("error"), warning: new ProblemMark("warning"), info: new ProblemMark("info") };
const RANK = { error: 0, warning: 1, info: 2 };

function marksOf(doc, diagnostics) {
  const worst = new Map(); // line start -> severity
  for (const d of diagnostics) {
    const at = doc.lineAt(Math.min(d.from, doc.length)).from;
    const before = worst.get(at);
    if (before === undefined || RANK[d.severity] < RANK[before])
      worst.set(at, d.severity);
  }
  return RangeSet.of([...worst].sort((a, b) => a[0] - b[0]).map(([at, severity]) => MARKS[severity].range(at)));
}

const marksField = StateField.define({
  create: () => RangeSet.empty,
  update(marks, tr) {
    for (const effect of tr.effects)
      if (effect.is(setDiagnosticsEffect))
        return marksOf(tr.state.doc, effect.value);
    return tr.docChanged ? marks.map(tr.changes) : marks;
  },
});

export const problemGutter = [
  marksField,
  gutter({
    class: "cm-gutter-lint",
    markers: (view) => view.state.field(marksField),
  }),
];
