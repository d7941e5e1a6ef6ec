// Which rigcheck program serves car definitions: the one the rigcheck.path
// setting names, else the first `rigcheck` on the PATH, else the one packed
// into the extension for this system. Kept apart from the vscode API so
// that the choice can be tested in plain node.
'use strict';

const fs = require('fs');
const path = require('path');

// Whether `file` is a program that can be started: an executable regular
// file on POSIX, any regular file on Windows (which goes by the extension).
function isProgram(file, platform) {
    try {
        if (!fs.statSync(file).isFile())
            return false;
        if (platform !== 'win32')
            fs.accessSync(file, fs.constants.X_OK);
        return true;
    } catch {
        return false;
    }
}

// The first `name` on the PATH of `env`, or null. On Windows the PATH's
// folders are separated by ';' and a program is found with any of the
// PATHEXT extensions; its variables may be spelt in any case there.
function findOnPath(name, env, platform) {
    const get = (variable) => {
        const found = Object.keys(env).find((key) => (platform === 'win32' ? key.toUpperCase() : key) === variable);
        return found === undefined ? '' : env[found];
    };
    const folders = get('PATH').split(platform === 'win32' ? ';' : ':').filter((folder) => folder !== '');
    const extensions = platform === 'win32' ? (get('PATHEXT') || '.EXE').split(';').filter((e) => e !== '') : [''];
    for (const folder of folders)
        for (const extension of extensions) {
            const candidate = path.join(folder, name + extension);
            if (isProgram(candidate, platform))
                return candidate;
        }
    return null;
}

// The program packed into the extension for `platform`, whether or not it
// is there.
function packedProgram(extensionDir, platform) {
    return path.join(extensionDir, 'server', platform === 'win32' ? 'rigcheck.exe' : 'rigcheck');
}

// { program, from } with `from` one of 'setting', 'path', 'packed'; or null
// when no rigcheck is to be had. A setting is taken as it is, so that a
// wrong one is reported by the client rather than silently passed over.
function serverProgram({ setting, env, platform, extensionDir }) {
    if (setting && setting.trim() !== '')
        return { program: setting.trim(), from: 'setting' };
    const onPath = findOnPath('rigcheck', env, platform);
    if (onPath !== null)
        return { program: onPath, from: 'path' };
    const packed = packedProgram(extensionDir, platform);
    if (platform !== 'win32' && fs.existsSync(packed) && !isProgram(packed, platform)) {
        // An unpacker that dropped the executable bit: put it back, as the
        // extension's folder is its own.
        try {
            fs.chmodSync(packed, 0o755);
        } catch {
            // Reported below as not found.
        }
    }
    if (isProgram(packed, platform))
        return { program: packed, from: 'packed' };
    return null;
}

module.exports = { serverProgram };
