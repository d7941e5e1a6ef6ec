// Which rigcheck the extension starts: the setting, else the PATH, else
// the program packed for this system.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const { serverProgram } = require('../src/server_program');

// A scratch folder with a packed extension and two PATH folders.
function scratch(t) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'rigcheck-choice-'));
    t.after(() => fs.rmSync(root, { recursive: true, force: true }));
    const made = (relative, mode) => {
        const file = path.join(root, relative);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, '');
        fs.chmodSync(file, mode);
        return file;
    };
    const choose = (setting, env, platform) =>
        serverProgram({ setting, env, platform, extensionDir: path.join(root, 'extension') });
    return { root, made, choose };
}

test('a setting wins over the PATH and the packed program, and is taken as written', (t) => {
    const { root, made, choose } = scratch(t);
    made('bin/rigcheck', 0o755);
    made('extension/server/rigcheck', 0o755);
    const found = choose(' /opt/no/such/rigcheck ', { PATH: path.join(root, 'bin') }, 'linux');
    assert.deepStrictEqual(found, { program: '/opt/no/such/rigcheck', from: 'setting' });
});

test('the PATH is searched in order for an executable file', (t) => {
    const { root, made, choose } = scratch(t);
    made('first/rigcheck', 0o644); // not executable: passed over
    fs.mkdirSync(path.join(root, 'second/rigcheck'), { recursive: true }); // a folder: passed over
    const wanted = made('third/rigcheck', 0o755);
    made('fourth/rigcheck', 0o755);
    made('extension/server/rigcheck', 0o755);
    const PATH = ['first', 'second', '', 'third', 'fourth'].map((f) => (f ? path.join(root, f) : f)).join(':');
    const found = choose('', { PATH }, 'linux');
    assert.deepStrictEqual(found, { program: wanted, from: 'path' });
});

test('on Windows the PATH is split at semicolons and tried with PATHEXT, its name in any case', (t) => {
    const { root, made, choose } = scratch(t);
    made('a/rigcheck', 0o755); // no extension: Windows would not start it
    const wanted = made('b/rigcheck.EXE', 0o644);
    const env = { Path: `${path.join(root, 'a')};${path.join(root, 'b')}`, PathExt: '.COM;.EXE' };
    const found = choose(undefined, env, 'win32');
    assert.deepStrictEqual(found, { program: wanted, from: 'path' });
});

test('else the packed program for the system, its executable bit put back when lost', (t) => {
    const { made, choose } = scratch(t);
    const linux = made('extension/server/rigcheck', 0o644);
    const windows = made('extension/server/rigcheck.exe', 0o644);
    assert.deepStrictEqual(choose('', {}, 'linux'), { program: linux, from: 'packed' });
    assert.notStrictEqual(fs.statSync(linux).mode & 0o111, 0);
    assert.deepStrictEqual(choose('', { PATH: '' }, 'win32'), { program: windows, from: 'packed' });
});

test('no rigcheck anywhere: none, and no packed program of another system is taken', (t) => {
    const { root, made, choose } = scratch(t);
    made('extension/server/rigcheck.exe', 0o755);
    const found = choose('', { PATH: path.join(root, 'nowhere') }, 'linux');
    assert.strictEqual(found, null);
});
