// One car definition served as VS Code serves it, through the extension's
// client and the stand-in editor of fake_vscode.js: opened, its problems
// read once published, a hover, a completion, the quick fix and the
// outline asked for as VS Code asks the client's providers. Returns what
// the editor would show, as plain data, for the tests to check: the same
// steps under node (wasm_server.test.js) and in a browser
// (web_worker.test.js). Plain JavaScript for both.
'use strict';

const WAIT_MS = 30000;

// `condition()` once it is truthy.
async function waitFor(what, condition) {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
        const value = condition();
        if (value)
            return value;
        if (Date.now() > deadline)
            throw new Error(`${what}: not within ${WAIT_MS / 1000} s`);
        await new Promise((resolve) => setTimeout(resolve, 10));
    }
}

// The example with its redline key misspelt, and where its lines are.
function misspelt(example) {
    const text = example.replace(/^redline /m, 'redlin ');
    const lineOf = (start) => text.split('\n').findIndex((line) => line.startsWith(start));
    return { text, redline: lineOf('redlin '), mass: lineOf('mass ') };
}

async function serveDefinition(vscode, editor, uri, example) {
    const { text, redline, mass } = misspelt(example);
    const token = new vscode.CancellationTokenSource().token;
    const document = editor.open(uri, 'car-definition', text);
    const diagnostics = await waitFor('diagnostics', () => editor.diagnostics.get(uri.toString())?.length > 0 &&
        editor.diagnostics.get(uri.toString()));
    const providers = editor.providers;
    const hover = await providers.Hover.provideHover(document, new vscode.Position(mass, 1), token);
    const completion = await providers.CompletionItem.provideCompletionItems(
        document, new vscode.Position(redline, 6), token, { triggerKind: 0 });
    const actions = await providers.CodeActions.provideCodeActions(
        document, diagnostics[0].range, { diagnostics, triggerKind: 1 }, token);
    const fix = actions.find((action) => action.isPreferred);
    const outline = await providers.DocumentSymbol.provideDocumentSymbols(document, token);
    return {
        redline,
        problems: diagnostics.map((d) => ({
            line: d.range.start.line, from: d.range.start.character, to: d.range.end.character,
            severity: d.severity, message: d.message,
        })),
        hover: [].concat(hover.contents).map((part) => part.value).join(''),
        redlineDetail: (completion.items ?? completion).find((item) => item.label === 'redline')?.detail,
        fix: fix && fix.edit.entries().map(([target, edits]) => [target.toString(), edits.map((e) => e.newText)]),
        outline: outline.map((group) => group.name),
    };
}

module.exports = { serveDefinition };
