'use strict';
// The server's view of the online Morabaraba match of morabaraba_online_a/_b.script: every placement was
// accepted in turn, the one mill kept the turn for its shot, the player who could not move reported the end,
// and "match-ended" carries the shots both clients showed.
const assert = require('node:assert/strict');

const log = JSON.parse(require('node:fs').readFileSync(0, 'utf8'));
const calls = (re) => log.requests.filter((r) => r.method === 'POST' && re.test(r.path));
const placements = calls(/^\/api\/v1\/morabaraba\/[^/]+\/cows$/);
assert.equal(placements.length, 24, 'every cow is placed once');
assert.deepEqual(placements.filter((r) => r.status !== 200).map((r) => r.code), [], 'no placement is refused');
const first = placements[0].userId;
placements.forEach((r, i) => assert.equal(r.userId === first, i % 2 === 0, `placement ${i + 1} is in turn`));
assert.deepEqual(placements.filter((r) => r.body.hasCompletedMill).map((r) => [r.userId, r.body.position]),
  [[first, 16]], 'one mill, closed by the first player on 16');
assert.equal(calls(/^\/api\/v1\/morabaraba\/[^/]+\/cows\/move$/).length, 0, 'nobody moves');
const drops = calls(/^\/api\/v1\/morabaraba\/[^/]+\/cows\/drop$/);
assert.deepEqual(drops.map((r) => [r.userId, r.body, r.status]), [[first, { position: 19 }, 200]]);
const mill = placements.find((r) => r.body.hasCompletedMill);
assert.ok(mill.seq < drops[0].seq && drops[0].seq < placements[7].seq, 'the shot comes before the next placement');

const reports = calls(/^\/api\/v1\/morabaraba\/handle-end\//);
assert.equal(reports.length, 1, 'one end report');
assert.equal(reports[0].userId, first, 'the first player, who cannot move, reports the end');
assert.ok(placements[23].seq < reports[0].seq, 'after the last placement');
const rows = reports[0].body.results;
assert.deepEqual(rows.map((r) => [r.id === first, r.score, r.result]), [[true, 1, 'WIN'], [false, 0, 'LOSE']]);
const ended = log.events.filter((e) => e.event === 'match-ended');
assert.equal(ended.length, 1, 'one "match-ended"');
assert.equal(ended[0].to.length, 2, '"match-ended" goes to both players');
assert.deepEqual(ended[0].payload.players.map((p) => [p.id, p.score, p.result]),
  rows.map((r) => [r.id, r.score, r.result]));
