// The page: the editor, the problems, the car, and the files in and out;
// the work kept in the browser and shared by link.

// The engine first: it starts compiling the WebAssembly as it is loaded.
import { loadEngine } from "./engine.js";
import "./workshop.css";
import example from "../../examples/coupe.txt";
import { EditorView, keymap } from "@codemirror/view";
import { previousDiagnostic } from "@codemirror/lint";
import { createEditor, isRehearsal } from "./editor.js";
import { createFieldView } from "./fields.js";
import { keepTheme, keepWork, keptTheme, keptWork } from "./keep.js";
import { lineAt } from "./mend.js";
import { createPanel, element } from "./panel.js";
import { createProblemList } from "./problems.js";
import { openFragment, sharedFragment } from "./share.js";
import { NEW_TEXT_FORMAT, decodeDefinition, encodeDefinition, fileKind, offsetOfColumn } from "./text.js";

const $ = (selector) => document.querySelector(selector);

const DEFAULT_NAME = "car.txt";
const EXAMPLE_NAME = "coupe.txt";
const EXAMPLE = example.replaceAll("\r\n", "\n");

// Its loading goes on while the rest of the page is set up.
const loading = loadEngine();

// How the text is saved byte for byte (see text.js), and the last analysis.
let textFormat = NEW_TEXT_FORMAT;
let analysis = null;

// The theme: the one chosen with the toggle, else the system's, followed as
// it changes. Set before anything is drawn.
const darkQuery = matchMedia("(prefers-color-scheme: dark)");
function applyTheme() {
  const dark = (keptTheme() ?? (darkQuery.matches ? "dark" : "light")) === "dark";
  document.documentElement.dataset.theme = dark ? "dark" : "light";
  $("#dark-theme").setAttribute("aria-pressed", String(dark));
}
applyTheme();
darkQuery.addEventListener("change", applyTheme);
$("#dark-theme").addEventListener("click", () => {
  keepTheme(document.documentElement.dataset.theme === "dark" ? "light" : "dark");
  applyTheme();
});

function stem(name) {
  return name.replace(/\.[^.]*$/, "") || name;
}

function textName() {
  return $("#file-name").value.trim() || DEFAULT_NAME;
}

// The message line. `undo`, when given, is offered with an Undo button
// until the next message: what it undoes was done without asking first.
let undoAction = null;
function say(text, { problem = false, undo = null } = {}) {
  const message = $("#message");
  message.textContent = text;
  message.classList.toggle("problem", problem);
  undoAction = undo;
  $("#undo").hidden = !undo;
}

function saveBytes(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

function plural(count, word) {
  return `${count} ${word}${count === 1 ? "" : "s"}`;
}

// The key a problem is about: the key of its line (the first word, which
// the checker reads ignoring case), or for a problem of the text as a whole
// the first key it quotes.
function keyOfProblem(problem, doc, keys) {
  if (problem.whole) {
    for (const [, quoted] of problem.message.matchAll(/'([^']+)'/g))
      if (keys.has(quoted.toLowerCase()))
        return quoted.toLowerCase();
    return null;
  }
  const word = lineAt(doc, problem.line).text.trim().split(/[ \t]/, 1)[0].toLowerCase();
  return keys.has(word) ? word : null;
}

// The download button and what stands beside it: while the text does not
// compile, the first error at its line, which the button goes to, and
// rigsmith's own words in a detail; when it compiles with warnings, how
// many the car carries.
let shownReason = "";
function showCar(editor, warnings) {
  const download = $("#download-car");
  download.disabled = !analysis.compiled;
  const label = analysis.compiled && warnings ? `Download car file (${plural(warnings, "warning")})` : "Download car file";
  if (download.textContent !== label)
    download.textContent = label;
  // An error at a line before one about the text as a whole (a tire size
  // never set), which has no line to go to.
  const errors = analysis.diagnostics.filter((p) => p.severity === "error");
  const firstError = errors.find((p) => !p.whole) ?? errors[0];
  const reasonKey = analysis.compiled ? "" : JSON.stringify([firstError, analysis.report]);
  if (reasonKey !== shownReason) {
    shownReason = reasonKey;
    const reason = $("#download-reason");
    if (analysis.compiled) {
      reason.replaceChildren();
    } else {
      const parts = ["Not until the text compiles: "];
      if (firstError && !firstError.whole) {
        const go = element("button", `line ${firstError.line}`);
        go.type = "button";
        go.className = "link";
        const { line, column } = firstError;
        go.addEventListener("click", () => editor.goTo(line, column));
        parts.push(go, ": ");
      }
      parts.push(firstError ? `${firstError.message} [${firstError.code}]` : "rigsmith refuses the text.");
      reason.replaceChildren(element("p", ...parts),
                             element("details", element("summary", "rigsmith's own message"),
                                     element("pre", analysis.report.trim())));
    }
  }
  $("#car-note").textContent = analysis.compiled
    ? "These values, and nothing else, go into the car file."
    : "rigsmith writes no car file while the text has errors; shown are the lines that apply.";
}

// The page of a code in the panel.
function explainPage(page) {
  const example = (lines) => element("pre", lines);
  return [
    element("p", `${page.summary} (${page.levels})`),
    element("h3", "What it finds"), element("p", page.finds),
    element("h3", "Why it matters"), element("p", page.matters),
    element("h3", page.sketch ? "Wrong (in outline)" : "Wrong"), example(page.wrong),
    element("h3", page.sketch ? "Right (in outline)" : "Right"), example(page.right),
    element("h3", "Silencing it"), element("p", page.silence),
  ];
}

const SHORTCUTS = [
  ["F8", "go to the next problem"],
  ["Shift+F8", "go to the problem before"],
  ["Ctrl+Shift+M", "list the problems inside the editor"],
  ["Ctrl+F", "search the text (F3 or Ctrl+G: the next match)"],
  ["Ctrl+Alt+G", "go to a line"],
  ["Ctrl+/", "make the line a comment, or a comment a line again"],
  ["Ctrl+Z, Ctrl+Y", "undo, redo (also after a fix or opening a file)"],
  ["Ctrl+S", "save the text"],
  ["Tab", "leave the editor for the problems below it"],
  ["Escape", "close the search or this panel"],
];

function shortcutsPage() {
  const list = element("dl");
  for (const [keys, what] of SHORTCUTS)
    list.append(element("dt", ...keys.split(", ").flatMap((k, i) => [i ? ", " : "", element("kbd", k)])),
                element("dd", what));
  return [list, element("p", "On a Mac, ⌘ in place of Ctrl.")];
}

async function start() {
  const panel = createPanel({ panel: $("#panel"), heading: $("#panel-heading"), body: $("#panel-body"),
                              close: $("#close-panel") });
  const engine = await loading;
  const fields = createFieldView($("#fields"));
  let keys = null;

  function explain(code) {
    const page = engine.explainCode(code);
    if (page)
      panel.show(`${page.code}: what it means`, explainPage(page));
  }

  let editor = null;
  // The work is kept as it changes: the text, the cursor.
  const kept = keepWork(() => ({ text: editor.text(), name: textName(), format: textFormat, cursor: editor.cursor() }));
  let opening = false;
  const problems = createProblemList({
    list: $("#problems"),
    count: $("#problem-count"),
    order: $("#problem-order"),
    filters: { error: $("#show-error"), warning: $("#show-warning"), note: $("#show-note") },
    onGo: (p) => editor.goTo(p.line, p.column),
    onMend: (p) => editor.mend(p.fixes),
    onExplain: explain,
  });

  let warningsByKey = new Map();
  let warningCount = 0;
  $("#editor").replaceChildren();
  editor = createEditor({
    parent: $("#editor"),
    label: "Car definition text",
    // The bytes analysed are the bytes "Save text" writes: what the tools
    // would read from the saved file.
    analyse: (text) => engine.viewDefinition(textName(), encodeDefinition(text, textFormat)),
    offsetOfColumn: (lineText, column) => offsetOfColumn(lineText, column, textFormat),
    onAnalysed(result, update) {
      const first = analysis === null;
      analysis = result;
      keys ??= new Set(result.groups.flatMap((g) => g.keys.map((k) => k.key)));
      if (!result.sameDiagnostics) {
        warningsByKey = new Map();
        warningCount = 0;
        for (const p of result.diagnostics) {
          if (p.severity !== "warning")
            continue;
          warningCount++;
          const key = keyOfProblem(p, update.state.doc, keys);
          if (key)
            warningsByKey.set(key, [...(warningsByKey.get(key) ?? []), p.message]);
        }
      }
      fields.show(result.groups, result.sameGroups, warningsByKey);
      problems.show(result.diagnostics, result.sameDiagnostics);
      showCar(editor, warningCount);
      // An edit makes a message about what was opened out of date, unless
      // it offers an undo; a rehearsal is no edit.
      if (!opening && !undoAction && !isRehearsal(update) && $("#message").textContent)
        say("");
      if (first)
        performance.mark("workshop-first-analysis");
    },
    onExplain: explain,
    extensions: [
      keymap.of([
        { key: "Shift-F8", run: previousDiagnostic },
        { key: "Mod-s", run: () => { $("#save-text").click(); return true; }, preventDefault: true },
      ]),
      EditorView.updateListener.of((update) => {
        if ((update.docChanged || update.selectionSet) && !isRehearsal(update))
          kept.changed();
      }),
    ],
  });
  // A text put in place of the editor's by the page, not typed.
  function putText(text, cursor) {
    opening = true;
    if (text === editor.text())
      editor.refresh(); // the same text, but messages name another file
    else
      editor.setText(text, cursor);
    opening = false;
  }

  // Replaces the work by another text; what it replaces can be brought back
  // with the Undo that `message` offers, when it was anything but empty.
  function openText(name, text, format, message, cursor = 0) {
    const before = { name: textName(), text: editor.text(), format: textFormat, cursor: editor.cursor() };
    textFormat = format;
    $("#file-name").value = name;
    putText(text, cursor);
    kept.changed();
    const undo = before.text.trim() && before.text !== text
      ? () => {
          openText(before.name, before.text, before.format, "", before.cursor);
          say(`Brought back ${before.name} as it was.`);
        }
      : null;
    say(message, { undo });
  }

  // A file picked or dropped: a car file becomes its text, a text is
  // opened, anything else refused with the text left as it is.
  function openFile(file) {
    readAndOpen(file).catch((error) => say(`${file.name} could not be opened: ${error}`, { problem: true }));
  }

  async function readAndOpen(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const kind = fileKind(file.name, bytes);
    if (kind === "other") {
      say(`${file.name} is neither a definition text nor a car file (it holds binary data): the text is as it was.`,
          { problem: true });
      return;
    }
    if (kind === "car") {
      const opened = engine.openCarFile(file.name, bytes);
      if (opened.problem !== undefined) {
        say(opened.problem, { problem: true });
        return;
      }
      openText(`${stem(file.name)}.txt`, opened.text, NEW_TEXT_FORMAT,
               `Opened ${file.name}: its definition text, as rigdump prints it.`);
      return;
    }
    const { text, format } = decodeDefinition(bytes);
    openText(file.name, text, format, `Opened ${file.name}.`);
  }

  // A link's text, opened over the work in place of it, with an Undo.
  async function openLink() {
    const shared = await openFragment(location.hash);
    if (shared === null)
      return false;
    // The text is kept from now on: a reload must not open the link again
    // over what was typed since.
    history.replaceState(null, "", location.href.replace(/#.*$/, ""));
    if (shared.problem) {
      say(shared.problem, { problem: true });
      return false;
    }
    openText(shared.name, shared.text, NEW_TEXT_FORMAT, `Opened ${shared.name} from the link.`);
    return true;
  }

  $("#example").addEventListener("click", () =>
    openText(EXAMPLE_NAME, EXAMPLE, NEW_TEXT_FORMAT, "Opened the example car: a coupe that sets every key."));
  $("#undo").addEventListener("click", () => {
    const undo = undoAction;
    if (undo)
      undo();
    editor.view.focus();
  });
  $("#file-name").addEventListener("input", () => {
    editor.refresh(); // rigsmith's messages quote the name
    kept.changed();
  });
  $("#save-text").addEventListener("click", () =>
    saveBytes(encodeDefinition(editor.text(), textFormat), textName(), "text/plain"));
  $("#download-car").addEventListener("click", () => {
    if (analysis.car)
      saveBytes(analysis.car, `${stem(textName())}.cf`, "application/octet-stream");
  });
  $("#copy-link").addEventListener("click", async () => {
    const link = `${location.href.replace(/#.*$/, "")}#${await sharedFragment(editor.text(), textName())}`;
    try {
      await navigator.clipboard.writeText(link);
      say(`Copied a link that holds the whole text (${link.length} characters): whoever opens it sees this text.`);
    } catch {
      history.replaceState(null, "", link);
      say("The link that holds the whole text is in the address bar: copy it from there.");
    }
  });
  $("#show-keys").addEventListener("click", () => panel.show("Keyboard shortcuts", shortcutsPage()));
  for (const [button, input] of [["#open-text", "#open-text-file"], ["#open-car", "#open-car-file"]]) {
    $(button).addEventListener("click", () => $(input).click());
    $(input).addEventListener("change", (event) => {
      const [file] = event.target.files;
      event.target.value = "";
      if (file)
        openFile(file);
    });
  }
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    const [file] = event.dataTransfer.files;
    if (file)
      openFile(file);
  });
  // A link pasted into the address bar of the open page changes only the
  // fragment: the page is not loaded again.
  addEventListener("hashchange", () => openLink());

  // The work kept from last time, else the example; then a link's text
  // over it.
  const work = keptWork();
  if (work) {
    textFormat = work.format ?? NEW_TEXT_FORMAT;
    $("#file-name").value = work.name;
    putText(work.text, work.cursor ?? 0);
  } else {
    $("#file-name").value = EXAMPLE_NAME;
    putText(EXAMPLE, 0);
    say("The example car, a coupe that sets every key: write over it, or open your own text.");
  }
  if (location.hash)
    await openLink();
  editor.rehearse();
}

start().catch((error) => say(`The page could not start: ${error}`, { problem: true }));
