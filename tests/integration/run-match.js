'use strict';
// Runs one online match between several client processes against the stand-in server:
//   node run-match.js APP STANDIN_DIR DATA_DIR WORD ROUNDS SCRIPT...
// The server is reset, then the clients start one after the other, each once the one before has asked
// for matchmaking of the game WORD, so the first script's player is the first of the match. Every script
// must pass. Then the server's log must show, for each round step of the match, one answered request per
// round and none refused, and one end report.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const [app, standin, data, word, roundsText, ...scripts] = process.argv.slice(2);
const rounds = Number(roundsText);
const port = fs.readFileSync(path.join(standin, 'port'), 'utf8').trim();
const base = `https://127.0.0.1:${port}`;
process.env.NODE_TLS_REJECT_UNAUTHORIZED = '0';

async function call(method, p, body) {
  const r = await fetch(base + p, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return (await r.json()).data;
}

const children = [];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function queued() {
  const log = await call('GET', '/__test/log');
  return log.requests.filter((r) => r.method === 'POST' && r.path === `/api/v1/${word}/match-make`).length;
}

function run(script, i) {
  const dir = path.join(data, `client${i}`);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const args = ['--virtual-time', '--seed', String(i + 1), '--locale', 'en', '--data-dir', dir,
    '--server', base, '--ca-file', path.join(standin, 'certs', 'cert.pem'), '--script', script,
    '--expect-timeout', '150', '--log-file', path.join(dir, 'console.log')];
  const child = spawn(app, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(child);
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { out += d; });
  return new Promise((resolve) => child.on('close', (code) => resolve({ script, code, out })));
}

async function main() {
  await call('POST', '/__test/reset', {});
  const runs = [];
  for (let i = 0; i < scripts.length; i++) {
    runs.push(run(scripts[i], i));
    const deadline = Date.now() + 60000;
    while ((await queued()) < i + 1) {
      if (Date.now() > deadline) throw new Error(`client ${i} never asked for a match`);
      await sleep(50);
    }
  }
  const results = await Promise.all(runs);
  let failed = false;
  for (const r of results) {
    if (r.code !== 0) {
      failed = true;
      console.error(`--- ${path.basename(r.script)} exited ${r.code}\n${r.out}`);
    }
  }
  const log = await call('GET', '/__test/log');
  const steps = ['start-round', 'answers/get-from-clients', 'start-voting', 'end-round'];
  for (const step of steps) {
    const posts = log.requests.filter((r) => r.method === 'POST' && r.path.startsWith(`/api/v1/${word}/`) &&
      r.path.endsWith(`/${step}`));
    const ok = posts.filter((r) => r.status === 200).length;
    if (ok !== rounds || posts.length !== rounds) {
      failed = true;
      console.error(`${step}: ${ok} answered of ${posts.length} requests, expected ${rounds}`);
    }
  }
  const ends = log.requests.filter((r) => r.path.startsWith(`/api/v1/${word}/handle-end/`));
  if (ends.length !== 1 || ends[0].status !== 200) {
    failed = true;
    console.error(`handle-end: ${ends.length} requests, expected one answered`);
  }
  const ended = log.events.filter((e) => e.event === 'match-ended');
  if (ended.length === 0) {
    failed = true;
    console.error('no match-ended was sent');
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  for (const child of children) child.kill('SIGTERM');
  console.error(e);
  process.exit(1);
});
