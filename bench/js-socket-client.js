'use strict';

// The reference JavaScript Socket.IO client on the same measurement as bench_network's own client:
//   node bench/js-socket-client.js latency    BASE CA_FILE TOKEN USER_ID COUNT INTERVAL_MS
//   node bench/js-socket-client.js throughput BASE CA_FILE TOKEN USER_ID COUNT
// It connects over WebSocket with the token in "authorization", has the stand-in server send COUNT
// "bench" events to the user (POST /__test/emit-burst), and prints one JSON line:
//   latency:    {"count", "latenciesMs": [...]}    each event's arrival minus its server stamp
//   throughput: {"count", "seconds"}               from the first event's stamp to the last arrival

const fs = require('node:fs');
const https = require('node:https');
const path = require('node:path');
const { createRequire } = require('node:module');
const { performance } = require('node:perf_hooks');

const serverRequire = createRequire(path.join(__dirname, '..', 'server', 'package.json'));
const { io } = serverRequire('socket.io-client');

const [mode, base, caFile, token, userId, countText, intervalText] = process.argv.slice(2);
const count = Number(countText);
if (!['latency', 'throughput'].includes(mode) || !base || !caFile || !token || !userId || !(count > 0)) {
  console.error('usage: js-socket-client.js latency|throughput BASE CA_FILE TOKEN USER_ID COUNT [INTERVAL_MS]');
  process.exit(2);
}
const intervalMs = mode === 'latency' ? Number(intervalText || 2) : 0;
const ca = fs.readFileSync(caFile);
const nowMs = () => performance.timeOrigin + performance.now();

function post(p, body) {
  const url = new URL(p, base);
  const data = JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const req = https.request(
      { host: url.hostname, port: url.port, path: url.pathname, method: 'POST', ca,
        headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data) } },
      (res) => {
        let text = '';
        res.on('data', (d) => (text += d));
        res.on('end', () => (res.statusCode === 200 ? resolve(text) : reject(new Error(`${res.statusCode} ${text}`))));
      }
    );
    req.on('error', reject);
    req.end(data);
  });
}

function fail(err) {
  console.error(`js-socket-client: ${err && err.message ? err.message : err}`);
  process.exit(1);
}

const socket = io(base, {
  transports: ['websocket'],
  reconnection: false,
  extraHeaders: { authorization: token },
  ca,
  agent: new https.Agent({ ca }),
  forceNew: true,
});
const timer = setTimeout(() => fail(new Error('timed out')), 120000);

socket.once('connect_error', fail);
socket.once('connect', () => {
  const latencies = [];
  let firstSent = null;
  let received = 0;
  socket.on('bench', (payload) => {
    const arrived = nowMs();
    if (firstSent === null) firstSent = payload.sentAt;
    if (mode === 'latency') latencies.push(arrived - payload.sentAt);
    received += 1;
    if (received < count) return;
    clearTimeout(timer);
    const result =
      mode === 'latency' ? { count, latenciesMs: latencies } : { count, seconds: (arrived - firstSent) / 1000 };
    process.stdout.write(`${JSON.stringify(result)}\n`);
    socket.close();
  });
  post('/__test/emit-burst', { userId, event: 'bench', count, intervalMs }).catch(fail);
});
