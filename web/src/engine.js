// The format library, compiled to WebAssembly, behind plain functions: the
// page hands it bytes and reads back JSON (see web/binding/).
import createWorkshop from "workshop-module";
import wasmBytes from "workshop-wasm";

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Compiling the WebAssembly is the longest step before the first analysis.
// It starts as the page's script does (main.js loads this module first),
// and the browser compiles in the background while the editor's code is set
// up. The module's own loader would fetch its bytes from a data URL, which
// alone held the page up for some 50 ms.
const compiling = WebAssembly.compile(wasmBytes);

export async function loadEngine() {
  // emscripten's promise never settles when instantiateWasm fails: the
  // failure goes to the page's message by this one.
  let failed;
  const failure = new Promise((resolve, reject) => { failed = reject; });
  const module = await Promise.race([failure, createWorkshop({
    instantiateWasm(imports, receive) {
      compiling.then((compiled) => WebAssembly.instantiate(compiled, imports))
        .then((instance) => receive(instance), failed);
      return {};
    },
  })]);

  // Copies the name and the bytes into the binding's input buffer.
  function put(name, bytes) {
    const nameBytes = encoder.encode(name);
    const at = module._workshop_input(nameBytes.length + bytes.length);
    module.HEAPU8.set(nameBytes, at);
    module.HEAPU8.set(bytes, at + nameBytes.length);
    return nameBytes.length;
  }

  function replyText(pointer) {
    return decoder.decode(module.HEAPU8.subarray(pointer, pointer + module._workshop_reply_size()));
  }

  function reply(pointer) {
    return JSON.parse(replyText(pointer));
  }

  // The last view's diagnostics and groups, as JSON text and parsed, and
  // each diagnostic by its own JSON text. Most keystrokes change neither (a
  // digit typed into a value with no problem) or only the car, and the rest
  // change the problems of a line or two: what is the same as before is not
  // parsed again, and is the very object it was, which the page need not
  // draw again.
  let last = { diagnosticsText: "", diagnostics: [], byText: new Map(), groupsText: "", groups: [] };

  // The diagnostics of `text`, the binding's array with one diagnostic a
  // line (a JSON text holds no line end of its own, escaped or not), each
  // taken from `before` when its text is there (and then removed, so that
  // two equal texts are two objects), else parsed.
  function parseDiagnostics(text, before, byText) {
    if (text === "[]")
      return [];
    return text.slice(1, -1).split(",\n").map((item) => {
      let diagnostic = before.get(item);
      if (diagnostic === undefined)
        diagnostic = JSON.parse(item);
      else
        before.delete(item);
      byText.set(item, diagnostic);
      return diagnostic;
    });
  }

  // Splits a view's JSON at its members "diagnostics" and "groups", which
  // come last and in this order; their names cannot occur earlier, where
  // every quote inside a string is escaped.
  function parseView(text) {
    const diagnosticsAt = text.indexOf(',"diagnostics":');
    const groupsAt = text.lastIndexOf(',"groups":');
    const view = JSON.parse(`${text.slice(0, diagnosticsAt)}}`);
    const diagnosticsText = text.slice(diagnosticsAt + 15, groupsAt);
    const groupsText = text.slice(groupsAt + 10, -1);
    view.sameDiagnostics = diagnosticsText === last.diagnosticsText;
    let byText = last.byText;
    if (view.sameDiagnostics) {
      view.diagnostics = last.diagnostics;
    } else {
      byText = new Map();
      view.diagnostics = parseDiagnostics(diagnosticsText, last.byText, byText);
    }
    view.sameGroups = groupsText === last.groupsText;
    view.groups = view.sameGroups ? last.groups : JSON.parse(groupsText);
    last = { diagnosticsText, diagnostics: view.diagnostics, byText, groupsText, groups: view.groups };
    return view;
  }

  return {
    // The definition text's bytes as rigcheck and rigsmith see them: see
    // definition_view.h for what comes back. `car` is the car file's bytes
    // when the text compiles, else null; `sameDiagnostics` and `sameGroups`
    // say that those are the very objects of the view before, and a
    // diagnostic the same as one before is that very object.
    viewDefinition(name, bytes) {
      const nameSize = put(name, bytes);
      const view = parseView(replyText(module._workshop_view_definition(nameSize, bytes.length)));
      const car = module._workshop_car_file();
      view.car = car ? module.HEAPU8.slice(car, car + module._workshop_car_file_size()) : null;
      return view;
    },
    // A car file's bytes as rigdump reads them: {text} or {problem}.
    openCarFile(name, bytes) {
      const nameSize = put(name, bytes);
      return reply(module._workshop_open_car_file(nameSize, bytes.length));
    },
    // The page of a rigcheck code in its parts (see workshop_explain_code),
    // or null when no code has that name.
    explainCode(code) {
      const nameSize = put(code, new Uint8Array(0));
      const page = reply(module._workshop_explain_code(nameSize));
      return page.code === null ? null : page;
    },
  };
}
