// Loads a module of the extension afresh, with stand-ins for the modules
// that `replacements` names (vscode above all, which only VS Code has).
'use strict';

const Module = require('node:module');
const path = require('node:path');

const extension = path.join(__dirname, '..');

function loadWith(file, replacements) {
    const original = Module._load;
    Module._load = function (request, ...rest) {
        if (Object.hasOwn(replacements, request))
            return replacements[request];
        return original.call(this, request, ...rest);
    };
    try {
        for (const key of Object.keys(require.cache))
            if (key.startsWith(path.join(extension, 'src')) || key.startsWith(path.join(extension, 'dist')))
                delete require.cache[key];
        return require(file);
    } finally {
        Module._load = original;
    }
}

module.exports = { loadWith };
