'use strict';
// Records what the stand-in server really sends, as seeds of the fuzz corpora: the raw bytes of REST answers
// (status line, headers, chunked bodies), the raw WebSocket bytes after the upgrade, and each Socket.IO text
// frame and event payload on its own. Run from the repository root with the stand-in's certificate made:
//     node fuzz/capture-seeds.js
// It starts its own stand-in on a free loopback port and writes into fuzz/corpus/<target>/standin-*.
const { spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const tls = require('tls');

const root = path.resolve(__dirname, '..');
const corpus = path.join(__dirname, 'corpus');
let port = 0;

function write(target, name, bytes) {
  const dir = path.join(corpus, target);
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, `standin-${name}`), bytes);
}

// One request on its own connection; resolves with every byte the server sent.
function raw(method, target, { body, token } = {}) {
  return new Promise((resolve, reject) => {
    const socket = tls.connect({ host: '127.0.0.1', port, rejectUnauthorized: false }, () => {
      const text = body === undefined ? '' : JSON.stringify(body);
      const where = target.startsWith('/__test/') ? target : `/api/v1${target}`;
      let head = `${method} ${where} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n`;
      if (token) head += `Authorization: Bearer ${token}\r\n`;
      if (body !== undefined) head += `Content-Type: application/json\r\nContent-Length: ${Buffer.byteLength(text)}\r\n`;
      socket.write(head + '\r\n' + text);
    });
    const chunks = [];
    socket.on('data', (d) => chunks.push(d));
    socket.on('end', () => resolve(Buffer.concat(chunks)));
    socket.on('error', reject);
  });
}

function bodyOf(bytes) {
  const text = bytes.toString('utf8');
  const head = text.indexOf('\r\n\r\n');
  let body = text.slice(head + 4);
  if (/transfer-encoding: chunked/i.test(text.slice(0, head))) {
    let out = '';
    while (body.length) {
      const eol = body.indexOf('\r\n');
      const n = parseInt(body.slice(0, eol), 16);
      if (!n) break;
      out += body.slice(eol + 2, eol + 2 + n);
      body = body.slice(eol + 4 + n);
    }
    body = out;
  }
  return body;
}

async function json(method, target, options) {
  return JSON.parse(bodyOf(await raw(method, target, options)));
}

// A WebSocket that keeps every byte after the upgrade's answer.
function openSocket(token) {
  return new Promise((resolve, reject) => {
    const key = crypto.randomBytes(16).toString('base64');
    const socket = tls.connect({ host: '127.0.0.1', port, rejectUnauthorized: false }, () => {
      socket.write(
        `GET /socket.io/?EIO=4&transport=websocket HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\n` +
          `Connection: Upgrade\r\nSec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\nauthorization: ${token}\r\n\r\n`
      );
    });
    const state = { socket, all: Buffer.alloc(0), frames: [] };
    let opened = false;
    socket.on('data', (d) => {
      state.all = Buffer.concat([state.all, d]);
      if (!opened && state.all.includes('\r\n\r\n')) {
        opened = true;
        // "40": join the root namespace, masked as a client must.
        socket.write(clientFrame('40'));
        resolve(state);
      }
    });
    socket.on('error', reject);
  });
}

function clientFrame(text) {
  const payload = Buffer.from(text);
  const mask = crypto.randomBytes(4);
  const masked = Buffer.from(payload.map((b, i) => b ^ mask[i % 4]));
  return Buffer.concat([Buffer.from([0x81, 0x80 | payload.length]), mask, masked]);
}

// Splits the server's frames (unmasked, short forms) into text messages.
function frames(bytes) {
  const out = [];
  let i = bytes.indexOf('\r\n\r\n') + 4;
  while (i + 2 <= bytes.length) {
    let len = bytes[i + 1] & 0x7f;
    let at = i + 2;
    if (len === 126) {
      len = bytes.readUInt16BE(at);
      at += 2;
    } else if (len === 127) {
      len = Number(bytes.readBigUInt64BE(at));
      at += 8;
    }
    if (at + len > bytes.length) break;
    if ((bytes[i] & 0x0f) === 1) out.push(bytes.slice(at, at + len).toString('utf8'));
    i = at + len;
  }
  return out;
}

// The reader of fuzz/targets/server_models.cpp that each answer goes to.
const READERS = { settings: 1, 'auth-me': 3, profile: 6, assets: 9, daily: 10, games: 17, stats: 18, leaderboard: 19, rank: 20, 'with-bot': 22 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = spawn(process.execPath, [path.join(root, 'server/index.js')], {
    env: {
      ...process.env,
      STANDIN_PORT: '0',
      STANDIN_TLS_CERT: path.join(root, 'server/certs/cert.pem'),
      STANDIN_TLS_KEY: path.join(root, 'server/certs/key.pem'),
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  port = await new Promise((resolve) => {
    server.stdout.on('data', (d) => {
      const m = /STANDIN READY port=(\d+)/.exec(d.toString());
      if (m) resolve(Number(m[1]));
    });
  });
  try {
    const me = await json('POST', '/__test/users', { body: { username: 'seedme', coins: 500 } });
    const rival = await json('POST', '/__test/users', { body: { username: 'seedrival' } });
    const token = me.data.token;
    const id = me.data.user.id;

    const answers = {
      'auth-me': ['GET', '/auth/me'],
      profile: ['GET', `/profile/${id}`],
      'profile-missing': ['GET', '/profile/nobody'],
      assets: ['GET', '/assets/user'],
      games: ['GET', '/games/user'],
      stats: ['GET', '/game-stats/user'],
      leaderboard: ['GET', '/game-stats/leaderboard/MENCH'],
      rank: ['GET', '/game-stats/rank/MENCH'],
      daily: ['GET', '/daily-rewards/coin'],
      settings: ['GET', '/settings'],
      'with-bot': ['POST', '/ludo/match-make/with-bot'],
      unauthorised: ['GET', '/auth/me', { token: 'wrong' }],
    };
    for (const [name, [method, target, options]] of Object.entries(answers)) {
      const bytes = await raw(method, target, options || { token });
      write('http_answer', name, Buffer.concat([Buffer.from([0]), bytes]));
      const body = bodyOf(bytes);
      write('json_reader', name, body);
      write('server_models', name, Buffer.concat([Buffer.from([READERS[name] || 0]), Buffer.from(body)]));
    }

    const ws = await openSocket(token);
    await sleep(300);
    const games = {
      MENCH: ['ludo', 'game_ludo'],
      SNEKE_LADDER: ['snake-ladder', 'game_snakes_and_ladders'],
      MORABARABA: ['morabaraba', 'game_morabaraba'],
      DOT_LINE: ['dot-and-box', 'game_dots_and_boxes'],
      FAMILY_NAME: ['esm-famil', 'game_esmfamil'],
    };
    const rivalId = rival.data.user.id;
    for (const [w, [word, target]] of Object.entries(games)) {
      const before = frames(ws.all).length;
      const started = await json('POST', '/__test/start-match', { body: { w, userIds: [id, rivalId] } });
      const matchId = started.data && (started.data.id || started.data.matchId);
      await sleep(200);
      if (!matchId) continue;
      const info = await raw('GET', `/${word}/${matchId}`, { token });
      write('http_answer', `info-${word}`, Buffer.concat([Buffer.from([1]), info]));
      write('json_reader', `info-${word}`, bodyOf(info));
      if (word === 'ludo' || word === 'snake-ladder') await raw('POST', `/${word}/${matchId}/roll-dice`, { token });
      await sleep(300);
      // The match as the game's fuzz target replays it: the client is "me" in match "m1".
      const local = (text) => text.split(id).join('me').split(rivalId).join('opp').split(matchId).join('m1');
      const lines = [`http GET /api/v1/${word}/m1 200 ${local(bodyOf(info))}`];
      for (const text of frames(ws.all).slice(before)) {
        const m = /^42\["([^"]+)",(.*)\]$/s.exec(text);
        if (m) lines.push(`${m[1]} ${local(m[2])}`);
      }
      lines.push('wait 10');
      write(target, 'match', Buffer.concat([Buffer.from([0]), Buffer.from(lines.join('\n') + '\n')]));
    }
    await sleep(500);
    ws.socket.end();
    write('websocket_frames', 'session', Buffer.concat([Buffer.from([0, 0]), ws.all.slice(ws.all.indexOf('\r\n\r\n') + 4)]));
    write('websocket_frames', 'upgrade-and-session', Buffer.concat([Buffer.from([7, 0]), ws.all]));
    frames(ws.all).forEach((text, i) => {
      write('socketio_packet', `frame-${i}`, text);
      const m = /^42(\[.*\])$/s.exec(text);
      if (m) write('json_reader', `event-${i}`, m[1]);
    });
  } finally {
    server.kill('SIGTERM');
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
