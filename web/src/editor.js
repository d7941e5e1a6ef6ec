// The definition editor: CodeMirror with the diagnostics of rigcheck.
//
// Every change of the text is analysed in the same transaction that makes
// it (a transaction extender), so the underlines, the gutter marks and the
// rest of the page follow each keystroke with no delay and no second
// update.
import { minimalSetup } from "codemirror";
import { EditorState, StateEffect, StateField } from "@codemirror/state";
import { EditorView, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers } from "@codemirror/view";
import { lintGutter, linter, lintKeymap, setDiagnosticsEffect } from "@codemirror/lint";
import { searchKeymap } from "@codemirror/search";
import { definitionHighlighting, definitionLanguage } from "./definition_language.js";

const analysed = StateEffect.define();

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

// The problems of `analysis` as CodeMirror diagnostics over `doc`: from the
// byte column to the end of the word there, the one character where that is
// a space or a tab (a space before a tire size's "/"), or a point at a
// line's end. A problem of the whole text is a point at its start, not a
// mistake in its first word.
function toDiagnostics(doc, analysis, offsetOfColumn) {
  return analysis.diagnostics.map((found) => {
    const line = doc.line(Math.min(Math.max(found.line, 1), doc.lines));
    const from = line.from + offsetOfColumn(line.text, found.column);
    const rest = line.text.slice(from - line.from);
    const word = found.whole ? 0 : Math.min(rest.length, rest.match(/^[^ \t]*/)[0].length || 1);
    return {
      from,
      to: from + word,
      severity: SEVERITIES[found.severity] ?? "error",
      message: found.message,
      source: found.code,
    };
  });
}

// `analyse(text)` returns an analysis with `diagnostics` as the binding
// gives them; `offsetOfColumn(lineText, column)` maps a byte column to a
// character offset; `onAnalysed(analysis)` runs after each update of the
// page that changed the analysis.
export function createEditor({ parent, label, analyse, offsetOfColumn, onAnalysed }) {
  const analysisOf = (doc) => {
    const analysis = analyse(doc.toString());
    analysis.editorDiagnostics = toDiagnostics(doc, analysis, offsetOfColumn);
    return analysis;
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
        definitionLanguage,
        definitionHighlighting,
        linter(null),
        lintGutter(),
        keymap.of([...searchKeymap, ...lintKeymap]),
        EditorView.contentAttributes.of({ "aria-label": label }),
        analysisField,
        EditorState.transactionExtender.of((tr) => {
          if (!tr.docChanged)
            return null;
          const analysis = analysisOf(tr.newDoc);
          return { effects: [analysed.of(analysis), setDiagnosticsEffect.of(analysis.editorDiagnostics)] };
        }),
        EditorView.updateListener.of((update) => {
          const analysis = update.state.field(analysisField);
          if (analysis !== update.startState.field(analysisField))
            onAnalysed(analysis);
        }),
      ],
    }),
  });

  return {
    view,
    text: () => view.state.doc.toString(),
    // Replaces the whole text, as opening a file does (one step to undo).
    setText(text) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text }, selection: { anchor: 0 } });
    },
    // Analyses the text again, for a change outside it (its encoding).
    refresh() {
      const analysis = analysisOf(view.state.doc);
      view.dispatch({ effects: [analysed.of(analysis), setDiagnosticsEffect.of(analysis.editorDiagnostics)] });
    },
    // Puts the cursor at a diagnostic's place and the focus in the editor.
    goTo(from) {
      view.dispatch({ selection: { anchor: from }, effects: EditorView.scrollIntoView(from, { y: "center" }) });
      view.focus();
    },
  };
}
