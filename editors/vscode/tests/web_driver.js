// The page side of web_worker.test.js, bundled for the browser: the web
// extension's packed bundle loaded as VS Code for the Web loads it (a
// CommonJS module whose `vscode` is the editor's API; here the stand-in),
// activated, and one definition served through it.
'use strict';

const { fakeVscode } = require('./fake_vscode');
const { serveDefinition } = require('./serve_definition');

window.serveInBrowser = async (example) => {
    const { vscode, editor } = fakeVscode();
    const source = await (await fetch('/dist/web_extension.js')).text();
    const module = { exports: {} };
    const require = (name) => {
        if (name === 'vscode')
            return vscode;
        throw new Error(`${name} is no module of VS Code for the Web`);
    };
    new Function('module', 'exports', 'require', source)(module, module.exports, require);
    const extension = module.exports;
    await extension.activate({ subscriptions: [], extensionUri: vscode.Uri.parse(window.location.origin) });
    // A file of a workspace on the web, not on a disk.
    const uri = vscode.Uri.parse('vscode-vfs://github/mods/cars/coupe.car.txt');
    const served = await serveDefinition(vscode, editor, uri, example);
    await extension.deactivate();
    return { served, uri: uri.toString(), errors: editor.errors };
};
