// The page: the editor, the problems, the car, and the files in and out.
import "./workshop.css";
import example from "../../examples/coupe.txt";
import { createEditor } from "./editor.js";
import { loadEngine } from "./engine.js";
import { createFieldView } from "./fields.js";
import { NEW_TEXT_FORMAT, decodeDefinition, encodeDefinition, offsetOfColumn } from "./text.js";

const $ = (selector) => document.querySelector(selector);

// The file the text came from (its name is quoted in rigsmith's messages
// and gives the names of what is saved) and how to save it byte for byte.
let textName = "car.txt";
let textFormat = NEW_TEXT_FORMAT;
let analysis = null;

function stem(name) {
  return name.replace(/\.[^.]*$/, "") || name;
}

function say(text, isProblem = false) {
  const message = $("#message");
  message.textContent = text;
  message.classList.toggle("problem", isProblem);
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

// The problems below the text, one button each that takes the cursor to
// it. A definition can have hundreds (a key set again and again), and the
// list is updated on every keystroke: buttons are kept and only the ones
// whose text changed are touched.
function showProblems(editor) {
  const list = $("#problems");
  const found = analysis.diagnostics;
  while (list.children.length > found.length)
    list.lastChild.remove();
  while (list.children.length < found.length) {
    const index = list.children.length;
    const button = document.createElement("button");
    button.type = "button";
    button.addEventListener("click", () => editor.goTo(analysis.editorDiagnostics[index].from));
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
  found.forEach((problem, i) => {
    const button = list.children[i].firstChild;
    const text = `${problem.line}:${problem.column}: ${problem.severity}: ${problem.message} [${problem.code}]`;
    if (button.textContent !== text) {
      button.textContent = text;
      button.className = `problem ${problem.severity}`;
    }
  });
  const counts = {};
  for (const problem of found)
    counts[problem.severity] = (counts[problem.severity] ?? 0) + 1;
  const parts = ["error", "warning", "note"].filter((s) => counts[s]).map((s) => plural(counts[s], s));
  $("#problem-count").textContent = parts.length ? `(${parts.join(", ")})` : "(none)";
}

function showCar() {
  const download = $("#download-car");
  download.disabled = !analysis.compiled;
  $("#download-reason").textContent = analysis.compiled
    ? ""
    : `Not until the text compiles: ${analysis.report.trim()}`;
  $("#car-note").textContent = analysis.compiled
    ? "These values, and nothing else, go into the car file."
    : "rigsmith writes no car file while the text has errors; shown are the lines that apply.";
}

async function start() {
  const engine = await loadEngine();
  const fields = createFieldView($("#fields"));
  $("#editor").replaceChildren();
  const editor = createEditor({
    parent: $("#editor"),
    label: "Car definition text",
    // The bytes analysed are the bytes "Save text" writes: what the tools
    // would read from the saved file.
    analyse: (text) => engine.viewDefinition(textName, encodeDefinition(text, textFormat)),
    offsetOfColumn: (lineText, column) => offsetOfColumn(lineText, column, textFormat),
    onAnalysed(result) {
      analysis = result;
      fields.show(analysis.groups);
      showProblems(editor);
      showCar();
    },
  });

  function openText(name, text, format) {
    textName = name;
    textFormat = format;
    $("#file-name").textContent = name;
    if (text === editor.text())
      editor.refresh(); // the same text, but messages name another file
    else
      editor.setText(text);
  }

  // A file picked or dropped: a car file becomes its text, any other file
  // is a text. A file that cannot be read is said so, like a refusal.
  function openFile(file) {
    readAndOpen(file).catch((error) => say(`${file.name} could not be opened: ${error}`, true));
  }

  async function readAndOpen(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (/\.cf$/i.test(file.name)) {
      const opened = engine.openCarFile(file.name, bytes);
      if (opened.problem !== undefined) {
        say(opened.problem, true);
        return;
      }
      openText(`${stem(file.name)}.txt`, opened.text, NEW_TEXT_FORMAT);
      say(`Opened ${file.name}: its definition text, as rigdump prints it.`);
      return;
    }
    const { text, format } = decodeDefinition(bytes);
    openText(file.name, text, format);
    say(`Opened ${file.name}.`);
  }

  $("#example").addEventListener("click", () => {
    openText("coupe.txt", example.replaceAll("\r\n", "\n"), NEW_TEXT_FORMAT);
    say("The example car: a coupe that sets every key.");
  });
  $("#save-text").addEventListener("click", () =>
    saveBytes(encodeDefinition(editor.text(), textFormat), textName, "text/plain"));
  $("#download-car").addEventListener("click", () => {
    if (analysis.car)
      saveBytes(analysis.car, `${stem(textName)}.cf`, "application/octet-stream");
  });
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

  $("#example").click();
}

start().catch((error) => say(`The page could not start: ${error}`, true));
