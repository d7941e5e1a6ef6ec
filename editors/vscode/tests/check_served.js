// What the editor must show for the example with its redline key
// misspelt (see serve_definition.js), wherever the server runs.
'use strict';

const assert = require('node:assert');

function checkServed(served, uri) {
    assert.deepStrictEqual(served.problems.map(({ line, from, to, severity }) => [line, from, to, severity]),
        [[served.redline, 0, 6, 0]]);
    assert.match(served.problems[0].message, /did you mean 'redline'/);
    assert.match(served.hover, /mass of the car[^]*1420/);
    assert.match(served.redlineDetail, /rpm/);
    assert.deepStrictEqual(served.fix, [[uri, ['redline']]]);
    assert.ok(served.outline.includes('Body and mass'), served.outline.join());
}

module.exports = { checkServed };
