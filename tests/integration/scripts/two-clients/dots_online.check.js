'use strict';
// The server's view of the online Dots and Boxes match of dots_online_a/_b.script: every line was accepted
// in turn, the first player alone reported the end, and "match-ended" carries the boxes both clients showed.
const assert = require('node:assert/strict');

const log = JSON.parse(require('node:fs').readFileSync(0, 'utf8'));
const lines = log.requests.filter((r) => r.method === 'POST' && /^\/api\/v1\/dot-and-box\/[^/]+\/lines$/.test(r.path));
assert.equal(lines.length, 40, 'every line is posted once');
assert.deepEqual(lines.filter((r) => r.status !== 200).map((r) => r.code), [], 'no line is refused');
for (const r of lines) assert.equal('userId' in r.body, false, 'a posted line carries no user id');
const reports = log.requests.filter((r) => r.method === 'POST' && r.path.startsWith('/api/v1/dot-and-box/handle-end/'));
assert.equal(reports.length, 1, 'one end report');
const first = lines[0].userId;
assert.equal(reports[0].userId, first, 'the first player reports the end');
const rows = reports[0].body.results;
assert.deepEqual(rows.map((r) => [r.score, r.result]), [[7, 'LOSE'], [9, 'WIN']]);
const ended = log.events.filter((e) => e.event === 'match-ended');
assert.equal(ended.length, 1, 'one "match-ended"');
assert.equal(ended[0].to.length, 2, '"match-ended" goes to both players');
assert.deepEqual(ended[0].payload.players.map((p) => [p.id, p.score, p.result]), rows.map((r) => [r.id, r.score, r.result]));
// the last line is the second player's, posted before the report
const last = lines[lines.length - 1];
assert.notEqual(last.userId, first);
assert.ok(last.seq < reports[0].seq);
