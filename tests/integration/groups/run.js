'use strict';
// Three client processes in one group, against the stand-in server:
//   node run.js APP STANDIN_DIR DATA_DIR
// The server is reset; A, B and C register as guests (one after the other); A and B are made friends. Then
// A creates a group inviting B (a_group), B starts once the invitation is in (b_group), and C once B has
// loaded the group's chat (c_group); they wait for each other's lines in the chat. Every script must pass;
// then the server must hold A's balance lowered by the creation cost and C outside the group.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const [app, standin, data] = process.argv.slice(2);
const here = __dirname;
const port = fs.readFileSync(path.join(standin, 'port'), 'utf8').trim();
const base = `https://127.0.0.1:${port}`;
process.env.NODE_TLS_REJECT_UNAUTHORIZED = '0';
const NAMES = { a: 'grpalpha', b: 'grpbravo', c: 'grpcharlie' };

async function call(method, p, body, token) {
  const headers = { 'content-type': 'application/json' };
  if (token) headers.authorization = `Bearer ${token}`;
  const r = await fetch(base + p, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  return (await r.json()).data;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const children = [];
const failures = [];

function run(player, script) {
  const dir = path.join(data, player);
  fs.mkdirSync(dir, { recursive: true });
  const args = ['--virtual-time', '--seed', '1', '--locale', 'en', '--data-dir', dir, '--server', base,
    '--ca-file', path.join(standin, 'certs', 'cert.pem'), '--script', path.join(here, `${script}.script`),
    '--expect-timeout', '150', '--log-file', path.join(dir, `${script}.log`)];
  const child = spawn(app, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(child);
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { out += d; });
  return new Promise((resolve) =>
    child.on('close', (code) => {
      if (code !== 0) failures.push(`${script} exited ${code}\n${out}`);
      resolve({ script, code, out });
    }));
}

async function must(result) {
  const r = await result;
  if (r.code !== 0) throw new Error(`${r.script} exited ${r.code}\n${r.out}`);
}

// Waits until the server has answered a request that matches.
async function waitFor(what, match) {
  const deadline = Date.now() + 240000;
  for (;;) {
    const log = await call('GET', '/__test/log');
    if (log.requests.some((r) => r.status >= 200 && r.status < 300 && match(r))) return;
    if (failures.length) throw new Error(`before ${what}: ${failures[0]}`);
    if (Date.now() > deadline) throw new Error(`never seen: ${what}`);
    await sleep(50);
  }
}

async function main() {
  fs.rmSync(data, { recursive: true, force: true });
  await call('POST', '/__test/reset', {});
  for (const p of ['a', 'b', 'c']) await must(run(p, `${p}_register`));
  const helper = await call('POST', '/__test/users', { username: 'grphelper' });
  const ids = {};
  for (const [p, name] of Object.entries(NAMES)) {
    ids[p] = (await call('GET', `/api/v1/users/username/${name}/id`, undefined, helper.token)).id;
  }
  await call('POST', '/__test/friends', { a: ids.a, b: ids.b });
  const cost = (await call('GET', '/api/v1/settings/user')).createGroupCost;

  const runs = [run('a', 'a_group')];
  await waitFor('the invitation of B', (r) => r.method === 'POST' && /^\/api\/v1\/groups\/[^/]+\/invite$/.test(r.path));
  runs.push(run('b', 'b_group'));
  await waitFor("B's history of the group chat",
    (r) => r.method === 'GET' && /^\/api\/v1\/chats\/messages\/[^/]+\/user$/.test(r.path) && r.userId === ids.b);
  runs.push(run('c', 'c_group'));
  const results = await Promise.all(runs);
  let failed = false;
  for (const r of results) {
    if (r.code !== 0) {
      failed = true;
      console.error(`--- ${r.script} exited ${r.code}\n${r.out}`);
    }
  }
  const log = await call('GET', '/__test/log');
  const creations = log.requests.filter((r) => r.method === 'POST' && r.path === '/api/v1/groups');
  if (creations.length !== 1 || creations[0].status !== 201) {
    failed = true;
    console.error(`group creations: ${JSON.stringify(creations.map((r) => r.status))}, expected one answered 201`);
  }
  // an empty change answers the account as it stands
  const account = await call('PATCH', `/__test/users/${ids.a}`, {});
  const aCoins = account && account.coins;
  if (aCoins !== 1000 - cost) {
    failed = true;
    console.error(`A holds ${aCoins} coins on the server, expected ${1000 - cost}`);
  }
  const systemLines = log.events
    .filter((e) => e.event === 'chat-message' && e.payload && e.payload.systemMessage)
    .map((e) => `${e.payload.systemMessage.type.name}:${e.payload.systemMessage.user.username}`);
  const expected = ['INVITED:grpbravo', 'JOINED:grpcharlie', 'KICKED:grpcharlie'];
  if (JSON.stringify(systemLines) !== JSON.stringify(expected)) {
    failed = true;
    console.error(`system lines ${JSON.stringify(systemLines)}, expected ${JSON.stringify(expected)}`);
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  for (const child of children) child.kill('SIGTERM');
  console.error(e);
  process.exit(1);
});
