// The definition editor: CodeMirror with the diagnostics of rigcheck.
//
// Every change of the text is analysed in the same transaction that makes
// it (a transaction extender), so the underlines, the gutter marks and the
// rest of the page follow each keystroke with no delay and no second
// update.
import { minimalSetup } from "codemirror";
import { Annotation, EditorState, StateEffect, StateField, Transaction } from "@codemirror/state";
import { EditorView, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers } from "@codemirror/view";
import { forEachDiagnostic, linter, lintKeymap, setDiagnosticsEffect } from "@codemirror/lint";
import { searchKeymap } from "@codemirror/search";
import { definitionHighlighting } from "./definition_language.js";
import { fixChanges, fixLabel, lineAt } from "./mend.js";
import { problemGutter } from "./problem_gutter.js";

const analysed = StateEffect.define();

// Marks the edits of a rehearsal (see rehearse), which no one made.
const rehearsal = Annotation.define();

// Whether `update` is one of a rehearsal's: the page keeps nothing of it.
export const isRehearsal = (update) => update.transactions.some((tr) => tr.annotation(rehearsal));

// Runs `step` in the browser's idle time. Where the browser does not tell
// it, a moment later, with time for one piece of work at a time.
function whenIdle(step) {
  if (typeof requestIdleCallback === "function")
    return requestIdleCallback(step);
  let given = false;
  return setTimeout(() => step({ timeRemaining: () => (given ? 0 : ((given = true), 50)) }), 100);
}

// The analysis of the current text, as `analyse` returned it.
const analysisField = StateField.define({
  create: () => null,
  update(value, tr) {
    for (const effect of tr.effects)
      if (effect.is(analysed))
        return effect.value;
    return value;
  },
});

const SEVERITIES = { error: "error", warning: "warning", note: "info" };

// The problems of `analysis` as CodeMirror diagnostics over `doc`, over the
// range the checker gives (a point where it is empty or past the line's
// end, as after a key without a value). Each fix is an action, its changes
// kept relative to the diagnostic's start: the action is given the start
// where edits since have moved it.
//
// A problem that is the very one of the analysis before (see engine.js)
// keeps its diagnostic while its line, where its fixes are too, stands
// where it stood and reads as it read: a keystroke rebuilds only those of
// the lines it changed or moved. All are built anew when the page asks
// (its encoding changed, which maps columns to characters anew).
const made = new WeakMap(); // problem -> {lineFrom, lineText, diagnostic}

function toDiagnostic(doc, found, offsetOfColumn, onExplain, anew) {
  const line = lineAt(doc, found.line);
  const before = anew ? undefined : made.get(found);
  if (before && before.lineFrom === line.from && before.lineText === line.text)
    return before.diagnostic;
  const from = line.from + offsetOfColumn(line.text, found.column);
  const to = found.end_line === found.line ? line.from + offsetOfColumn(line.text, found.end_column) : from;
  const actions = [];
  if (found.fixes.length) {
    const changes = fixChanges(doc, found.fixes, offsetOfColumn, from);
    const [first] = changes;
    // Kept on the problem too, for the button in the list.
    found.fixLabel = fixLabel(line.text, first.from + from - line.from, first.to + from - line.from, first.insert);
    actions.push({
      name: found.fixLabel,
      apply(view, at) {
        view.dispatch({ changes: changes.map((c) => ({ ...c, from: c.from + at, to: c.to + at })),
                        userEvent: "input.fix" });
      },
    });
  }
  actions.push({ name: "Explain", apply: () => onExplain(found.code) });
  const diagnostic = {
    from,
    to: Math.max(from, to),
    severity: SEVERITIES[found.severity] ?? "error",
    message: found.message,
    source: found.code,
    actions,
  };
  if (found.fixes.every((fix) => fix.range.line === found.line))
    made.set(found, { lineFrom: line.from, lineText: line.text, diagnostic });
  return diagnostic;
}

function toDiagnostics(doc, analysis, offsetOfColumn, onExplain, anew) {
  return analysis.diagnostics.map((found) => toDiagnostic(doc, found, offsetOfColumn, onExplain, anew));
}

// CodeMirror measures its layout in the next animation frame, which runs
// just before the browser draws: a keystroke's frame would wait for that
// measuring and for the page to be laid out again after it. Asked for a
// position (coordsAtPos reads the layout), the editor measures at once,
// and the page is laid out while the frame is still to come, which then
// only paints. The work is the same; it moves out of the frame's way.
function layOutNow(view) {
  view.coordsAtPos(view.state.selection.main.head);
  void view.dom.ownerDocument.documentElement.offsetHeight;
}

// `analyse(text)` returns an analysis with `diagnostics` as the binding
// gives them, and `sameDiagnostics` when they are the ones of the text
// before (an edit that moved or changed none); `offsetOfColumn(lineText,
// column)` maps a byte column to a character offset; `onAnalysed(analysis)`
// runs after each update of the page that changed the analysis;
// `onExplain(code)` is the action "Explain" of a problem.
export function createEditor({ parent, label, analyse, offsetOfColumn, onAnalysed, onExplain, extensions = [] }) {
  // Building the diagnostics again redraws every underline and gutter mark:
  // skipped when the checker says what it said before, the old ones mapped
  // through the edit by CodeMirror standing exactly where the new would.
  // That holds unless the edit replaced text a diagnostic covers, which
  // CodeMirror then drops (pasting a line over itself, opening a text whose
  // problems are the same).
  const touchesDiagnostic = (tr) => {
    let touched = false;
    forEachDiagnostic(tr.startState, (d, from, to) => { touched ||= Boolean(tr.changes.touchesRange(from, to)); });
    return touched;
  };
  // `touched()` says whether the edit touched a diagnostic; `anew` builds
  // every diagnostic again.
  const effectsOf = (doc, analysis, touched, anew = false) => {
    const effects = [analysed.of(analysis)];
    if (anew || !analysis.sameDiagnostics || touched())
      effects.push(setDiagnosticsEffect.of(toDiagnostics(doc, analysis, offsetOfColumn, onExplain, anew)));
    return effects;
  };
  const view = new EditorView({
    parent,
    state: EditorState.create({
      extensions: [
        // Only LF ends a line, as in the tools: a lone CR is a character.
        EditorState.lineSeparator.of("\n"),
        lineNumbers(),
        highlightActiveLineGutter(),
        minimalSetup,
        highlightActiveLine(),
        EditorView.lineWrapping,
        definitionHighlighting,
        linter(null),
        problemGutter,
        keymap.of([...searchKeymap, ...lintKeymap]),
        // A tab stop of its own, said outright: the text scrolls, and a
        // scrolling region needs something in it that takes the focus.
        EditorView.contentAttributes.of({ "aria-label": label, tabindex: "0" }),
        analysisField,
        EditorState.transactionExtender.of((tr) =>
          tr.docChanged ? { effects: effectsOf(tr.newDoc, analyse(tr.newDoc.toString()), () => touchesDiagnostic(tr)) } : null),
        EditorView.updateListener.of((update) => {
          const analysis = update.state.field(analysisField);
          if (analysis !== update.startState.field(analysisField)) {
            onAnalysed(analysis, update);
            layOutNow(update.view);
          }
        }),
        ...extensions,
      ],
    }),
  });

  return {
    view,
    text: () => view.state.doc.toString(),
    // Replaces the whole text, as opening a file does (one step to undo),
    // the cursor at `cursor` (the start when it is past the end).
    setText(text, cursor = 0) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text },
                      selection: { anchor: cursor <= text.length ? cursor : 0 }, scrollIntoView: true });
    },
    cursor: () => view.state.selection.main.head,
    // Analyses the text again, for a change outside it (its encoding).
    refresh() {
      view.dispatch({ effects: effectsOf(view.state.doc, analyse(view.state.doc.toString()), null, true) });
    },
    // Puts the cursor at a line and byte column and the focus in the editor.
    goTo(lineNumber, column) {
      const doc = view.state.doc;
      const line = lineAt(doc, lineNumber);
      const at = line.from + offsetOfColumn(line.text, column);
      view.dispatch({ selection: { anchor: at }, effects: EditorView.scrollIntoView(at, { y: "center" }) });
      view.focus();
    },
    // The first keystrokes after the page loads took two to three times as
    // long as the rest (up to 50 ms on a text full of mistakes), for the
    // browser had yet to compile the code they run. In idle time, the
    // editor rehearses `times` keystrokes through every step a keystroke
    // takes: a line end added at the end of the text and taken away in the
    // same task, so that nothing of it is drawn, undone or kept, and no
    // problem comes and goes for a screen reader to announce.
    rehearse(times = 8) {
      let left = times;
      const quiet = [Transaction.addToHistory.of(false), rehearsal.of(true)];
      const step = (deadline) => {
        for (; left > 0 && deadline.timeRemaining() > 10; left--) {
          const end = view.state.doc.length;
          view.dispatch({ changes: { from: end, insert: "\n" }, annotations: quiet });
          view.dispatch({ changes: { from: end, to: end + 1 }, annotations: quiet });
        }
        if (left > 0)
          whenIdle(step);
      };
      whenIdle(step);
    },
    // Makes the fixes of a problem, as its action in the hover does.
    mend(fixes) {
      view.dispatch({ changes: fixChanges(view.state.doc, fixes, offsetOfColumn), userEvent: "input.fix" });
    },
  };
}
